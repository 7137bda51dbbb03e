#pragma once
// The menu side of a fresh game for the ability screens: an empty data folder and a new GameManager, the
// rewarded-video and analytics services from scratch, and a headless scene with input, the UI event system, the
// dialog container, the top UI layer (prompts) and a canvas with the pop-up kit.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/PopupOpenerDaemon.h"
#include "game/menu/abilities/AbilityScreen.h"
#include "game/menu/abilities/AbilityStrengthenDialog.h"
#include "game/menu/abilities/AbilityStrengthenPopup.h"
#include "game/progression/AbilityService.h"
#include "game/progression/UserDataService.h"
#include "game/ui/DialogTemplates.h"
#include "tests/game/core/FreshGame.h"
#include "tests/game/services/AdWorld.h"
#include "tests/support/InputDriver.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {

class AbilityWorld : public FreshGame {
protected:
    AbilityWorld() {
        Quipforge::Testing::ResetServices();
        Engine::DataFolder::Set(temp.Path());
        Kiv::Utils::KivTapDB::Init();
        Engine::GameObject& canvas = world.Create("Canvas");
        Engine::RectTransform::Ensure(canvas);
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<PopupOpenerDaemon>();
        world.Frame();
    }
    ~AbilityWorld() override { Quipforge::Testing::ResetServices(); }

    // Ability points to spend: extra points on top of a fresh save.
    void GivePoints(int points) { game().UserDataService().IncreaseExtraAbilityPoint(points); }
    void SetLevel(int abilityId, int level) { game().UserDataService().SetAbilityLevel(abilityId, level); }
    int Level(int abilityId) { return game().UserDataService().GetAbilityLevel(abilityId); }

    // Opens the screen as the menu does and waits until its opening animation is over.
    template <typename T>
    T& Open(AbilityScreenForm form) {
        Engine::GameObject* root = OpenAbilityScreen(form);
        EXPECT_NE(root, nullptr);
        world.RealSeconds(0.3f);
        return *root->GetComponent<T>();
    }

    // A tap at the centre of an object's rectangle, as a finger gives it.
    void TapOn(Engine::Component& target) { TapOn(target.gameObject()); }
    void TapOn(Engine::GameObject& target) {
        input.Tap(target.GetComponent<Engine::RectTransform>()->ScreenRect().center());
    }
    void TapChild(Engine::Component& root, const std::string& path) {
        Engine::Transform* child = root.transform().Find(path);
        ASSERT_NE(child, nullptr) << path;
        TapOn(child->gameObject());
    }

    bool PromptShows(const std::string& text) {
        return prompt.gameObject().activeSelf() && prompt.textPromptMessage->text == text;
    }

    std::vector<nlohmann::json> Analytics() const {
        return Quipforge::Testing::AnalyticsLines(temp / "analytics.jsonl");
    }

    Engine::Testing::TestWorld world;
    Engine::Testing::InputDriver input{world};
    Kiv::Common::DialogContainer& container = Engine::Instantiate(DialogContainerTemplate());
    Kiv::Common::TopUIManager& top = Engine::Instantiate(TopUIManagerTemplate());
    Kiv::Common::Prompt& prompt = *top.prompt;
};

}  // namespace Quellfort::Testing
