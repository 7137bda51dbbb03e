#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/core/Screen.h"

namespace Engine {

namespace {

// The enabled cameras and the runtime each lives in. Game code asks for the main camera many times a frame
// (every health bar, the compass), so it is found in this short list instead of a search of every component.
struct EnabledCamera {
    Camera* camera;
    const Runtime* runtime;
};
std::vector<EnabledCamera> enabledCameras;
std::uint64_t nextCameraSerial = 0;

}  // namespace

Camera* Camera::main() { return MainOf(Runtime::Current()); }

Camera* Camera::MainOf(const Runtime& runtime) {
    const Runtime* current = &runtime;
    Camera* best = nullptr;
    for (const EnabledCamera& e : enabledCameras) {
        if (e.runtime != current) continue;
        const bool better = !best || e.camera->depth < best->depth ||
                            (e.camera->depth == best->depth && e.camera->_serial < best->_serial);
        if (better) best = e.camera;
    }
    return best;
}

Camera::Camera() : _serial(nextCameraSerial++) {}

Camera::~Camera() { Unlist(); }

void Camera::OnEnable() { enabledCameras.push_back({this, Runtime::TryCurrent()}); }

void Camera::OnDisable() { Unlist(); }

void Camera::Unlist() {
    std::erase_if(enabledCameras, [this](const EnabledCamera& e) { return e.camera == this; });
}

int Camera::pixelWidth() const { return _targetWidth > 0 ? _targetWidth : Screen::width(); }
int Camera::pixelHeight() const { return _targetHeight > 0 ? _targetHeight : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

void Camera::SetTargetSize(int width, int height) {
    _targetWidth = width;
    _targetHeight = height;
}

float Camera::TanHalfFov() const { return std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Rigid inverse of the camera's placement; scale is ignored as it does not change what a camera sees.
    Quaternion inv = Quaternion::Inverse(transform().rotation());
    Vector3 t = inv * (-transform().position());
    return Matrix4x4::TRS(t, inv, Vector3::one());
}

Matrix4x4 Camera::projectionMatrix() const {
    const float f = 1.0f / TanHalfFov();
    const float n = nearClipPlane, fa = farClipPlane;
    Matrix4x4 p;
    p.At(0, 0) = f / aspect();
    p.At(1, 1) = f;
    p.At(2, 2) = (fa + n) / (fa - n);
    p.At(2, 3) = -2.0f * fa * n / (fa - n);
    p.At(3, 2) = 1.0f;
    p.At(3, 3) = 0.0f;
    return p;
}

Matrix4x4 Camera::worldToClipMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector4 clip = worldToClipMatrix() * Vector4{world.x, world.y, world.z, 1};
    float w = clip.w;  // the distance in front of the camera
    if (std::fabs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    return {0.5f + 0.5f * clip.x / w, 0.5f + 0.5f * clip.y / w, clip.w};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    // The inverse of the projection above for a point at camera depth v.z.
    const Matrix4x4 p = projectionMatrix();
    Vector3 local{(v.x * 2.0f - 1.0f) * v.z / p.At(0, 0), (v.y * 2.0f - 1.0f) * v.z / p.At(1, 1), v.z};
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Vector3 far = ViewportToWorldPoint({v.x, v.y, 1.0f});
    Vector3 origin = transform().position();
    Vector3 dir = (far - origin).Normalized();
    return {origin + dir * nearClipPlane, dir};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace Engine
