// Components that exist once and survive scene loads, and objects created from the global templates.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "game/core/GlobalGameObjectManager.h"
#include "game/core/Singleton.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {
namespace {

// Exercises the singleton base class and the global object factory inside a small test world. The
// probe stands in for a real manager: its Awake first runs the base class, which decides whether
// this copy stays or removes itself, and then counts the call. Scenes and templates are registered
// as builder functions, so loading a scene again runs its builder again and brings a second probe.
// Ordinary objects go with their scene, and those that must last are moved to the persistent
// scene.
struct AdManagerProbe : Kiv::Common::Singleton<AdManagerProbe> {
    int awakeCalls = 0;
    void Awake() override {
        Singleton::Awake();
        ++awakeCalls;
    }
};

// Carries no data; it only lets the test recognise and count the objects it had built.
struct Marker : Engine::Component {};

// The builder runs on every load, so a second load of Level creates a second SceneCopy beside the
// surviving first.
void RegisterLevelWithCopy(Engine::Runtime& runtime) {
    runtime.scenes.Register("Level", {{}, [](Engine::Scene&) {
                                          Engine::GameObject::Create("SceneCopy").AddComponent<AdManagerProbe>();
                                          Engine::GameObject::Create("LevelContent");
                                      }});
}

TEST(Singleton, InstanceCreatesOneNamedObjectThatSurvivesSceneLoads) {
    Engine::Testing::TestWorld world;
    world.runtime().scenes.Register("Other", {{}, [](Engine::Scene&) {}});
    AdManagerProbe& instance = AdManagerProbe::Instance();
    EXPECT_EQ(&AdManagerProbe::Instance(), &instance);
    EXPECT_EQ(instance.gameObject().name(), "AdManagerProbe");
    EXPECT_EQ(instance.gameObject().scene(), &world.runtime().persistentScene());

    // LoadScene only requests the switch, which happens in the next frame; LoadSceneNow in the
    // tests below needs no frame.
    world.runtime().scenes.LoadScene("Other");
    world.Frame();
    EXPECT_EQ(&AdManagerProbe::Instance(), &instance);
    EXPECT_EQ(world.runtime().FindObjectsOfType<AdManagerProbe>().size(), 1u);
}

// The component must already be in the scene when Instance is first called. It is then taken over
// and its object moved to the persistent scene, with no new one created.
TEST(Singleton, InstanceAdoptsTheCopyAlreadyInTheScene) {
    Engine::Testing::TestWorld world;
    RegisterLevelWithCopy(world.runtime());
    world.runtime().scenes.LoadSceneNow("Level");
    Engine::GameObject* copy = Engine::GameObject::Find("SceneCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&AdManagerProbe::Instance(), copy->GetComponent<AdManagerProbe>());
    EXPECT_EQ(copy->scene(), &world.runtime().persistentScene());
}

TEST(Singleton, TheCopyAReloadedSceneBringsDestroysItsObject) {
    Engine::Testing::TestWorld world;
    RegisterLevelWithCopy(world.runtime());
    world.runtime().scenes.LoadSceneNow("Level");
    AdManagerProbe& first = AdManagerProbe::Instance();

    world.runtime().scenes.LoadScene("Level");
    world.Frame();  // the switch: the new scene's copy wakes and removes itself
    world.Frame();
    EXPECT_EQ(&AdManagerProbe::Instance(), &first);
    auto all = world.runtime().FindObjectsOfType<AdManagerProbe>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], &first);
    // The survivor was itself adopted from the first load and kept the name SceneCopy, so the
    // lookup must give that object and not the newcomer.
    EXPECT_EQ(Engine::GameObject::Find("SceneCopy"), &first.gameObject());
    // The duplicate takes only its own object with it; the rest of the reloaded scene stays.
    EXPECT_NE(Engine::GameObject::Find("LevelContent"), nullptr);
}

TEST(GlobalGameObjectManager, CreatesFromCommonPrefabsAndKeepsTheDontDestroyOnes) {
    Engine::Testing::TestWorld world;
    auto& runtime = world.runtime();
    // Templates are registered under the CommonPrefabs/ path, but callers pass the bare name and
    // the manager adds the prefix.
    runtime.templates.Register("CommonPrefabs/Prompt",
                               {"Prompt", [](Engine::GameObject& root) { root.AddComponent<Marker>(); }});
    runtime.scenes.Register("Other", {{}, [](Engine::Scene&) {}});

    Engine::GameObject& plain = Kiv::Utils::GlobalGameObjectManager::CreateGameObject("Prompt");
    EXPECT_EQ(plain.name(), "Prompt");
    EXPECT_NE(plain.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(plain.scene(), &runtime.activeScene());

    Engine::GameObject& kept = Kiv::Utils::GlobalGameObjectManager::CreateDontDestroyGameObject("Prompt");
    // No template is called Audio: this variant builds an object of that name and attaches the
    // component itself.
    Engine::GameObject& withComponent =
        Kiv::Utils::GlobalGameObjectManager::CreateDontDestroyGameObjectWithComponent<Marker>("Audio");
    EXPECT_EQ(withComponent.name(), "Audio");
    EXPECT_NE(withComponent.GetComponent<Marker>(), nullptr);

    runtime.scenes.LoadScene("Other");
    world.Frame();
    // Three markers were made. The plain one went with its scene, so its reference must not be
    // used from here on, and the two kept ones remain.
    EXPECT_EQ(runtime.FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(kept.scene(), &runtime.persistentScene());
    EXPECT_EQ(withComponent.scene(), &runtime.persistentScene());

    // An unregistered name raises an error; no empty object is handed back.
    EXPECT_THROW(Kiv::Utils::GlobalGameObjectManager::CreateGameObject("Missing"), std::invalid_argument);
}

}  // namespace
}  // namespace Quellfort::Testing
