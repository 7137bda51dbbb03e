#include "game/content/sound/Music.h"

#include <array>
#include <cmath>

namespace Quellfort::Content::Music {

using namespace Synth;

namespace {

// A note of a wavetable instrument: its samples (mono), to be placed in a loop.
Buffer Note(const Wavetable& wave, float midi, float seconds, float attack, float release, float gain,
            float detuneCents = 0) {
    const float hz = NoteHz(midi);
    const float hz2 = hz * std::pow(2.0f, detuneCents / 1200.0f);
    const int frames = Frames(seconds + release * 5);
    Buffer out(static_cast<std::size_t>(frames));
    float p1 = 0, p2 = 0.25f;
    for (int i = 0; i < frames; ++i) {
        const float t = Seconds(i);
        const float env = AttackHoldRelease(t, attack, seconds, release);
        float v = wave.At(p1);
        if (detuneCents != 0) v = 0.5f * (v + wave.At(p2));
        out[i] = v * env * gain;
        p1 += hz / SampleRate;
        p2 += hz2 / SampleRate;
        p1 -= std::floor(p1);
        p2 -= std::floor(p2);
    }
    return out;
}

// A plucked note: fast attack, exponential decay.
Buffer Pluck(const Wavetable& wave, float midi, float decay, float gain) {
    const float hz = NoteHz(midi);
    const int frames = Frames(decay * 6);
    Buffer out(static_cast<std::size_t>(frames));
    float p = 0;
    for (int i = 0; i < frames; ++i) {
        out[i] = wave.At(p) * AttackDecay(Seconds(i), 0.003f, decay) * gain;
        p += hz / SampleRate;
        p -= std::floor(p);
    }
    return out;
}

Buffer Kick() {
    Buffer out(Frames(0.3));
    const Wavetable& sine = Wavetable::Get(Wavetable::Shape::Sine, 1);
    float p = 0;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = Seconds(i);
        out[i] = sine.At(p) * AttackDecay(t, 0.002f, 0.09f);
        p += ExpSweep(130, 45, t, 0.08f) / SampleRate;
    }
    FadeEdges(out, 0, 0.01f);
    return out;
}

Buffer NoiseHit(std::uint32_t seed, Biquad::Kind kind, float hz, float decay, float seconds) {
    Buffer out(Frames(seconds));
    Noise noise(seed);
    Biquad filter(kind, hz, 0.8f);
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        out[i] = filter.Process(noise.White()) * AttackDecay(Seconds(i), 0.002f, decay);
    FadeEdges(out, 0, 0.01f);
    return out;
}

// Constant-power placement of a layer: pan -1 left .. +1 right.
void Place(Buffer& loop, const Buffer& note, int offset, float gain, float pan) {
    const float angle = (pan + 1.0f) * 0.25f * Pi;
    AddWrapped(loop, note, offset, gain * std::cos(angle) * 1.41421356f, gain * std::sin(angle) * 1.41421356f);
}

struct Chord {
    float root;                 // MIDI note of the bass
    std::array<float, 3> pad;   // the pad's three notes
};

}  // namespace

Buffer BattleLoop() {
    constexpr int Bars = 16;
    const int beat = SampleRate / 2;  // 120 beats a minute
    const int bar = 4 * beat;
    Buffer loop(static_cast<std::size_t>(Bars * bar) * 2, 0.0f);
    // Am Am F F C C G G | Am Am F F Dm Dm E E
    const Chord chords[8] = {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}},
                             {45, {57, 60, 64}}, {41, {57, 60, 65}}, {50, {57, 62, 65}}, {40, {56, 59, 64}}};
    const Wavetable& bassWave = Wavetable::Get(Wavetable::Shape::SoftSquare, 9);
    const Wavetable& padWave = Wavetable::Get(Wavetable::Shape::SoftSaw, 10);
    const Wavetable& arpWave = Wavetable::Get(Wavetable::Shape::SoftSaw, 5);
    const Buffer kick = Kick();
    const Buffer snare = NoiseHit(5, Biquad::Kind::BandPass, 1800, 0.07f, 0.3f);
    const Buffer hat = NoiseHit(9, Biquad::Kind::HighPass, 7000, 0.02f, 0.1f);
    for (int b = 0; b < Bars; ++b) {
        const Chord& chord = chords[(b / 2) % 8];
        const int at = b * bar;
        for (int n = 0; n < 3; ++n)
            Place(loop, Note(padWave, chord.pad[n], 3.6f, 0.25f, 0.35f, 1.0f, 9), at, 0.05f, -0.4f + 0.4f * n);
        const float bassSteps[8] = {0, 0, 12, 0, 0, 12, 0, 7};
        for (int s = 0; s < 8; ++s)
            Place(loop, Pluck(bassWave, chord.root + bassSteps[s], 0.12f, 1.0f), at + s * beat / 2, 0.2f, 0);
        for (int k = 0; k < 4; ++k) {
            if (k % 2 == 0 || (b % 4 == 3 && k == 3)) Place(loop, kick, at + k * beat, 0.5f, 0);
            if (k % 2 == 1) Place(loop, snare, at + k * beat, 0.16f, 0.1f);
        }
        if (b % 4 == 3) Place(loop, kick, at + 3 * beat + beat / 2, 0.35f, 0);
        for (int e = 0; e < 8; ++e) Place(loop, hat, at + e * beat / 2, e % 2 ? 0.05f : 0.08f, 0.35f);
        if (b >= 8) {  // second half: a sixteenth-note arpeggio over the chord
            for (int s = 0; s < 16; ++s) {
                const float note = chord.pad[s % 3] + 12 + (s % 8 >= 6 ? 12 : 0);
                Place(loop, Pluck(arpWave, note, 0.08f, 1.0f), at + s * beat / 4, 0.06f, s % 2 ? 0.5f : -0.5f);
            }
        }
    }
    NormalizePeak(loop, 0.8f);
    return loop;
}

Buffer MenuLoop() {
    constexpr int Bars = 16;
    const int beat = SampleRate * 5 / 8;  // 96 beats a minute
    const int bar = 4 * beat;
    Buffer loop(static_cast<std::size_t>(Bars * bar) * 2, 0.0f);
    // Cmaj7 Am7 Fmaj7 G, each for a bar, four times
    const Chord chords[4] = {{36, {59, 64, 67}}, {45, {60, 64, 67}}, {41, {60, 64, 69}}, {43, {59, 62, 67}}};
    const Wavetable& padWave = Wavetable::Get(Wavetable::Shape::SoftSaw, 7);
    const Wavetable& bassWave = Wavetable::Get(Wavetable::Shape::Sine, 1);
    const Wavetable& bellWave = Wavetable::Get(Wavetable::Shape::SoftSquare, 3);
    for (int b = 0; b < Bars; ++b) {
        const Chord& chord = chords[b % 4];
        const int at = b * bar;
        for (int n = 0; n < 3; ++n)
            Place(loop, Note(padWave, chord.pad[n], 2.3f, 0.6f, 0.6f, 1.0f, 7), at, 0.07f, -0.5f + 0.5f * n);
        for (int h = 0; h < 2; ++h)
            Place(loop, Note(bassWave, chord.root + (h ? 7 : 0), 1.0f, 0.02f, 0.2f, 1.0f), at + h * 2 * beat, 0.3f,
                  0);
        // Bells: an up-and-down figure, sparser in the first half.
        const int steps = b < 8 ? 4 : 8;
        for (int s = 0; s < steps; ++s) {
            const int index = (s < 4 ? s : 7 - s) % 3;
            const float note = chord.pad[index] + 12;
            Place(loop, Pluck(bellWave, note, 0.35f, 1.0f), at + s * (bar / steps), 0.09f, s % 2 ? 0.45f : -0.45f);
        }
    }
    NormalizePeak(loop, 0.8f);
    return loop;
}

}  // namespace Quellfort::Content::Music
