/*
 * Measures signed travel along the object's forward axis each frame and banks it in _unrolled
 * until the wheels are turned by it.
 */
#include "engine/anim/WheelSpin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

constexpr float DegreesPerRadian = 57.2957795f;

}  // namespace

void WheelSpin::AddWheel(Transform& wheel, float radius) {
    // Keeps zero, negative and NaN radii out, since LateUpdate divides by the radius. The wheel is
    // stored as a bare pointer, so it must outlive its use here.
    if (!(radius > 0)) {
        Log::Warning(Log::Format("WheelSpin on '", gameObject().name(), "': wheel '", wheel.gameObject().name(),
                                 "' needs a radius above 0, not ", radius));
        return;
    }
    _wheels.push_back({&wheel, radius});
}

// A wheel set moving again after a pause in the pool starts from where it is, not from where it was.
void WheelSpin::OnEnable() { _hasLastPosition = false; }

void WheelSpin::LateUpdate() {
    const Vector3 position = transform().position();
    if (!_hasLastPosition) {
        _hasLastPosition = true;
        _lastPosition = position;
        return;
    }
    const float travelled = Vector3::Dot(position - _lastPosition, transform().forward());
    // Updated before the early return, so undrawn frames are banked once each.
    _lastPosition = position;
    _unrolled += travelled;
    if (_unrolled == 0 || (rollOnlyWhenDrawn && !Runtime::Current().framesDrawn())) return;
    for (const Wheel& wheel : _wheels) {
        // Distance over radius is in radians: 0.5 m on a 0.5 m wheel is 1 radian, about 57.3
        // degrees.
        const Quaternion roll = Quaternion::AngleAxis(_unrolled / wheel.radius * DegreesPerRadian, Vector3::right());
        wheel.transform->SetLocalRotation(wheel.transform->localRotation() * roll);
    }
    _unrolled = 0;
}

}  // namespace Engine
