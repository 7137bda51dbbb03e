#pragma once
// The player's hit points as a bar and, when a text is set, as "hp / total".
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Quellfort {

class Health;

class PlayerHpBar : public Engine::Component {
public:
    Engine::Weak<Engine::Image> hpImage;
    Engine::Weak<Engine::Text> hpText;  // optional

    void Refresh();
    // Follows this health (Start binds the player's when none is bound yet).
    void Bind(Health& health);

    void Start() override;
    void OnDestroy() override;

private:
    void Unbind();

    Engine::Weak<Health> _health;
    Engine::EventHandlerId _changedHandler = 0;
};

}  // namespace Quellfort
