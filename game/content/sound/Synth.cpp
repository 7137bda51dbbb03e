/*
 * Renders audio as float arrays. Noise, filters and the stepped envelopes give one sample per call
 * and advance their own state, so the order of calls shapes the result, while the closed-form
 * envelopes and the sweep depend only on the time passed in. The buffer functions then mix, wrap,
 * fade and scale what was rendered. Mono and interleaved stereo share one buffer type, so offsets
 * are given in frames and the stereo functions double them. The wavetable cache is the one state
 * shared between callers, and a mutex guards it.
 */
#include "game/content/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace Quellfort::Content::Synth {

float NoteHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

// A state of zero would stay zero and repeat -1 for ever. The constructor prevents it: it replaces
// seed 0 and multiplies by an odd number, which never turns a non-zero seed into zero.
float Noise::White() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state) * (2.0f / 4294967296.0f) - 1.0f;
}

float Noise::Uniform01() { return (White() + 1.0f) * 0.5f; }

Biquad::Biquad(Kind kind, float hz, float q) : _kind(kind) { Set(hz, q); }

void Biquad::Set(float hz, float q) {
    // The upper clamp, 21600 Hz, keeps w at or below 0.9 pi, so the sine and alpha stay positive
    // and a0 stays above 1 for the divisions below.
    const float f = std::clamp(hz, 10.0f, SampleRate * 0.45f);
    const float w = 2.0f * Pi * f / SampleRate;
    const float cw = std::cos(w);
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
    const float a0 = 1.0f + alpha;
    float b0 = 0, b1 = 0, b2 = 0;
    switch (_kind) {
        case Kind::LowPass:
            b0 = (1.0f - cw) * 0.5f;
            b1 = 1.0f - cw;
            b2 = b0;
            break;
        case Kind::HighPass:
            b0 = (1.0f + cw) * 0.5f;
            b1 = -(1.0f + cw);
            b2 = b0;
            break;
        case Kind::BandPass:  // 0 dB peak gain
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 here spares Process that step. The sample history is left alone, so a sweep
    // that calls Set between samples carries on without a restart.
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = -2.0f * cw / a0;
    _a2 = (1.0f - alpha) / a0;
}

float Biquad::Process(float x) {
    const float y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
    // The older slot must be filled first, or both would end up holding the newest sample.
    _x2 = _x1;
    _x1 = x;
    _y2 = _y1;
    _y1 = y;
    return y;
}

const Wavetable& Wavetable::Get(Shape shape, int harmonics) {
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::unique_ptr<Wavetable>> tables;
    // The lock is held while a table is built, so simultaneous requests build it once. Entries are
    // never removed or changed afterwards, so callers may keep the reference and read it without
    // locking.
    std::lock_guard lock(mutex);
    auto& slot = tables[{static_cast<int>(shape), harmonics}];
    if (slot) return *slot;
    slot = std::make_unique<Wavetable>();
    std::vector<float>& table = slot->_table;
    table.assign(TableSize + 1, 0.0f);
    for (int n = 1; n <= std::max(1, harmonics); ++n) {
        if (shape == Shape::Sine && n > 1) break;
        // With harmonics = 6 a square sums partials 1, 3 and 5.
        if (shape == Shape::SoftSquare && n % 2 == 0) continue;
        const float amplitude = 1.0f / static_cast<float>(n);
        for (int i = 0; i < TableSize; ++i)
            table[i] += amplitude * std::sin(2.0f * Pi * static_cast<float>(n) * static_cast<float>(i) / TableSize);
    }
    // Partial 1 is added even when harmonics is 0 or less, so the peak is above zero and the
    // division holds.
    float peak = 0;
    for (float v : table) peak = std::max(peak, std::abs(v));
    for (float& v : table) v /= peak;
    // The extra last entry repeats the first, so AtUnit can read i + 1 at index 2047 and
    // interpolate across the end of the cycle.
    table[TableSize] = table[0];
    return *slot;
}

float AttackDecay(float t, float attack, float decay) {
    if (t < 0) return 0;
    // A zero attack never gets here, so nothing is divided by zero; the curve then starts at 1.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float AttackHoldRelease(float t, float attack, float releaseAt, float release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    if (t < releaseAt) return 1;
    return std::exp(-(t - releaseAt) / release);
}

float ExpSweep(float f0, float f1, float t, float time) {
    const float u = std::clamp(t / time, 0.0f, 1.0f);
    // Equal times give equal ratios: halfway from 200 to 800 Hz is 400, not 500. Both frequencies
    // must be above zero.
    return f0 * std::pow(f1 / f0, u);
}

Glide::Glide(float from, float to, float seconds)
    : _value(from), _to(to), _ratio(1), _left(std::max(0, Frames(seconds))) {
    // The ratio is the per-sample factor whose _left-th power is to / from. When either end is
    // zero or negative it stays 1, so the start value holds until Next sets the target on the last
    // step.
    if (_left > 0 && from > 0 && to > 0) _ratio = std::pow(to / from, 1.0f / static_cast<float>(_left));
    if (from == to) _left = 0;
}

// The fall factor brings the level to 1/e after `decay` seconds of samples; the floor on decay
// keeps the divisor above zero. With a rise of at least one frame, the first sample is 0.
AttackDecayEnvelope::AttackDecayEnvelope(float attack, float decay)
    : _rise(std::max(1, Frames(attack))), _fall(std::exp(-1.0f / (std::max(decay, 1e-4f) * SampleRate))) {}

void AddAt(Buffer& target, const Buffer& source, int offset, float gain) {
    for (std::size_t i = 0; i < source.size(); ++i) {
        // A negative offset becomes a huge index here, so the loop ends at once and adds nothing.
        const std::size_t j = static_cast<std::size_t>(offset) + i;
        if (j >= target.size()) break;
        target[j] += source[i] * gain;
    }
}

void AddWrapped(Buffer& stereoLoop, const Buffer& mono, int offset, float gainLeft, float gainRight) {
    const std::size_t frames = stereoLoop.size() / 2;
    if (frames == 0) return;
    std::size_t j = static_cast<std::size_t>(offset) % frames;
    std::size_t i = 0;
    while (i < mono.size()) {
        // One straight run up to the end of the loop (or of the note), then on from the loop's start.
        const std::size_t run = std::min(mono.size() - i, frames - j);
        float* out = stereoLoop.data() + 2 * j;
        const float* in = mono.data() + i;
        for (std::size_t k = 0; k < run; ++k) {
            out[2 * k] += in[k] * gainLeft;
            out[2 * k + 1] += in[k] * gainRight;
        }
        i += run;
        j = 0;
    }
}

void AddWrappedStereo(Buffer& stereoLoop, const Buffer& stereo, int offset, float gain) {
    const std::size_t loopSamples = stereoLoop.size();
    if (loopSamples == 0) return;
    // With an even loop size the wrapped index stays even, which keeps left samples on left.
    std::size_t j = (2 * static_cast<std::size_t>(offset)) % loopSamples;
    std::size_t i = 0;
    while (i < stereo.size()) {
        const std::size_t run = std::min(stereo.size() - i, loopSamples - j);
        float* out = stereoLoop.data() + j;
        const float* in = stereo.data() + i;
        for (std::size_t k = 0; k < run; ++k) out[k] += in[k] * gain;
        i += run;
        j = 0;
    }
}

// Needs at least loopFrames + fadeFrames samples in `rendered`, and fadeFrames no greater than
// loopFrames.
Buffer CrossfadeLoop(const Buffer& rendered, int loopFrames, int fadeFrames) {
    Buffer loop(rendered.begin(), rendered.begin() + loopFrames);
    for (int i = 0; i < fadeFrames; ++i) {
        // Equal-power fade: the two parts are uncorrelated noise as often as not.
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(fadeFrames);
        const float in = std::sin(0.5f * Pi * u), out = std::cos(0.5f * Pi * u);
        // At i = 0 the result is almost wholly rendered[loopFrames], the sample that followed the
        // loop's last one, which is what hides the seam.
        loop[i] = rendered[i] * in + rendered[loopFrames + i] * out;
    }
    return loop;
}

float Peak(const Buffer& buffer) {
    float peak = 0;
    for (float v : buffer) peak = std::max(peak, std::abs(v));
    return peak;
}

void NormalizePeak(Buffer& buffer, float peak) {
    const float current = Peak(buffer);
    if (current <= 0) return;
    const float gain = peak / current;
    for (float& v : buffer) v *= gain;
}

void FadeEdges(Buffer& buffer, float inSeconds, float outSeconds) {
    const int n = static_cast<int>(buffer.size());
    // In a buffer shorter than a fade, the fade is squeezed to its length; where both fades
    // overlap, their gains multiply.
    const int in = std::min(n, Frames(inSeconds));
    const int out = std::min(n, Frames(outSeconds));
    for (int i = 0; i < in; ++i) buffer[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (int i = 0; i < out; ++i) buffer[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

}  // namespace Quellfort::Content::Synth
