// Scenes: loading by name, asynchronous loading, survival across loads, and lookups.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// Covers switching scenes by name, finding objects and components, and making objects from
// templates. Marker and Other are empty components used as tags: the menu scene builds an object
// with the first, the battle scene one with the second, and the lookup tests search for them by
// type. The scene tests register both scenes in their own TestWorld and load the menu first, so
// that the battle load has something to replace.
struct Marker : Component {};
struct Other : Component {};

// The battle steps keep the prepared pointer, so the counter has to outlive the last load. The
// menu has no preparation steps; battle has three, each adding one, so one full load leaves the
// counter at 3.
void RegisterScenes(Runtime& rt, int* prepared) {
    rt.scenes.Register("menu", {{}, [](Scene&) { GameObject::Create("menuRoot").AddComponent<Marker>(); }});
    rt.scenes.Register("battle", {{[prepared] { ++*prepared; }, [prepared] { ++*prepared; },
                                   [prepared] { ++*prepared; }},
                                  [](Scene&) { GameObject::Create("battleRoot").AddComponent<Other>(); }});
}

TEST(SceneManager, LoadSwitchesAtTheEndOfTheFrameAndKeepsSurvivors) {
    Journal j;  // outlives the world, whose teardown still reports to it
    TestWorld world;
    int prepared = 0;
    RegisterScenes(world.runtime(), &prepared);
    world.runtime().scenes.LoadSceneNow("menu");
    // Made after the menu load, so the switch to battle is the one it has to survive.
    auto& keeper = world.Create("keeper");
    keeper.AddComponent<Recorder>(j, "k");
    world.runtime().DontDestroyOnLoad(keeper);
    ASSERT_NE(world.runtime().Find("menuRoot"), nullptr);

    world.runtime().scenes.LoadScene("battle");
    EXPECT_NE(world.runtime().Find("menuRoot"), nullptr);  // not before the frame ends
    world.Frame();
    EXPECT_EQ(world.runtime().Find("menuRoot"), nullptr);
    EXPECT_NE(world.runtime().Find("battleRoot"), nullptr);
    EXPECT_EQ(world.runtime().activeScene().name(), "battle");
    EXPECT_EQ(prepared, 3);
    EXPECT_EQ(world.runtime().Find("keeper"), &keeper);
    EXPECT_EQ(j.Count("k.OnDestroy"), 0);
    // An unregistered name fails at the call itself, without a frame having to run.
    EXPECT_THROW(world.runtime().scenes.LoadScene("nowhere"), std::invalid_argument);
}

TEST(SceneManager, AsyncLoadReportsProgressAndHoldsAtNinetyPercentUntilAllowed) {
    TestWorld world;
    int prepared = 0;
    RegisterScenes(world.runtime(), &prepared);
    world.runtime().scenes.LoadSceneNow("menu");
    auto op = world.runtime().scenes.LoadSceneAsync("battle");
    // Set before the first frame, so that battle cannot become active as soon as its preparation
    // is finished.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        world.Frame();
        seen.push_back(op->progress());
    }
    // Each frame completes one of the three steps, and together they fill the first 0.9: one step
    // gives 0.3, two give 0.6.
    EXPECT_FLOAT_EQ(seen[0], 0.3f);
    EXPECT_FLOAT_EQ(seen[1], 0.6f);
    EXPECT_FLOAT_EQ(seen[2], 0.9f);
    EXPECT_FLOAT_EQ(seen[5], 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(world.runtime().Find("menuRoot"), nullptr);
    op->allowSceneActivation = true;
    world.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(world.runtime().Find("battleRoot"), nullptr);
    EXPECT_EQ(world.runtime().Find("menuRoot"), nullptr);
}

TEST(Lookup, ByNameAndByTypeInSceneObjectParentsAndChildren) {
    TestWorld world;
    auto& root = world.Create("root");
    root.AddComponent<Marker>();
    auto& mid = world.Create("mid", &root.transform());
    auto& leaf = world.Create("leaf", &mid.transform());
    auto& o = leaf.AddComponent<Other>();
    auto& hidden = world.Create("hidden", &root.transform());
    hidden.AddComponent<Other>();
    hidden.SetActive(false);

    EXPECT_EQ(GameObject::Find("leaf"), &leaf);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);  // only active objects are found by name
    // The search climbs past mid, which has no Marker, to the root two levels up.
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), root.GetComponent<Marker>());
    EXPECT_EQ(root.GetComponentInChildren<Other>(), &o);
    // Inactive objects are skipped unless true is passed: leaf alone counts 1, leaf and hidden
    // count 2.
    EXPECT_EQ(root.GetComponentsInChildren<Other>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Other>(true).size(), 2u);
    EXPECT_EQ(world.runtime().FindObjectsOfType<Other>().size(), 1u);
    EXPECT_EQ(world.runtime().FindObjectsOfType<Other>(true).size(), 2u);
    // GetComponent looks at the object itself, so the root's Marker does not show up on leaf.
    EXPECT_EQ(leaf.GetComponent<Marker>(), nullptr);
}

TEST(Templates, RegistryFindsByPath) {
    TestWorld world;
    world.runtime().templates.Register("CommonPrefabs/Thing", {"Thing", [](GameObject& g) {
                                                                   g.AddComponent<Marker>();
                                                               }});
    const Template* t = world.runtime().templates.Find("CommonPrefabs/Thing");
    ASSERT_NE(t, nullptr);
    auto& parent = world.Create("parent");
    auto& made = Instantiate(*t, &parent.transform());
    EXPECT_EQ(made.name(), "Thing");
    EXPECT_NE(made.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(made.transform().parent(), &parent.transform());
    EXPECT_EQ(world.runtime().templates.Find("CommonPrefabs/None"), nullptr);
}

TEST(Templates, TypedTemplateReturnsItsRootComponent) {
    TestWorld world;
    TemplateOf<Marker> withMarker{{"m", [](GameObject& g) { g.AddComponent<Marker>(); }}};
    TemplateOf<Marker> without{{"n", [](GameObject&) {}}};
    Marker& m = Instantiate(withMarker, Vector3{0, 1, 0}, Quaternion::identity());
    EXPECT_EQ(m.gameObject().name(), "m");
    // The result is a reference and cannot express a missing component, so a template whose root
    // lacks a Marker throws.
    EXPECT_THROW(Instantiate(without), std::logic_error);
}

}  // namespace
}  // namespace Engine::Testing
