#pragma once
// The sound switch: flips the process-wide mute flag and the game sound, and shows the matching icon.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class GameObject;
}

namespace Quellfort {

class AudioControlView : public Engine::Component {
public:
    Engine::Weak<Engine::GameObject> iconOn;
    Engine::Weak<Engine::GameObject> iconOff;

    void OnClick();

    void Start() override;

private:
    void RefreshIcons(bool mute);
};

}  // namespace Quellfort
