#pragma once
// The audio backend of headless runs and tests: plays nothing and records every call with the frame number and
// game time it was made at, so a test can check what would have been heard. It also keeps each channel's last
// state (clip, volume, mute, whether it is still playing: a clip played once ends after its duration of real
// time, as a device would play it).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace Engine {

struct AudioRecord {
    enum class Kind { OneShot, Play, Stop, Volume, Mute, MasterVolume, MasterMute, GroupVolume };
    Kind kind = Kind::OneShot;
    std::string clip;      // OneShot, Play
    float volume = 0;      // OneShot, Play, Volume, MasterVolume, GroupVolume
    float pan = 0;         // OneShot
    AudioGroup group = AudioGroup::Effects;  // GroupVolume
    bool loop = false;     // Play
    bool mute = false;     // Mute, MasterMute
    int channel = -1;      // Play, Stop, Volume, Mute
    std::int64_t frame = 0;  // frame number of the call (0 outside a runtime)
    double gameTime = 0;     // game time of the call
};

class RecordingAudioBackend : public IAudioBackend {
public:
    struct ChannelState {
        std::string clip;  // last clip played on it
        float volume = 1;
        bool mute = false;
        bool loop = false;
        bool playing = false;  // started, not stopped, and (played once) not yet run out
    };

    void PlayOneShot(const AudioClip& clip, float volume, float pan) override;
    int OpenChannel() override;
    void CloseChannel(int channel) override;
    void PlayChannel(int channel, const AudioClip& clip, float volume, bool loop) override;
    void StopChannel(int channel) override;
    void SetChannelVolume(int channel, float volume) override;
    void SetChannelMute(int channel, bool mute) override;
    void SetMasterVolume(float volume) override;
    void SetMasterMute(bool mute) override;
    void SetGroupVolume(AudioGroup group, float volume) override;

    // Every call so far, oldest first.
    const std::vector<AudioRecord>& entries() const { return _entries; }
    // The calls of one kind, optionally only those with the given clip name.
    std::vector<AudioRecord> Entries(AudioRecord::Kind kind, std::string_view clip = {}) const;
    int Count(AudioRecord::Kind kind, std::string_view clip = {}) const;
    // Forgets the calls (channel states stay).
    void Clear() { _entries.clear(); }

    // State of an open channel now; none for a channel that is not open.
    std::optional<ChannelState> Channel(int channel) const;
    // Open channels now playing the clip of this name.
    std::vector<int> PlayingChannels(std::string_view clip) const;
    int openChannelCount() const { return static_cast<int>(_channels.size()); }
    float masterVolume() const { return _masterVolume; }
    bool masterMute() const { return _masterMute; }
    float groupVolume(AudioGroup group) const { return _groupVolumes[group == AudioGroup::Music ? 1 : 0]; }

private:
    struct Track {
        ChannelState state;
        float duration = 0;
        double startRealTime = 0;
    };
    AudioRecord& Record(AudioRecord::Kind kind, int channel);
    bool StillPlaying(const Track& track) const;

    std::vector<AudioRecord> _entries;
    std::unordered_map<int, Track> _channels;
    int _nextChannel = 0;
    float _masterVolume = 1;
    bool _masterMute = false;
    float _groupVolumes[2] = {1, 1};
};

}  // namespace Engine
