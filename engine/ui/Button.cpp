/*
 * Passes a delivered click on to onClick while the button is interactable.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Raise();
}

}  // namespace Engine
