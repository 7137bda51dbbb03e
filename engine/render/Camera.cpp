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

Camera* Camera::main() {
    const Runtime* current = &Runtime::Current();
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

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    float z = local.z;
    if (std::fabs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
    float th = TanHalfFov();
    return {0.5f + 0.5f * local.x / (z * th * aspect()), 0.5f + 0.5f * local.y / (z * th), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    float th = TanHalfFov();
    Vector3 local{(v.x - 0.5f) * 2.0f * v.z * th * aspect(), (v.y - 0.5f) * 2.0f * v.z * th, v.z};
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
