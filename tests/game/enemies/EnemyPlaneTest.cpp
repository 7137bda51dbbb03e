// The ground-attack plane from the real template: the turn-back rules near its target, the volley gate, the
// dive point's height, a whole attack run, and the hand-over of the pass sound between planes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyPlane.h"
#include "game/enemies/GameSoundControl.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort {
namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Testing::EnemyWorld;

class EnemyPlaneTest : public Testing::FreshGame {};

// A plane whose routines never start, flying north at full speed from `position`.
EnemyPlane& TestPlane(EnemyWorld& w, Vector3 position) {
    // The spawn place does not matter here: the pose and velocity set below overwrite it before
    // the plane is handed to a test.
    auto& plane = w.Spawn<EnemyPlane>(EnemyType::Plane, {});
    // Must be set before the caller runs a frame, otherwise the plane's own routines would begin
    // their attack run and fight with the target a test gives through MoveTo.
    plane.SetIsTest(true);
    // Transform and rigidbody get the same pose, because the tests read both: headings and
    // distances come from the rigidbody, while the volley gate is tested through the transform
    // alone.
    plane.transform().SetPosition(position);
    plane.transform().SetRotation(Quaternion::identity());
    plane.rigidbody->SetPosition(position);
    plane.rigidbody->SetRotation(Quaternion::identity());
    plane.rigidbody->SetVelocity(Vector3::forward() * plane.moveSpeed);
    return plane;
}

// Signed yaw in degrees from north to the plane's flight direction (positive = to the right).
float Heading(const EnemyPlane& plane) {
    // Measured from the velocity and not from the nose, so it shows where the plane really flies.
    // The angle wraps at 180 degrees, so differences between two headings hold for small turns
    // only.
    return Vector3::SignedAngle(Vector3::forward(), plane.rigidbody->velocity(), Vector3::up());
}

// The target lies 30 m straight behind. The plane has to ignore it for now, keeping both its
// heading and its full speed, rather than begin the turn-back that the next test expects at 60 m.
TEST_F(EnemyPlaneTest, TargetBehindWithinFiftyMetresIsOverflownStraight) {
    EnemyWorld w;
    auto& plane = TestPlane(w, {0, 100, 0});
    plane.MoveTo({0, 100, -30});
    // Turning at 45 degrees per second would show up as about 9 degrees after 0.2 s, far outside
    // the 0.01 tolerance on the heading.
    w.world.Seconds(0.2f);
    EXPECT_NEAR(Heading(plane), 0, 0.01f);
    EXPECT_FALSE(plane.AutoTurn());
    EXPECT_NEAR(plane.rigidbody->velocity().Magnitude(), plane.moveSpeed, 0.01f);
}

TEST_F(EnemyPlaneTest, TargetBehindBetweenFiftyAndHundredMetresTurnsBackAtFortyFiveDegreesPerSecondOneWay) {
    // The side of the turn may differ with the world's seed, so several seeds are tried and each
    // result is compared with the side the plane itself reports.
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        EnemyWorld w({{0, 0, 60}}, seed);
        auto& plane = TestPlane(w, {0, 100, 0});
        plane.MoveTo({0, 100, -60});
        ASSERT_TRUE(w.RunUntil([&] { return plane.AutoTurn(); }, 0.05f)) << "the first physics step starts it";
        const bool right = plane.OverTargetTurnRight();
        // Clock and heading are both read once the turn-back is running, so the frames spent
        // waiting for it do not count towards the turn rate.
        double start = Engine::Time::GameTimeExact();
        float startHeading = Heading(plane);
        bool sameWay = true;
        // Fifteen frames are 0.25 s, or about 11 degrees of turning: enough to measure the rate,
        // and far from the point where the heading would wrap.
        for (int i = 0; i < 15; ++i) {
            w.world.Frame();
            sameWay &= plane.AutoTurn() && plane.OverTargetTurnRight() == right;
        }
        EXPECT_TRUE(sameWay) << "the direction is chosen once per turn-back";
        float turned = Heading(plane) - startHeading;
        float expected = 45.0f * static_cast<float>(Engine::Time::GameTimeExact() - start);
        // Frames and 0.02 s physics steps do not line up, so the time turned can differ from the
        // time measured by one step. That is 45 * 0.02 = 0.9 degrees, plus a little for rounding.
        EXPECT_NEAR(std::abs(turned), expected, 45.0f * 0.02f + 0.01f) << "seed " << seed;
        EXPECT_EQ(turned > 0, right) << "a right turn turns north toward east";
    }
}

TEST_F(EnemyPlaneTest, TargetAheadIsSteeredAtAndReachedWithinTenMetres) {
    EnemyWorld w;
    auto& plane = TestPlane(w, {0, 100, 0});
    // The target is about 335 m away and 27 degrees to the right of the starting heading, so the
    // plane has to steer to come near it.
    plane.MoveTo({150, 100, 300});
    ASSERT_TRUE(w.RunUntil([&] { return plane.NearTarget(); }, 10));
    // The extra 2.1 m leaves room for the distance a plane at full speed covers around the moment
    // it notices that it is near.
    EXPECT_LT(Vector3::Distance(plane.rigidbody->position(), {150, 100, 300}), EnemyPlane::NearTargetDistance + 2.1f);
    EXPECT_FALSE(plane.AutoTurn());
}

// Counts the physics steps, so a test can tell the frames in which the plane steered.
class StepCounter : public Engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Each frame with exactly one physics step is a sample: the line from the plane to its target is
// tested separately with HasMountingBetween, and the target must have risen if and only if that
// line was blocked.
TEST_F(EnemyPlaneTest, TargetRisesOnExactlyTheStepsWhoseLineToItMeetsAHill) {
    EnemyWorld w;
    Engine::GameObject& ridge = w.world.Create("Ridge");
    ridge.SetLayer(GameConfig::LAYER_MOUNTING());
    ridge.transform().SetPosition({0, 20, -100});
    // The box is 80 m high around y = 20, so its top is at 60 m. The plane starts at 30 m and
    // looks at a target 20 m high, which puts the ridge in the way at first.
    ridge.AddComponent<Engine::BoxCollider>(Vector3{400, 80, 10});
    auto& counter = w.world.Create("Steps").AddComponent<StepCounter>();
    auto& plane = TestPlane(w, {0, 30, -250});
    // Over the ridge to the north, back south behind it, then across it sideways: the line to the target
    // sweeps over the ridge's top from both sides while the plane climbs, turns back and overflies.
    const Vector3 targets[] = {{0, 20, 100}, {60, 20, -320}, {-150, 25, 40}};
    int blocked = 0, clear = 0;
    for (const Vector3& target : targets) {
        plane.MoveTo(target);
        // Each target gets at most 8 s of frames, and the loop moves on sooner once the plane is
        // near it.
        for (int frame = 0; frame < 60 * 8 && !plane.NearTarget(); ++frame) {
            // Position and target are taken before the frame, because these are the values the
            // coming physics step starts from. Reading them afterwards would test a line the plane
            // never looked along.
            const Vector3 from = plane.rigidbody->position();
            const Vector3 before = plane.MovingTargetPosition();
            const int steps = counter.steps;
            w.world.Frame();
            if (counter.steps != steps + 1) continue;  // no step (or more than one) in this frame
            const bool rose = plane.MovingTargetPosition().y > before.y;
            const bool hill = GamePlayService::HasMountingBetween(from, before);
            (hill ? blocked : clear) += 1;
            if (rose != hill) {
                ADD_FAILURE() << "from " << from << " to " << before << ": hill " << hill;
                // The first mismatch ends the test, since later frames would mostly repeat the
                // same failure.
                return;
            }
        }
    }
    // Both kinds of step must have occurred often enough, or the comparison above could pass
    // without ever meeting the ridge.
    EXPECT_GT(blocked, 10);
    EXPECT_GT(clear, 100);
}

struct GateCase {
    float distance;
    float yawOff;  // degrees between the nose and the direction to the player
    bool fires;
};

TEST_F(EnemyPlaneTest, VolleyNeedsSixtyToTwoHundredMetresAndTheNoseWithinFifteenDegrees) {
    EnemyWorld w;
    auto& plane = TestPlane(w, {0, 100, 0});
    // The cases sit in pairs around each limit: 59 and 61 m, 199 and 201 m, 14 and 20 degrees. The
    // last one turns the nose to the left, so the angle must count on both sides.
    const GateCase cases[] = {{150, 0, true},   {150, 14, true},  {150, 20, false}, {61, 0, true},
                              {59, 0, false},   {199, 0, true},   {201, 0, false},  {100, -16, false}};
    for (const GateCase& c : cases) {
        // South of the player, nose to the north turned by yawOff.
        plane.transform().SetPosition(plane.PlayerPosition() + Vector3{0, 0, -c.distance});
        // No frame runs between placing the plane and asking it, so the answer depends on this
        // pose alone and the cases do not influence each other.
        plane.transform().SetRotation(Quaternion::Euler(0, c.yawOff, 0));
        EXPECT_EQ(plane.CanFireVolley(), c.fires) << c.distance << " m, " << c.yawOff << " deg";
    }
}

TEST_F(EnemyPlaneTest, DivePointIsTwelveToTwentyMetresAboveThePlayerAndARunFiresAtMostTenVolleysInTheGate) {
    for (std::uint64_t seed : {3, 9}) {
        EnemyWorld w({{0, 0, 60}}, seed);
        auto& plane = w.Spawn<EnemyPlane>(EnemyType::Plane, {});
        // The spawn position passed in is the origin, yet the plane must stand 300 to 400 m out:
        // its distance is not taken from the caller.
        float spawnDistance = Testing::FlatDistance(plane.transform().position(), {});
        EXPECT_GE(spawnDistance, 300 - 0.01f);
        EXPECT_LE(spawnDistance, 400 + 0.01f);
        // The routines need a frame to begin the run. Until then there is no dive point to look
        // at.
        w.world.Frame();
        ASSERT_TRUE(plane.IsMovingToPlayer());
        EXPECT_GE(plane.NearPlayerPreferedHeight(), 12 - 0.001f);
        EXPECT_LE(plane.NearPlayerPreferedHeight(), 20 + 0.001f);
        const Vector3 divePoint{0, plane.NearPlayerPreferedHeight(), 0};
        EXPECT_EQ(plane.MovingTargetPosition(), divePoint);
        bool firedOnlyInGate = true;
        int fired = 0;
        // The time limit keeps a plane that never finishes its dive from hanging the test; the
        // check after the loop then reports it.
        while (plane.IsMovingToPlayer() && Engine::Time::GameTime() < 20) {
            bool gate = plane.CanFireVolley();
            w.world.Frame();
            // A volley can leave at any moment within the frame, and the plane moves during it, so
            // the gate counts as open if it was open either before or after the frame.
            if (plane.VolleysFired() != fired) firedOnlyInGate &= gate || plane.CanFireVolley();
            fired = plane.VolleysFired();
        }
        EXPECT_FALSE(plane.IsMovingToPlayer()) << "the dive ends over the dive point";
        EXPECT_GE(fired, 1);
        EXPECT_LE(fired, EnemyPlane::VolleysPerRun);
        EXPECT_TRUE(firedOnlyInGate);
        EXPECT_FALSE(plane.IsDead());
    }
}

TEST_F(EnemyPlaneTest, PassSoundGoesToTheLatestPlaneAndOnlyItsDeathStopsIt) {
    EnemyWorld w;
    auto& control = w.world.Create("SoundControl").AddComponent<GameSoundControl>();

    auto& a = w.Spawn<EnemyPlane>(EnemyType::Plane, {});
    // The plane starts the pass itself when it comes close enough to its dive point, so the test
    // waits for the control to name it instead of asking for the sound.
    ASSERT_TRUE(w.RunUntil([&] { return control.CurrentActivePlane() == &a; }, 10));
    EXPECT_LE(Vector3::Distance(a.transform().position(), a.MovingTargetPosition()), a.planeSoundDistance + 3);

    // This plane lives for a single frame, too short to come near. Its death must leave the sound
    // with the first plane, which is still alive.
    auto& early = w.Spawn<EnemyPlane>(EnemyType::Plane, {});
    w.world.Frame();
    ASSERT_TRUE(early.Damage(1e6f)) << "shot down far out, before it started the sound";
    EXPECT_EQ(control.CurrentActivePlane(), &a);

    auto& b = w.Spawn<EnemyPlane>(EnemyType::Plane, {});
    ASSERT_TRUE(w.RunUntil([&] { return control.CurrentActivePlane() == &b; }, 20)) << "b takes the sound over";
    // The former owner dies after the hand-over, so its stop request must be ignored. The current
    // owner's death then clears the active plane.
    ASSERT_TRUE(a.Damage(1e6f));
    EXPECT_EQ(control.CurrentActivePlane(), &b) << "a no longer owns the sound";
    ASSERT_TRUE(b.Damage(1e6f));
    EXPECT_EQ(control.CurrentActivePlane(), nullptr);
}

}  // namespace
}  // namespace Quellfort
