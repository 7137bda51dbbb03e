// The units as drawn: each real template's colliders cover what it draws (so a shot that hits the picture hits
// the unit), the soldier's animator poses its parts at the time asked, a death plays the numbered death, and a
// wreck turns every part burnt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResources.h"
#include "engine/core/Time.h"
#include "game/content/Content.h"
#include "game/enemies/EnemyAirDropSoldier.h"
#include "game/enemies/EnemyFactory.h"
#include "game/player/AntiaircraftMissile.h"
#include "game/player/AntiaircraftMissileLauncher.h"
#include "game/player/Cannon.h"
#include "game/player/Gun.h"
#include "game/scenes/BayTerrain.h"
#include "game/enemies/EnemyHelicopter.h"
#include "game/enemies/EnemyPlane.h"
#include "game/enemies/EnemySoldier.h"
#include "game/enemies/EnemyTransportPlane.h"
#include "game/scenes/enemies/AirDropTemplates.h"
#include "game/scenes/enemies/AirEnemyTemplates.h"
#include "game/scenes/enemies/EnemyTemplates.h"
#include "game/scenes/player/PlayerTemplates.h"
#include "tests/game/driver/BattleWorld.h"
#include "tests/support/InputDriver.h"

namespace Quellfort::Testing {
namespace {

using Engine::Vector3;

// Measures units and plays them. Box3 grows around world points; MeshBounds fills one from drawn
// vertices and ColliderBounds fills one from boxes and capsules, so the two can be compared axis
// by axis. UnitModels supplies inert instances for that comparison. UnitsInBattle spawns units
// through the factory, steps the world with drawing on, and finds limbs, wheels and barrels by
// object name to read their poses. Most battle tests follow one order: spawn, run some frames,
// act, run more frames, then look again.
struct Box3 {
    // The bounds start inside out, so the first point replaces both of them: adding (2, 0, 5) to a
    // new box makes lo and hi that same point.
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
               -std::numeric_limits<float>::max()};
    // One axis is enough, because Add updates all three together. A box holding a single point has
    // lo.x equal to hi.x and so does not count as empty.
    bool empty() const { return lo.x > hi.x; }
    void Add(Vector3 p) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    // The corners of the local box [lo, hi] of `object`, placed in the world.
    void AddPlaced(const Engine::Transform& object, Vector3 boxLo, Vector3 boxHi) {
        // The three low bits of i pick the corner: i = 5 is binary 101 and takes the high x, low y
        // and high z. All eight are placed because under a rotation a different corner can become
        // the outermost one.
        for (int i = 0; i < 8; ++i)
            Add(object.TransformPoint({i & 1 ? boxHi.x : boxLo.x, i & 2 ? boxHi.y : boxLo.y, i & 4 ? boxHi.z : boxLo.z}));
    }
    // Means something only after a point has been added, so the coverage test asserts that both
    // boxes are filled before it compares them.
    Vector3 size() const { return hi - lo; }
    Vector3 centre() const { return (lo + hi) * 0.5f; }
};

// The spinning rotors and propellers of an aircraft: a blur of air that shots pass through.
std::vector<const Engine::Transform*> Rotors(Engine::GameObject& root) {
    // Stays empty for a unit with none of the three components, and then nothing is left out of
    // its bounds. Each match below replaces the list instead of adding to it. Entries may be null,
    // and MeshBounds skips those.
    std::vector<const Engine::Transform*> rotors;
    if (auto* h = root.GetComponent<EnemyHelicopter>()) rotors = {h->mainPropeller, h->smallPropeller};
    if (auto* p = root.GetComponent<EnemyPlane>()) rotors = {p->frontPropeller};
    if (auto* t = root.GetComponent<EnemyTransportPlane>()) rotors.assign(t->propellers.begin(), t->propellers.end());
    return rotors;
}

// What an instance draws, from its meshes' vertices placed by their objects.
Box3 MeshBounds(Engine::GameObject& root) {
    Box3 box;
    const auto& meshes = Engine::RenderResources::Global().meshes;
    const auto rotors = Rotors(root);
    // Probes hang under an inactive parent, so the search has to take in inactive objects as well.
    for (auto* renderer : root.GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        if (std::any_of(rotors.begin(), rotors.end(),
                        [&](const Engine::Transform* r) { return r && renderer->transform().IsChildOf(*r); }))
            continue;
        const Engine::MeshData* mesh = meshes.Find(renderer->mesh);
        if (!mesh) continue;  // the name test reports it
        // Each vertex is placed on its own instead of the corners of the mesh's local box, which
        // keeps the bounds tight when a part is rotated.
        for (Vector3 p : mesh->positions) box.Add(renderer->transform().TransformPoint(p));
    }
    return box;
}

// What an instance collides with: its boxes and capsules.
Box3 ColliderBounds(Engine::GameObject& root) {
    Box3 box;
    for (auto* c : root.GetComponentsInChildren<Engine::BoxCollider>(true))
        box.AddPlaced(c->transform(), c->center() - c->size() * 0.5f, c->center() + c->size() * 0.5f);
    for (auto* c : root.GetComponentsInChildren<Engine::CapsuleCollider>(true)) {
        // A capsule is never shorter than its two round ends, so the half height is at least the
        // radius: radius 0.5 with height 0.6 gives 0.5, not 0.3. The long axis is taken to be the
        // local y axis.
        const Vector3 half{c->radius(), std::max(c->height() / 2, c->radius()), c->radius()};
        box.AddPlaced(c->transform(), c->center() - half, c->center() + half);
    }
    return box;
}

class UnitModels : public BattleWorld {
protected:
    void SetUp() override {
        // Registered before the stage loads, so the battle is set up with the game's content
        // already in place.
        Content::RegisterContent();
        Load(StageCategory::Basic, 1);
    }
    // An instance under an inactive parent: built, placed, never run.
    Engine::GameObject& Probe(const Engine::Template& t) {
        Engine::GameObject& probe = world->Create("Probe");
        // Switched off before the template is instantiated; under a parent that was still active
        // the new components could start running.
        probe.SetActive(false);
        return Engine::Instantiate(t, &probe.transform());
    }
};

// Size and centre are checked separately, since a box of the right size may sit in the wrong
// place. Both tolerances are a tenth of the collider's size on that axis: for a collider from -1
// to 1 the drawn width may be 1.8 to 2.2 and the centre may be off by 0.2.
TEST_F(UnitModels, EveryUnitsCollidersCoverWhatItDrawsWithinATenth) {
    const Engine::Template templates[] = {
        Scenes::EnemySoldierTemplate().base,     Scenes::EnemyTankTemplate().base,
        Scenes::EnemyTruckTemplate().base,       Scenes::SoldierTroopshipTemplate().base,
        Scenes::TankTroopshipTemplate().base,    Scenes::TruckTroopshipTemplate().base,
        Scenes::EnemyHelicopterTemplate().base,  Scenes::EnemyPlaneTemplate().base,
        Scenes::EnemyTransportPlaneTemplate().base, Scenes::EnemyAirDropSoldierTemplate().base,
    };
    const auto expectCovered = [](const std::string& name, Engine::GameObject& object) {
        const Box3 drawn = MeshBounds(object);
        const Box3 collided = ColliderBounds(object);
        // A failed ASSERT leaves only this lambda, so the remaining templates are still checked.
        // Without it an empty box would go on to the comparison with meaningless sizes.
        ASSERT_FALSE(drawn.empty()) << name;
        ASSERT_FALSE(collided.empty()) << name;
        for (int a = 0; a < 3; ++a) {
            const char axis = "xyz"[a];
            const float size = collided.size()[a];
            EXPECT_NEAR(drawn.size()[a], size, 0.1f * size) << name << " size along " << axis;
            EXPECT_NEAR(drawn.centre()[a], collided.centre()[a], 0.1f * size) << name << " centre along " << axis;
        }
    };
    for (const Engine::Template& t : templates) expectCovered(t.name, Probe(t));
    // The position's base too. (Its turret's collider is taller than the turret on purpose: it encloses the
    // camera, so fire aimed at the sight meets armour; the guns reach out beyond it.)
    Engine::Transform* base = Probe(Scenes::PlayerPositionTemplate().base).transform().Find("Base");
    ASSERT_NE(base, nullptr);
    expectCovered("the position's base", base->gameObject());
}

// ---- the real units in the battle ----

// Every frame here is drawn, as a person watching the battle sees it: limbs and wheels are posed only then.
class UnitsInBattle : public UnitModels {
protected:
    void SetUp() override {
        UnitModels::SetUp();
        world->runtime().SetFramesDrawn(true);
    }
    EnemyFactory& factory() { return *EnemyFactory::Instance(); }
    // Successive values of i give different landing points, so units spawned with different small
    // numbers do not start on the same spot.
    Engine::Vector3 OnTheBeach(int i = 0) {
        const auto points = Scenes::BayTerrain::LandingPoints(9);
        // Uses indices 4 to 8 of the nine points and then starts over: i = 7 gives 4 + 2 = 6.
        Vector3 p = points[static_cast<std::size_t>(4 + i % 5)];
        // The landing point's own height is replaced by the terrain's at that x and z, so the unit
        // starts on the ground.
        p.y = Scenes::BayTerrain::Height(p.x, p.z);
        return p;
    }
    // On the line x = 0, 80 units beyond the shore and level with the sea.
    Engine::Vector3 AtSea() { return {0, play().SeaLevel, Scenes::BayTerrain::ShoreDistance(0) + 80}; }
    // Searches the whole tree below root, root included, with a stack instead of recursion. If
    // several objects share the name, the one returned depends on the stack order, so ask for
    // names that are unique within the unit. A missing name throws, which fails the test with the
    // name in the message.
    Engine::Transform& Part(Engine::GameObject& root, const char* name) {
        std::vector<Engine::Transform*> stack{&root.transform()};
        while (!stack.empty()) {
            Engine::Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject().name() == name) return *t;
            for (int i = 0; i < t->childCount(); ++i) stack.push_back(&t->GetChild(i));
        }
        throw std::runtime_error(std::string("no part ") + name);
    }
    // For units that carry an animator at or below their root; the pointer is dereferenced
    // unchecked.
    Engine::Animator& AnimatorOf(EnemyBase& unit) { return *unit.gameObject().GetComponentInChildren<Engine::Animator>(); }
    // One more than the health left, so a single call is enough whatever the unit's type or
    // earlier damage.
    void Kill(EnemyBase& unit) { unit.Damage(unit.health->Hp() + 1); }
};

TEST_F(UnitsInBattle, AWalkingSoldierSwingsItsLegsInTurnInStepWithItsPaceAndAPausedGameHoldsThePose) {
    auto& soldier = static_cast<EnemySoldier&>(factory().SpawnEnemy(EnemyType::Soldier, OnTheBeach(), {}));
    Engine::Transform& legL = Part(soldier.gameObject(), "LegL");
    Engine::Transform& legR = Part(soldier.gameObject(), "LegR");
    Engine::Transform& pelvis = Part(soldier.gameObject(), "Pelvis");
    // Takes a point 0.9 down the leg, near the foot, into the pelvis's space. Its z then tells
    // ahead from behind wherever the soldier has walked and whichever way it faces.
    const auto footAhead = [&](Engine::Transform& leg) {
        return pelvis.InverseTransformPoint(leg.TransformPoint({0, -0.9f, 0})).z;
    };
    float mostAhead = 0, mostBehind = 0;
    for (int frame = 0; frame < 90; ++frame) {
        world->Frame();
        ASSERT_TRUE(AnimatorOf(soldier).IsName("Walk"));
        const float left = footAhead(legL), right = footAhead(legR);
        // Feet on opposite sides give a negative product, such as 0.3 * -0.3 = -0.09. The small
        // positive limit allows for the moment when the legs pass each other: both at 0.05 gives
        // 0.0025 and passes, both at 0.2 gives 0.04 and fails.
        EXPECT_LE(left * right, 0.01f) << "one foot ahead, the other behind, at frame " << frame;
        // The extremes of one leg show a real swing both ways; the product test alone would also
        // pass for legs that never move.
        mostAhead = std::max(mostAhead, left);
        mostBehind = std::min(mostBehind, left);
    }
    EXPECT_GT(mostAhead, 0.3f);
    EXPECT_LT(mostBehind, -0.3f);
    // The stride follows the pace: at the walking speed of 2.2 m/s the clip (made for 2.4 m/s) plays a little slower.
    EXPECT_NEAR(AnimatorOf(soldier).speed(), 2.2f / 2.4f, 0.04f);

    const Engine::Quaternion held = legL.localRotation();
    Engine::Time::SetTimeScale(0);
    world->Frames(10);
    EXPECT_EQ(legL.localRotation(), held);
    // The time scale is shared by the whole process, so it is put back before the next test. The
    // check above is an EXPECT, which lets this line run even when it fails.
    Engine::Time::SetTimeScale(1);
}

TEST_F(UnitsInBattle, ADeathPlaysTheNumberedDeathEachToItsOwnPoseOnTheGround) {
    // Killed by bullets, soldiers draw their death at random: kill soldiers until each number has come up.
    std::map<int, Engine::Quaternion> endPose;
    // The limit of 40 ends the search if a number never comes up, and the size check after the
    // loop then reports it. The index also spreads the soldiers over the landing points.
    for (int i = 0; i < 40 && endPose.size() < 4; ++i) {
        auto& soldier = static_cast<EnemySoldier&>(factory().SpawnEnemy(EnemyType::Soldier, OnTheBeach(i), {}));
        world->Frames(3);
        Kill(soldier);
        Engine::Animator& animator = AnimatorOf(soldier);
        // Read before another frame runs, so the number must already be chosen inside the Damage
        // call.
        const int n = animator.GetInteger("DeathNum");
        // Gives the death time to play out, so that the pose read below is the one on the ground.
        world->Frames(120);
        EXPECT_TRUE(animator.IsName("Death" + std::to_string(n))) << animator.currentStateName();
        const Engine::Transform& pelvis = Part(soldier.gameObject(), "Pelvis");
        EXPECT_LT(pelvis.position().y - soldier.transform().position().y, 0.4f) << "death " << n << " lies low";
        // Taking out the soldier's own rotation leaves only the pose, so soldiers that faced
        // different ways can be compared. A number drawn twice overwrites its earlier entry.
        endPose[n] = Engine::Quaternion::Inverse(soldier.transform().rotation()) * pelvis.rotation();
    }
    // Has to stop the test here: indexing the map below with a missing number would insert a
    // default rotation and compare that.
    ASSERT_EQ(endPose.size(), 4u);
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b)
            EXPECT_GT(Engine::Quaternion::Angle(endPose[a], endPose[b]), 30.0f) << "deaths " << a << " and " << b;

    // A deadly landing always plays death 2.
    auto& faller = static_cast<EnemySoldier&>(factory().SpawnEnemy(EnemyType::Soldier, OnTheBeach(), {}));
    world->Frames(3);
    faller.FallDamage(faller.health->Hp() + 1);
    world->Frames(30);
    EXPECT_TRUE(AnimatorOf(faller).IsName("Death2")) << AnimatorOf(faller).currentStateName();
}

TEST_F(UnitsInBattle, WrecksTurnEveryPartBurntAndSunkShipsGoUnderTheSea) {
    struct Case {
        EnemyType type;
        Engine::Vector3 at;
    } cases[] = {{EnemyType::Tank, OnTheBeach(1)},         {EnemyType::Truck, OnTheBeach(3)},
                 {EnemyType::SoldierTroopship, AtSea()},    {EnemyType::TankTroopship, AtSea() + Vector3{30, 0, 0}},
                 {EnemyType::Helicopter, {0, 40, 120}},     {EnemyType::Plane, {30, 60, 150}},
                 {EnemyType::TransportPlane, {-40, 80, 200}}};
    std::vector<EnemyBase*> wrecks;
    std::vector<Vector3> diedAt;
    for (const Case& c : cases) {
        EnemyBase& unit = factory().SpawnEnemy(c.type, c.at, {});
        world->Frames(2);
        Kill(unit);
        wrecks.push_back(&unit);
        // Kept at the moment of death, in the same order as wrecks, for the ships' check after
        // they have sunk.
        diedAt.push_back(unit.transform().position());
    }
    world->Frames(2);
    for (EnemyBase* wreck : wrecks) {
        int parts = 0;
        for (auto* mesh : wreck->gameObject().GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            ++parts;
            EXPECT_EQ(mesh->material, "burnt") << EnemyTypeName(wreck->EnemyType()) << " " << mesh->gameObject().name();
        }
        // The count keeps the material loop from passing on a unit where no renderers were found.
        EXPECT_GE(parts, 3) << EnemyTypeName(wreck->EnemyType());
    }
    world->Seconds(9.0f);  // before the wrecks are removed at 10 s
    // These are the positions of the two troopships in cases; adding or moving a row above them
    // changes which wrecks are tested here.
    for (std::size_t i : {2u, 3u}) {
        // The sinking is looked for in a part and not in the root: the bridge has to be below sea
        // level while the ship's root is still within 0.01 of where it died.
        const Engine::Transform& bridge = Part(wrecks[i]->gameObject(), "Bridge");
        EXPECT_LT(bridge.TransformPoint({0, 0.5f, 0}).y, play().SeaLevel) << "the bridge's roof is under water";
        EXPECT_LT((wrecks[i]->transform().position() - diedAt[i]).Magnitude(), 0.01f)
            << "the ship's colliders stay where it died";
    }
}

TEST_F(UnitsInBattle, TheTanksTurretTurnsTowardThePositionWhileItLives) {
    EnemyBase& tank = factory().SpawnEnemy(EnemyType::Tank, OnTheBeach(2), Engine::Quaternion::Euler(0, 90, 0));
    Engine::Transform& ring = Part(tank.gameObject(), "TurretRing");
    const auto offAim = [&] {
        Vector3 toPlayer = player().transform().position() - ring.position();
        Vector3 aim = ring.forward();
        // Heights are dropped from both directions, so only the turn about the vertical counts and
        // a higher or lower target adds no error.
        toPlayer.y = aim.y = 0;
        return Engine::Vector3::Angle(aim, toPlayer);
    };
    world->Seconds(5.0f);
    EXPECT_LT(offAim(), 5.0f);
    Kill(tank);
    const Engine::Quaternion dead = ring.localRotation();
    // Turning the dead hull would make a turret that still aimed change its local rotation to
    // follow the target. An unchanged local rotation therefore shows that aiming has stopped.
    tank.transform().SetRotation(Engine::Quaternion::Euler(0, 45, 0));
    world->Frames(30);
    EXPECT_EQ(ring.localRotation(), dead);
}

TEST_F(UnitsInBattle, TruckWheelsRollWhileItDrivesAndStandWhenItStops) {
    EnemyBase& truck = factory().SpawnEnemy(EnemyType::Truck, OnTheBeach(0) + Vector3{0, 0, 0}, {});
    Engine::Transform& wheel = Part(truck.gameObject(), "WheelL0");
    const Vector3 start = truck.transform().position();
    world->Seconds(2.0f);
    // Asserted first, because a truck that stood still would say nothing about whether its wheels
    // roll.
    ASSERT_GT((truck.transform().position() - start).Magnitude(), 1.0f) << "the truck drives";
    EXPECT_GT(Engine::Quaternion::Angle(wheel.localRotation(), Engine::Quaternion::identity()), 1.0f);
    Kill(truck);
    // A few frames pass before the pose is taken, so the comparison starts from a wheel that has
    // already come to rest.
    world->Frames(5);
    const Engine::Quaternion stopped = wheel.localRotation();
    world->Frames(30);
    EXPECT_EQ(wheel.localRotation(), stopped);
}

TEST_F(UnitsInBattle, AParatrooperHangsOnItsRisersAndAShotParachuteShowsTheTornCanopy) {
    auto& paratrooper = static_cast<EnemyAirDropSoldier&>(
        factory().SpawnEnemy(EnemyType::AirDropSoldier, OnTheBeach() + Vector3{0, 80, 0}, {}));
    world->Seconds(1.5f);  // the canopy is open
    // World height of the point that lies the given distance down a part's own y axis. For an arm,
    // 0.57 reaches the hand; for the head, 0 is its origin.
    const auto top = [&](const char* part, float below) {
        return Part(paratrooper.gameObject(), part).TransformPoint({0, -below, 0}).y;
    };
    EXPECT_GT(top("ArmL", 0.57f), top("Head", 0) + 0.2f) << "the hands are up on the risers";
    EXPECT_GT(top("ArmR", 0.57f), top("Head", 0) + 0.2f);
    // The same renderer is read before and after the hit, so the torn canopy has to appear as a
    // new mesh on this object and not as another object.
    auto* canopy = Part(paratrooper.gameObject(), "Canopy").gameObject().GetComponent<Engine::MeshRenderer>();
    EXPECT_EQ(canopy->mesh, "parachute_canopy");
    paratrooper.DestroyParachute();
    world->Frames(3);
    EXPECT_EQ(canopy->mesh, "parachute_torn");
}

// ---- the position's weapons, played with the keys a person uses ----

TEST_F(UnitsInBattle, TheMachineGunsBarrelsSpinWhileItFiresAndTheCannonRecoils) {
    Engine::Testing::InputDriver in{*world};
    Engine::GameObject& position = player().gameObject();
    Engine::Transform& cluster = Part(position, "BarrelCluster");
    const auto clusterTurn = [&] { return Engine::Quaternion::Angle(cluster.localRotation(), Engine::Quaternion::identity()); };
    world->Frames(5);
    EXPECT_EQ(clusterTurn(), 0.0f) << "still before the first shot";
    in.HoldKey(Engine::Key::Space, 30);
    ASSERT_LT(player().gun->CurrentAmmo(), player().gun->ActualTotalAmmo()) << "the gun fired";
    const Engine::Quaternion spun = cluster.localRotation();
    // A single frame must turn the cluster by more than 5 degrees, which tells barrels still
    // spinning from ones merely left at an angle by the burst.
    world->Frame();
    EXPECT_GT(Engine::Quaternion::Angle(cluster.localRotation(), spun), 5.0f) << "spinning at the end of the burst";
    world->Seconds(2.0f);
    const Engine::Quaternion wound = cluster.localRotation();
    world->Frames(10);
    EXPECT_EQ(cluster.localRotation(), wound) << "wound down after the burst";

    in.PressKey(Engine::Key::Q);  // to the cannon
    world->Frames(5);
    Engine::Transform& barrel = Part(position, "RecoilingBarrel");
    // Taken after the switch to the cannon and before the shot, as the reference for both the kick
    // and the return.
    const float rest = barrel.localPosition().z;
    in.HoldKey(Engine::Key::Space, 2);
    ASSERT_LT(player().cannon->CurrentAmmo(), player().cannon->ActualTotalAmmo()) << "the cannon fired";
    EXPECT_LT(barrel.localPosition().z, rest - 0.2f) << "kicked back";
    world->Seconds(1.0f);
    EXPECT_NEAR(barrel.localPosition().z, rest, 1e-4f) << "run out again";
}

TEST_F(UnitsInBattle, TheLaunchersMissilesSlideInAsTheNextIsPreparedAndAreGoneWhenItLeaves) {
    Engine::Testing::InputDriver in{*world};
    AntiaircraftMissileLauncher& launcher = *player().antiaircraftMissileLauncher;
    Engine::Transform& load = Part(player().gameObject(), "MissileLoad");
    const auto depth = [&] { return load.localPosition().z; };
    world->Seconds(1.0f);
    // IsCoolDown turns true when the missile is ready, so false here means the preparation is
    // still under way and early is a position partway in.
    ASSERT_FALSE(launcher.IsCoolDown());
    const float early = depth();
    world->Seconds(10.0f);
    EXPECT_GT(depth(), early + 0.2f) << "sliding in with the preparation";
    ASSERT_TRUE(RunUntil([&] { return launcher.IsCoolDown(); }, 25));
    // One more frame lets the drawn load catch up with the launcher's state before its position is
    // read.
    world->Frame();
    EXPECT_TRUE(load.gameObject().activeSelf());
    EXPECT_NEAR(depth(), 0.0f, 1e-4f) << "loaded";

    const Engine::Transform& camera = player().mainCamera->transform();
    // A helicopter the factory sent in, met straight ahead of the sight.
    auto& helicopter = static_cast<EnemyHelicopter&>(factory().SpawnEnemy(EnemyType::Helicopter, {}, {}));
    const Vector3 ahead = camera.position() + camera.forward() * 120 + Vector3{0, 5, 0};
    helicopter.transform().SetPosition(ahead);
    // The body is moved along with the transform, so the physics does not hold on to the spawn
    // position. Not every helicopter has to have one, hence the check.
    if (helicopter.rigidbody) helicopter.rigidbody->SetPosition(ahead);
    world->Frames(2);
    in.input().BindKey(Engine::Key::E, "FireMissile");  // as the game's key bindings do
    in.PressKey(Engine::Key::E);
    world->Frames(2);
    ASSERT_FALSE(world->runtime().FindObjectsOfType<AntiaircraftMissile>().empty()) << "a missile left";
    EXPECT_FALSE(load.gameObject().activeSelf()) << "and the tubes are empty";
}

}  // namespace
}  // namespace Quellfort::Testing
