#pragma once
// The auto-fire toggle of the HUD: shows the manual-fire or the auto-fire objects and flips GameInput.AutoFire.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class GameObject;
}

namespace Quellfort {

class AutoFireView : public Engine::Component {
public:
    std::vector<Engine::Weak<Engine::GameObject>> manualFireObjs;
    std::vector<Engine::Weak<Engine::GameObject>> autoFireObjs;

    void OnEnable() override;
    // The "AutoFire" button (a key or the gamepad) flips the toggle as a click does, while it is shown.
    void Update() override;
    void OnClick();
    void RefreshObjs(bool autoFire);
};

}  // namespace Quellfort
