// Whole battles played by the autoplay bot through the player's input: a skilled bot takes the early basic
// stages in order on one save, a helpless one loses after one continue, and every finished battle is counted,
// scored and saved as the play state says, with nothing of it left when the next battle starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessBattle.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/render/ParticleSystem.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/core/BonusPointConfig.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemyFactory.h"
#include "game/player/BulletV2Base.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/progression/AbilityService.h"
#include "game/progression/AppPlatformService.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"
#include "game/progression/ControlOptions.h"
#include "game/progression/GameSettings.h"
#include "game/progression/IAbility.h"
#include "game/progression/UserDataService.h"
#include "game/ui/hud/Compass.h"
#include "game/ui/hud/DamageNumber.h"
#include "tests/engine/platform/TempFolder.h"

namespace Quellfort::Testing {
namespace {

using Autoplay::AutoplayBot;
using Autoplay::ContinueAnswer;

// What of a battle is alive in the scene on a frame: enemies, projectiles, effects, damage numbers.
struct BattleLeftovers {
    std::size_t enemies = 0, bullets = 0, playingEffects = 0, damageNumbers = 0, compassMarks = 0;
    int killCount = 0;
    bool operator==(const BattleLeftovers&) const = default;
};

BattleLeftovers CountLeftovers() {
    const Engine::Runtime& runtime = Engine::Runtime::Current();
    BattleLeftovers l;
    l.enemies = runtime.FindObjectsOfType<EnemyBase>().size();
    l.bullets = runtime.FindObjectsOfType<BulletV2Base>().size();
    for (auto* effect : runtime.FindObjectsOfType<Engine::ParticleSystem>())
        if (effect->isPlaying()) ++l.playingEffects;
    l.damageNumbers = runtime.FindObjectsOfType<DamageNumber>().size();
    for (auto* compass : runtime.FindObjectsOfType<Compass>()) l.compassMarks += compass->EnemyCount();
    const GamePlayService& play = GameManager::Instance().GamePlayService();
    l.killCount = play.KillEnemyCount();
    return l;
}

std::string Describe(const BattleLeftovers& l) {
    std::ostringstream out;
    out << "enemies " << l.enemies << ", bullets " << l.bullets << ", effects " << l.playingEffects
        << ", damage numbers " << l.damageNumbers << ", compass marks " << l.compassMarks << ", kills " << l.killCount;
    return out.str();
}

EnemyType KindNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(EnemyType::AirDropSoldier); ++i)
        if (name == EnemyTypeName(static_cast<EnemyType>(i))) return static_cast<EnemyType>(i);
    ADD_FAILURE() << "no kind named " << name;
    return EnemyType::Soldier;
}

// The play state's scoring, worked out again from what the summary reports.
void ExpectScoredFromKills(const App::BattleSummary& s) {
    const bool win = s.result == "win";
    int points = 0, killsByKind = 0;
    for (const auto& [name, count] : s.kills) {
        points += count * BonusPointConfig::GetEnemyBonusPoint(KindNamed(name));
        killsByKind += count;
    }
    if (s.strength > 1.0f) points = Engine::Mathf::RoundToInt(static_cast<float>(points) * s.strength);
    if (!win) points /= 2;
    EXPECT_EQ(killsByKind, s.killCount);
    EXPECT_EQ(s.bonusPoints, points);
    const float hpRatio = s.playerHp / s.playerTotalHp;
    const int stars = !win ? 0 : hpRatio > 0.6666667f ? 3 : hpRatio > 0.33333334f ? 2 : 1;
    EXPECT_EQ(s.stars, stars);
    if (win) {
        EXPECT_EQ(s.killCount, s.totalEnemies) << "a won battle has killed every enemy of the stage";
        EXPECT_EQ(s.completeValue, s.totalCompleteValue);
    }
}

// Rounds the machine gun fired in a battle, counted from its magazine as the HUD shows it (a reload refills,
// which is not a shot).
struct RoundsFired {
    int gun = 0;
    int lastAmmo = -1;

    void Count() {
        const Player* player = Player::Instance();
        const Gun* g = player ? player->gun.Get() : nullptr;
        if (!g) return;
        if (lastAmmo > g->CurrentAmmo()) gun += lastAmmo - g->CurrentAmmo();
        lastAmmo = g->CurrentAmmo();
    }
};

// The sanitizer build plays fewer of the long battles; the optimised build plays them all.
#ifdef QUELLFORT_E2E_SANITIZED
constexpr int LastEarlyStage = 5;
constexpr bool PlaysTheLongBattles = false;
#else
constexpr int LastEarlyStage = 9;
constexpr bool PlaysTheLongBattles = true;
#endif

class AutoplayBattle : public ::testing::Test {
protected:
    AutoplayBattle() {
        Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
        DefineGameSettings();
        Autoplay::DefineAutoplaySettings();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Set(temp.Path());
        GameManager::ResetForTesting();
    }
    ~AutoplayBattle() override {
        GameManager::ResetForTesting();
        Engine::Settings::Global().ResetToDefaults();
        Engine::DataFolder::Reset();
    }

    // One battle with the bot at the position; the first frame's leftovers are kept for the caller.
    App::BattleSummary Play(StageCategory category, int stageNum, AutoplayBot& bot, std::uint64_t seed,
                            RoundsFired* rounds = nullptr) {
        App::BattleRunOptions options;
        options.category = category;
        options.stageNum = stageNum;
        options.seed = seed;
        options.timeLimitSeconds = 900;
        bool first = true;
        options.beforeFrame = [&] {
            if (first) startLeftovers = CountLeftovers();
            first = false;
            if (rounds) rounds->Count();
            bot.Tick();
        };
        App::BattleSummary s = App::RunHeadlessBattle(options);
        ExpectScoredFromKills(s);
        return s;
    }

    // The save file as the openssl tool decrypts it with the built-in key.
    nlohmann::json DecryptSaveWithOpenssl() {
        Engine::Files::WaitForBackgroundWrites();  // the saves the battle started
        const std::filesystem::path file = temp.Path() / Platform::AppPlatformService::UserDataFileName;
        const std::filesystem::path plain = temp.Path() / "plain.json";
        std::string keyHex;
        char byte[3];
        for (unsigned char c : std::string(Platform::AppPlatformService::DefaultAesKey)) {
            std::snprintf(byte, sizeof byte, "%02x", c);
            keyHex += byte;
        }
        const std::string command = "openssl enc -d -aes-128-ecb -K " + keyHex + " -in '" + file.string() +
                                    "' -out '" + plain.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(plain);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false);
    }

    Engine::Testing::TempFolder temp;
    BattleLeftovers startLeftovers;
};

TEST_F(AutoplayBattle, ASkilledBotTakesTheEarlyBasicStagesInOrderOnOneSaveAndEachBattleStartsClean) {
    BattleLeftovers firstStart;
    int balance = 0;
    for (int stage = 1; stage <= LastEarlyStage; ++stage) {
        SCOPED_TRACE(stage);
        // As `quellfort --headless --autoplay --seed 2` plays each stage, here on one save.
        AutoplayBot bot(AutoplayBot::DefaultSkill, AutoplayBot::SeedFor(2));
        const App::BattleSummary s = Play(StageCategory::Basic, stage, bot, 2);
        ASSERT_EQ(s.result, "win") << s.ToJson().dump();
        EXPECT_GT(s.playerHp, 0.0f);
        if (stage == 1)
            firstStart = startLeftovers;
        else
            EXPECT_EQ(startLeftovers, firstStart) << "at the start: " << Describe(startLeftovers);
        balance += s.bonusPoints;

        const nlohmann::json saved = DecryptSaveWithOpenssl();
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved.value("basicStageMaxPassedNum", -1), stage);
        EXPECT_EQ(saved.value("bonusPointBalance", -1), balance);
        EXPECT_EQ(GameManager::Instance().UserDataService().GetStarCount(StageCategory::Basic, stage), s.stars);
    }
    EXPECT_EQ(firstStart.enemies, 0u);
    EXPECT_EQ(firstStart.bullets, 0u);
    EXPECT_EQ(firstStart.damageNumbers, 0u);
    EXPECT_EQ(firstStart.compassMarks, 0u);
    EXPECT_EQ(firstStart.killCount, 0);
}

// A player's aim options change how far a drag turns; the bot, dragging as a person used to them would, still
// wins (with inverted aim it once dragged the wrong way vertically and never found its targets).
TEST_F(AutoplayBattle, ASkilledBotWinsWithAFastInvertedAimAsWithTheDefaults) {
    Engine::Settings::Global().SetFloat(OptionKeys::AimSensitivity, 2.5f);
    Engine::Settings::Global().SetBool(OptionKeys::InvertVerticalAim, true);
    AutoplayBot bot(AutoplayBot::DefaultSkill, AutoplayBot::SeedFor(2));
    const App::BattleSummary s = Play(StageCategory::Basic, 2, bot, 2);
    EXPECT_EQ(s.result, "win") << s.ToJson().dump();
}

TEST_F(AutoplayBattle, ASkilledBotWinsTheLastBasicStageFromAFreshSave) {
    if (!PlaysTheLongBattles) GTEST_SKIP() << "the longest battles are played by the optimised build";
    AutoplayBot bot(AutoplayBot::DefaultSkill, AutoplayBot::SeedFor(2));
    RoundsFired rounds;
    const App::BattleSummary s = Play(StageCategory::Basic, 10, bot, 2, &rounds);
    ASSERT_EQ(s.result, "win") << s.ToJson().dump();
    // The gun stops on a soldier once the rounds on their way will finish him and fires only with the crosshair
    // on him: three to five rounds a kill, where holding fire down while the view swings past cost seven.
    EXPECT_LE(rounds.gun, 6 * s.killCount) << rounds.gun << " gun rounds for " << s.killCount << " kills";
    const nlohmann::json saved = DecryptSaveWithOpenssl();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.value("basicStageMaxPassedNum", -1), 10);
    EXPECT_EQ(saved.value("bonusPointBalance", -1), s.bonusPoints);
}

TEST_F(AutoplayBattle, ASkilledBotWithEveryAbilityAtTwentyFiveWinsAdvancedStageFifty) {
    if (!PlaysTheLongBattles) GTEST_SKIP() << "the longest battles are played by the optimised build";
    UserDataService& user = GameManager::Instance().UserDataService();
    for (const Ability::IAbility* ability : GameManager::Instance().AbilityService().GetAllAbilities())
        user.SetAbilityLevel(ability->ID(), 25);
    AutoplayBot bot(AutoplayBot::DefaultSkill, AutoplayBot::SeedFor(2));
    const App::BattleSummary s = Play(StageCategory::Advanced, 50, bot, 2);
    ASSERT_EQ(s.result, "win") << s.ToJson().dump();
    EXPECT_GT(s.strength, 1.0f);
    const nlohmann::json saved = DecryptSaveWithOpenssl();
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved.value("bonusPointBalance", -1), s.bonusPoints);
    EXPECT_EQ(user.GetStarCount(StageCategory::Advanced, 50), s.stars);
}

TEST_F(AutoplayBattle, AHelplessBotLosesAfterExactlyOneContinueAndTheLossIsSaved) {
    AutoplayBot bot(0.0f, 7);
    const App::BattleSummary s = Play(StageCategory::Basic, 3, bot, 3);
    EXPECT_EQ(s.result, "loss") << s.ToJson().dump();
    EXPECT_EQ(s.continues, 1);
    EXPECT_EQ(bot.continueAnswers(), 1);
    EXPECT_EQ(s.playerHp, 0.0f);
    EXPECT_LT(s.killCount, s.totalEnemies);
    const nlohmann::json saved = DecryptSaveWithOpenssl();
    EXPECT_EQ(saved.value("basicStageMaxPassedNum", -1), 0);
    EXPECT_EQ(saved.value("bonusPointBalance", -1), s.bonusPoints);
}

TEST_F(AutoplayBattle, GivingUpByTheSettingEndsTheBattleAtTheFirstLoss) {
    Engine::Settings::Global().SetString(Autoplay::ContinueSetting, "giveup");
    AutoplayBot bot(0.0f, 7, Autoplay::ContinueAnswerFromSettings());
    const App::BattleSummary s = Play(StageCategory::Basic, 3, bot, 3);
    EXPECT_EQ(s.result, "loss");
    EXPECT_EQ(s.continues, 0);
    EXPECT_EQ(bot.continueAnswers(), 1);
}

TEST_F(AutoplayBattle, TheSameSeedsPlayTheSameBattle) {
    nlohmann::json runs[2];
    for (auto& run : runs) {
        GameManager::ResetForTesting();  // the last battle's save is written before its files go
        std::filesystem::remove(temp.Path() / Platform::AppPlatformService::UserDataFileName);
        std::filesystem::remove(temp.Path() / (std::string(Platform::AppPlatformService::UserDataFileName) + ".bak"));
        AutoplayBot bot(0.6f, 9);
        run = Play(StageCategory::Basic, 2, bot, 12).ToJson();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace Quellfort::Testing
