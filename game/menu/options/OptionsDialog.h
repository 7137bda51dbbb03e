#pragma once
// The options screen: a dialog of the scene's DialogContainer, opened from the main menu and the pause dialog.
// Every row reads its setting when the dialog opens and writes it at once when changed: the settings file is
// saved (atomically) and the change applies on the spot (sound levels, text size, left-handed layout, key
// bindings; the window reads fullscreen, the frame-rate cap and the fps display every frame).
//
// Key rows: pressing one waits for the next key (or mouse button) and binds it alone to that action, taking it
// away from any other action; the back key cancels the wait.
//
//   Menu::OpenOptionsDialog();      // false and a warning when the scene has no dialog container
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"

namespace Engine {
class Text;
}

namespace Quellfort::Menu {

class OptionsDialog : public Engine::Component {
public:
    static constexpr const char* TITLE = "设置";
    static constexpr const char* WAITING_FOR_KEY = "请按下新按键…";

    // Filled by the template: what each row shows, recomputed from the settings by Refresh.
    std::vector<std::function<void()>> refreshers;
    // The caption of each key row, in the order of BindableActions().
    std::vector<Engine::Weak<Engine::Text>> keyCaptions;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Rereads every row from the settings.
    void Refresh();
    // A row's change was written into the settings: save, apply, show.
    void Changed();
    // Waits for the next key for the action (its index in BindableActions()); -1: not waiting.
    void BeginRebind(int action);
    int rebinding() const { return _rebinding; }
    void CancelRebind();
    // Every option, volume and key binding back to its default.
    void ResetToDefaults();
    void Close();

private:
    void FinishRebind();

    int _rebinding = -1;
};

Engine::TemplateOf<OptionsDialog> OptionsDialogTemplate();
// Opens the options dialog in front of the scene's other dialogs (created on first use).
bool OpenOptionsDialog();
// Applies the settings that take effect outside the window loop: text size, sound levels, left-handed layout and
// (unless told not to) key bindings, each only where the scene has what it changes.
void ApplyOptions(bool keyBindings = true);

}  // namespace Quellfort::Menu
