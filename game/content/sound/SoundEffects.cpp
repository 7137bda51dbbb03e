/*
 * Synthesises each sound effect by adding short layers of filtered noise and gliding sines, or by
 * computing it frame by frame, in a buffer of fixed length. The Add helpers sum into the buffer
 * from a start frame, so layers may overlap, and they stop at its end. Most effects then go
 * through Finish, which fades the tail and sets the peak, so the gains inside one effect matter
 * only relative to each other. Layers of an effect draw from one shared Noise generator, so
 * reordering or lengthening a noise layer changes the noise of those after it.
 */
#include "game/content/sound/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quellfort::Content::Effects {

using namespace Synth;

namespace {

const Wavetable& SineTable() { return Wavetable::Get(Wavetable::Shape::Sine, 1); }

// A running oscillator phase in cycles.
struct Phase {
    // Accumulating the phase, instead of computing hz times t, lets the pitch change from frame to
    // frame without a jump in the wave. Advance returns the phase from before the step, so an
    // oscillator starts at 0, and the wrap to one cycle keeps float precision on long sounds.
    float cycles = 0;
    float Advance(float hz) {
        const float now = cycles;
        cycles += hz / SampleRate;
        cycles -= std::floor(cycles);
        return now;
    }
};

// Noise through a filter whose cutoff (or centre) glides from hz0 to hz1 over sweepTime, under an
// attack-decay envelope: the body of shots, bursts and blasts.
void AddFilteredNoise(Buffer& out, int start, Noise& noise, Biquad::Kind kind, float hz0, float hz1,
                      float sweepTime, float q, float attack, float decay, float gain) {
    // The layer ends when its envelope is done or the buffer runs out, whichever is first. A start
    // beyond the end adds nothing, but a negative one would write before the buffer.
    Biquad filter(kind, hz0, q);
    Glide cutoff(hz0, hz1, sweepTime);
    AttackDecayEnvelope env(attack, decay);
    const int n = static_cast<int>(out.size());
    for (int i = start; i < n && !env.Done(); ++i) {
        // The glide advances on every frame even though the filter is retuned on every 16th only;
        // otherwise the sweep would run 16 times too slowly. With equal hz0 and hz1 the filter
        // keeps its first setting and sweepTime has no effect, which is why callers pass 1.
        const float hz = cutoff.Next();
        if ((i - start) % 16 == 0 && hz0 != hz1) filter.Set(hz, q);
        out[i] += filter.Process(noise.White()) * env.Next() * gain;
    }
}

// A sine whose pitch falls from hz0 to hz1: the thump of a gun or the boom of a blast.
void AddThump(Buffer& out, int start, float hz0, float hz1, float sweepTime, float attack, float decay,
              float gain) {
    Phase phase;
    const Wavetable& sine = SineTable();
    Glide pitch(hz0, hz1, sweepTime);
    AttackDecayEnvelope env(attack, decay);
    const int n = static_cast<int>(out.size());
    for (int i = start; i < n && !env.Done(); ++i) out[i] += sine.At(phase.Advance(pitch.Next())) * env.Next() * gain;
}

// A decaying sine partial: rings of metal, bells, clicks.
void AddPartial(Buffer& out, int start, float hz, float attack, float decay, float gain) {
    // Equal end points make the glide stand still, so the sweep time of 1 s is only a filler.
    AddThump(out, start, hz, hz, 1.0f, attack, decay, gain);
}

// Fading comes before normalising so that the final peak is right even if the fade lowered the
// loudest sample. There is no fade-in because the effects that end here bring their own attack;
// the 6 ms fade-out stops a layer cut off by the buffer's end from clicking.
Buffer Finish(Buffer buffer, float peak) {
    FadeEdges(buffer, 0.0f, 0.006f);
    NormalizePeak(buffer, peak);
    return buffer;
}

// One rifle round of a distant soldier: a thin crack and a short body.
void AddRifleRound(Buffer& out, int start, Noise& noise, float gain) {
    AddFilteredNoise(out, start, noise, Biquad::Kind::BandPass, 2400, 2400, 1, 0.9f, 0.002f, 0.010f, 1.2f * gain);
    AddFilteredNoise(out, start, noise, Biquad::Kind::BandPass, 1300, 700, 0.05f, 1.2f, 0.002f, 0.035f,
                     1.4f * gain);
    AddThump(out, start, 140, 70, 0.05f, 0.002f, 0.03f, 0.35f * gain);
}

// One heavy aircraft-gun round: more body, less crack.
void AddHeavyRound(Buffer& out, int start, Noise& noise, float gain) {
    AddFilteredNoise(out, start, noise, Biquad::Kind::LowPass, 3000, 900, 0.06f, 0.8f, 0.002f, 0.03f, 1.8f * gain);
    AddThump(out, start, 100, 45, 0.06f, 0.002f, 0.045f, 0.6f * gain);
    AddFilteredNoise(out, start, noise, Biquad::Kind::BandPass, 2200, 2200, 1, 2.0f, 0.002f, 0.008f, 0.5f * gain);
}

// A sharp mechanical clack: a noise click with two metallic partials.
void AddClack(Buffer& out, int start, Noise& noise, float centreHz, float ring1, float ring2, float gain) {
    AddFilteredNoise(out, start, noise, Biquad::Kind::BandPass, centreHz, centreHz, 1, 2.0f, 0.002f, 0.012f,
                     1.6f * gain);
    // The higher ring dies sooner, 20 ms against 35 ms, and is quieter, as in struck metal.
    AddPartial(out, start, ring1, 0.002f, 0.035f, 0.25f * gain);
    AddPartial(out, start, ring2, 0.002f, 0.02f, 0.15f * gain);
}

// A soft brass-like note: a few harmonics, a gentle attack and a release.
void AddBrassNote(Buffer& out, int start, float midi, float holdSeconds, float release, float gain) {
    const Wavetable& wave = Wavetable::Get(Wavetable::Shape::SoftSaw, 6);
    const Wavetable& sine = SineTable();
    Phase phase;
    const float hz = NoteHz(midi);
    const int n = static_cast<int>(out.size());
    for (int i = start; i < n; ++i) {
        const float t = Seconds(i - start);
        const float env = AttackHoldRelease(t, 0.02f, holdSeconds, release);
        // The test on t is needed because the envelope is also near zero at the start of the
        // attack; without it the note would end on its first frame.
        if (env < 1e-4f && t > holdSeconds) break;
        // The vibrato reaches its full depth of 0.4 per cent only after 0.3 s, so short notes stay
        // almost steady: at 0.12 s it has 40 per cent of that depth.
        const float vibrato = 1.0f + 0.004f * sine.At(5.5f * t) * std::min(t / 0.3f, 1.0f);
        out[i] += wave.At(phase.Advance(hz * vibrato)) * env * gain;
    }
}

// A bell: a sine with an inharmonic upper partial.
void AddBell(Buffer& out, int start, float midi, float decay, float gain) {
    const float hz = NoteHz(midi);
    AddPartial(out, start, hz, 0.002f, decay, gain);
    // The upper partial fades in 0.4 of the time, so a bell with a decay of 0.3 s loses it at 0.12
    // s and ends as a plain sine.
    AddPartial(out, start, hz * 2.76f, 0.002f, decay * 0.4f, 0.3f * gain);
}

}  // namespace

Buffer MachineGunShot(std::uint32_t seed) {
    Buffer out(Frames(0.18), 0.0f);
    Noise noise(seed);
    // A long burst of identical rounds tires the ear: each variant sits a few per cent higher or lower.
    const float tune = 0.94f + 0.12f * noise.Uniform01();
    AddFilteredNoise(out, 0, noise, Biquad::Kind::BandPass, 2600 * tune, 2600 * tune, 1, 0.8f, 0.002f, 0.018f, 3.0f);
    // Only the start of this sweep and of the thump's is tuned; the variants share the end points
    // of 500 and 55 Hz. The crack above is tuned throughout, from 2444 to 2756 Hz over the range
    // of tune.
    AddFilteredNoise(out, 0, noise, Biquad::Kind::LowPass, 1800 * tune, 500, 0.08f, 0.8f, 0.002f, 0.05f, 1.6f);
    AddThump(out, 0, 160 * tune, 55, 0.06f, 0.002f, 0.035f, 0.45f);
    return Finish(std::move(out), 0.9f);
}

Buffer CannonShot() {
    Buffer out(Frames(1.2), 0.0f);
    Noise noise(23);
    AddThump(out, 0, 110, 34, 0.3f, 0.003f, 0.26f, 1.0f);
    AddFilteredNoise(out, 0, noise, Biquad::Kind::LowPass, 2200, 250, 0.5f, 0.9f, 0.002f, 0.3f, 1.2f);
    AddFilteredNoise(out, 0, noise, Biquad::Kind::BandPass, 1800, 1800, 1, 1.0f, 0.002f, 0.025f, 0.8f);
    // The low rumble rises over 20 ms, behind the 2 ms attack of the crack, and has the longest
    // decay, so it carries the tail.
    AddFilteredNoise(out, 0, noise, Biquad::Kind::LowPass, 180, 120, 0.8f, 0.7f, 0.02f, 0.45f, 0.9f);
    return Finish(std::move(out), 0.9f);
}

Buffer SoldierRifleBurst() {
    Buffer out(Frames(0.6), 0.0f);
    Noise noise(37);
    for (int round = 0; round < 5; ++round) {
        // The jitter is drawn in a statement of its own because C++ does not fix the order in
        // which arguments are evaluated, and two draws in one call could swap. The first round's
        // 10 ms lead leaves room for the 8 ms jitter scale, so that its start does not fall below
        // zero.
        const float jitter = noise.White() * 0.008f;
        AddRifleRound(out, Frames(0.01 + round * 0.105 + jitter), noise, 0.85f + 0.15f * noise.Uniform01());
    }
    // Heard from afar: the air takes the top off.
    Biquad distance(Biquad::Kind::LowPass, 4500, 0.7f);
    for (float& v : out) v = distance.Process(v);
    return Finish(std::move(out), 0.9f);
}

Buffer AircraftGunVolley() {
    Buffer out(Frames(0.35), 0.0f);
    Noise noise(41);
    // Rounds start at 5, 80, 155 and 230 ms, which leaves the last one 120 ms to die away.
    for (int round = 0; round < 4; ++round)
        AddHeavyRound(out, Frames(0.005 + round * 0.075), noise, 0.9f + 0.1f * noise.Uniform01());
    return Finish(std::move(out), 0.9f);
}

Buffer BulletHitMetal(std::uint32_t seed) {
    Buffer out(Frames(0.25), 0.0f);
    Noise noise(seed);
    const float tune = 0.9f + 0.2f * noise.Uniform01();
    AddFilteredNoise(out, 0, noise, Biquad::Kind::BandPass, 4200, 4200, 1, 1.5f, 0.002f, 0.005f, 1.5f);
    const float partials[][3] = {{1870, 0.07f, 0.5f}, {2990, 0.05f, 0.35f}, {4410, 0.035f, 0.25f},
                                 {6230, 0.025f, 0.15f}};
    // One factor tunes all the partials, so their ratios hold and the variants sound like the same
    // metal at another pitch. The noise tick stays untuned.
    for (const auto& p : partials) AddPartial(out, 0, p[0] * tune, 0.002f, p[1], p[2]);
    return Finish(std::move(out), 0.9f);
}

Buffer HitConfirm() {
    Buffer out(Frames(0.12), 0.0f);
    Noise noise(53);
    AddPartial(out, 0, 1400, 0.002f, 0.03f, 0.8f);
    AddPartial(out, 0, 2100, 0.002f, 0.02f, 0.4f);
    AddFilteredNoise(out, 0, noise, Biquad::Kind::HighPass, 3000, 3000, 1, 0.7f, 0.002f, 0.004f, 0.4f);
    return Finish(std::move(out), 0.9f);
}

Buffer Explosion(std::uint32_t seed) {
    Buffer out(Frames(2.0), 0.0f);
    Noise noise(seed);
    const float size = 0.85f + 0.3f * noise.Uniform01();  // variants differ in size and so in pitch and length
    // Size divides the starting frequencies and multiplies the decays. At 1.15 the thump starts
    // near 63 Hz and decays over 0.52 s; at 0.85 it starts near 85 Hz and decays over 0.38 s.
    AddThump(out, 0, 72 / size, 27 / size, 0.6f, 0.005f, 0.45f * size, 1.0f);
    AddFilteredNoise(out, 0, noise, Biquad::Kind::LowPass, 3200 / size, 140, 1.5f * size, 0.8f, 0.004f,
                     0.4f * size, 1.4f);
    AddFilteredNoise(out, 0, noise, Biquad::Kind::LowPass, 130, 90, 1.5f, 0.7f, 0.03f, 0.8f * size, 1.0f);
    // Crackle: sparse debris clicks, thinning out.
    Biquad crackle(Biquad::Kind::BandPass, 1600, 1.5f);
    for (int i = Frames(0.05); i < Frames(1.3); ++i) {
        const float t = Seconds(i);
        // The chance is per frame: about 0.0036 at 0.05 s, falling to 0.0003 at 1.3 s.
        const float chance = 0.004f * std::exp(-t / 0.5f);
        // Most frames feed a zero, and they must still pass through the filter, since its ringing
        // after an impulse is what makes the click audible.
        const float impulse = noise.Uniform01() < chance ? noise.White() * 3.0f : 0.0f;
        out[i] += crackle.Process(impulse) * 0.5f;
    }
    // The long tail gets a 50 ms fade in place of the 6 ms that Finish would give.
    FadeEdges(out, 0.0f, 0.05f);
    NormalizePeak(out, 0.9f);
    return out;
}

Buffer SoldierDie() {
    Buffer out(Frames(0.8), 0.0f);
    Noise noise(61);
    const Wavetable& source = Wavetable::Get(Wavetable::Shape::SoftSaw, 24);
    // The three band-pass filters run side by side on the same buzzing source, and their weighted
    // sum gives it the colour of a vowel.
    Biquad f1(Biquad::Kind::BandPass, 650, 5), f2(Biquad::Kind::BandPass, 1050, 6), f3(Biquad::Kind::BandPass, 2500, 8);
    Biquad breathFilter(Biquad::Kind::BandPass, 1300, 1.0f);
    Phase phase;
    Glide pitch(165, 92, 0.6f);
    const int n = static_cast<int>(out.size());
    for (int i = 0; i < n; ++i) {
        const float t = Seconds(i);
        // A fresh deviation on each frame roughens the voice on top of its slow fall in pitch.
        const float hz = pitch.Next() * (1.0f + 0.01f * noise.White());
        const float voiced = source.At(phase.Advance(hz));
        const float env = AttackHoldRelease(t, 0.03f, 0.35f, 0.12f);
        const float vowel = f1.Process(voiced) * 1.0f + f2.Process(voiced) * 0.6f + f3.Process(voiced) * 0.25f;
        const float breath = breathFilter.Process(noise.White()) * 0.25f;
        out[i] = (vowel + breath) * env;
    }
    return Finish(std::move(out), 0.9f);
}

Buffer Reloading() {
    Buffer out(Frames(1.0), 0.0f);
    Noise noise(71);
    AddClack(out, Frames(0.04), noise, 1800, 950, 1600, 1.0f);
    // The slide: a swelling scrape whose colour rises.
    Biquad slide(Biquad::Kind::BandPass, 800, 1.5f);
    for (int i = Frames(0.25); i < Frames(0.58); ++i) {
        // u runs from 0 to 1 between 0.25 and 0.58 s. The sine of Pi * u is zero at both ends and
        // full at 0.415 s, so the scrape starts and stops without a click.
        const float u = (Seconds(i) - 0.25f) / 0.33f;
        if (i % 16 == 0) slide.Set(ExpSweep(800, 2600, u, 1.0f), 1.5f);
        out[i] += slide.Process(noise.White()) * std::sin(Pi * u) * 0.35f;
    }
    AddClack(out, Frames(0.62), noise, 2600, 1300, 2100, 1.2f);
    AddThump(out, Frames(0.62), 220, 140, 0.03f, 0.002f, 0.02f, 0.3f);
    return Finish(std::move(out), 0.9f);
}

Buffer Win() {
    Buffer out(Frames(3.0), 0.0f);
    const float notes[] = {72, 76, 79};  // C5 E5 G5, then C6 held over a C major chord
    // Notes start 0.15 s apart and hold for 0.12 s, so the release of each runs on under the next.
    for (int k = 0; k < 3; ++k) AddBrassNote(out, Frames(0.15 * k), notes[k], 0.12f, 0.08f, 0.5f);
    AddBrassNote(out, Frames(0.45), 84, 1.5f, 0.4f, 0.55f);
    for (float chord : {60.0f, 64.0f, 67.0f}) AddBrassNote(out, Frames(0.45), chord, 1.6f, 0.45f, 0.25f);
    return Finish(std::move(out), 0.85f);
}

Buffer StartGame() {
    Buffer out(Frames(1.5), 0.0f);
    const Wavetable& wave = Wavetable::Get(Wavetable::Shape::SoftSaw, 8);
    // All three voices rise an octave in the same 0.9 s, so the chord keeps its intervals on the
    // way up. Each needs its own phase, as their frequencies differ.
    for (float note : {57.0f, 60.0f, 64.0f}) {
        Phase phase;
        Glide pitch(NoteHz(note), NoteHz(note + 12), 0.9f);
        for (int i = 0; i < static_cast<int>(out.size()); ++i)
            out[i] += wave.At(phase.Advance(pitch.Next())) * AttackHoldRelease(Seconds(i), 0.05f, 0.9f, 0.2f) * 0.3f;
    }
    return Finish(std::move(out), 0.8f);
}

Buffer RotorLoop() {
    // 1.6 s = 32 blade passes at 20 Hz; the whine partials are whole cycles too, only the noise needs the
    // crossfade.
    const int loopFrames = Frames(1.6);
    // These extra frames are rendered past the loop's end to give the crossfade the material that
    // would have followed.
    const int fadeFrames = Frames(0.012);
    // The division must be exact: a remainder would let the pulses drift against the 20 Hz sine
    // and leave the loop without a whole number of blade passes.
    const int bladePeriod = SampleRate / 20;
    Buffer rendered(static_cast<std::size_t>(loopFrames + fadeFrames), 0.0f);
    Noise noise(83);
    Biquad chop(Biquad::Kind::LowPass, 420, 0.9f), air(Biquad::Kind::BandPass, 900, 0.8f);
    const Wavetable& sine = SineTable();
    // Each blade pass: a sharp swell and a slower fall (a raised cosine squeezed towards its start).
    std::vector<float> pulses(static_cast<std::size_t>(bladePeriod));
    for (int i = 0; i < bladePeriod; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(bladePeriod);
        // The inner power moves the crest from the middle of the period to about 0.31 of it, where
        // u to the 0.6 is one half. The cube narrows the swell, turning a height of 0.5 into
        // 0.125.
        pulses[i] = std::pow(0.5f - 0.5f * std::cos(2 * Pi * std::pow(u, 0.6f)), 3.0f);
    }
    for (int i = 0; i < static_cast<int>(rendered.size()); ++i) {
        const float pulse = pulses[i % bladePeriod];
        const float t = Seconds(i);
        float v = chop.Process(noise.White()) * (0.15f + 1.6f * pulse);
        v += air.Process(noise.White()) * 0.12f;
        v += sine.At(20.0f * t) * 0.25f * pulse + sine.At(40.0f * t) * 0.2f;
        v += sine.At(1250.0f * t) * 0.015f + sine.At(1875.0f * t) * 0.008f;
        rendered[i] = v;
    }
    Buffer loop = CrossfadeLoop(rendered, loopFrames, fadeFrames);
    // Finish is not used here: its fade-out would leave an audible dip at the seam on each repeat.
    NormalizePeak(loop, 0.8f);
    return loop;
}

Buffer PlanePass() {
    Buffer out(Frames(6.0), 0.0f);
    Noise noise(97);
    const Wavetable& drone = Wavetable::Get(Wavetable::Shape::SoftSaw, 12);
    Biquad roar(Biquad::Kind::BandPass, 1800, 0.7f), rumble(Biquad::Kind::LowPass, 200, 0.7f);
    Phase phase, phase2;
    const int n = static_cast<int>(out.size());
    float pitch = 1;
    for (int i = 0; i < n; ++i) {
        const float t = Seconds(i);
        // Closest at 3.2 s: the pitch falls through the pass (Doppler) and the level peaks.
        if (i % 16 == 0) {
            // The factor slides from about 1.18 at the start through 1 at 3.2 s to about 0.82 at
            // the end. Squaring it for the roar makes the noise fall further than the drones, from
            // about 1810 to 874 Hz.
            pitch = 1.0f - 0.18f * std::tanh((t - 3.2f) / 0.7f);
            roar.Set(1300.0f * pitch * pitch, 0.7f);
        }
        // The added 0.6 keeps the distance above zero and brings the level to exactly 1 at the
        // closest point; one second to either side it is 0.6 / 1.6, or 0.375. The second factor
        // below brings the plane in over the first half second.
        const float distance = std::abs(t - 3.2f) + 0.6f;
        const float level = std::min(1.0f, 0.6f / distance) * std::min(1.0f, t / 0.5f);
        float v = roar.Process(noise.White()) * 1.0f + rumble.Process(noise.White()) * 0.8f;
        // Each drone has its own phase. At 272 Hz the upper one sits just off a pure fifth above
        // 180, so their common harmonics beat slowly.
        v += drone.At(phase.Advance(180.0f * pitch)) * 0.18f + drone.At(phase2.Advance(272.0f * pitch)) * 0.1f;
        out[i] = v * level;
    }
    FadeEdges(out, 0.01f, 0.3f);
    NormalizePeak(out, 0.85f);
    return out;
}

Buffer ButtonClick() {
    Buffer out(Frames(0.1), 0.0f);
    Noise noise(101);
    AddPartial(out, 0, 1900, 0.002f, 0.012f, 0.8f);
    // The noise decays in 4 ms, a third of the tone's 12 ms, and so marks only the onset.
    AddFilteredNoise(out, 0, noise, Biquad::Kind::BandPass, 3200, 3200, 1, 1.2f, 0.002f, 0.004f, 0.9f);
    return Finish(std::move(out), 0.8f);
}

Buffer Strengthen() {
    Buffer out(Frames(1.2), 0.0f);
    Noise noise(107);
    const float notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    // Each bell starts 80 ms after the last and rings longer, with decays from 0.3 to 0.54 s, so
    // the top note lasts longest.
    for (int k = 0; k < 4; ++k) AddBell(out, Frames(0.08 * k), notes[k], 0.3f + 0.08f * k, 0.5f);
    // The airy shimmer begins at 0.24 s, together with the fourth bell, and swells over 50 ms so
    // as not to mask its strike.
    AddFilteredNoise(out, Frames(0.24), noise, Biquad::Kind::HighPass, 6000, 6000, 1, 0.7f, 0.05f, 0.25f, 0.12f);
    return Finish(std::move(out), 0.8f);
}

}  // namespace Quellfort::Content::Effects
