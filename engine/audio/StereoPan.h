#pragma once
// Where a sound in the world sits between the two speakers, heard from a listener: the sine of its direction
// from the listener's right axis, -1 fully left, +1 fully right, 0 ahead, behind, straight above or at the
// listener itself. The world is left-handed (x right, y up, z forward), so a listener looking north (+z) has
// +x as its right.
#include <cmath>

#include "engine/math/Vector.h"

namespace Engine {

inline float StereoPan(Vector3 listenerPosition, Vector3 listenerRight, Vector3 soundPosition) {
    const Vector3 toSound = soundPosition - listenerPosition;
    const float distance = toSound.Magnitude();
    const float rightLength = listenerRight.Magnitude();
    if (distance < 1e-4f || rightLength < 1e-6f) return 0.0f;
    const float pan = Vector3::Dot(toSound, listenerRight) / (distance * rightLength);
    return pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
}

}  // namespace Engine
