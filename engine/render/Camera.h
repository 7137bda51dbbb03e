#pragma once
// A perspective camera looking along its object's +z with +y up. Viewport points run from (0, 0) at the
// bottom-left to (1, 1) at the top-right, with z the distance in front of the camera along its forward axis;
// screen points are the same in pixels of the camera's target (the Screen unless a size is set).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

namespace Engine {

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

    // View and projection of this world (+z forward); the renderer converts to its own clip space.
    Matrix4x4 worldToCameraMatrix() const;

private:
    float TanHalfFov() const;
    void Unlist();

    std::uint64_t _serial;  // creation order: of two enabled cameras of equal depth the older is the main one
    int _targetWidth = 0;
    int _targetHeight = 0;
};

}  // namespace Engine
