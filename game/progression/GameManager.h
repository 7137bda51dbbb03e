#pragma once
// The process-wide game manager: created on first use and kept until the process ends. It owns the play
// state, the abilities, the user data and the platform service, carries the selected stage from the menu into
// the battle scene and holds the sound mute flag.
#include <memory>

#include "game/core/StageCategory.h"

namespace Quellfort {

class GamePlayService;
class UserDataService;
namespace Ability {
class AbilityService;
}
namespace Platform {
class IPlatformService;
}

class GameManager {
public:
    static GameManager& Instance();

    // Test-only: throws the manager away so that the next Instance() builds a fresh one (services, selected
    // stage and flags from scratch, the user data read again). The game itself never calls it.
    static void ResetForTesting();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
    ~GameManager();

    Platform::IPlatformService& PlatformService() { return *_platformService; }
    Quellfort::GamePlayService& GamePlayService() { return *_gamePlayService; }
    Ability::AbilityService& AbilityService() { return *_abilityService; }
    Quellfort::UserDataService& UserDataService() { return *_userDataService; }

    // Test-only: replaces the platform service (for example with one that counts its calls).
    void SetPlatformServiceForTesting(std::unique_ptr<Platform::IPlatformService> platformService);

    // The selected stage; with the defaults a battle scene opened directly plays basic stage -1.
    int StageNum = -1;
    Quellfort::StageCategory StageCategory = Quellfort::StageCategory::Basic;
    // Every game sound muted for the rest of the process (not saved).
    bool Mute = false;

    // Initialises the platform service and then analytics, once per process; later calls do nothing.
    void InitPlatform();
    // Loads the main menu scene in place of the current one.
    void EnterMainMenu();
    // Ability points earned from the bonus-point balance plus the extra points minus the levels bought; not
    // clamped, so an edited save can make it negative.
    int GetSurplusAbilityPoint();
    // Records the selected stage as passed with `starCount` stars and saves.
    void PassCurrentStage(int starCount);

private:
    GameManager();

    std::unique_ptr<Platform::IPlatformService> _platformService;
    std::unique_ptr<Quellfort::GamePlayService> _gamePlayService;
    std::unique_ptr<Ability::AbilityService> _abilityService;
    std::unique_ptr<Quellfort::UserDataService> _userDataService;
    bool _platformInitialized = false;
};

}  // namespace Quellfort
