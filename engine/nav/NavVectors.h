#pragma once
// Conversions between engine vectors and Detour's float triples (same axes, no flips).
#include "engine/math/Vector.h"

namespace Engine::NavDetail {

inline void Store(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vector3 Load(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace Engine::NavDetail
