#pragma once
// Full-screen feedback on the player's health: a colour flash that fades after damage or healing, and a vignette
// that pulses while the health is critical.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/math/Color.h"

namespace Engine {
class Image;
class CanvasGroup;
}  // namespace Engine

namespace Quellfort {

class Health;

class FeedbackFlashView : public Engine::Component {
public:
    Engine::Weak<Engine::Image> flashImage;
    Engine::Weak<Engine::CanvasGroup> flashCanvasGroup;
    Engine::Weak<Engine::CanvasGroup> vignetteCanvasGroup;
    Engine::Color damageFlashColor{1, 0, 0, 1};
    float damageFlashDuration = 0.2f;
    float damageFlashMaxAlpha = 0.3f;
    float criticaHealthVignetteMaxAlpha = 1;
    float pulsatingVignetteFrequency = 8;
    Engine::Color healFlashColor{0, 1, 0, 1};
    float healFlashDuration = 0.2f;
    float healFlashMaxAlpha = 0.7f;

    // Follows this health's events (Start binds the player's when none is bound yet).
    void Bind(Health& health);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartFlash(Engine::Color color, float duration, float maxAlpha);
    void UpdateFlash();
    void UpdateVignette();
    void Unbind();

    float _flashTimer = 0;
    float _flashDuration = 0;
    float _flashMaxAlpha = 0;
    Engine::Weak<Health> _health;
    Engine::EventHandlerId _damagedHandler = 0;
    Engine::EventHandlerId _healedHandler = 0;
};

}  // namespace Quellfort
