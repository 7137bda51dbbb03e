#pragma once
// The audio backend over a Mixer: what an audio service asks for is mixed by that mixer, which a sound device
// (or a test, sample by sample) renders. Several services may share one mixer in turn (one per runtime); each
// closes the channels it opened when it goes. Clips the mixer does not know are skipped with one warning per
// name.
#include <memory>
#include <set>
#include <string>

#include "engine/audio/IAudioBackend.h"
#include "engine/audio/Mixer.h"

namespace Engine {

class MixerBackend : public IAudioBackend {
public:
    explicit MixerBackend(std::shared_ptr<Mixer> mixer);
    ~MixerBackend() override;

    Mixer& mixer() { return *_mixer; }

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

private:
    void WarnUnknown(const std::string& name);

    std::shared_ptr<Mixer> _mixer;
    std::set<int> _channels;
    std::set<std::string> _warned;
};

}  // namespace Engine
