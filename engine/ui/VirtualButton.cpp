/*
 * Turns pointer down, pointer up and disabling into one held state, and tells the input service
 * only when that state changes.
 */
#include "engine/ui/VirtualButton.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"

namespace Engine {

void VirtualButton::Set(bool down) {
    if (_held == down) return;
    auto* input = Runtime::Current().GetService<InputService>();
    if (!input) return;
    // Recorded only once the service is found, so a press without it leaves the control released.
    _held = down;
    auto source = VirtualInput::SourceOf(this);
    if (down)
        input->virtualInput().SetButtonDown(buttonName, source);
    else
        input->virtualInput().SetButtonUp(buttonName, source);
}

void VirtualButton::OnPointerDown(PointerEventData&) { Set(true); }
void VirtualButton::OnPointerUp(PointerEventData&) { Set(false); }
void VirtualButton::OnDisable() { Set(false); }

}  // namespace Engine
