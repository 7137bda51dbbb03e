/*
 * Plays one attack warning at a time, driven by the animator. ShowAttention turns on the object of
 * the requested type and sets the trigger, LateUpdate derives scale and fade from the progress of
 * the appear state, and the handler added in Start turns the warning objects off once the rest
 * state is entered again. The class keeps no playing flag of its own: the animator's state and its
 * pending trigger decide whether a request is accepted.
 */
#include "game/ui/hud/AttentionView.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace Quellfort {

bool AttentionView::ShowAttention(AttentionType type) {
    Engine::Animator* stateMachine = animator.Get();
    // A trigger set earlier in this frame has not moved the animator yet: that warning is already playing.
    if (!stateMachine || !stateMachine->IsName(NONE_STATE) || stateMachine->GetTrigger(APPEAR_TRIGGER)) return false;
    // All three objects are set, not just the requested one, so exactly the matching warning is
    // on.
    if (auto* obj = warnTroopship.Get()) obj->SetActive(type == AttentionType::Troopship);
    if (auto* obj = warnAirAttack.Get()) obj->SetActive(type == AttentionType::AirAttack);
    if (auto* obj = warnAirDrop.Get()) obj->SetActive(type == AttentionType::AirDrop);
    stateMachine->SetTrigger(APPEAR_TRIGGER);
    return true;
}

AttentionView::Pose AttentionView::AppearPose(float t) {
    constexpr float PopEnd = 0.06f, FadeStart = 0.85f;
    t = std::clamp(t, 0.0f, 1.0f);
    Pose pose;
    if (t < PopEnd) {
        const float u = t / PopEnd;
        // Fast at first, then slowing: at t = 0.03, u is 0.5 and ease 0.75, which gives scale
        // 1.0875 and alpha 0.75. From t = 0.06 the default pose of 1 and 1 continues without a
        // jump.
        const float ease = 1 - (1 - u) * (1 - u);
        pose.scale = 1.35f - 0.35f * ease;
        pose.alpha = ease;
    } else if (t > FadeStart) {
        // Falls linearly from 1 at t = 0.85 to 0 at t = 1, so at 0.925 alpha is 0.5.
        pose.alpha = 1 - (t - FadeStart) / (1 - FadeStart);
    }
    return pose;
}

void AttentionView::LateUpdate() {
    Engine::Animator* stateMachine = animator.Get();
    if (!stateMachine || !_group) return;
    // Outside the appear state the default pose brings scale and alpha back to 1, undoing the
    // fade-out.
    const Pose pose = stateMachine->IsName(APPEAR_STATE) ? AppearPose(stateMachine->currentStateNormalizedTime())
                                                          : Pose{};
    transform().SetLocalScale({pose.scale, pose.scale, 1});
    _group->alpha = pose.alpha;
}

void AttentionView::Start() {
    _group = gameObject().GetComponent<Engine::CanvasGroup>();
    if (!_group) _group = &gameObject().AddComponent<Engine::CanvasGroup>();
    // The warning is display only and must not take touches meant for controls beneath it.
    _group->blocksRaycasts = false;
    Engine::Animator* stateMachine = animator.Get();
    if (!stateMachine) return;
    _stateEnteredHandler = stateMachine->stateEntered.Add([this](const std::string& state) {
        if (state == NONE_STATE) HideWarnings();
    });
}

void AttentionView::Update() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (!input) return;
    if (input->GetKeyDown(Engine::Key::F1)) ShowAttention(AttentionType::Troopship);
    if (input->GetKeyDown(Engine::Key::F2)) ShowAttention(AttentionType::AirAttack);
    if (input->GetKeyDown(Engine::Key::F3)) ShowAttention(AttentionType::AirDrop);
}

void AttentionView::OnDestroy() {
    // The handler captures this view as a raw pointer, so it must not stay registered after the
    // view is gone.
    if (Engine::Animator* stateMachine = animator.Get()) stateMachine->stateEntered.Remove(_stateEnteredHandler);
}

void AttentionView::HideWarnings() {
    for (auto* warning : {&warnTroopship, &warnAirAttack, &warnAirDrop}) {
        if (auto* obj = warning->Get()) obj->SetActive(false);
    }
}

}  // namespace Quellfort
