#pragma once
// The player's camera effects: a trauma-driven shake (explosions, shots and missile launches add trauma that
// decays and drives smooth noise on the camera's local placement) and the telescope's narrower field of view.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"

namespace Engine {
class Camera;
class Transform;
class GameObject;
}  // namespace Engine

namespace Quellfort {

class PlayerCameraControl : public Engine::Component {
public:
    Engine::Weak<Engine::GameObject> cameraTransform;  // shaken; sits at its parent's origin
    float shakeDuration = 0.5f;
    float frequency = 25;
    Engine::Vector3 maximumTranslationShake{0.5f, 0.5f, 0.5f};
    Engine::Vector3 maximumAngularShake{2, 2, 2};
    float recoverySpeed = 1.5f;
    float traumaExponent = 2;
    float range = 45;
    float maximumStress = 0.6f;
    Engine::Weak<Engine::Camera> playerCamera;
    float normalFieldOfView = 60;
    float minTelescopeFieldOfView = 10;
    float maxTelescopeFieldOfView = 30;

    void Awake() override;
    void LateUpdate() override;

    void ShakeCamera(float shakeAmount);
    void ShakeCamera(Engine::Vector3 explosionPosition);
    void InduceStress(float stress);
    void UseTelescope(bool isUsingTelescope, float telescopeMagnification);

    float trauma() const { return _trauma; }

private:
    float Noise(int k, float t) const;

    float _seed = 0;
    float _trauma = 0;
    bool _isUsingTelescope = false;
    float _telescopeMagnification = 0;
};

}  // namespace Quellfort
