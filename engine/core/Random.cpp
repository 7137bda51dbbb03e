/*
 * Draws pseudo-random numbers from two 64-bit words of state. Floats, integers and vectors all
 * derive from NextU32, so a result depends on the seed and on the number of earlier draws. The
 * vector methods retry until a point fits and so use a varying number of draws. The static
 * functions forward to the current runtime's source.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

namespace Engine {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void RandomSource::Seed(std::uint64_t seed) {
    // SplitMix advances its argument and mixes it one-to-one, so the two words differ and cannot
    // both be zero, a state the generator would never leave.
    _state[0] = SplitMix(seed);
    _state[1] = SplitMix(seed);
}

// xorshift128+: fast, small state, and the same sequence on every platform.
std::uint32_t RandomSource::NextU32() {
    std::uint64_t s1 = _state[0];
    const std::uint64_t s0 = _state[1];
    _state[0] = s0;
    s1 ^= s1 << 23;
    _state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<std::uint32_t>((_state[1] + s0) >> 32);
}

float RandomSource::Value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomSource::Range(int min, int max) {
    // An empty range draws nothing, so the sequence does not advance.
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Scales 32 random bits to the span: with span 6, a draw of 0x80000000 gives 3 and the largest
    // draw gives 5.
    return static_cast<int>(min + static_cast<std::int64_t>((std::uint64_t(NextU32()) * span) >> 32));
}

Vector3 RandomSource::InsideUnitSphere() {
    for (;;) {
        // Braces evaluate the three draws from left to right, so a seed gives the same vector with
        // every compiler.
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 RandomSource::OnUnitSphere() {
    for (;;) {
        Vector3 v = InsideUnitSphere();
        float m = v.Magnitude();
        // Very short vectors are redrawn, since a zero length has no direction to scale up.
        if (m > 1e-3f) return v / m;
    }
}

Vector2 RandomSource::InsideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

RandomSource& Random::Source() { return Runtime::Current().random; }
void Random::InitState(std::uint64_t seed) { Source().Seed(seed); }
float Random::Value() { return Source().Value(); }
float Random::Range(float min, float max) { return Source().Range(min, max); }
int Random::Range(int min, int max) { return Source().Range(min, max); }
Vector3 Random::InsideUnitSphere() { return Source().InsideUnitSphere(); }
Vector3 Random::OnUnitSphere() { return Source().OnUnitSphere(); }
Vector2 Random::InsideUnitCircle() { return Source().InsideUnitCircle(); }

}  // namespace Engine
