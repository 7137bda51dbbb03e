#pragma once
// A particle effect (muzzle flash, explosion, smoke, flames, sparks, sand and water puffs). It holds what the
// renderer needs to draw it — the kind of effect, its colours, size, rate and duration — and its playing state,
// which runs in game time. Headless runs keep the state and draw nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Engine {

class ParticleSystem : public Component {
public:
    std::string effect = "default";  // which look the renderer gives it
    Color startColor = Color::white();
    float startSize = 1.0f;
    float duration = 1.0f;        // seconds one play lasts
    bool loop = false;
    float emissionRate = 30.0f;   // particles per second while playing
    bool playOnAwake = false;

    void Awake() override;
    void Update() override;

    void Play();
    // Stops emitting; particles already out fade on the renderer's side.
    void Stop();
    bool isPlaying() const { return _playing; }
    float time() const { return _time; }  // seconds into the current play
    int playCount() const { return _playCount; }

private:
    bool _playing = false;
    float _time = 0;
    int _playCount = 0;
};

}  // namespace Engine
