#pragma once
// A push button: raises onClick when a pointer goes down and up on it while it is interactable (the event system
// decides "on it": the up must land on the same handler as the down).
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace Engine
