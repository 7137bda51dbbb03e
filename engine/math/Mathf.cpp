#include "engine/math/Mathf.h"

#include <cfenv>

namespace Engine::Mathf {

float NormalizeAngle360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;  // fmod of a tiny negative value can round up to 360
    return a == 0.0f ? 0.0f : a;    // never -0, which would print as "-0"
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// std::nearbyint follows the current rounding mode, which is round-to-nearest-even unless someone changed it.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int RoundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace Engine::Mathf
