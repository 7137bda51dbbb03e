#pragma once
// Gives the button on its own object the menu's click sound (MenuGameSound::PlayButton5).
#include "engine/core/Component.h"

namespace Quellfort {

class MenuSoundButton : public Engine::Component {
public:
    void Start() override;
};

}  // namespace Quellfort
