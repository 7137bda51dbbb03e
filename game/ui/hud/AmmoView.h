#pragma once
// The current weapon's ammunition: rounds in the magazine and in total.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class Text;
}

namespace Quellfort {

class AmmoView : public Engine::Component {
public:
    Engine::Weak<Engine::Text> currentAmmoText;
    Engine::Weak<Engine::Text> totalAmmoText;

    void Refresh(int currentAmmo, int totalAmmo);
};

}  // namespace Quellfort
