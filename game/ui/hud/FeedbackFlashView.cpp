/*
 * Turns health events into a fading flash, and the health's current state into a vignette. Bind
 * subscribes to one health at a time; its events call StartFlash, which loads the timer that
 * UpdateFlash runs down. The vignette uses no events and is worked out anew from the bound health
 * every frame.
 */
#include "game/ui/hud/FeedbackFlashView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

void FeedbackFlashView::Bind(Health& health) {
    // Dropping the old handlers first keeps a second Bind from leaving two subscriptions behind.
    Unbind();
    _health = &health;
    _damagedHandler = health.Damaged.Add(
        [this] { StartFlash(damageFlashColor, damageFlashDuration, damageFlashMaxAlpha); });
    _healedHandler =
        health.Healed.Add([this] { StartFlash(healFlashColor, healFlashDuration, healFlashMaxAlpha); });
}

void FeedbackFlashView::Unbind() {
    // A health already destroyed has no events left to unsubscribe from, so only a live one is
    // touched.
    if (Health* health = _health.Get()) {
        health->Damaged.Remove(_damagedHandler);
        health->Healed.Remove(_healedHandler);
    }
    _health = nullptr;
}

void FeedbackFlashView::Start() {
    // A health bound before Start wins over the player's.
    if (_health) return;
    if (Player* player = Player::Instance(); player && player->health) Bind(*player->health);
}

// The handlers capture this, so they must be removed before the component goes.
void FeedbackFlashView::OnDestroy() { Unbind(); }

void FeedbackFlashView::Update() {
    UpdateFlash();
    UpdateVignette();
}

void FeedbackFlashView::StartFlash(Engine::Color color, float duration, float maxAlpha) {
    if (auto* image = flashImage.Get()) image->color = color;
    // A new flash replaces a running one outright: colour, length and peak alpha all restart.
    _flashTimer = _flashDuration = duration;
    _flashMaxAlpha = maxAlpha;
    if (auto* group = flashCanvasGroup.Get()) {
        group->alpha = maxAlpha;
        group->gameObject().SetActive(true);
    }
}

void FeedbackFlashView::UpdateFlash() {
    if (_flashTimer <= 0) return;
    _flashTimer -= Engine::Time::DeltaTime();
    Engine::CanvasGroup* group = flashCanvasGroup.Get();
    if (!group) return;
    if (_flashTimer >= 0) {
        // Linear fade from the peak: a 0.2 s flash peaking at 0.3 has alpha 0.15 with 0.1 s left.
        group->alpha = _flashMaxAlpha * (_flashTimer / _flashDuration);
    } else {
        group->gameObject().SetActive(false);
    }
}

void FeedbackFlashView::UpdateVignette() {
    Engine::CanvasGroup* group = vignetteCanvasGroup.Get();
    const Health* health = _health.Get();
    if (!group || !health) return;
    // A health with no total yet (the position before its first reset) is not hurt, though its ratio reads 0.
    if (!health->IsCritical() || health->TotalHp() <= 0) {
        group->gameObject().SetActive(false);
        return;
    }
    group->gameObject().SetActive(true);
    // The lower the health, the stronger the vignette: none at the critical ratio, half the
    // maximum at half that ratio, the full maximum at zero.
    float alpha = criticaHealthVignetteMaxAlpha * (1 - health->Ratio() / Health::CriticalHealthRatio);
    if (GameManager::Instance().GamePlayService().IsPlaying) {
        // The factor swings between 0 and 1, so the pulse only ever dims the alpha. Outside play
        // the vignette holds steady.
        alpha *= 0.5f + 0.5f * std::sin(Engine::Time::GameTime() * pulsatingVignetteFrequency);
    }
    group->alpha = alpha;
}

}  // namespace Quellfort
