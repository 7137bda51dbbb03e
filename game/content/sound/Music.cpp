#include "game/content/sound/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <map>
#include <utility>

namespace Quellfort::Content::Music {

using namespace Synth;

namespace {

// A note of a wavetable instrument: its samples (mono), to be placed in a loop.
Buffer Note(const Wavetable& wave, float midi, float seconds, float attack, float release, float gain,
            float detuneCents = 0) {
    const float step1 = NoteHz(midi) / SampleRate;
    const float step2 = step1 * std::pow(2.0f, detuneCents / 1200.0f);
    const int hold = Frames(seconds), rise = std::max(1, Frames(attack));
    const int frames = hold + Frames(release * 4);
    const float fall = std::exp(-1.0f / (release * SampleRate));  // the release, one frame's worth
    Buffer out(static_cast<std::size_t>(frames));
    float p1 = 0, p2 = 0.25f, env = 0;
    for (int i = 0; i < frames; ++i) {
        env = i < rise ? static_cast<float>(i) / rise : (i < hold ? 1.0f : env * fall);
        float v = wave.AtUnit(p1);
        if (detuneCents != 0) v = 0.5f * (v + wave.AtUnit(p2));
        out[i] = v * env * gain;
        p1 += step1;
        p2 += step2;
        if (p1 >= 1) p1 -= 1;
        if (p2 >= 1) p2 -= 1;
    }
    return out;
}

// A plucked note: fast attack, exponential decay.
Buffer Pluck(const Wavetable& wave, float midi, float decay, float gain) {
    const float step = NoteHz(midi) / SampleRate;
    const int frames = Frames(decay * 4), rise = Frames(0.003);
    const float fall = std::exp(-1.0f / (decay * SampleRate));
    Buffer out(static_cast<std::size_t>(frames));
    float p = 0, env = 0;
    for (int i = 0; i < frames; ++i) {
        env = i < rise ? static_cast<float>(i) / rise : (i == rise ? 1.0f : env * fall);
        out[i] = wave.AtUnit(p) * env * gain;
        p += step;
        if (p >= 1) p -= 1;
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

// Notes repeat: each distinct one is rendered once.
class NoteCache {
public:
    template <typename Make>
    const Buffer& Get(int key, float midi, Make make) {
        auto [it, added] = _notes.try_emplace({key, midi});
        if (added) it->second = make();
        return it->second;
    }

private:
    std::map<std::pair<int, float>, Buffer> _notes;
};

// A chord of the pad, its notes spread across the stereo field, rendered once per distinct chord.
class ChordCache {
public:
    template <typename MakeNote>
    const Buffer& Get(int chordIndex, const std::array<float, 3>& notes, float spread, MakeNote makeNote) {
        auto [it, added] = _chords.try_emplace(chordIndex);
        if (!added) return it->second;
        Buffer& stereo = it->second;
        for (int n = 0; n < 3; ++n) {
            const Buffer& note = makeNote(notes[n]);
            if (stereo.empty()) stereo.assign(note.size() * 2, 0.0f);
            const float angle = (spread * static_cast<float>(n - 1) + 1.0f) * 0.25f * Pi;
            const float left = std::cos(angle) * 1.41421356f, right = std::sin(angle) * 1.41421356f;
            for (std::size_t i = 0; i < note.size() && 2 * i + 1 < stereo.size(); ++i) {
                stereo[2 * i] += note[i] * left;
                stereo[2 * i + 1] += note[i] * right;
            }
        }
        return stereo;
    }

private:
    std::map<int, Buffer> _chords;
};

// The layers in the middle of the stereo image (bass, kick, snare) are mixed in mono and spread to both sides
// once at the end: half the additions.
class CentreLayer {
public:
    explicit CentreLayer(std::size_t frames) : _mono(frames, 0.0f) {}
    // Adds with wrap-around, as AddWrapped does for stereo.
    void Add(const Buffer& note, int offset, float gain) {
        const std::size_t frames = _mono.size();
        std::size_t j = static_cast<std::size_t>(offset) % frames;
        std::size_t i = 0;
        while (i < note.size()) {
            const std::size_t run = std::min(note.size() - i, frames - j);
            for (std::size_t k = 0; k < run; ++k) _mono[j + k] += note[i + k] * gain;
            i += run;
            j = 0;
        }
    }
    void MixInto(Buffer& stereoLoop) const {
        for (std::size_t i = 0; i < _mono.size(); ++i) {
            stereoLoop[2 * i] += _mono[i];
            stereoLoop[2 * i + 1] += _mono[i];
        }
    }

private:
    Buffer _mono;
};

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
    // The middle layers (bass and drums) are made on a thread of their own while the pad, hats and arpeggio
    // are laid here.
    auto centreFuture = std::async(std::launch::async, [&] {
        NoteCache bassNotes;
        CentreLayer centre(static_cast<std::size_t>(Bars * bar));
        const float bassSteps[8] = {0, 0, 12, 0, 0, 12, 0, 7};
        for (int b = 0; b < Bars; ++b) {
            const Chord& chord = chords[(b / 2) % 8];
            const int at = b * bar;
            for (int s = 0; s < 8; ++s) {
                const float note = chord.root + bassSteps[s];
                centre.Add(bassNotes.Get(1, note, [&] { return Pluck(bassWave, note, 0.12f, 1.0f); }),
                           at + s * beat / 2, 0.2f);
            }
            for (int k = 0; k < 4; ++k) {
                if (k % 2 == 0 || (b % 4 == 3 && k == 3)) centre.Add(kick, at + k * beat, 0.5f);
                if (k % 2 == 1) centre.Add(snare, at + k * beat, 0.16f);
            }
            if (b % 4 == 3) centre.Add(kick, at + 3 * beat + beat / 2, 0.35f);
        }
        return centre;
    });
    NoteCache cache;
    ChordCache pads;
    for (int b = 0; b < Bars; ++b) {
        const Chord& chord = chords[(b / 2) % 8];
        const int at = b * bar;
        if (b % 2 == 0) {  // one pad chord over each two bars
            AddWrappedStereo(loop, pads.Get(b / 2 % 8, chord.pad, 0.4f, [&](float note) -> const Buffer& {
                return cache.Get(0, note, [&] { return Note(padWave, note, 3.7f, 0.25f, 0.3f, 1.0f, 9); });
            }), at, 0.07f);
        }
        for (int e = 0; e < 8; ++e) Place(loop, hat, at + e * beat / 2, e % 2 ? 0.05f : 0.08f, 0.35f);
        if (b >= 8) {  // second half: a sixteenth-note arpeggio over the chord
            for (int s = 0; s < 16; ++s) {
                const float note = chord.pad[s % 3] + 12 + (s % 8 >= 6 ? 12 : 0);
                Place(loop, cache.Get(2, note, [&] { return Pluck(arpWave, note, 0.08f, 1.0f); }), at + s * beat / 4,
                      0.06f, s % 2 ? 0.5f : -0.5f);
            }
        }
    }
    const CentreLayer centre = centreFuture.get();
    centre.MixInto(loop);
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
    NoteCache cache;
    ChordCache pads;
    CentreLayer centre(static_cast<std::size_t>(Bars * bar));
    for (int b = 0; b < Bars; ++b) {
        const Chord& chord = chords[b % 4];
        const int at = b * bar;
        AddWrappedStereo(loop, pads.Get(b % 4, chord.pad, 0.5f, [&](float note) -> const Buffer& {
            return cache.Get(0, note, [&] { return Note(padWave, note, 2.3f, 0.6f, 0.5f, 1.0f, 7); });
        }), at, 0.07f);
        for (int h = 0; h < 2; ++h) {
            const float note = chord.root + (h ? 7 : 0);
            centre.Add(cache.Get(1, note, [&] { return Note(bassWave, note, 1.0f, 0.02f, 0.2f, 1.0f); }),
                       at + h * 2 * beat, 0.14f);
        }
        // Bells: an up-and-down figure, sparser in the first half.
        const int steps = b < 8 ? 4 : 8;
        for (int s = 0; s < steps; ++s) {
            const int index = (s < 4 ? s : 7 - s) % 3;
            const float note = chord.pad[index] + 12;
            Place(loop, cache.Get(2, note, [&] { return Pluck(bellWave, note, 0.35f, 1.0f); }), at + s * (bar / steps),
                  0.14f, s % 2 ? 0.45f : -0.45f);
        }
    }
    centre.MixInto(loop);
    NormalizePeak(loop, 0.8f);
    return loop;
}

}  // namespace Quellfort::Content::Music
