#pragma once
// A battle-like world for the sound tests: a fresh game (mute off), the audio service on its recording backend,
// the player's position (root 15 m up) with its camera 2 m above and 10 m ahead of the root, and the scene's GameSound built
// from its template and started.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/player/Player.h"
#include "game/scenes/sound/SoundTemplates.h"
#include "game/sound/GameSound.h"
#include "tests/game/core/FreshGame.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {

class SoundWorld : public FreshGame {
protected:
    using Kind = Engine::AudioRecord::Kind;

    SoundWorld() {
        Engine::GameObject& root = world.Create("Player");
        root.transform().SetPosition({0, 15, 0});
        Engine::GameObject& eye = world.Create("Camera", &root.transform());
        eye.transform().SetLocalPosition(CameraOffset);
        camera = &eye.AddComponent<Engine::Camera>();
        player = &root.AddComponent<Player>();
        player->mainCamera = camera;
    }

    // Creates the scene's GameSound and runs the frame in which it starts.
    GameSound& StartGameSound() {
        GameSound& sound = Engine::Instantiate(Scenes::GameSoundTemplate());
        world.Frame();
        return sound;
    }

    Engine::Vector3 CameraPosition() const { return camera->transform().position(); }
    // A point `distance` metres east of the camera (exact in floats, so the 90 m boundary is the formula's).
    Engine::Vector3 AtDistance(float distance) const {
        return CameraPosition() + Engine::Vector3::right() * distance;
    }

    // The channel of the long-running sound playing `clip` (its most recent Play), or -1.
    int ChannelOf(const Engine::AudioClip& clip) const {
        const auto plays = record.Entries(Kind::Play, clip.name);
        return plays.empty() ? -1 : plays.back().channel;
    }
    bool Audible(const Engine::AudioClip& clip) const {
        const auto state = record.Channel(ChannelOf(clip));
        return state && state->playing && !state->mute;
    }

    static constexpr Engine::Vector3 CameraOffset{0, 2, 10};

    Engine::Testing::TestWorld world{1, 0.1f};
    Engine::AudioService& audio = world.runtime().AddService<Engine::AudioService>();
    Engine::RecordingAudioBackend& record = *audio.recording();
    Engine::Camera* camera = nullptr;
    Player* player = nullptr;
};

}  // namespace Quellfort::Testing
