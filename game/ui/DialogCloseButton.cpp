/*
 * Subscribes to the click of the Button on its own object in Awake and keeps the handler id, which
 * OnDestroy needs to unsubscribe: the handler captures this and must not outlive the component.
 */
#include "game/ui/DialogCloseButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ui/Dialog.h"

namespace Quellfort {

void DialogCloseButton::Awake() {
    if (auto* button = GetComponent<Engine::Button>()) _clickHandler = button->onClick.Add([this] { OnClick(); });
}

void DialogCloseButton::OnDestroy() {
    if (auto* button = GetComponent<Engine::Button>()) button->onClick.Remove(_clickHandler);
}

void DialogCloseButton::OnClick() {
    Engine::Transform* parent = transform().parent();
    if (!parent) return;
    if (auto* dialog = parent->gameObject().GetComponent<Kiv::Common::Dialog>()) dialog->CloseDialog();
}

}  // namespace Quellfort
