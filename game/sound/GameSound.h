#pragma once
// Every sound of the battle scene. World sounds (enemy guns, hits on metal, explosions, dying soldiers) play
// as one-shots whose volume falls linearly with the distance from the player's camera and are skipped when
// they would be quieter than minVolume; the player's own weapons and the interface play at full volume. The
// rotor loop, the plane pass and the battle music are long-running sounds created before the first frame.
// While GameManager::Instance().Mute is set no one-shot starts and the long-running sounds run muted.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector.h"
#include "game/sound/GameSoundBase.h"

namespace Quellfort {

class GameSound : public GameSoundBase {
public:
    // The battle scene's sound from its creation until it is destroyed; null without one.
    static GameSound* Instance() { return _instance; }

    // Scene fields (clips, set by the template builder).
    Engine::AudioClip playerGunShotAudioClip;
    Engine::AudioClip cannonShotAudioClip;  // also the enemy tanks' guns
    Engine::AudioClip enemySoliderGunShotAudioClip;
    Engine::AudioClip enemyHelicopterGunShotAudioClip;  // helicopter and plane volleys
    Engine::AudioClip battleBackgroundAudioClip;        // looped
    Engine::AudioClip bulletHitMetal;
    Engine::AudioClip explosion;
    Engine::AudioClip soldierDie;
    float soldierDieVolumeRatio = 1;
    Engine::AudioClip startGame;  // not played
    Engine::AudioClip win;
    Engine::AudioClip reloading;
    Engine::AudioClip hit;
    Engine::AudioClip helicopter;  // rotor, looped
    Engine::AudioClip plane;       // one pass, not looped
    float soundMaxDistance = 100;
    float soldierDieSoundMaxDistance = 30;
    float minVolume = 0.1f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Full-volume one-shots.
    void PlayPlayerGunShot();
    void PlayPlayerCannonShot();
    void PlayWin();
    void PlayReloading();
    void PlayHit();
    // Does nothing (the start clip is not played).
    void PlayStartGame() {}

    // World one-shots, by distance from the player's camera (range soundMaxDistance).
    void PlayerEnmeySoliderGunShot(Engine::Vector3 position);
    void PlayerEnmeyTankGunShot(Engine::Vector3 position);
    void PlayerEnmeyHelicopterGunShot(Engine::Vector3 position);
    void PlayBulletHitMetal(Engine::Vector3 position);
    void PlayExplosion(Engine::Vector3 position);
    // Range soldierDieSoundMaxDistance, times soldierDieVolumeRatio.
    void PlaySoldierDie(Engine::Vector3 position);

    // The rotor loop at `volume`; stopped below minVolume.
    void PlayHelicopter(float volume);
    // Restarts the plane pass from its beginning at volume 1 (while muted a running pass goes on instead).
    void ReplayPlane();
    // Stops the plane pass, but only while the game is not muted.
    void StopPlane();
    // Plays the battle music at volume 1 if it is not playing.
    void PlayBattleBackground();
    // Mutes or unmutes the rotor loop, the plane pass and the battle music.
    void SetMute(bool mute);

    // 1 − min(actualDistance / maxDistance, 1), and 1 when the ratio is negative.
    static float CalcVolumn(float maxDistance, float actualDistance);
    // The volume of a sound at `position` (0 beyond maxDistance); true when it is at least minVolume.
    bool TryCalcVolume(Engine::Vector3 position, float maxDistance, float& volume) const;
    bool TryCalcVolume(Engine::Vector3 position, float& volume) const;

    // Where the sounds are heard: the player's camera; without a player, the main camera (or the origin).
    static Engine::Vector3 ListenerPosition();
    // The listener's right (the camera object's +x); world sounds are panned along it.
    static Engine::Vector3 ListenerRight();

private:
    void PlayWorldSound(const Engine::AudioClip& clip, Engine::Vector3 position);
    // Where a sound at `position` sits between the speakers, heard from the player's camera.
    static float WorldPan(Engine::Vector3 position);

    static inline GameSound* _instance = nullptr;
    std::unique_ptr<ISimpleAudio> _helicopterSimpleAudio;
    std::unique_ptr<ISimpleAudio> _planeSimpleAudio;
    std::unique_ptr<ISimpleAudio> _battleBackgroudAudio;
};

}  // namespace Quellfort
