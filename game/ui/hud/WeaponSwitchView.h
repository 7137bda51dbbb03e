#pragma once
// Shows the cannon's or the machine gun's objects for the player's current weapon.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "game/player/WeaponType.h"

namespace Engine {
class GameObject;
}

namespace Quellfort {

class Player;

class WeaponSwitchView : public Engine::Component {
public:
    std::vector<Engine::Weak<Engine::GameObject>> cannonViewObjs;
    std::vector<Engine::Weak<Engine::GameObject>> gunViewObjs;

    // Shows the objects of the player's current weapon.
    void Refresh();
    void RefreshFor(WeaponType weaponType);

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Weak<Player> _player;
    Engine::EventHandlerId _switchedHandler = 0;
};

}  // namespace Quellfort
