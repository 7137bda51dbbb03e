#pragma once
// The real main menu scene (with the battle scene registered behind it) in a headless test world, a fresh game
// for each test, and a person's input: taps on the widgets by name, the back key.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menu/MainMenu.h"
#include "game/menu/Popup.h"
#include "game/menu/PopupOpenerDaemon.h"
#include "game/menu/StageSelectionPopup.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameSettings.h"
#include "game/progression/UserDataService.h"
#include "game/scenes/menu/MenuScene.h"
#include "game/ui/Prompt.h"
#include "game/ui/TopUIManager.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/support/InputDriver.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {

class MenuWorld : public ::testing::Test {
protected:
    MenuWorld() {
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        DefineGameSettings();
        MainMenu::DefineSettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
        world = std::make_unique<Engine::Testing::TestWorld>(5);
        input = std::make_unique<Engine::Testing::InputDriver>(*world);
        input->input().SetScreenSize(1280, 720);
        Scenes::RegisterGameScenes(world->runtime());
    }
    ~MenuWorld() override {
        input.reset();
        world.reset();  // the scene goes first: its components still talk to the manager when destroyed
        GameManager::ResetForTesting();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Reset();
    }

    // Builds the menu scene and runs a frame so every component has started.
    void OpenMenu() {
        world->runtime().scenes.LoadSceneNow(Scenes::MenuSceneName);
        world->Frame();
        ASSERT_NE(MainMenu::Instance(), nullptr);
    }

    UserDataService& data() { return GameManager::Instance().UserDataService(); }
    MainMenu& menu() { return *MainMenu::Instance(); }
    std::string SceneName() { return world->runtime().activeScene().name(); }

    // The object of that name nearest below `root`, searched level by level; null when missing.
    static Engine::GameObject* FindIn(Engine::Transform& root, const std::string& name) {
        std::vector<Engine::Transform*> level{&root};
        while (!level.empty()) {
            std::vector<Engine::Transform*> next;
            for (Engine::Transform* t : level) {
                for (const auto& child : t->Children()) {
                    if (child->name() == name) return child.get();
                    next.push_back(&child->transform());
                }
            }
            level = std::move(next);
        }
        return nullptr;
    }
    Engine::GameObject& Widget(const std::string& name, Engine::GameObject* under = nullptr) {
        Engine::GameObject* found = nullptr;
        if (under) {
            found = FindIn(under->transform(), name);
        } else {
            for (const auto& root : world->runtime().activeScene().RootObjects())
                if ((found = root->name() == name ? root.get() : FindIn(root->transform(), name))) break;
        }
        if (!found) throw std::runtime_error("no widget " + name);
        return *found;
    }
    static Engine::Vector2 CentreOf(Engine::GameObject& object) {
        return object.GetComponent<Engine::RectTransform>()->ScreenRect().center();
    }
    void Tap(Engine::GameObject& object) { input->Tap(CentreOf(object)); }
    void Tap(const std::string& name, Engine::GameObject* under = nullptr) { Tap(Widget(name, under)); }
    void Back() { input->PressKey(Engine::Key::Escape); }

    // Lets a pop-up finish opening or closing.
    void Settle() { world->RealSeconds(0.3f); }
    StageSelectionPopup* OpenStageList() {
        return world->runtime().FindObjectOfType<StageSelectionPopup>();
    }
    // Taps a category button and waits for the list to open; null when none opened.
    StageSelectionPopup* ShowStages(StageCategory category) {
        Tap(category == StageCategory::Basic ? "BasicStageButton" : "AdvancedStageButton");
        Settle();
        return OpenStageList();
    }

    std::string PromptText() {
        Kiv::Common::Prompt* prompt = Kiv::Common::TopUIManager::Instance()->prompt.Get();
        if (!prompt || !prompt->gameObject().activeSelf()) return "";
        return prompt->textPromptMessage->text;
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) world->Frame();
        return done();
    }

    Engine::Testing::TempFolder temp;
    std::unique_ptr<Engine::Testing::TestWorld> world;
    std::unique_ptr<Engine::Testing::InputDriver> input;
};

}  // namespace Quellfort::Testing
