/*
 * Gives audio tests a world stepped by hand whose service logs its backend calls in `record`, so a
 * test drives a source and then reads the calls back.
 */
#pragma once
// A headless world with an audio service on the recording backend.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {

class AudioFixture : public ::testing::Test {
protected:
    using Kind = AudioRecord::Kind;

    AudioSource& CreateSource(const AudioClip& clip, bool loop) {
        AudioSource& source = world.Create("speaker").AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = loop;
        return source;
    }

    // Declaration order matters: the service is added to this world, and `record` is then taken
    // from the service. Each frame lasts 0.1 s.
    TestWorld world{1, 0.1f};
    AudioService& audio = world.runtime().AddService<AudioService>();
    RecordingAudioBackend& record = *audio.recording();
    const AudioClip rotor{"rotor", 2.0f};
    const AudioClip pass{"plane_pass", 1.0f};
    const AudioClip shot{"shot", 0.3f};
};

}  // namespace Engine::Testing
