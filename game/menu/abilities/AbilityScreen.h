#pragma once
// The way into the ability strengthening screens from the main menu. The pop-up form is a pop-up of the menu's
// pop-up kit (PopupOpenerDaemon): a fresh one each time, grown open, destroyed when closed. The dialog form is a
// window of the scene's dialog container, created hidden on first use and opened again on later calls. Either
// re-reads levels and points when it is shown.
namespace Engine {
class GameObject;
}

namespace Quellfort {

enum class AbilityScreenForm {
    Popup,   // rows with a strengthen button each, and the video for extra points
    Dialog,  // a list of abilities and a detail panel for the selected one
};

// Opens the screen and returns its root object; null (with the error logged) in a scene without the pop-up
// kit (Popup) or the dialog container (Dialog).
Engine::GameObject* OpenAbilityScreen(AbilityScreenForm form = AbilityScreenForm::Popup);

}  // namespace Quellfort
