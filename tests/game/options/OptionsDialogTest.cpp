// The options screen as a player reaches it in a battle: the back key opens the pause dialog, the gamepad's focus
// walks to its options button and A presses it; the rows change their settings, save them and apply them at once.
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiTextDraw.h"
#include "game/menu/options/OptionsDialog.h"
#include "game/progression/ControlOptions.h"
#include "game/progression/GameSettings.h"
#include "game/ui/Dialog.h"
#include "game/ui/hud/HudLayout.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

Engine::Settings& S() { return Engine::Settings::Global(); }

struct DefinedSettings : FreshHudState {
    DefinedSettings() {
        DefineGameSettings();
        S().ResetToDefaults();
    }
    ~DefinedSettings() {
        Engine::UiTextDraw::SetTextScale(1.0f);
        HudLayout::SetSafeAreaMargin(HudLayout::DefaultSafeAreaMargin);
    }
};

class OptionsDialogTest : public ::testing::Test, protected DefinedSettings {
protected:
    OptionsDialogTest() {
        input.input().SetScreenSize(1920, 1080);
        ApplyBindings(input.input());
        world.runtime().scenes.Register("QuellfortMenuV2", {{}, [](Engine::Scene&) {}});
        world.Frame();
    }
    void Pad(Engine::GamepadButton b) {
        input.input().GamepadButtonDown(b);
        input.input().GamepadButtonUp(b);
        world.Frame();
    }
    std::string Focused() {
        Engine::Selectable* b = input.events().focus().focused();
        return b ? b->gameObject().name() : "";
    }
    // Moves the focus one way until it is on the named button (at most `steps` moves).
    bool FocusOn(const std::string& name, Engine::GamepadButton way, int steps = 12) {
        for (int i = 0; i < steps && Focused() != name; ++i) Pad(way);
        return Focused() == name;
    }
    Menu::OptionsDialog* Options() {
        auto found = world.runtime().FindObjectsOfType<Menu::OptionsDialog>(true);
        return found.empty() ? nullptr : found.front();
    }
    Engine::GameObject& Row(const std::string& name) {
        Menu::OptionsDialog* options = Options();
        for (int i = 0; i < options->transform().childCount(); ++i)
            if (options->transform().GetChild(i).gameObject().name() == name)
                return options->transform().GetChild(i).gameObject();
        throw std::runtime_error("no options row " + name);
    }
    void Click(const std::string& row) { input.Tap(Row(row).GetComponent<Engine::RectTransform>()->ScreenRect().center()); }
    std::string Caption(const std::string& row) {
        return Row(row).GetComponentInChildren<Engine::Text>()->text;
    }

    Engine::Testing::TestWorld world{3, 1.0f / 60};
    Engine::Testing::InputDriver input{world};
    Kiv::Common::DialogContainer& container = Engine::Instantiate(DialogContainerTemplate());
    Kiv::Common::TopUIManager& top = Engine::Instantiate(TopUIManagerTemplate());
    GameView& view = Engine::Instantiate(Scenes::GameViewTemplate());
};

TEST_F(OptionsDialogTest, TheGamepadOpensItFromThePauseDialogAndItsFocusPressesTheRightRows) {
    GameManager::Instance().GamePlayService().IsPlaying = true;
    Pad(Engine::GamepadButton::Start);  // the back key: the pause dialog
    ASSERT_TRUE(view.gameSettingDialog->IsOpen());
    Pad(Engine::GamepadButton::DpadDown);  // the first move lands in the front window, at its top
    EXPECT_EQ(Focused(), "Resume");
    Pad(Engine::GamepadButton::DpadDown);
    EXPECT_EQ(Focused(), "Options");
    Pad(Engine::GamepadButton::A);
    ASSERT_NE(Options(), nullptr);
    ASSERT_TRUE(Options()->gameObject().activeInHierarchy());

    // In the options: the first move lands on the top-left row, the sensitivity slider, which left and right
    // step (a twentieth of its range, kept to steps of 0.05); down is the inverted aim, and A flips it, saved at
    // once.
    Pad(Engine::GamepadButton::DpadDown);
    EXPECT_EQ(Focused(), "AimSensitivity");
    Pad(Engine::GamepadButton::DpadRight);
    EXPECT_FLOAT_EQ(S().GetFloat(OptionKeys::AimSensitivity), 1.2f);
    EXPECT_EQ(Focused(), "AimSensitivity");
    Pad(Engine::GamepadButton::DpadDown);
    EXPECT_EQ(Focused(), "InvertVerticalAim");
    EXPECT_EQ(Caption("InvertVerticalAim"), "关");
    Pad(Engine::GamepadButton::A);
    EXPECT_TRUE(S().GetBool(OptionKeys::InvertVerticalAim));
    EXPECT_EQ(Caption("InvertVerticalAim"), "开");
    const std::string saved = Engine::Files::ReadAllBytes(SettingsFile()).value_or("");
    EXPECT_NE(saved.find("\"invertVerticalAim\": true"), std::string::npos) << saved;

    Pad(Engine::GamepadButton::B);  // back: the options close, the pause dialog stays
    EXPECT_FALSE(Options()->gameObject().activeInHierarchy());
    EXPECT_TRUE(view.gameSettingDialog->IsOpen());
    GameManager::Instance().GamePlayService().IsPlaying = false;
}

TEST_F(OptionsDialogTest, RowsChangeTheirSettingsAndAKeyRowBindsTheNextKey) {
    ASSERT_TRUE(Menu::OpenOptionsDialog());
    world.Frame();
    Click("FrameRateCap");
    EXPECT_EQ(S().GetString(OptionKeys::FrameRateCap), "30");
    EXPECT_EQ(Caption("FrameRateCap"), "30 帧");
    Click("FrameRateCap");
    Click("FrameRateCap");
    EXPECT_EQ(S().GetString(OptionKeys::FrameRateCap), "unlimited");

    // The sensitivity slider, dragged to its right end.
    const Engine::Rect slider = Row("AimSensitivity").GetComponent<Engine::RectTransform>()->ScreenRect();
    input.Drag(slider.center(), {slider.x + slider.width + 50, slider.center().y}, 4);
    EXPECT_EQ(S().GetFloat(OptionKeys::AimSensitivity), MaxAimSensitivity);
    EXPECT_NE(Caption("AimSensitivityCaption").find("4.00×"), std::string::npos);
    // The safe-area margin reaches the HUD's layout at once.
    const Engine::Rect margin = Row("SafeAreaMargin").GetComponent<Engine::RectTransform>()->ScreenRect();
    input.Drag(margin.center(), {margin.x - 50, margin.center().y}, 4);
    EXPECT_EQ(S().GetFloat(OptionKeys::SafeAreaMargin), 0.0f);
    EXPECT_EQ(HudLayout::SafeAreaMargin(), 0.0f);

    Click("KeyReload");
    EXPECT_EQ(Caption("KeyReload"), Menu::OptionsDialog::WAITING_FOR_KEY);
    input.PressKey(Engine::Key::P);  // P pauses, but while waiting it only binds
    EXPECT_EQ(S().GetString("keyReload"), "P");
    EXPECT_EQ(S().GetString("keyPause"), "Escape");
    EXPECT_EQ(Caption("KeyReload"), "P");
    EXPECT_TRUE(Options()->gameObject().activeInHierarchy());
    Click("KeyFire");
    input.PressKey(Engine::Key::Escape);  // the back key cancels the wait, the dialog stays
    EXPECT_EQ(S().GetString("keyFire"), "Space");
    EXPECT_TRUE(Options()->gameObject().activeInHierarchy());

    Click("ResetDefaults");
    EXPECT_EQ(S().GetString("keyReload"), "R");
    EXPECT_EQ(S().GetFloat(OptionKeys::AimSensitivity), 1.0f);
    Click("Close");
    EXPECT_FALSE(Options()->gameObject().activeInHierarchy());
}

// Large text: every label of the options and of the HUD grows, and none runs out of its rectangle.
TEST_F(OptionsDialogTest, LargeTextScalesEveryLabelWithoutOverflowingItsRectangle) {
    ASSERT_TRUE(Menu::OpenOptionsDialog());
    world.Frame();
    Click("TextSize");
    ASSERT_EQ(S().GetString(OptionKeys::TextSize), "large");
    world.Frame();
    int grown = 0, labels = 0;
    for (Engine::Text* text : world.runtime().FindObjectsOfType<Engine::Text>()) {
        if (text->text.empty()) continue;
        ++labels;
        const float size = Engine::UiTextDraw::FittedFontSize(*text);
        EXPECT_GE(size, static_cast<float>(text->fontSize)) << text->text;
        if (size > static_cast<float>(text->fontSize)) ++grown;
        const Engine::Rect rect = text->rectTransform().rect();
        const Engine::TextPlacement placed =
            Engine::TextLayout(Engine::Font::Default(), size).Place(text->text, rect, text->alignment, text->wrap);
        if (size > static_cast<float>(text->fontSize)) {
            EXPECT_LE(static_cast<float>(placed.lines.size()) * placed.lineHeight, rect.height + 0.5f) << text->text;
            for (const auto& line : placed.lines) EXPECT_LE(line.width, rect.width + 0.5f) << text->text;
        }
    }
    EXPECT_GT(labels, 30);
    EXPECT_GT(grown, labels / 2) << "most labels have room to grow";
}

}  // namespace
}  // namespace Quellfort::Testing
