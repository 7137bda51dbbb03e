#pragma once
// Warnings of incoming attacks. A warning plays only while no other is playing (the animator rests in
// "AttentionView_None"); one that arrives during another is dropped. F1/F2/F3 show the three warnings.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"

namespace Engine {
class Animator;
class CanvasGroup;
class GameObject;
}  // namespace Engine

namespace Quellfort {

class AttentionView : public Engine::Component {
public:
    enum class AttentionType { Troopship = 0, AirAttack = 1, AirDrop = 2 };

    static constexpr const char* NONE_STATE = "AttentionView_None";
    static constexpr const char* APPEAR_TRIGGER = "Appear";
    static constexpr const char* APPEAR_STATE = "AttentionView_Appear";

    // How the warning looks at `t` (0..1) through the "Appear" state: it pops in large and settles, stays, and
    // fades out at the end.
    struct Pose {
        float scale = 1;
        float alpha = 1;
    };
    static Pose AppearPose(float t);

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
    // Poses the view from the animator's state (in game time, so a paused battle holds it).
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void HideWarnings();

    Engine::EventHandlerId _stateEnteredHandler = 0;
    Engine::CanvasGroup* _group = nullptr;  // the view's fade
};

}  // namespace Quellfort
