#pragma once
// An on-screen control that holds a named virtual button while a pointer is down on it ("Fire", "Reload", ...).
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class VirtualButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string buttonName;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    // Releasing on disable keeps a button from staying held when its control disappears mid-press.
    void OnDisable() override;

private:
    void Set(bool down);
    bool _held = false;
};

}  // namespace Engine
