/*
 * Keeps the play state and clock; Play raises _playCount even while already playing, so a reader
 * comparing counts can tell a restart from continued play.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Engine {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    _playing = true;
    _time = 0;
    ++_playCount;
}

void ParticleSystem::Stop() { _playing = false; }

void ParticleSystem::Update() {
    if (!_playing) return;
    _time += Time::DeltaTime();
    if (!loop && _time >= duration) _playing = false;
}

}  // namespace Engine
