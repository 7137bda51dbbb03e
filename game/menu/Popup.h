#pragma once
// The menu's pop-up window: opened from zero size, it grows to full size, and on closing shrinks away and is
// destroyed. Both animations run on real time (OpenSeconds, CloseSeconds), so a stopped game clock does not
// freeze them. While it closes it ignores a second Close.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Quellfort::Menu {

class Popup : public Engine::Component {
public:
    static constexpr float OpenSeconds = 0.18f;
    static constexpr float CloseSeconds = 0.14f;

    // Raised once when Close begins, before the shrinking.
    Engine::Event<> Closing;

    // Grows the window from its present scale to 1.
    void Open();
    // Shrinks the window to 0 and destroys it.
    void Close();
    bool IsClosing() const { return _phase == Phase::Closing; }
    // The window is at full size and not closing.
    bool IsFullyOpen() const { return _phase == Phase::Open; }

    void Update() override;

private:
    enum class Phase { Idle, Opening, Open, Closing };
    void SetScale(float scale);

    Phase _phase = Phase::Idle;
    float _from = 0;
    float _elapsed = 0;
};

// The scale of a pop-up `t` of the way (0..1) through its opening: eased out, so most of the growth is early.
float PopupOpenScale(float t);

}  // namespace Quellfort::Menu
