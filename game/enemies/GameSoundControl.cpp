/*
 * Drives two sounds through the shared GameSound. Start launches an endless routine that measures
 * the nearest helicopter on a timer and turns the distance into the rotor volume, while the plane
 * pass changes only when a plane calls in to start or stop it. The two paths share no state, and
 * playing is skipped when there is no GameSound.
 */
#include "game/enemies/GameSoundControl.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemyFactory.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

void GameSoundControl::Start() { StartRoutine(RefreshRoutine()); }

Engine::Routine GameSoundControl::RefreshRoutine() {
    co_await Engine::NextFrame();
    for (;;) {
        co_await Engine::WaitSeconds(helicopterSoundRefreshInterval);
        RefreshHelicopterSound();
    }
}

float GameSoundControl::HelicopterVolume() const {
    const EnemyFactory* factory = EnemyFactory::Instance();
    if (!factory) return 0;
    const std::vector<EnemyBase*> helicopters = factory->GetEnemies({EnemyType::Helicopter});
    if (helicopters.empty()) return 0;
    const Engine::Vector3 listener = GameSound::ListenerPosition();
    // The largest float loses to any real distance, and the list is known to be non-empty here, so
    // this start value does not reach CalcVolumn.
    float nearest = std::numeric_limits<float>::max();
    for (const EnemyBase* helicopter : helicopters)
        nearest = std::min(nearest, Engine::Vector3::Distance(listener, helicopter->transform().position()));
    return GameSound::CalcVolumn(helicopterSoundHearMaxDistance, nearest);
}

void GameSoundControl::RefreshHelicopterSound() {
    if (GameSound* sound = GameSound::Instance()) sound->PlayHelicopter(HelicopterVolume());
}

void GameSoundControl::PlayPlaneAudio(EnemyBase* enemyPlane) {
    _currentActivePlane = enemyPlane;
    if (GameSound* sound = GameSound::Instance()) sound->ReplayPlane();
}

void GameSoundControl::StopPlaneAudio(EnemyBase* enemyPlane) {
    // If plane A starts the pass, B takes it over and A then dies, the pass goes on for B. The
    // null test matters because a null argument would otherwise match an empty reference and stop
    // the sound.
    if (!enemyPlane || _currentActivePlane.Get() != enemyPlane) return;
    if (GameSound* sound = GameSound::Instance()) sound->StopPlane();
    _currentActivePlane.Reset();
}

}  // namespace Quellfort
