/*
 * Collects shake requests in one trauma value held between 0 and 1, which LateUpdate turns into a
 * camera offset and rotation and then lets decay. The telescope works apart from this and changes
 * only the field of view.
 */
#include "game/player/PlayerCameraControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Perlin.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

namespace Quellfort {

void PlayerCameraControl::Awake() { _seed = Engine::Random::Value(); }

void PlayerCameraControl::ShakeCamera(float shakeAmount) {
    if (shakeAmount > 0.001f) _trauma = std::clamp(_trauma + maximumStress * shakeAmount, 0.0f, 1.0f);
}

void PlayerCameraControl::ShakeCamera(Engine::Vector3 explosionPosition) {
    // q is the distance as a share of the range: 22.5 of 45 gives 0.5, so 0.6 * (1 - 0.25) = 0.45
    // is added, and nothing from 45 on.
    float q = std::clamp(Engine::Vector3::Distance(transform().position(), explosionPosition) / range, 0.0f, 1.0f);
    _trauma = std::clamp(_trauma + maximumStress * (1 - q * q), 0.0f, 1.0f);
}

void PlayerCameraControl::InduceStress(float stress) { _trauma = std::clamp(_trauma + stress, 0.0f, 1.0f); }

float PlayerCameraControl::Noise(int k, float t) const {
    // Stretches noise from 0..1 to -1..1; each k samples another row, so the axes move
    // independently.
    return 2 * Engine::PerlinNoise(_seed + static_cast<float>(k), t * frequency) - 1;
}

void PlayerCameraControl::LateUpdate() {
    // The exponent softens weak shakes: a trauma of 0.5 gives a strength of 0.25.
    float s = std::pow(_trauma, traumaExponent);
    float t = Engine::Time::GameTime();
    if (auto* cam = cameraTransform.Get()) {
        Engine::Vector3 offset{maximumTranslationShake.x * Noise(0, t), maximumTranslationShake.y * Noise(1, t),
                               maximumTranslationShake.z * Noise(2, t)};
        Engine::Vector3 angles{maximumAngularShake.x * Noise(3, t), maximumAngularShake.y * Noise(4, t),
                               maximumAngularShake.z * Noise(5, t)};
        // Overwrites the local placement rather than adding to it, so the camera returns to its
        // parent's origin once the trauma is gone.
        cam->transform().SetLocalPosition(offset * s);
        cam->transform().SetLocalRotation(Engine::Quaternion::Euler(angles * s));
    }
    _trauma = std::clamp(_trauma - recoverySpeed * Engine::Time::DeltaTime(), 0.0f, 1.0f);
}

void PlayerCameraControl::UseTelescope(bool isUsingTelescope, float telescopeMagnification) {
    if (isUsingTelescope == _isUsingTelescope && telescopeMagnification == _telescopeMagnification) return;
    _isUsingTelescope = isUsingTelescope;
    _telescopeMagnification = telescopeMagnification;
    Engine::Camera* camera = playerCamera.Get();
    if (!camera) return;
    // Magnification 0 gives 30 degrees, 0.5 gives 20 and 1 gives 10.
    camera->fieldOfView =
        isUsingTelescope ? maxTelescopeFieldOfView + std::clamp(telescopeMagnification, 0.0f, 1.0f) *
                                                         (minTelescopeFieldOfView - maxTelescopeFieldOfView)
                         : normalFieldOfView;
}

}  // namespace Quellfort
