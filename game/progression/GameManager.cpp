#include "game/progression/GameManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/BonusPointConfig.h"
#include "game/progression/AbilityService.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/UserDataService.h"
#include "game/services/KivTapDB.h"

namespace Quellfort {

namespace {

constexpr const char* kMainMenuScene = "QuellfortMenuV2";

std::unique_ptr<GameManager>& Holder() {
    static std::unique_ptr<GameManager> holder;
    return holder;
}

}  // namespace

GameManager& GameManager::Instance() {
    auto& holder = Holder();
    if (!holder) holder.reset(new GameManager());
    return *holder;
}

void GameManager::ResetForTesting() { Holder().reset(); }

// The platform service comes first; the other services only keep a reference to the manager.
GameManager::GameManager()
    : _platformService(std::make_unique<Platform::AppPlatformService>()),
      _gamePlayService(std::make_unique<Quellfort::GamePlayService>(*this)),
      _abilityService(std::make_unique<Ability::AbilityService>(*this)),
      _userDataService(std::make_unique<Quellfort::UserDataService>(*this)) {}

GameManager::~GameManager() = default;

void GameManager::SetPlatformServiceForTesting(std::unique_ptr<Platform::IPlatformService> platformService) {
    _platformService = std::move(platformService);
}

void GameManager::InitPlatform() {
    if (_platformInitialized) return;
    PlatformService().Init();
    Kiv::Utils::KivTapDB::Init();
    _platformInitialized = true;
}

void GameManager::EnterMainMenu() {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    if (!runtime || !runtime->scenes.IsRegistered(kMainMenuScene)) {
        // A program without the menu (a battle started from the command line) has nowhere to go back to: it ends
        // cleanly instead of leaving the player in a battle that is over. Every result is saved already.
        Engine::Application::RequestQuit(Engine::Log::Format("the main menu \"", kMainMenuScene,
                                                             "\" is not part of this program"));
        return;
    }
    runtime->scenes.LoadScene(kMainMenuScene);
}

int GameManager::GetSurplusAbilityPoint() {
    float growthRatio = 0.0f;
    const LocalUserData& data = UserDataService().Get();
    std::int64_t points = BonusPointConfig::GetBonusAbilityPoint(data.bonusPointBalance, growthRatio);
    points += data.extraAbilityPoint;
    points -= AbilityService().GetUsedAbilityPoint();
    return static_cast<int>(std::clamp<std::int64_t>(points, INT_MIN, INT_MAX));
}

void GameManager::PassCurrentStage(int starCount) { UserDataService().PassStage(StageCategory, StageNum, starCount); }

}  // namespace Quellfort
