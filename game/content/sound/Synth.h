#pragma once
// The game's small synthesiser: the building blocks the sound bank makes every clip from. Mono float buffers at
// one sample rate; oscillators (phase accumulators and band-limited wavetables), seeded noise, envelopes,
// biquad filters (RBJ cookbook forms), exponential pitch sweeps, and mixing helpers (add at an offset, add with
// wrap-around for loops, crossfaded loop seams, peak normalisation, end fades). Everything is deterministic: the
// same calls give the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Quellfort::Content::Synth {

inline constexpr int SampleRate = 48000;
inline constexpr float Pi = 3.14159265358979f;

using Buffer = std::vector<float>;

inline int Frames(double seconds) { return static_cast<int>(seconds * SampleRate + 0.5); }
inline float Seconds(int frame) { return static_cast<float>(frame) / SampleRate; }
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float NoteHz(float midiNote);

// Seeded white noise (xorshift), -1..1.
class Noise {
public:
    // Seeds close together give unrelated streams: the seed is scrambled and the first values skipped.
    explicit Noise(std::uint32_t seed) : _state((seed ? seed : 1u) * 0x9E3779B9u) {
        for (int i = 0; i < 8; ++i) White();
    }
    float White();
    float Uniform01();  // 0..1

private:
    std::uint32_t _state;
};

// A second-order filter; the coefficients can change while it runs (sweeps).
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, float hz, float q);
    void Set(float hz, float q);  // same kind, new cutoff or centre
    float Process(float x);

private:
    Kind _kind;
    float _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    float _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

// One cycle of a band-limited wave read with linear interpolation: cheap enough for music of many notes.
class Wavetable {
public:
    enum class Shape { Sine, SoftSaw, SoftSquare };
    // `harmonics` partials (saw: all, square: odd), each 1/n.
    static const Wavetable& Get(Shape shape, int harmonics);
    static constexpr int TableSize = 2048;

    // Phase in cycles (any value; its fraction is used).
    float At(float phase) const { return AtUnit(phase - std::floor(phase)); }
    // Phase already in 0..1.
    float AtUnit(float phase) const {
        const float p = phase * TableSize;
        const int i = std::clamp(static_cast<int>(p), 0, TableSize - 1);
        const float frac = p - static_cast<float>(i);
        return _table[i] + (_table[i + 1] - _table[i]) * frac;
    }

private:
    std::vector<float> _table;
};

// Attack-decay: a linear rise over `attack` seconds, then exponential fall with time constant `decay`.
float AttackDecay(float t, float attack, float decay);
// Attack, hold at 1 until `releaseAt`, then exponential fall with time constant `release`.
float AttackHoldRelease(float t, float attack, float releaseAt, float release);
// f0 gliding exponentially to f1 over `time` seconds, then staying at f1.
float ExpSweep(float f0, float f1, float t, float time);

// The same two curves a sample at a time, for the inner loops (a multiplication per sample, no exp or pow).
class Glide {
public:
    Glide(float from, float to, float seconds);
    float Next() {
        const float now = _value;
        if (_left > 0) {
            _value *= _ratio;
            if (--_left == 0) _value = _to;
        }
        return now;
    }

private:
    float _value, _to, _ratio;
    int _left;
};

class AttackDecayEnvelope {
public:
    AttackDecayEnvelope(float attack, float decay);
    float Next() {
        float now;
        if (_frame < _rise) {
            now = static_cast<float>(_frame) / static_cast<float>(_rise);
        } else {
            now = _value;
            _value *= _fall;
        }
        ++_frame;
        return now;
    }
    // Past the attack and below audibility.
    bool Done() const { return _frame > _rise && _value < 1e-4f; }

private:
    int _rise;
    int _frame = 0;
    float _value = 1, _fall;
};

// Adds `source` × gain into `target` from frame `offset` on (what falls past the end is dropped).
void AddAt(Buffer& target, const Buffer& source, int offset, float gain = 1.0f);
// Adds into a stereo loop buffer (interleaved), wrapping past the end to its start: a note's tail that rings
// over the loop point is heard at the beginning, so the loop joins without a seam.
void AddWrapped(Buffer& stereoLoop, const Buffer& mono, int offset, float gainLeft, float gainRight);
// The same for a stereo (interleaved) source.
void AddWrappedStereo(Buffer& stereoLoop, const Buffer& stereo, int offset, float gain);
// A loop of `loopFrames` from a buffer rendered `fadeFrames` longer: its start crossfades with the extra tail,
// so the last sample leads into the first as smoothly as any two neighbours.
Buffer CrossfadeLoop(const Buffer& rendered, int loopFrames, int fadeFrames);
// Scales so the largest magnitude is `peak` (silence stays silence).
void NormalizePeak(Buffer& buffer, float peak);
float Peak(const Buffer& buffer);
// Linear fades over the first and last `seconds`: no clip starts or ends with a jump.
void FadeEdges(Buffer& buffer, float inSeconds, float outSeconds);

}  // namespace Quellfort::Content::Synth
