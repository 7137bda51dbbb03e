/*
 * Appends a record for each play, stop and level call and, beside that log, keeps a small model of
 * the open channels. Both are updated in the same call, but the log is written even for a channel
 * that is not open, while the model then stays unchanged. Whether a clip still plays is not stored
 * as it runs out; it is computed from the clock whenever someone asks.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace Engine {

namespace {

// Unscaled time goes on while game time is slowed or paused. Without a current runtime it is 0.
double NowRealTime() {
    const Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->clock.unscaledTime : 0.0;
}

}  // namespace

// Fills in what all records share and leaves the rest at its defaults for the caller to set. The
// reference points into the vector, so it is good only until the next record is added.
AudioRecord& RecordingAudioBackend::Record(AudioRecord::Kind kind, int channel) {
    AudioRecord& record = _entries.emplace_back();
    record.kind = kind;
    record.channel = channel;
    if (const Runtime* runtime = Runtime::TryCurrent()) {
        record.frame = runtime->clock.frameCount;
        record.gameTime = runtime->clock.time;
    }
    return record;
}

void RecordingAudioBackend::PlayOneShot(const AudioClip& clip, float volume, float pan) {
    AudioRecord& record = Record(AudioRecord::Kind::OneShot, -1);
    record.clip = clip.name;
    record.volume = volume;
    record.pan = pan;
}

int RecordingAudioBackend::OpenChannel() {
    // Numbers start at 0 and are not reused, so records of a closed channel cannot be confused
    // with those of a later one.
    const int channel = _nextChannel++;
    _channels[channel] = Track{};
    return channel;
}

void RecordingAudioBackend::CloseChannel(int channel) { _channels.erase(channel); }

void RecordingAudioBackend::PlayChannel(int channel, const AudioClip& clip, float volume, bool loop) {
    AudioRecord& record = Record(AudioRecord::Kind::Play, channel);
    record.clip = clip.name;
    record.volume = volume;
    record.loop = loop;
    auto it = _channels.find(channel);
    if (it == _channels.end()) return;
    Track& track = it->second;
    // Mute is left alone, so a channel muted before the play stays muted.
    track.state.clip = clip.name;
    track.state.volume = volume;
    track.state.loop = loop;
    track.state.playing = true;
    track.duration = clip.duration;
    track.startRealTime = NowRealTime();
}

void RecordingAudioBackend::StopChannel(int channel) {
    Record(AudioRecord::Kind::Stop, channel);
    if (auto it = _channels.find(channel); it != _channels.end()) it->second.state.playing = false;
}

void RecordingAudioBackend::SetChannelVolume(int channel, float volume) {
    Record(AudioRecord::Kind::Volume, channel).volume = volume;
    if (auto it = _channels.find(channel); it != _channels.end()) it->second.state.volume = volume;
}

void RecordingAudioBackend::SetChannelMute(int channel, bool mute) {
    Record(AudioRecord::Kind::Mute, channel).mute = mute;
    if (auto it = _channels.find(channel); it != _channels.end()) it->second.state.mute = mute;
}

void RecordingAudioBackend::SetMasterVolume(float volume) {
    Record(AudioRecord::Kind::MasterVolume, -1).volume = volume;
    _masterVolume = volume;
}

void RecordingAudioBackend::SetMasterMute(bool mute) {
    Record(AudioRecord::Kind::MasterMute, -1).mute = mute;
    _masterMute = mute;
}

void RecordingAudioBackend::SetGroupVolume(AudioGroup group, float volume) {
    AudioRecord& record = Record(AudioRecord::Kind::GroupVolume, -1);
    record.group = group;
    record.volume = volume;
    _groupVolumes[group == AudioGroup::Music ? 1 : 0] = volume;
}

// An empty name means no filter. Otherwise only records that carry a clip name can match, which
// are those of one-shots and channel plays.
std::vector<AudioRecord> RecordingAudioBackend::Entries(AudioRecord::Kind kind, std::string_view clip) const {
    std::vector<AudioRecord> out;
    for (const AudioRecord& record : _entries)
        if (record.kind == kind && (clip.empty() || record.clip == clip)) out.push_back(record);
    return out;
}

int RecordingAudioBackend::Count(AudioRecord::Kind kind, std::string_view clip) const {
    return static_cast<int>(Entries(kind, clip).size());
}

// The stored flag is cleared only by StopChannel, so it stays set after a clip has run out. A clip
// of 2 seconds started at 10 counts as playing until just before 12, and a looped one until it is
// stopped.
bool RecordingAudioBackend::StillPlaying(const Track& track) const {
    if (!track.state.playing) return false;
    return track.state.loop || NowRealTime() < track.startRealTime + track.duration;
}

std::optional<RecordingAudioBackend::ChannelState> RecordingAudioBackend::Channel(int channel) const {
    auto it = _channels.find(channel);
    if (it == _channels.end()) return std::nullopt;
    ChannelState state = it->second.state;
    // Replaces the stored flag in the copy with the answer for this moment.
    state.playing = StillPlaying(it->second);
    return state;
}

std::vector<int> RecordingAudioBackend::PlayingChannels(std::string_view clip) const {
    std::vector<int> out;
    for (const auto& [channel, track] : _channels)
        if (track.state.clip == clip && StillPlaying(track)) out.push_back(channel);
    // The map has no fixed order, so sorting gives callers a result they can compare directly.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Engine
