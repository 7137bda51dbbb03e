#pragma once
// The crosshair at the screen centre: eases to a smaller size and another colour while the aim is on an enemy,
// hides while the current weapon reloads, and shows a hit mark that stays and then fades out after each hit.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Color.h"

namespace Engine {
class Image;
class CanvasGroup;
class RectTransform;
}  // namespace Engine

namespace Quellfort {

class CrosshairView : public Engine::Component {
public:
    Engine::Weak<Engine::Image> crosshairImage;
    Engine::Color colorNormal{1, 1, 1, 1};
    float sizeNormal = 55;
    Engine::Color colorTargetInSight{1, 0, 0, 1};
    float sizeTargetInSight = 40;
    float crosshairUpdateSharpness = 5;
    Engine::Weak<Engine::CanvasGroup> hitMarkCanvasGroup;
    float hitMarkShowingDuration = 1;
    float hitMarkFadeAwayDuration = 1;

    // Shows the hit mark fully for the showing time, then lets it fade; a new hit restarts the full time.
    void ShowHitMark();
    float HitMarkTimer() const { return _hitMarkTimer; }

    // One frame of the crosshair for the player's state (LateUpdate passes the player's and the frame time).
    void Refresh(bool isReloading, bool isPointingAtEnemy, float deltaTime);

    void Start() override;
    void LateUpdate() override;

private:
    void UpdateCrosshair(bool isPointingAtEnemy, float deltaTime);
    void UpdateHitMark(float deltaTime);

    float _hitMarkTimer = -1;
    Engine::Weak<Engine::RectTransform> _crosshairImageRectTransform;
};

}  // namespace Quellfort
