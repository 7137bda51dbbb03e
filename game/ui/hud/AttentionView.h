#pragma once
// Warnings of incoming attacks. A warning plays only while no other is playing (the animator rests in
// "AttentionView_None"); one that arrives during another is dropped. F1/F2/F3 show the three warnings.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"

namespace Engine {
class Animator;
class GameObject;
}  // namespace Engine

namespace Quellfort {

class AttentionView : public Engine::Component {
public:
    enum class AttentionType { Troopship = 0, AirAttack = 1, AirDrop = 2 };

    static constexpr const char* NONE_STATE = "AttentionView_None";
    static constexpr const char* APPEAR_TRIGGER = "Appear";

    Engine::Weak<Engine::Animator> animator;
    Engine::Weak<Engine::GameObject> warnTroopship;
    Engine::Weak<Engine::GameObject> warnAirAttack;
    Engine::Weak<Engine::GameObject> warnAirDrop;

    void WarnTroopship() { ShowAttention(AttentionType::Troopship); }
    void WarnAirAttack() { ShowAttention(AttentionType::AirAttack); }
    void WarnAirDrop() { ShowAttention(AttentionType::AirDrop); }
    // False when the request was dropped because another warning is playing.
    bool ShowAttention(AttentionType type);

    // Hides the warnings whenever the animator is back at rest.
    void Start() override;
    // The developer keys F1 (troopship), F2 (air attack) and F3 (air drop).
    void Update() override;
    void OnDestroy() override;

private:
    void HideWarnings();

    Engine::EventHandlerId _stateEnteredHandler = 0;
};

}  // namespace Quellfort
