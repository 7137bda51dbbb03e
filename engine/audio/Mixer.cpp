/*
 * Turns play, stop and level calls into voice state and sums the voices into stereo blocks.
 * One-shots, fading tails and channels are separate pools that Render mixes one after another
 * before the limiter, with clip data shared by pointer between the registry and the voices. Level
 * changes only move a target, which MixVoice approaches frame by frame. Locking is done in the
 * public methods and the private helpers expect the mutex to be held; it is not recursive, so code
 * holding it must not call a locking method.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A gain this small is silence: a fading voice below it is freed.
constexpr float SilentGain = 1e-4f;

// Constant-power pan whose middle leaves both sides at 1; fully to one side the other keeps a little sound
// (a shot far right is still heard in the left ear).
void PanGains(float pan, float& left, float& right) {
    // The factor 0.8 keeps both roots above zero: pan 1 gives w = 0.8, so left is sqrt(0.2), about
    // 0.45, and right sqrt(1.8), about 1.34. The squares of the two add up to 2 at every pan.
    const float w = std::clamp(pan, -1.0f, 1.0f) * 0.8f;
    left = std::sqrt(1.0f - w);
    right = std::sqrt(1.0f + w);
}

int GroupIndex(AudioGroup group) { return group == AudioGroup::Music ? 1 : 0; }

}  // namespace

Mixer::Mixer() : Mixer(Options{}) {}

Mixer::Mixer(const Options& options) : _options(options) {
    if (_options.sampleRate <= 0) throw std::invalid_argument("Mixer: the sample rate must be positive");
    // FreeOneShotVoice dereferences the voice it picks as victim, so the pool must hold at least
    // one.
    _options.oneShotVoices = std::max(1, _options.oneShotVoices);
    _oneShots.resize(static_cast<std::size_t>(_options.oneShotVoices));
    _fading.resize(static_cast<std::size_t>(_options.oneShotVoices));
    const float rate = static_cast<float>(_options.sampleRate);
    // Exponential smoothing: at 48000 Hz and 0.005 s the time constant is 240 frames, so each
    // frame covers about 0.4% of the remaining gap and after 240 frames some 37% of it is left.
    // The lower bound on the seconds prevents a division by zero.
    _rampStep = 1.0f - std::exp(-1.0f / (std::max(_options.rampSeconds, 1e-4f) * rate));
    _release = 1.0f - std::exp(-1.0f / (std::max(_options.limiterReleaseSeconds, 1e-3f) * rate));
}

void Mixer::RegisterClip(const std::string& name, PcmClip clip) {
    std::vector<PcmClip> variants;
    variants.push_back(std::move(clip));
    RegisterClip(name, std::move(variants));
}

void Mixer::RegisterClip(const std::string& name, std::vector<PcmClip> variants) {
    if (variants.empty()) throw std::invalid_argument("Mixer: clip " + name + " has no sound data");
    // The whole entry is checked and built before the lock is taken, so a bad variant throws with
    // the earlier registration intact and rendering is not held up. Voices still playing a
    // replaced clip keep its data alive through their own pointer.
    ClipEntry entry;
    for (PcmClip& clip : variants) {
        if (clip.channels != 1 && clip.channels != 2)
            throw std::invalid_argument("Mixer: clip " + name + " must be mono or stereo");
        if (clip.frames() == 0) throw std::invalid_argument("Mixer: clip " + name + " is empty");
        if (clip.sampleRate != _options.sampleRate)
            throw std::invalid_argument("Mixer: clip " + name + " is at " + std::to_string(clip.sampleRate) +
                                        " Hz, the mixer at " + std::to_string(_options.sampleRate) + " Hz");
        entry.variants.push_back(std::make_shared<const PcmClip>(std::move(clip)));
    }
    std::lock_guard lock(_mutex);
    _clips[name] = std::move(entry);
}

bool Mixer::HasClip(std::string_view name) const {
    std::lock_guard lock(_mutex);
    return _clips.find(std::string(name)) != _clips.end();
}

// Hands out the variants in rotation: three of them play as 0, 1, 2, 0. Each successful lookup
// uses up a turn, which is why PlayChannel checks its channel first.
std::shared_ptr<const PcmClip> Mixer::NextVariant(std::string_view name) {
    auto it = _clips.find(std::string(name));
    if (it == _clips.end()) return nullptr;
    ClipEntry& entry = it->second;
    std::shared_ptr<const PcmClip> clip = entry.variants[entry.next % entry.variants.size()];
    entry.next = (entry.next + 1) % entry.variants.size();
    return clip;
}

float Mixer::TargetGain(const Voice& voice) const {
    if (voice.stopping || voice.mute || _masterMute || !voice.clip) return 0;
    return voice.volume * _groups[GroupIndex(voice.clip->group)] * _master;
}

// The copy carries on from the same position and gain, so the sound continues unbroken while it
// fades. If no fading slot is free, it ends at once. An active voice is reset completely,
// including mute and volume, so callers that need those must save them first.
void Mixer::FadeOut(Voice& voice) {
    if (!voice.active) return;
    auto slot = std::find_if(_fading.begin(), _fading.end(), [](const Voice& v) { return !v.active; });
    if (slot != _fading.end()) {
        *slot = voice;
        slot->stopping = true;
        slot->loop = false;
    }
    voice = Voice{};
}

Mixer::Voice& Mixer::FreeOneShotVoice() {
    auto free = std::find_if(_oneShots.begin(), _oneShots.end(), [](const Voice& v) { return !v.active; });
    if (free != _oneShots.end()) return *free;
    // Every voice is busy: the quietest gives way, the oldest of equally quiet ones.
    auto victim = std::min_element(_oneShots.begin(), _oneShots.end(), [](const Voice& a, const Voice& b) {
        const float ga = a.volume, gb = b.volume;
        if (std::abs(ga - gb) > 1e-3f) return ga < gb;
        return a.order < b.order;
    });
    ++_stats.oneShotsDropped;
    FadeOut(*victim);
    return *victim;
}

bool Mixer::PlayOneShot(std::string_view name, float volume, float pan) {
    std::lock_guard lock(_mutex);
    // Looked up before a voice is claimed, so an unknown name does not push out a sounding
    // one-shot.
    std::shared_ptr<const PcmClip> clip = NextVariant(name);
    if (!clip) return false;
    Voice& voice = FreeOneShotVoice();
    voice = Voice{};
    voice.clip = std::move(clip);
    voice.active = true;
    voice.volume = Clamp01(volume);
    PanGains(pan, voice.panLeft, voice.panRight);
    voice.order = ++_order;
    // Starting at the target lets the attack of the sound come through without a ramp. TargetGain
    // reads the clip and the volume, so both must be set by now.
    voice.gain = TargetGain(voice);
    ++_stats.oneShotsStarted;
    return true;
}

int Mixer::OpenChannel() {
    std::lock_guard lock(_mutex);
    const int channel = _nextChannel++;
    _channels[channel] = Voice{};
    return channel;
}

void Mixer::CloseChannel(int channel) {
    std::lock_guard lock(_mutex);
    auto it = _channels.find(channel);
    if (it == _channels.end()) return;
    // The tail moves to the fading pool and so outlives the erased channel.
    FadeOut(it->second);
    _channels.erase(it);
}

bool Mixer::PlayChannel(int channel, std::string_view name, float volume, bool loop) {
    std::lock_guard lock(_mutex);
    auto it = _channels.find(channel);
    if (it == _channels.end()) return false;
    std::shared_ptr<const PcmClip> clip = NextVariant(name);
    if (!clip) return false;
    Voice& voice = it->second;
    // Mute belongs to the channel rather than to the clip, and FadeOut would clear it on a playing
    // voice.
    const bool mute = voice.mute;
    FadeOut(voice);
    voice.clip = std::move(clip);
    voice.active = true;
    voice.loop = loop;
    voice.mute = mute;
    voice.volume = Clamp01(volume);
    voice.order = ++_order;
    voice.gain = TargetGain(voice);
    return true;
}

void Mixer::StopChannel(int channel) {
    std::lock_guard lock(_mutex);
    auto it = _channels.find(channel);
    if (it == _channels.end()) return;
    const Voice kept = it->second;
    FadeOut(it->second);
    it->second.mute = kept.mute;
    it->second.volume = kept.volume;
}

void Mixer::SetChannelVolume(int channel, float volume) {
    std::lock_guard lock(_mutex);
    if (auto it = _channels.find(channel); it != _channels.end()) it->second.volume = Clamp01(volume);
}

void Mixer::SetChannelMute(int channel, bool mute) {
    std::lock_guard lock(_mutex);
    if (auto it = _channels.find(channel); it != _channels.end()) it->second.mute = mute;
}

bool Mixer::ChannelPlaying(int channel) const {
    std::lock_guard lock(_mutex);
    auto it = _channels.find(channel);
    return it != _channels.end() && it->second.active;
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(_mutex);
    _master = Clamp01(volume);
}

void Mixer::SetMasterMute(bool mute) {
    std::lock_guard lock(_mutex);
    _masterMute = mute;
}

void Mixer::SetGroupVolume(AudioGroup group, float volume) {
    std::lock_guard lock(_mutex);
    _groups[GroupIndex(group)] = Clamp01(volume);
}

void Mixer::SetLevels(const AudioLevels& levels) {
    // One lock for all four values, so a block is never mixed with only some of them changed.
    std::lock_guard lock(_mutex);
    _master = Clamp01(levels.master);
    _masterMute = levels.mute;
    _groups[GroupIndex(AudioGroup::Effects)] = Clamp01(levels.effects);
    _groups[GroupIndex(AudioGroup::Music)] = Clamp01(levels.music);
}

// Adds the voice to the bus, advancing its position and gain across the block. The target is
// computed once, because levels cannot change while Render holds the mutex.
void Mixer::MixVoice(Voice& voice, float* bus, int frames) {
    if (!voice.active) return;
    const PcmClip& clip = *voice.clip;
    const std::size_t length = clip.frames();
    const float target = TargetGain(voice);
    const bool stereo = clip.channels == 2;
    const float* data = clip.samples.data();
    float gain = voice.gain;
    for (int i = 0; i < frames; ++i) {
        // Tested before a frame is read, so a clip that ends exactly with the block stays active
        // until the next one, and a short loop can wrap several times within a block.
        if (voice.position >= length) {
            if (!voice.loop) {
                voice.active = false;
                break;
            }
            voice.position = 0;
        }
        gain += (target - gain) * _rampStep;
        float left, right;
        if (stereo) {
            left = data[voice.position * 2];
            right = data[voice.position * 2 + 1];
        } else {
            left = right = data[voice.position];
        }
        bus[2 * i] += left * gain * voice.panLeft;
        bus[2 * i + 1] += right * gain * voice.panRight;
        ++voice.position;
    }
    voice.gain = gain;
    if (voice.stopping && gain < SilentGain) voice.active = false;
    if (!voice.active) {
        const bool mute = voice.mute;
        const float volume = voice.volume;
        // The reset drops this voice's hold on the clip, so clip and data must not be used after
        // it.
        voice = Voice{};
        voice.mute = mute;  // a channel keeps its settings for the next play
        voice.volume = volume;
    }
}

// Both sides share one gain, so limiting does not shift the stereo image. The gain drops within a
// single frame but recovers gradually, and it is carried over to the next block.
void Mixer::Limit(float* bus, int frames) {
    const float headroom = _options.headroom;
    const float ceiling = _options.limitLevel;
    float gain = _limiterGain;
    for (int i = 0; i < frames; ++i) {
        float& left = bus[2 * i];
        float& right = bus[2 * i + 1];
        left *= headroom;
        right *= headroom;
        const float peak = std::max(std::abs(left), std::abs(right));
        gain += (1.0f - gain) * _release;
        // Comes after the recovery step so that the ceiling has the last word. Two voices summing
        // to 2.0 become 1.4 after the 0.7 headroom, and the gain falls to 0.89 / 1.4, about 0.64.
        if (peak * gain > ceiling) gain = ceiling / peak;
        left *= gain;
        right *= gain;
        _stats.lowestLimiterGain = std::min(_stats.lowestLimiterGain, gain);
    }
    _limiterGain = gain;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(_mutex);
    // MixVoice adds to the buffer, so it must start from silence.
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& voice : _oneShots) MixVoice(voice, out, frames);
    for (Voice& voice : _fading) MixVoice(voice, out, frames);
    for (auto& [channel, voice] : _channels) MixVoice(voice, out, frames);
    Limit(out, frames);
}

void Mixer::RenderS16(std::int16_t* out, int frames) {
    if (frames <= 0) return;
    // Done without the lock, since Render takes it; only the rendering thread touches this buffer.
    _bus.resize(static_cast<std::size_t>(frames) * 2);
    Render(_bus.data(), frames);
    for (std::size_t i = 0; i < _bus.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(_bus[i], -1.0f, 1.0f) * 32767.0f));
}

Mixer::Stats Mixer::stats() const {
    std::lock_guard lock(_mutex);
    // The other counters run for the mixer's lifetime, while this one is counted now and leaves
    // out fading tails.
    Stats s = _stats;
    s.oneShotsPlaying = static_cast<int>(
        std::count_if(_oneShots.begin(), _oneShots.end(), [](const Voice& v) { return v.active; }));
    return s;
}

}  // namespace Engine
