#pragma once
// Decides when the two engine sounds of the battle are heard. The rotor loop's volume follows the distance of
// the nearest living helicopter from the player's camera, refreshed every helicopterSoundRefreshInterval
// seconds; the plane pass is started by a plane coming in for its attack run, a later plane takes it over,
// and only the plane it was last started for stops it. All playing goes through GameSound::Instance().
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Weak.h"

namespace Quellfort {

class EnemyBase;

class GameSoundControl : public Engine::Component {
public:
    float helicopterSoundRefreshInterval = 0.2f;  // seconds between two rotor refreshes
    float helicopterSoundHearMaxDistance = 220;   // metres at which the rotor volume reaches 0

    // The scene's sound control; null when none is loaded.
    static GameSoundControl* Instance() { return _instance.Get(); }

    void Awake() override { _instance = this; }
    void OnDestroy() override {
        if (_instance.Get() == this) _instance.Reset();
    }
    void Start() override;

    // Called by a plane within its sound distance of its dive point: the pass restarts for this plane.
    void PlayPlaneAudio(EnemyBase* enemyPlane);
    // Called by a dying plane: stops the pass only if it was last started for this plane.
    void StopPlaneAudio(EnemyBase* enemyPlane);

    // The rotor volume now: CalcVolumn of helicopterSoundHearMaxDistance and the nearest living helicopter's
    // distance from the player's camera; 0 without a living helicopter (or without a factory).
    float HelicopterVolume() const;
    // One refresh: GameSound::PlayHelicopter(HelicopterVolume()).
    void RefreshHelicopterSound();

    // The plane the pass sound plays for, or null.
    EnemyBase* CurrentActivePlane() const { return _currentActivePlane.Get(); }

private:
    Engine::Routine RefreshRoutine();

    Engine::Weak<EnemyBase> _currentActivePlane;
    static inline Engine::Weak<GameSoundControl> _instance;
};

}  // namespace Quellfort
