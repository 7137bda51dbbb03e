#pragma once
// The engine's random source. Float ranges include both ends, integer ranges include the lower end and exclude
// the upper one, Value() lies in [0, 1]. Seedable so that runs repeat exactly.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextU32();
    float Value();                     // [0, 1]
    float Range(float min, float max);  // [min, max]
    int Range(int min, int max);        // [min, max), min when max <= min
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();

private:
    std::uint64_t _state[2];
};

// Static access to the current runtime's source.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static float Value();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
    static Vector2 InsideUnitCircle();
    static RandomSource& Source();
};

}  // namespace Engine
