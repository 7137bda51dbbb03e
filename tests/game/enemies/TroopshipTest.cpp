// Troopships from the real templates: the phases and their timing, the door's limits, the cargo counted when
// a ship is sunk in each phase; and the landing area's points and random landing positions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/EnemyTroopship.h"
#include "game/enemies/LandingArea.h"
#include "tests/game/enemies/EnemyTestScene.h"

namespace Quellfort {
namespace {

using Engine::Vector3;
using State = EnemyTroopship::State;
using Testing::EnemyWorld;

// Follows troopships through their five phases by polling the state after each frame, and checks
// landing areas for even use of the shore. The ship is destroyed when it returns to its spawn
// position, so loops test a weak handle before reading it. Phase times are kept relative to the
// ship's creation and compared within two frames. The sinking cases share one manager, so kills
// and value are taken as differences from the moment before the ship is hit.
class TroopshipTest : public Testing::FreshGame {};

struct Phase {
    State state;
    double start;  // game time the phase began, from the ship's creation
};

TEST_F(TroopshipTest, SoldierShipSailsInUnloadsEightAndSailsAwayWithoutAKill) {
    EnemyWorld w;
    auto& ship = w.Spawn<EnemyTroopship>(EnemyType::SoldierTroopship, {});
    EXPECT_EQ(w.play().LivingEnemyCount(), 8);
    Engine::Weak<Engine::GameObject> handle(&ship.gameObject());
    // Seconds of sailing at constant speed, which is when the door phase should begin.
    double sail = (Vector3::Distance(ship.OriginalPosition(), ship.LandingPosition())) / ship.moveSpeed;
    double t0 = Engine::Time::GameTimeExact();
    // Seeded with the first phase, so the loop can compare with the last entry from the start and
    // adds one only on a change.
    std::vector<Phase> phases{{State::MoveToLandingArea, 0}};
    std::vector<double> unloads;
    bool unloadedAtShore = true;
    while (handle && Engine::Time::GameTimeExact() - t0 < 120) {
        w.world.Frame();
        double t = Engine::Time::GameTimeExact() - t0;
        if (handle && ship.CurrentState() != phases.back().state) phases.push_back({ship.CurrentState(), t});
        // Adds one time for each soldier not yet recorded. The newest soldier is then the last in
        // the factory's list, and it must be within 2.5 m of the landing point on the frame it
        // appears.
        for (int n = w.EnemyCount(EnemyType::Soldier); int(unloads.size()) < n;) {
            unloads.push_back(t);
            unloadedAtShore &= Testing::FlatDistance(w.factory.GetEnemies({EnemyType::Soldier}).back()->transform().position(),
                                                     {0, 0, 60}) < 2.5f;
        }
    }
    EXPECT_FALSE(handle) << "the ship disappears once back at its spawn position";
    ASSERT_EQ(phases.size(), 5u);
    const State order[] = {State::MoveToLandingArea, State::OpenDoor, State::InnerEnemyLanding, State::CloseDoor,
                           State::MoveAway};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(phases[i].state, order[i]);
    const double frame = 1.0 / 60;
    EXPECT_NEAR(phases[1].start, sail, 2 * frame);
    EXPECT_NEAR(phases[2].start - phases[1].start, 2.0, 2 * frame) << "door opens in 2 s";
    // The soldiers leave at 0 to 7 s; one more interval ends at 8 s, and the pause of 5 s brings
    // the phase to 13 s.
    EXPECT_NEAR(phases[3].start - phases[2].start, 13.0, 2 * frame) << "8 soldiers 1 s apart, then 5 s";
    EXPECT_NEAR(phases[4].start - phases[3].start, 2.0, 2 * frame) << "door closes in 2 s";
    ASSERT_EQ(unloads.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(unloads[i] - phases[2].start, double(i), 2 * frame);
    EXPECT_TRUE(unloadedAtShore) << "units appear on the landing point";
    EXPECT_EQ(w.play().KillEnemyCount(), 0);
}

TEST_F(TroopshipTest, DoorStaysBetweenClosedAndOpenWhateverTheFrameTime) {
    EnemyWorld w;
    // The door turns 90 degrees in 2 s, 45 a second. Seven such frames give 91.35 degrees, so
    // without a limit the door would pass its end.
    w.world.SetFrameTime(0.29f);  // 13.05 degrees a frame: never lands on 0 or 90 by itself
    auto& ship = w.Spawn<EnemyTroopship>(EnemyType::TankTroopship, {});
    Engine::Weak<Engine::GameObject> handle(&ship.gameObject());
    bool sawOpen = false, sawClosedAgain = false;
    // At this frame time 400 frames are 116 s, enough for a ship to go through its phases.
    for (int i = 0; i < 400 && handle; ++i) {
        w.world.Frame();
        if (!handle) break;
        float angle = ship.DoorAngle();
        EXPECT_GE(angle, -1e-3f);
        EXPECT_LE(angle, ship.doorOpenedAngle + 1e-3f);
        if (ship.CurrentState() == State::InnerEnemyLanding) {
            EXPECT_NEAR(angle, ship.doorOpenedAngle, 1e-3);
            // The flags prove that both phases were reached; otherwise the angle checks inside
            // them could be skipped unnoticed.
            sawOpen = true;
        }
        if (ship.CurrentState() == State::MoveAway) {
            EXPECT_NEAR(angle, 0, 1e-3);
            sawClosedAgain = true;
        }
    }
    EXPECT_TRUE(sawOpen);
    EXPECT_TRUE(sawClosedAgain);
}

TEST_F(TroopshipTest, SunkShipCountsItsCargoStillAboard) {
    struct Case {
        const char* when;
        EnemyType ship;
        State phase;             // sunk in this phase ...
        int unloadedBeforeKill;  // ... once this many units have left
        int kills;
        int completeValue;  // soldiers 1, tanks 3
    };
    // A truck counts as the eight soldiers it carries, so two trucks give 16 and one left gives 8.
    // Two tanks are two kills but worth 2 * 3 = 6. A ship with its cargo ashore counts nothing.
    const Case cases[] = {
        {"soldier ship sailing in", EnemyType::SoldierTroopship, State::MoveToLandingArea, 0, 8, 8},
        {"tank ship sailing in", EnemyType::TankTroopship, State::MoveToLandingArea, 0, 2, 6},
        {"truck ship sailing in", EnemyType::TruckTroopship, State::MoveToLandingArea, 0, 16, 16},
        {"soldier ship opening its door", EnemyType::SoldierTroopship, State::OpenDoor, 0, 8, 8},
        {"truck ship after one truck", EnemyType::TruckTroopship, State::InnerEnemyLanding, 1, 8, 8},
        {"soldier ship after five", EnemyType::SoldierTroopship, State::InnerEnemyLanding, 5, 3, 3},
        {"soldier ship closing its door", EnemyType::SoldierTroopship, State::CloseDoor, 8, 0, 0},
        {"tank ship sailing away", EnemyType::TankTroopship, State::MoveAway, 2, 0, 0},
    };
    for (const Case& c : cases) {
        EnemyWorld w;
        auto& ship = w.Spawn<EnemyTroopship>(c.ship, {});
        // The units still aboard at the moment of sinking: a ship of eight after five have left
        // has 3.
        int left = ship.Info().innerEnemyCount - c.unloadedBeforeKill;
        w.world.Frames(3);
        // Both conditions matter: the unloading phase lasts many seconds, and the number aboard
        // picks the moment within it.
        ASSERT_TRUE(w.RunUntil([&] { return ship.CurrentState() == c.phase && ship.SurplusInnerEnemyCount() == left; },
                               80))
            << c.when;
        State state = ship.CurrentState();
        Vector3 at = ship.transform().position();
        int kills0 = w.play().KillEnemyCount(), value0 = w.play()._currentCompleteValue;  // one manager per test
        ship.Damage(1e6f);
        // Longer than the 2 s of a door movement and the 1 s between soldiers, so a ship that
        // carried on would show a new phase, another unit or a new place.
        w.world.Seconds(4);
        EXPECT_EQ(w.play().KillEnemyCount() - kills0, c.kills) << c.when;
        EXPECT_EQ(w.play()._currentCompleteValue - value0, c.completeValue) << c.when;
        EXPECT_EQ(ship.CurrentState(), state) << "a sunk ship changes phase no more: " << c.when;
        EXPECT_EQ(w.EnemyCount(ship.Info().innerEnemyType), c.unloadedBeforeKill) << "unloading ends: " << c.when;
        EXPECT_LT(Vector3::Distance(ship.transform().position(), at), 1e-3) << c.when;
        EXPECT_EQ(ship.gameObject().GetComponentInChildren<Engine::MeshRenderer>()->material, "burnt") << c.when;
    }
}

// Gives each test a fresh shore object. The world is declared first because the object is created
// in it, and the points that a test passes to Area become part of that one object.
class LandingAreaTest : public Testing::FreshGame {
protected:
    Engine::Testing::TestWorld world{3};
    Engine::GameObject& object = world.Create("Shore");

    LandingArea& Area(const std::vector<Vector3>& points) { return Scenes::BuildLandingArea(object, points); }
};

// Positions must be spread by length, not by segment. The two equal points in the middle make a
// segment of length 0, which may neither draw positions to x = 25 nor upset the calculation.
TEST_F(LandingAreaTest, LandingPositionsSpreadEvenlyByLengthAndSkipZeroLengthSegments) {
    // Two 25 m segments with a zero-length one between them.
    LandingArea& area = Area({{0, 0, 60}, {25, 0, 60}, {25, 0, 60}, {50, 0, 60}});
    world.Frame();
    EXPECT_FLOAT_EQ(area.TotalDistance(), 50);
    int bins[5] = {};
    for (int i = 0; i < 5000; ++i) {
        Vector3 p = area.GetRandomLandingPosition();
        ASSERT_NEAR(p.z, 60, 1e-4);
        ASSERT_GE(p.x, 0);
        ASSERT_LE(p.x, 50);
        // A position at exactly x = 50 would give bin 5, past the end of the array, so it goes
        // into the last bin.
        ++bins[std::min(4, int(p.x / 10))];
    }
    // Five bins of 10 m share 5000 samples, 1000 each. The usual scatter is about 28, so 120
    // leaves ample room for chance.
    for (int b : bins) EXPECT_NEAR(b, 1000, 120);
}

TEST_F(LandingAreaTest, SinglePointIsEveryLandingPositionAndNoPointIsASceneError) {
    LandingArea& one = Area({{5, 1, 70}});
    world.Frame();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(one.GetRandomLandingPosition(), (Vector3{5, 1, 70}));

    // Built on an object of its own, since the shore already holds a point. Without points, both
    // the scene check and a request for a position throw instead of returning a made-up place.
    auto& empty = Scenes::BuildLandingArea(world.Create("Nowhere"), {});
    EXPECT_THROW(empty.Validate(), std::logic_error);
    EXPECT_THROW(empty.GetRandomLandingPosition(), std::logic_error);
}

TEST_F(LandingAreaTest, EditorToolsAddPointsTwentyFiveMetresApartAndRenameThem) {
    LandingArea& area = Area({});
    object.transform().SetPosition({-10, 0, 80});
    area.AddAreaPoint();
    // The second point gets a wrong name on purpose, so that the refresh below has something to
    // put right.
    area.AddAreaPoint().gameObject().SetName("moved");
    // The first point is 25 m along x from the object itself, -10 + 25 = 15, and the next 25 m
    // from that point, at 40.
    EXPECT_EQ(object.transform().GetChild(0).position(), (Vector3{15, 0, 80}));
    EXPECT_EQ(object.transform().GetChild(1).position(), (Vector3{40, 0, 80}));
    EXPECT_EQ(object.transform().GetChild(0).gameObject().name(), "AP_0");
    area.RefreshAreaPointNames();
    EXPECT_EQ(object.transform().GetChild(1).gameObject().name(), "AP_1");
}

}  // namespace
}  // namespace Quellfort
