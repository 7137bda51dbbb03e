/*
 * Builds the settings screen in code and keeps it in step with the stored settings. Each setting's
 * row gets its controls, a handler that writes the setting, and a refresher that reads it back
 * into the text or slider. Handlers end in Changed, which saves, applies and then runs the
 * refreshers, so the rows show what is stored rather than what was clicked. Key rows go through a
 * wait held in _rebinding: BeginRebind clears the bindings, Update takes the next key, and
 * finishing or cancelling puts the bindings back. ApplyOptions can also be called without the
 * dialog.
 */
#include "game/menu/options/OptionsDialog.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTextDraw.h"
#include "game/core/UiBuild.h"
#include "game/menu/options/LeftHandedLayout.h"
#include "game/progression/ControlOptions.h"
#include "game/progression/GameSettings.h"
#include "game/ui/Dialog.h"
#include "game/ui/hud/HudLayout.h"
#include "game/ui/DialogContainer.h"

namespace Quellfort::Menu {

namespace {

using Engine::Vector2;
namespace Audio = Engine::AudioSettings;

Engine::Settings& S() { return Engine::Settings::Global(); }
Engine::InputService* Input() { return Engine::Runtime::Current().GetService<Engine::InputService>(); }

// ---- layout (canvas units of the 1920×1080 reference) ----

// Three columns: controls and display, sound, keys; each a caption on the left and its control on the right.
constexpr Vector2 kPanelSize{1820, 1000};
constexpr float kFirstRowY = 330;
// Rows are 64 high, so a step of 76 leaves 12 units between neighbours.
constexpr float kRowStep = 76;
constexpr float kColumnX[3] = {-600, 0, 600};  // the centres of the columns
constexpr Vector2 kCaptionSize{300, 64};
constexpr Vector2 kControlSize{240, 64};
constexpr int kFontSize = 34;
constexpr Engine::Color kPanelColor{0.10f, 0.12f, 0.16f, 0.97f};
constexpr Engine::Color kSliderBack{0.25f, 0.28f, 0.34f, 1};
constexpr Engine::Color kSliderFill{0.35f, 0.65f, 1.0f, 1};
constexpr Engine::Color kHeadingColor{1, 0.8f, 0.35f, 1};

// One cell of the grid, with index 0 at the top. Column 0, index 2 puts the caption at (-730, 178)
// and the control at (-450, 178), since 330 - 76 * 2 = 178.
struct Row {
    Engine::GameObject& panel;
    int column;
    int index;
    Vector2 Caption() const { return {kColumnX[column] - 130, kFirstRowY - kRowStep * static_cast<float>(index)}; }
    Vector2 Control() const { return {kColumnX[column] + 150, kFirstRowY - kRowStep * static_cast<float>(index)}; }
};

Engine::Text& CaptionOf(const Row& row, const std::string& name, const std::string& text,
                        Engine::Color color = Engine::Color::white()) {
    Engine::GameObject& box = UiBuild::Child(row.panel, name + "Caption");
    UiBuild::Place(box, {0.5f, 0.5f}, kCaptionSize, row.Caption());
    return UiBuild::AddLabel(box, "Text", text, kFontSize, Engine::TextAnchor::MiddleLeft, color);
}

void Heading(Engine::GameObject& panel, int column, int index, const std::string& text) {
    CaptionOf({panel, column, index}, "Heading" + std::to_string(column) + "_" + std::to_string(index), text,
              kHeadingColor);
}

// A button whose caption the refresher rewrites; `press` changes the setting.
void ButtonRow(OptionsDialog& dialog, const Row& row, const std::string& name, const std::string& caption,
               std::function<void()> press, std::function<std::string()> value) {
    CaptionOf(row, name, caption);
    Engine::Button& button = UiBuild::AddTextButton(row.panel, name, "", {0.5f, 0.5f}, kControlSize, row.Control());
    Engine::Text* text = button.gameObject().GetComponentInChildren<Engine::Text>();
    text->fontSize = kFontSize;
    // The setting must change before Changed runs, since Changed saves it and redraws the rows
    // from it. The dialog is held by reference, as the button lives inside the dialog's own
    // object.
    button.onClick.Add([&dialog, press = std::move(press)] {
        press();
        dialog.Changed();
    });
    // Held weakly, so a refresher left in the list after its text is destroyed does nothing.
    Engine::Weak<Engine::Text> weak(text);
    dialog.refreshers.push_back([weak, value = std::move(value)] {
        if (Engine::Text* t = weak.Get()) t->text = value();
    });
}

void ToggleRow(OptionsDialog& dialog, const Row& row, const std::string& name, const std::string& caption,
               const char* key) {
    ButtonRow(dialog, row, name, caption, [key] { S().SetBool(key, !S().GetBool(key)); },
              [key] { return S().GetBool(key) ? std::string("开") : std::string("关"); });
}

// A row that steps through a list of texts, each shown with its caption.
void ChoiceRow(OptionsDialog& dialog, const Row& row, const std::string& name, const std::string& caption,
               const char* key, std::vector<std::pair<std::string, std::string>> choices) {
    // Steps to the entry after the stored one and wraps: with unlimited, 30 and 60, a stored 60 is
    // at i = 2, and (2 + 1) % 3 = 0 gives unlimited. A stored value that is not in the list goes
    // to the first entry. The list must not be empty, as front() and the modulo need an entry.
    auto next = [key, choices] {
        const std::string& now = S().GetString(key);
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].first == now) return S().SetString(key, choices[(i + 1) % choices.size()].first);
        S().SetString(key, choices.front().first);
    };
    // An unlisted value is shown as the first choice, though the setting itself stays as it is
    // until a press.
    auto shown = [key, choices] {
        for (const auto& [value, text] : choices)
            if (value == S().GetString(key)) return text;
        return choices.front().second;
    };
    ButtonRow(dialog, row, name, caption, next, shown);
}

// A slider with its value in the caption. `read` and `write` go between the slider's value and the setting.
void SliderRow(OptionsDialog& dialog, const Row& row, const std::string& name, const std::string& caption,
               float min, float max, bool whole, std::function<float()> read, std::function<void(float)> write,
               std::function<std::string(float)> format) {
    Engine::Text& label = CaptionOf(row, name, caption);
    Engine::GameObject& object = UiBuild::Child(row.panel, name);
    UiBuild::Place(object, {0.5f, 0.5f}, {kControlSize.x, 40}, row.Control());
    UiBuild::AddPanel(object, kSliderBack);
    Engine::Slider& slider = object.AddComponent<Engine::Slider>();
    Engine::GameObject& fill = UiBuild::Child(object, "Fill");
    UiBuild::AddPanel(fill, kSliderFill, false);
    fill.GetComponent<Engine::RectTransform>()->sizeDelta = {0, 0};  // the slider sets its anchors
    slider.fillRect = fill.GetComponent<Engine::RectTransform>();
    Engine::GameObject& handle = UiBuild::Child(object, "Handle");
    UiBuild::AddPanel(handle, Engine::Color::white(), false);
    handle.GetComponent<Engine::RectTransform>()->sizeDelta = {24, 0};
    slider.handleRect = handle.GetComponent<Engine::RectTransform>();
    slider.SetRange(min, max);
    slider.SetWholeNumbers(whole);
    slider.onValueChanged.Add([&dialog, write](float value) {
        write(value);
        dialog.Changed();
    });
    Engine::Weak<Engine::Slider> weakSlider(&slider);
    Engine::Weak<Engine::Text> weakLabel(&label);
    dialog.refreshers.push_back([weakSlider, weakLabel, caption, read, format] {
        const float value = read();
        // A notifying set would run the handler above, and through Changed this refresher again.
        if (Engine::Slider* s = weakSlider.Get()) s->SetValueWithoutNotify(value);
        if (Engine::Text* t = weakLabel.Get()) t->text = caption + "  " + format(value);
    });
}

// The pattern must take exactly one floating-point value; 1.05 with "%.2f×" gives 1.05×. snprintf
// cuts a longer result to fit the buffer, terminator included.
std::string Fixed(float value, const char* pattern) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, static_cast<double>(value));
    return text;
}

// The three volumes as whole percentages, through the audio settings (which also reach a running mixer).
void VolumeRow(OptionsDialog& dialog, const Row& row, const std::string& name, const std::string& caption,
               float Engine::AudioLevels::*level) {
    // The slider works in whole percent and the setting in fractions: a stored 0.35 shows as 35,
    // and 35 is written as 0.35. Rounding removes the float remainder of the multiplication.
    SliderRow(
        dialog, row, name, caption, 0, 100, true,
        [level] { return std::round(Audio::Read(S()).*level * 100); },
        [level](float value) {
            // The whole set is read and one level replaced, so the others are passed on unchanged.
            Engine::AudioLevels levels = Audio::Read(S());
            levels.*level = value / 100;
            Audio::Change(S(), levels, Engine::AudioService::Find());
        },
        [](float value) { return Fixed(value, "%.0f"); });
}

void BuildControlColumn(OptionsDialog& dialog, Engine::GameObject& panel) {
    int i = 0;
    Heading(panel, 0, i++, "操作与画面");
    // Stored in steps of 0.05: a slider value of 1.03 becomes 20.6, rounds to 21 and is saved as
    // 1.05.
    SliderRow(
        dialog, {panel, 0, i++}, "AimSensitivity", "瞄准灵敏度", MinAimSensitivity, MaxAimSensitivity, false,
        [] { return S().GetFloat(OptionKeys::AimSensitivity); },
        [](float v) { S().SetFloat(OptionKeys::AimSensitivity, std::round(v * 20) / 20); },
        [](float v) { return Fixed(v, "%.2f×"); });
    ToggleRow(dialog, {panel, 0, i++}, "InvertVerticalAim", "上下瞄准反转", OptionKeys::InvertVerticalAim);
    ToggleRow(dialog, {panel, 0, i++}, "LeftHandedLayout", "左手操作", OptionKeys::LeftHandedLayout);
    ChoiceRow(dialog, {panel, 0, i++}, "FrameRateCap", "帧率上限", OptionKeys::FrameRateCap,
              {{"unlimited", "不限"}, {"30", "30 帧"}, {"60", "60 帧"}});
    ChoiceRow(dialog, {panel, 0, i++}, "TextSize", "文字大小", OptionKeys::TextSize,
              {{"normal", "标准"}, {"large", "大"}});
    SliderRow(
        dialog, {panel, 0, i++}, "SafeAreaMargin", "屏幕边距", 0, MaxSafeAreaMargin, true,
        [] { return S().GetFloat(OptionKeys::SafeAreaMargin); },
        [](float v) { S().SetFloat(OptionKeys::SafeAreaMargin, v); }, [](float v) { return Fixed(v, "%.0f"); });
    ToggleRow(dialog, {panel, 0, i++}, "Fullscreen", "全屏", OptionKeys::Fullscreen);
    ToggleRow(dialog, {panel, 0, i++}, "ShowFps", "显示帧率", OptionKeys::ShowFps);
}

void BuildSoundAndKeyColumns(OptionsDialog& dialog, Engine::GameObject& panel) {
    int i = 0;
    Heading(panel, 1, i++, "声音");
    VolumeRow(dialog, {panel, 1, i++}, "MasterVolume", "总音量", &Engine::AudioLevels::master);
    VolumeRow(dialog, {panel, 1, i++}, "MusicVolume", "音乐", &Engine::AudioLevels::music);
    VolumeRow(dialog, {panel, 1, i++}, "EffectsVolume", "音效", &Engine::AudioLevels::effects);
    ToggleRow(dialog, {panel, 1, i++}, "Mute", "静音", Audio::MuteKey);
    Heading(panel, 2, 0, "按键");
    const auto& actions = BindableActions();
    for (std::size_t a = 0; a < actions.size(); ++a) {
        const BindableAction& action = actions[a];
        // The press only starts the wait; Update does the binding. The action is known by its
        // index, so `a` is captured by value and compared with rebinding() to decide which single
        // row shows the waiting text.
        ButtonRow(dialog, {panel, 2, 1 + static_cast<int>(a)}, std::string("Key") + action.button, action.caption,
                  [&dialog, a] { dialog.BeginRebind(static_cast<int>(a)); },
                  [&dialog, a, &action] {
                      return dialog.rebinding() == static_cast<int>(a) ? std::string(OptionsDialog::WAITING_FOR_KEY)
                                                                        : DescribeKeys(BoundKeys(action));
                  });
    }
}

void BuildOptionsDialog(Engine::GameObject& root) {
    UiBuild::Place(root, {0.5f, 0.5f}, kPanelSize);
    UiBuild::AddPanel(root, kPanelColor);
    auto& dialog = root.AddComponent<Kiv::Common::Dialog>();
    dialog.movable = false;
    // Added after the Dialog component, which Awake looks up to take over the back key.
    auto& options = root.AddComponent<OptionsDialog>();
    Engine::GameObject& title = UiBuild::Child(root, "Title");
    UiBuild::Place(title, {0.5f, 1}, {600, 100}, {0, -60});
    UiBuild::AddLabel(title, "Text", OptionsDialog::TITLE, 56);
    BuildControlColumn(options, root);
    BuildSoundAndKeyColumns(options, root);
    UiBuild::AddTextButton(root, "ResetDefaults", "恢复默认", {0.5f, 0}, {320, 100}, {-200, 80})
        .onClick.Add([&options] { options.ResetToDefaults(); });
    UiBuild::AddTextButton(root, "Close", "返回", {0.5f, 0}, {320, 100}, {200, 80})
        .onClick.Add([&options] { options.Close(); });
}

// Every key the settings screen shows: the options, the sound and the bindings.
std::vector<std::string> OptionSettingKeys() {
    // ResetToDefaults works from this list, so a setting given a row but left out here would keep
    // its value on a reset.
    std::vector<std::string> keys = {OptionKeys::AimSensitivity, OptionKeys::InvertVerticalAim,
                                     OptionKeys::LeftHandedLayout, OptionKeys::FrameRateCap, OptionKeys::TextSize,
                                     OptionKeys::SafeAreaMargin, OptionKeys::Fullscreen, OptionKeys::ShowFps,
                                     Audio::MasterVolumeKey, Audio::EffectsVolumeKey, Audio::MusicVolumeKey,
                                     Audio::MuteKey};
    for (const BindableAction& action : BindableActions()) keys.emplace_back(action.settingKey);
    return keys;
}

}  // namespace

void OptionsDialog::Awake() {
    if (auto* dialog = GetComponent<Kiv::Common::Dialog>()) {
        // The action is stored in another component, hence the weak reference. The first press of
        // the back key during a wait ends only the wait; the next one closes the dialog.
        Engine::Weak<OptionsDialog> self(this);
        dialog->backKeyAction = [self] {
            if (OptionsDialog* o = self.Get()) o->rebinding() >= 0 ? o->CancelRebind() : o->Close();
        };
    }
}

void OptionsDialog::OnEnable() {
    // A wait still open from before would otherwise leave the row asking for a key and the
    // bindings cleared.
    CancelRebind();
    Refresh();
}

void OptionsDialog::Refresh() {
    for (const auto& refresh : refreshers) refresh();
}

void OptionsDialog::Changed() {
    SaveSettings();
    // A key row's press also lands here right after BeginRebind cleared the bindings. Applying
    // them then would bring them back in the middle of the wait, so they are skipped while
    // _rebinding is set.
    ApplyOptions(_rebinding < 0);
    Refresh();
}

// While waiting, no key acts in the game (the bindings are off), so the key pressed only binds.
void OptionsDialog::BeginRebind(int action) {
    if (action < 0 || action >= static_cast<int>(BindableActions().size())) return;
    _rebinding = action;
    if (Engine::InputService* input = Input()) input->UnbindAll();
}

void OptionsDialog::CancelRebind() {
    if (_rebinding < 0) return;
    // Cleared before the refresh so that the row shows its keys again instead of the waiting text.
    _rebinding = -1;
    if (Engine::InputService* input = Input()) ApplyBindings(*input);
    Refresh();
}

void OptionsDialog::Update() {
    if (_rebinding < 0) return;
    Engine::InputService* input = Input();
    if (!input) return;
    // Keys are tried in the order of their numbers, and the first one that went down is taken; of
    // two pressed in the same frame, the lower number wins.
    for (std::size_t k = 0; k < Engine::KeyCount; ++k) {
        const auto key = static_cast<Engine::Key>(k);
        if (key == Engine::Key::Escape || !input->GetKeyDown(key)) continue;  // the back key cancels instead
        RebindAction(BindableActions()[static_cast<std::size_t>(_rebinding)], key);
        FinishRebind();
        return;
    }
}

void OptionsDialog::FinishRebind() {
    // Has to come first: Changed reapplies the key bindings only when nothing is waiting, and the
    // new binding takes effect there.
    _rebinding = -1;
    Changed();
}

void OptionsDialog::ResetToDefaults() {
    // Ends a wait without CancelRebind, which would apply the bindings from the old settings;
    // Changed applies them once the keys are reset.
    _rebinding = -1;
    for (const std::string& key : OptionSettingKeys())
        if (S().IsDefined(key)) S().Reset(key);
    Changed();
}

void OptionsDialog::Close() {
    // Restores the bindings that a wait cleared, so the game does not go on without keys.
    CancelRebind();
    if (auto* dialog = GetComponent<Kiv::Common::Dialog>()) dialog->CloseDialog();
}

Engine::TemplateOf<OptionsDialog> OptionsDialogTemplate() { return {{"OptionsDialog", BuildOptionsDialog}}; }

bool OpenOptionsDialog() {
    Kiv::Common::DialogContainer* container = Kiv::Common::DialogContainer::Instance();
    if (!container) {
        Engine::Log::Warning("the options cannot open: the scene has no dialog container");
        return false;
    }
    OptionsDialog& options = container->EnsureDialog(OptionsDialogTemplate());
    if (auto* dialog = options.GetComponent<Kiv::Common::Dialog>()) dialog->OpenDialog();
    return true;
}

void ApplyOptions(bool keyBindings) {
    const ControlOptions options = ReadControlOptions();
    Engine::UiTextDraw::SetTextScale(options.largeText ? LargeTextScale : 1.0f);
    HudLayout::SetSafeAreaMargin(options.safeAreaMargin);
    // The mute row only writes its key, so this call, reached through Changed, is what turns to
    // the audio service after a press. It runs only if Audio::Defined holds.
    if (Audio::Defined(S())) Audio::Change(S(), Audio::Read(S()), Engine::AudioService::Find());
    LeftHandedLayout::ApplySettingEverywhere();
    if (Engine::InputService* input = Input(); input && keyBindings) ApplyBindings(*input);
}

}  // namespace Quellfort::Menu
