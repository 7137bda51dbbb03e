// The keyed object pool.
#include <gtest/gtest.h>

#include "game/core/PrefabPool.h"
#include "tests/support/TestHarness.h"

namespace Kiv::Common {
namespace {

using Engine::Testing::TestWorld;

// Awake runs once in a component's life, so a count of 1 after reuse shows that the pool handed
// back the same component and didn't build another.
struct Shot : Engine::Component {
    int awakes = 0;
    void Awake() override { ++awakes; }
};
struct Shell : Engine::Component {};

Engine::TemplateOf<Shot> ShotTemplate(const char* name) {
    return {{name, [](Engine::GameObject& g) { g.AddComponent<Shot>(); }}};
}

TEST(PrefabPool, RecycledInstanceIsReusedActiveUnderTheNewParent) {
    TestWorld world;
    auto& pool = world.Create("pool").AddComponent<PrefabPool>();
    auto& a = world.Create("a");
    auto& b = world.Create("b");
    auto prefab = ShotTemplate("shot");

    Shot& first = pool.Create("playerGunBullet", prefab, &a.transform());
    EXPECT_EQ(first.transform().parent(), &a.transform());
    // The template adds just a Shot; the component that leads back to the pool is put on by
    // Create.
    auto* recycable = first.GetComponent<PrefabPoolRecycable>();
    ASSERT_NE(recycable, nullptr);
    recycable->DoRecycle();
    recycable->DoRecycle();  // a double return is ignored
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_EQ(first.transform().parent(), nullptr);
    EXPECT_EQ(pool.PooledCount("playerGunBullet"), 1u);

    Shot& again = pool.Create("playerGunBullet", prefab, &b.transform());
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.gameObject().activeInHierarchy());
    EXPECT_EQ(again.transform().parent(), &b.transform());
    EXPECT_EQ(again.awakes, 1);
    EXPECT_EQ(pool.PooledCount("playerGunBullet"), 0u);
}

TEST(PrefabPool, KeysNeverShareInstancesAndTypeNamesAreKeys) {
    TestWorld world;
    auto& pool = world.Create("pool").AddComponent<PrefabPool>();
    auto prefab = ShotTemplate("shot");
    Shot& x = pool.Create("enemyGunBullet", prefab, nullptr);
    x.GetComponent<PrefabPoolRecycable>()->DoRecycle();
    // A shot from the same prefab is waiting under the other key and must be left there: the key
    // decides, not the template.
    Shot& y = pool.Create("enemyTankBullet", prefab, nullptr);
    EXPECT_NE(&x, &y);

    // Without a key the type's name serves as one, bare of its namespaces: "Shot".
    Shot& byType = pool.Create(prefab, nullptr);
    byType.GetComponent<PrefabPoolRecycable>()->DoRecycle();
    EXPECT_EQ(pool.PooledCount("Shot"), 1u);
    Shot& other = pool.Create(ShotTemplate("another template"), nullptr);  // same type: same stack
    EXPECT_EQ(&other, &byType);
}

TEST(PrefabPool, AnInstanceDestroyedWhilePooledIsSkipped) {
    TestWorld world;
    auto& pool = world.Create("pool").AddComponent<PrefabPool>();
    auto prefab = ShotTemplate("shot");
    Shot& s = pool.Create("k", prefab, nullptr);
    Engine::Weak<Shot> old(s);
    s.GetComponent<PrefabPoolRecycable>()->DoRecycle();
    // Destroy takes effect at the end of the frame, hence the Frame call. The object was in the
    // pool when it died, so Create has to pass over it and build a new one. From there on `s` must
    // not be used.
    Engine::Destroy(&s.gameObject());
    world.Frame();
    EXPECT_FALSE(old);
    Shot& fresh = pool.Create("k", prefab, nullptr);
    EXPECT_TRUE(fresh.gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace Kiv::Common
