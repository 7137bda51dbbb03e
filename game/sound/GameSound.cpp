/*
 * Turns battle events into calls on the base class's audio helpers. World sounds pass through
 * TryCalcVolume, which measures the distance to the listener and decides whether they are heard,
 * and WorldPan then places them left or right. The three long-running sounds are created in Start
 * and released in OnDestroy, so calls that use them check for null.
 */
#include "game/sound/GameSound.h"

#include <algorithm>

#include "engine/audio/StereoPan.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/core/PlayerPresence.h"
#include "game/progression/GameManager.h"

namespace Quellfort {

void GameSound::Awake() {
    GameSoundBase::Awake();
    _instance = this;
}

void GameSound::Start() {
    _helicopterSimpleAudio = CreateSimpleAudio(helicopter, true);
    _planeSimpleAudio = CreateSimpleAudio(plane, false);
    _battleBackgroudAudio = CreateSimpleAudio(battleBackgroundAudioClip, true);
    // Only the music begins here; the rotor and the plane stay silent until PlayHelicopter and
    // ReplayPlane.
    PlaySimpleAudio(*_battleBackgroudAudio, 1.0f);
}

// Destroy comes before the reset because it removes the scene object, which the interface's plain
// destructor does not promise. The pointers are null if Start never ran.
void GameSound::OnDestroy() {
    for (auto* simpleAudio : {&_helicopterSimpleAudio, &_planeSimpleAudio, &_battleBackgroudAudio}) {
        if (*simpleAudio) (*simpleAudio)->Destroy();
        simpleAudio->reset();
    }
    // Cleared only if it still points here, so a newer instance that has already registered itself
    // is kept.
    if (_instance == this) _instance = nullptr;
}

void GameSound::PlayPlayerGunShot() { PlaySingleAudio(playerGunShotAudioClip); }
void GameSound::PlayPlayerCannonShot() { PlaySingleAudio(cannonShotAudioClip); }
void GameSound::PlayWin() { PlaySingleAudio(win); }
void GameSound::PlayReloading() { PlaySingleAudio(reloading); }
void GameSound::PlayHit() { PlaySingleAudio(hit); }

void GameSound::PlayWorldSound(const Engine::AudioClip& clip, Engine::Vector3 position) {
    float volume = 0;
    if (TryCalcVolume(position, volume)) PlaySingleAudio(clip, volume, WorldPan(position));
}

void GameSound::PlayerEnmeySoliderGunShot(Engine::Vector3 position) {
    PlayWorldSound(enemySoliderGunShotAudioClip, position);
}
void GameSound::PlayerEnmeyTankGunShot(Engine::Vector3 position) { PlayWorldSound(cannonShotAudioClip, position); }
void GameSound::PlayerEnmeyHelicopterGunShot(Engine::Vector3 position) {
    PlayWorldSound(enemyHelicopterGunShotAudioClip, position);
}
void GameSound::PlayBulletHitMetal(Engine::Vector3 position) { PlayWorldSound(bulletHitMetal, position); }
void GameSound::PlayExplosion(Engine::Vector3 position) { PlayWorldSound(explosion, position); }

// The ratio is applied after the audibility check, so it makes a death quieter without shortening
// its range. With the default range of 30, a death 15 away gets 0.5 times the ratio.
void GameSound::PlaySoldierDie(Engine::Vector3 position) {
    float volume = 0;
    if (TryCalcVolume(position, soldierDieSoundMaxDistance, volume))
        PlaySingleAudio(soldierDie, volume * soldierDieVolumeRatio, WorldPan(position));
}

void GameSound::PlayHelicopter(float volume) {
    if (_helicopterSimpleAudio) PlaySimpleAudio(*_helicopterSimpleAudio, volume, minVolume);
}

// The stop is needed because playing a sound that already runs only updates its volume and mute
// state.
void GameSound::ReplayPlane() {
    if (!_planeSimpleAudio) return;
    StopPlane();
    PlaySimpleAudio(*_planeSimpleAudio, 1.0f);
}

void GameSound::StopPlane() {
    // While muted the pass runs on silently, so unmuting lets the rest of it be heard.
    if (_planeSimpleAudio && !GameManager::Instance().Mute) _planeSimpleAudio->Stop();
}

void GameSound::PlayBattleBackground() {
    if (_battleBackgroudAudio) PlaySimpleAudio(*_battleBackgroudAudio, 1.0f);
}

// Reaches only the long-running sounds. One-shots read GameManager's flag as they start, and this
// method does not change that flag.
void GameSound::SetMute(bool mute) {
    for (auto* simpleAudio : {&_helicopterSimpleAudio, &_planeSimpleAudio, &_battleBackgroudAudio})
        if (*simpleAudio) (*simpleAudio)->SetMute(mute);
}

// With a range of 100, a distance of 25 gives 0.75, and anything from 100 on gives 0.
float GameSound::CalcVolumn(float maxDistance, float actualDistance) {
    const float ratio = actualDistance / maxDistance;
    if (ratio < 0) return 1.0f;
    return 1.0f - std::min(ratio, 1.0f);
}

// Being in range is not enough to be heard. With the defaults (range 100, minimum 0.1), a sound 95
// away yields about 0.05 and returns false, so the audible radius is roughly 90. The volume is
// written in both cases.
bool GameSound::TryCalcVolume(Engine::Vector3 position, float maxDistance, float& volume) const {
    const float distance = Engine::Vector3::Distance(position, ListenerPosition());
    if (distance > maxDistance) {
        volume = 0;
        return false;
    }
    volume = CalcVolumn(maxDistance, distance);
    return volume >= minVolume;
}

bool GameSound::TryCalcVolume(Engine::Vector3 position, float& volume) const {
    return TryCalcVolume(position, soundMaxDistance, volume);
}

Engine::Vector3 GameSound::ListenerPosition() {
    if (const PlayerPresence* player = PlayerPresence::Current()) return player->CameraPosition();
    if (const Engine::Camera* camera = Engine::Camera::main()) return camera->transform().position();
    return Engine::Vector3{};
}

// The player may have no right vector to give; the main camera is then used, and after that the
// world's own right. Position and direction fall back separately.
Engine::Vector3 GameSound::ListenerRight() {
    if (const PlayerPresence* player = PlayerPresence::Current()) {
        if (std::optional<Engine::Vector3> right = player->CameraRight()) return *right;
    }
    if (const Engine::Camera* camera = Engine::Camera::main()) return camera->transform().right();
    return Engine::Vector3::right();
}

float GameSound::WorldPan(Engine::Vector3 position) {
    return Engine::StereoPan(ListenerPosition(), ListenerRight(), position);
}

}  // namespace Quellfort
