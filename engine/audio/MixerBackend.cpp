/*
 * Forwards each backend call to the shared mixer, passing clips by name only. It remembers the
 * channels it opened so that its destructor can close them, while master and group levels it has
 * set stay in the mixer.
 */
#include "engine/audio/MixerBackend.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace Engine {

MixerBackend::MixerBackend(std::shared_ptr<Mixer> mixer) : _mixer(std::move(mixer)) {
    if (!_mixer) throw std::invalid_argument("MixerBackend needs a mixer");
}

MixerBackend::~MixerBackend() {
    // Goes straight to the mixer, because this class's CloseChannel would erase from the set being
    // walked.
    for (int channel : _channels) _mixer->CloseChannel(channel);
}

void MixerBackend::WarnUnknown(const std::string& name) {
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // name.
    if (_warned.insert(name).second) Log::Warning("audio: no sound data for the clip \"" + name + "\"");
}

void MixerBackend::PlayOneShot(const AudioClip& clip, float volume, float pan) {
    if (!_mixer->PlayOneShot(clip.name, volume, pan)) WarnUnknown(clip.name);
}

int MixerBackend::OpenChannel() {
    const int channel = _mixer->OpenChannel();
    _channels.insert(channel);
    return channel;
}

void MixerBackend::CloseChannel(int channel) {
    if (_channels.erase(channel)) _mixer->CloseChannel(channel);
}

void MixerBackend::PlayChannel(int channel, const AudioClip& clip, float volume, bool loop) {
    // PlayChannel also returns false for a channel that is not open, so HasClip is asked before
    // the clip is blamed.
    if (!_mixer->PlayChannel(channel, clip.name, volume, loop) && !_mixer->HasClip(clip.name))
        WarnUnknown(clip.name);
}

void MixerBackend::StopChannel(int channel) { _mixer->StopChannel(channel); }
void MixerBackend::SetChannelVolume(int channel, float volume) { _mixer->SetChannelVolume(channel, volume); }
void MixerBackend::SetChannelMute(int channel, bool mute) { _mixer->SetChannelMute(channel, mute); }
void MixerBackend::SetMasterVolume(float volume) { _mixer->SetMasterVolume(volume); }
void MixerBackend::SetMasterMute(bool mute) { _mixer->SetMasterMute(mute); }
void MixerBackend::SetGroupVolume(AudioGroup group, float volume) { _mixer->SetGroupVolume(group, volume); }

}  // namespace Engine
