// Transport planes over the real bay: every one of their paratroopers comes down and becomes a foot soldier on
// the walkable ground, none is left hanging (on the player's position, say) or lost in the sea.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Weak.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyAirDropSoldier.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySoldier.h"
#include "game/enemies/EnemyTransportPlane.h"
#include "tests/game/driver/BattleWorld.h"

namespace Quellfort::Testing {
namespace {

class AirDropBattle : public BattleWorld {
protected:
    void SetUp() override { Load(StageCategory::Basic, 1); }
};

TEST_F(AirDropBattle, EveryParatrooperOfATransportPlaneLandsOnTheBeachAsASoldier) {
    const auto& nav = world->runtime().GetService<Engine::NavigationService>()->navMesh();
    for (int plane = 0; plane < 3; ++plane) {
        SCOPED_TRACE(plane);
        auto noParatrooper = [] { return EnemyFactory::Instance()->GetEnemies({EnemyType::AirDropSoldier}).empty(); };
        ASSERT_TRUE(RunUntil(noParatrooper, 5));
        EnemyFactory::Instance()->SpawnEnemy(EnemyType::TransportPlane, {}, Engine::Quaternion::identity());
        std::map<EnemyAirDropSoldier*, Engine::Weak<EnemyAirDropSoldier>> paratroopers;
        std::map<EnemyAirDropSoldier*, Engine::Weak<EnemySoldier>> landed;
        auto done = [&] {
            for (EnemyBase* e : EnemyFactory::Instance()->GetEnemies({EnemyType::AirDropSoldier})) {
                auto* p = static_cast<EnemyAirDropSoldier*>(e);
                paratroopers.emplace(p, p);
            }
            for (auto& [p, handle] : paratroopers)
                if (handle && p->IsGroundSoldierGenerated() && !landed.count(p)) landed.emplace(p, p->GroundSoldier());
            return paratroopers.size() == 10 && landed.size() == 10;
        };
        const double start = Now();
        ASSERT_TRUE(RunUntil(done, 40)) << landed.size() << " of " << paratroopers.size() << " landed";
        EXPECT_GT(Now() - start, 8.0) << "a descent of more than 100 m under the canopy";
        world->Frames(2);  // the soldiers' agents are placed on the mesh
        for (auto& [p, soldier] : landed) {
            ASSERT_TRUE(soldier);
            EXPECT_TRUE(nav.SamplePosition(soldier->transform().position(), 0.5f).has_value()) << "on walkable ground";
        }
    }
}

// Canopies cut high over the deep water off the eastern beach: each paratrooper falls freely, sinks to the seabed
// and is lost as one soldier killed. The fast fall is stopped short of the seabed by the physics' sweep for fast
// bodies; such a fall once ended with the body held there for ever, a few centimetres up, its speed growing.
TEST_F(AirDropBattle, EveryParatrooperWhoseCanopyIsCutOverTheSeaIsLostOnTheSeabed) {
    for (float cutHeight = 30; cutHeight <= 58; cutHeight += 0.5f) {
        for (float x : {84.02f, 86.02f}) {
            SCOPED_TRACE(testing::Message() << "cut at " << cutHeight << " m, x " << x);
            auto& p = static_cast<EnemyAirDropSoldier&>(
                EnemyFactory::Instance()->SpawnEnemy(EnemyType::AirDropSoldier, {x, 60, 56.13f}, Engine::Quaternion::identity()));
            Engine::Weak<EnemyAirDropSoldier> handle(&p);
            ASSERT_TRUE(RunUntil([&] { return p.transform().position().y <= cutHeight; }, 10));
            p.DestroyParachute();
            const int kills = play().KillEnemyCount();
            bool landed = false;
            float fastest = 0;  // no fall down to the seabed (about 21 m under the sea) reports more than it gives
            ASSERT_TRUE(RunUntil([&] {
                if (handle && p.rigidbody) fastest = std::max(fastest, p.rigidbody->velocity().Magnitude());
                return !handle || (landed |= p.IsGroundSoldierGenerated());
            }, 8)) << "left at y " << p.transform().position().y;
            EXPECT_FALSE(landed) << "no soldier stands on the seabed";
            EXPECT_LT(fastest, std::sqrt(2 * 9.81f * (cutHeight + 21)) + 0.5f) << "held off the seabed, still speeding up";
            EXPECT_EQ(play().KillEnemyCount() - kills, 1);
        }
    }
}

}  // namespace
}  // namespace Quellfort::Testing
