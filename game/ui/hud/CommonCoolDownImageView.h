#pragma once
// Cool-down covers: an image shown while a cool-down is displayed, filled with the share of it still to run.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class Image;
}

namespace Quellfort {

class CommonCoolDownImageView : public Engine::Component {
public:
    Engine::Weak<Engine::Image> coolDownImage;

    void RefreshCoolDown(bool coolDownVisible, float coolDownRatio);
};

// The fire button's own cover (the same behaviour; the HUD uses CommonCoolDownImageView).
class FireButtonView : public CommonCoolDownImageView {};

// The rocket button's own cover (the same behaviour).
class FireRocketButtonView : public CommonCoolDownImageView {};

}  // namespace Quellfort
