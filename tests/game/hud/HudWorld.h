/*
 * Sets up what a HUD test needs and takes it down again, so that no test sees settings, saved data
 * or game state left by another. The state base runs first and resets the globals; only then do
 * the fixture's members build the world, the input driver, the dialog layers and the HUD, in the
 * order they are declared. The fixture's constructor body comes last and runs the first frame on
 * the finished scene. Teardown goes the other way, so the globals are reset after the world is
 * gone.
 */
#pragma once
// A headless battle HUD: a fresh game state in a temporary data folder, input and the UI event system on a
// 1920×1080 screen, the dialog framework's layers, and the real HUD template.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Layers.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConfig.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/scenes/hud/HudTemplates.h"
#include "game/ui/DialogTemplates.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/support/InputDriver.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {

// It is a base class and not a member, so its constructor ends before a fixture's first member is
// built and its destructor runs after the last one is destroyed.
class FreshHudState {
protected:
    FreshHudState() {
        GameConfig::DefineLayers();
        Platform::AppPlatformService::DefineSettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
    }
    ~FreshHudState() {
        GameManager::ResetForTesting();
        Engine::Settings::Global().ResetToDefaults();
        // The body of the destructor runs before the temp member is destroyed, so the data folder
        // stops pointing at the temporary one while that still exists.
        Engine::DataFolder::Reset();
    }
    Engine::Testing::TempFolder temp;
};

class HudTest : public ::testing::Test, protected FreshHudState {
protected:
    HudTest() {
        input.input().SetScreenSize(1920, 1080);
        // The menu is registered with an empty builder: a test can go to it and check the scene's
        // name without building the real menu.
        world.runtime().scenes.Register(MAIN_MENU, {{}, [](Engine::Scene&) {}});
        world.Frame();
    }

    static constexpr const char* MAIN_MENU = "QuellfortMenuV2";
    bool InMainMenu() { return world.runtime().activeScene().name() == MAIN_MENU; }

    GamePlayService& play() { return GameManager::Instance().GamePlayService(); }
    static Engine::Vector2 CentreOf(Engine::GameObject& object) {
        return object.GetComponent<Engine::RectTransform>()->ScreenRect().center();
    }
    Engine::GameObject& HudObject(const std::string& path) {
        Engine::Transform* node = &view.transform();
        size_t start = 0;
        // Each pass takes one name of the path and steps down one level: "AmmoView/CurrentAmmo"
        // looks for AmmoView among the view's children, then for CurrentAmmo among AmmoView's. A
        // name that isn't found sets node to null, which ends the loop and leads to the exception.
        while (node && start <= path.size()) {
            size_t end = path.find('/', start);
            std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            Engine::Transform* next = nullptr;
            for (int i = 0; i < node->childCount(); ++i) {
                // The loop doesn't stop at a match, so among children of the same name the last
                // one is taken.
                if (node->GetChild(i).gameObject().name() == name) next = &node->GetChild(i);
            }
            node = next;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        if (!node) throw std::runtime_error("no HUD object " + path);
        return node->gameObject();
    }

    // Keep this order: the input driver takes the world, and the HUD is instantiated after the
    // dialog layers.
    Engine::Testing::TestWorld world;
    Engine::Testing::InputDriver input{world};
    Kiv::Common::DialogContainer& container = Engine::Instantiate(DialogContainerTemplate());
    Kiv::Common::TopUIManager& top = Engine::Instantiate(TopUIManagerTemplate());
    GameView& view = Engine::Instantiate(Scenes::GameViewTemplate());
};

}  // namespace Quellfort::Testing
