#pragma once
// A perspective camera looking along its object's +z with +y up. Viewport points run from (0, 0) at the
// bottom-left to (1, 1) at the top-right, with z the distance in front of the camera along its forward axis;
// screen points are the same in pixels of the camera's target (the Screen unless a size is set).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

namespace Engine {

class Runtime;

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 2000.0f;
    int depth = 0;  // cameras draw in increasing depth; the main camera is the lowest-depth enabled one

    // The camera game code means by "the main camera": the enabled camera with the lowest depth.
    static Camera* main();
    // The same for a given runtime (the renderer draws its own runtime's, whichever runtime is current).
    static Camera* MainOf(const Runtime& runtime);

    Camera();
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Renders into a target of this size instead of the screen (0 for the screen).
    void SetTargetSize(int width, int height);

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // World to camera space: x right, y up, z forward (left-handed like the world).
    Matrix4x4 worldToCameraMatrix() const;
    // Camera space to clip space: x right and y up in [-w, w], depth from -w at the near plane to +w at the far
    // one, w the distance along the forward axis. This is GL's clip space with the camera looking along +z: the
    // one z flip between our left-handed world and GL's right-handed convention is folded in here. The viewport
    // and screen projections go through this same matrix, so a point drawn and a point picked agree.
    Matrix4x4 projectionMatrix() const;
    // projectionMatrix() × worldToCameraMatrix().
    Matrix4x4 worldToClipMatrix() const;

private:
    float TanHalfFov() const;
    void Unlist();

    std::uint64_t _serial;  // creation order: of two enabled cameras of equal depth the older is the main one
    int _targetWidth = 0;
    int _targetHeight = 0;
};

}  // namespace Engine
