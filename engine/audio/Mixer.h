#pragma once
// The software mixer behind the sound device: PCM clips registered by name, a pool of voices for one-shots, a
// voice of its own for each channel, per-voice volume and mute, stereo pan of one-shots, the volumes of the two
// clip groups, the master volume and mute, and a limiter on the mixed bus so that no pile-up of sounds ever
// reaches full scale. Render() mixes any number of stereo frames; the device calls it on its audio thread, tests
// call it directly and read the samples, so what they check is exactly what a player hears.
//
// Threading: every method may be called from any thread; one mutex guards the state. Render holds it for one
// block (a block of 1024 frames with two dozen voices mixes in well under a millisecond).
//
// Clicks: volume changes, mute, stop and stolen one-shots ramp over a few milliseconds instead of jumping.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioLevels.h"

namespace Engine {

// Sound data: samples in -1..1 at `sampleRate`, mono or interleaved stereo.
struct PcmClip {
    int sampleRate = 48000;
    int channels = 1;  // 1 or 2
    std::vector<float> samples;
    AudioGroup group = AudioGroup::Effects;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

class Mixer {
public:
    struct Options {
        int sampleRate = 48000;
        int oneShotVoices = 24;    // one-shots sounding at once; a further one replaces the quietest (or oldest)
        float headroom = 0.7f;     // gain of the summed voices before the limiter
        float limitLevel = 0.89f;  // the limiter keeps every output sample at or below this (about -1 dBFS)
        float limiterReleaseSeconds = 0.15f;
        float rampSeconds = 0.005f;  // volume changes, stops and steals glide over this time
    };

    struct Stats {
        int oneShotsPlaying = 0;
        std::int64_t oneShotsStarted = 0;
        std::int64_t oneShotsDropped = 0;  // replaced while still sounding because every voice was busy
        float lowestLimiterGain = 1;       // 1: the limiter never had to act
    };

    Mixer();
    explicit Mixer(const Options& options);

    int sampleRate() const { return _options.sampleRate; }

    // Registers a clip under `name`, replacing an earlier one. Several variants take turns, one per play.
    // Throws std::invalid_argument for no variants, an empty clip, 0 or more than 2 channels, or a sample rate
    // other than the mixer's.
    void RegisterClip(const std::string& name, std::vector<PcmClip> variants);
    void RegisterClip(const std::string& name, PcmClip clip);
    bool HasClip(std::string_view name) const;

    // Starts a one-shot; false when the clip is unknown.
    bool PlayOneShot(std::string_view name, float volume, float pan);

    int OpenChannel();
    void CloseChannel(int channel);
    // Starts the clip from its beginning on the channel (what played there fades out); false when unknown.
    bool PlayChannel(int channel, std::string_view name, float volume, bool loop);
    void StopChannel(int channel);
    void SetChannelVolume(int channel, float volume);
    void SetChannelMute(int channel, bool mute);
    // The channel's clip is sounding (started, not stopped, not run out).
    bool ChannelPlaying(int channel) const;

    void SetMasterVolume(float volume);
    void SetMasterMute(bool mute);
    void SetGroupVolume(AudioGroup group, float volume);
    void SetLevels(const AudioLevels& levels);

    // Mixes `frames` stereo frames into `out` (interleaved left, right; overwritten).
    void Render(float* out, int frames);
    // The same as 16-bit samples (from one thread at a time: the device's; it reuses one float buffer).
    void RenderS16(std::int16_t* out, int frames);

    Stats stats() const;

private:
    struct Voice {
        std::shared_ptr<const PcmClip> clip;
        std::size_t position = 0;  // next frame
        bool active = false;
        bool loop = false;
        bool stopping = false;  // fading out, then free
        bool mute = false;
        float volume = 1;
        float panLeft = 1, panRight = 1;
        float gain = 0;  // smoothed gain now
        std::uint64_t order = 0;  // start order, for dropping the oldest
    };

    std::shared_ptr<const PcmClip> NextVariant(std::string_view name);
    float TargetGain(const Voice& voice) const;
    Voice& FreeOneShotVoice();
    void FadeOut(Voice& voice);  // moves the sound to a fading slot so its voice is free at once
    void MixVoice(Voice& voice, float* bus, int frames);
    void Limit(float* bus, int frames);

    struct ClipEntry {
        std::vector<std::shared_ptr<const PcmClip>> variants;
        std::size_t next = 0;
    };

    Options _options;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, ClipEntry> _clips;
    std::vector<Voice> _oneShots;
    std::vector<Voice> _fading;
    std::unordered_map<int, Voice> _channels;
    int _nextChannel = 1;
    std::uint64_t _order = 0;
    float _master = 1;
    bool _masterMute = false;
    float _groups[2] = {1, 1};
    float _rampStep = 0;  // per-frame fraction of the way to the target gain
    float _release = 0;   // per-frame fraction of the limiter's way back to 1
    float _limiterGain = 1;
    std::vector<float> _bus;
    Stats _stats;
};

}  // namespace Engine
