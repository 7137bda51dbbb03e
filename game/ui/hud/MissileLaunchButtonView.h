#pragma once
// The missile button: its ready or not-ready look and, while not ready, the cool-down cover.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class GameObject;
}

namespace Quellfort {

class CommonCoolDownImageView;

class MissileLaunchButtonView : public Engine::Component {
public:
    CommonCoolDownImageView* coolDownImageView = nullptr;
    Engine::Weak<Engine::GameObject> readyGameObj;
    Engine::Weak<Engine::GameObject> notReadyGameObj;

    // isCoolDown: the launcher's cool-down has run out (it is ready); coolDownRatio: share of it still to run.
    void Refresh(bool isCoolDown, float coolDownRatio);
};

}  // namespace Quellfort
