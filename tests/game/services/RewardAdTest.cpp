// Rewarded videos from the press of a reward button to the reward: the offline video service's loading, card,
// countdown and events, the SDK wrapper's log lines, the manager's prompts and its reward routine in real time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/services/KivRewardAdDebug.h"
#include "game/services/KivRewardAdManager.h"
#include "tests/game/services/AdWorld.h"

namespace Quipforge::Testing {
namespace {

using Engine::LogLevel;

// Plays rewarded videos end to end against the offline service, moving time on with RealSeconds
// and pressing the card through simulated taps. Init starts a load, and once that finishes Play
// raises the waiting prompt and opens the card. A video watched to its end raises the reward
// event, and the manager runs the caller's action and shows this text 0.2 s later. Closing the
// video starts the next load. Service state is process-wide, so each test must initialise and wait
// for a load before it can expect a card.
constexpr const char* Thanks = "感谢支持，获得广告激励奖励。";

class RewardAd : public AdWorldTest {
protected:
    // Visibility is checked along with the text, since a hidden prompt may still hold an earlier
    // message.
    bool PromptShows(const std::string& text) {
        return prompt.gameObject().activeSelf() && prompt.textPromptMessage->text == text;
    }
    // Initialises the manager and waits until its first video has loaded.
    KivRewardAdManager& ReadyManager() {
        KivRewardAdManager& manager = KivRewardAdManager::Instance();
        manager.Init();
        world.RealSeconds(OfflineRewardVideo::DefaultLoadSeconds + 0.1f);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_TRUE(manager.IsReady());
        return manager;
    }
};

TEST_F(RewardAd, AWatchedVideoGrantsTheRewardInRealTimeWhileTheGameIsPaused) {
    Engine::LogCapture log;
    Engine::Time::SetTimeScale(0);
    const float pausedAt = Engine::Time::GameTime();
    KivRewardAdManager& manager = KivRewardAdManager::Instance();
    manager.Init();
    // The repeated call must change nothing; a second subscription would log the load twice.
    manager.Init();
    // The two waits bracket the load time: not ready at 1.9 s, ready at 2.1 s.
    world.RealSeconds(1.9f);
    EXPECT_FALSE(manager.IsReady());
    world.RealSeconds(0.2f);
    EXPECT_TRUE(manager.IsReady());
    EXPECT_EQ(log.Count(LogLevel::Info, "Developer callback onAdLoad :b20473fa1d58c6"), 1)
        << "the service is initialised and subscribed once";

    int rewards = 0;
    manager.Play("复活", [&] { ++rewards; });
    EXPECT_TRUE(PromptShows("请稍等"));
    ASSERT_NE(Card(), nullptr);
    EXPECT_EQ(Card()->countdownText->text, "5秒后获得奖励");
    EXPECT_FALSE(manager.IsReady()) << "the shown video is used up";

    // With 3.5 s left the card shows 4, so the countdown rounds up.
    world.RealSeconds(1.5f);
    EXPECT_EQ(Card()->countdownText->text, "4秒后获得奖励");
    // 4.9 s into a 5 s video, just short of the reward.
    world.RealSeconds(3.4f);
    EXPECT_EQ(rewards, 0);
    world.RealSeconds(0.2f);  // the video has played out; the action follows 0.2 s after the reward event
    EXPECT_EQ(log.Count(LogLevel::Info, "Developer onReward------->"), 1);
    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(rewards, 0);
    // Now 5.3 s in, past the 5 s video and the 0.2 s delay.
    world.RealSeconds(0.2f);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(PromptShows(Thanks));
    EXPECT_EQ(Engine::Time::GameTime(), pausedAt);

    const auto lines = Analytics();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "#topon_reward_ad_play");
    EXPECT_EQ(lines[1]["event"], "#topon_reward_ad_reward");
    EXPECT_EQ(lines[1]["properties"], R"({"exception_source":"复活"})");

    world.RealSeconds(OfflineRewardVideo::DefaultLoadSeconds);
    EXPECT_TRUE(manager.IsReady()) << "the next video loads after the close";
}

TEST_F(RewardAd, ClosingTheVideoEarlyGrantsNothingAndLoadsTheNext) {
    KivRewardAdManager& manager = ReadyManager();
    // Capturing starts after the first load, so the log holds only what this play causes.
    Engine::LogCapture log;
    int rewards = 0;
    manager.Play("能力点", [&] { ++rewards; });
    world.RealSeconds(1.0f);
    input.Tap(CentreOf(*Card()->closeButton));
    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Info, "Developer onAdVideoClosedEvent------->"), 1);
    EXPECT_FALSE(manager.IsReady());

    // Longer than the 4 s the video had left plus the reward delay, so a late reward would be
    // caught. It also covers the next load.
    world.RealSeconds(6.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(log.Contains("Developer onReward"));
    EXPECT_FALSE(log.Contains("onAdVideoEndEvent"));
    const auto lines = Analytics();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "#topon_reward_ad_play");
    EXPECT_EQ(lines[0]["properties"], R"({"exception_source":"能力点"})");
    EXPECT_TRUE(manager.IsReady());
}

TEST_F(RewardAd, WithoutAReadyVideoOnlyTheWaitingPromptShows) {
    KivRewardAdManager& manager = KivRewardAdManager::Instance();
    manager.Init();
    int rewards = 0;
    for (int press = 0; press < 2; ++press) {
        // Hidden before each press, so that the check proves this press raised the prompt again.
        prompt.Hide();
        manager.Play("复活", [&] { ++rewards; });
        EXPECT_TRUE(PromptShows("请稍等")) << "press " << press;
        world.Frame();
    }
    // Enough for a load, a whole video and the reward delay, about 7.2 s, so a press that was
    // queued until a video became ready would show up here.
    world.RealSeconds(10.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Card(), nullptr);
    EXPECT_TRUE(Analytics().empty());
}

TEST_F(RewardAd, TheServiceReportsEachEventWithItsLogLine) {
    Engine::LogCapture log;
    KivTopOnRewardAd& ad = KivTopOnRewardAd::Instance();
    int rewards = 0;
    ad.Init("p1");  // before the service is initialised: the load fails
    // The refused shows add 100 and the real one adds 1, so a total other than 1 tells which
    // action wrongly ran.
    ad.ShowAutoAd([&] { rewards += 100; });
    KivTopOn::Instance().Init();
    ad.ShowAutoAd([&] { rewards += 100; });  // initialised, not loaded yet
    world.RealSeconds(OfflineRewardVideo::DefaultLoadSeconds + 0.1f);
    ad.ShowAutoAd([&] { rewards += 1; });
    input.Tap(CentreOf(*Card()->clickArea));
    world.RealSeconds(OfflineRewardVideo::DefaultVideoSeconds + 0.1f);

    // One show keeps the same details from start to close. Its id ends in 1 although two shows
    // were refused before it, so refused shows use up no number.
    const std::string info = R"({"placement_id":"p1","show_id":"offline-1","network":"offline","video_seconds":5.0})";
    // The order matters: end, then reward, then close. The run stops about 0.1 s after the close,
    // before the next load can finish and add another onAdLoad line.
    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {LogLevel::Warning,
         "Developer callback onAdLoadFail :p1--erg.code:not_initialized--msg:the rewarded-video service is not "
         "initialised"},
        {LogLevel::Warning,
         R"(Developer onAdVideoFailed------->{"code":"not_initialized","msg":"the rewarded-video service is not initialised"})"},
        {LogLevel::Warning,
         R"(Developer onAdVideoFailed------->{"code":"not_ready","msg":"no rewarded video is ready for placement p1"})"},
        {LogLevel::Info, "Developer callback onAdLoad :p1"},
        {LogLevel::Info, "Developer onAdVideoStartEvent------->" + info},
        {LogLevel::Info, "Developer callback onAdClick :p1"},
        {LogLevel::Info, "Developer onAdVideoEndEvent------->" + info},
        {LogLevel::Info, "Developer onReward------->" + info},
        {LogLevel::Info, "Developer onAdVideoClosedEvent------->" + info},
    };
    std::vector<std::pair<LogLevel, std::string>> developerLines;
    // Keeps only lines that start with the prefix; other log output is free to change.
    for (const auto& line : log.Lines())
        if (line.text.rfind("Developer", 0) == 0) developerLines.emplace_back(line.level, line.text);
    EXPECT_EQ(developerLines, expected);
    EXPECT_EQ(rewards, 1) << "the reward runs the action of the most recent show";
}

TEST_F(RewardAd, SettingsChooseThePlacementTheTimesAndTheHeadlessPlayToTheEnd) {
    Engine::Settings& settings = Engine::Settings::Global();
    // The settings are changed before Init, so that the first load already uses them.
    settings.SetString(KivTopOn::RewardAdIdSetting, "custom-placement");
    settings.SetFloat(OfflineRewardVideo::LoadSecondsSetting, 0.5f);
    settings.SetFloat(OfflineRewardVideo::VideoSecondsSetting, 1.0f);
    settings.SetBool(OfflineRewardVideo::HeadlessSetting, true);
    Engine::LogCapture log;
    KivRewardAdManager& manager = KivRewardAdManager::Instance();
    manager.Init();
    world.RealSeconds(0.6f);
    ASSERT_TRUE(manager.IsReady());
    EXPECT_EQ(log.Count(LogLevel::Info, "Developer callback onAdLoad :custom-placement"), 1);

    int rewards = 0;
    manager.Play("复活", [&] { ++rewards; });
    RewardVideoCard* card = Card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->countdownText->text, "1秒后获得奖励");
    EXPECT_FALSE(card->closeButton->gameObject().activeSelf());
    input.Tap(CentreOf(*card->closeButton));  // nothing to close there: a tap on the card itself
    EXPECT_NE(Card(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Info, "Developer callback onAdClick :custom-placement"), 1);
    // 1 s of video and the 0.2 s reward delay, with 0.1 s to spare.
    world.RealSeconds(1.3f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(RewardAd, TheVideoAndTheRewardOutliveASceneLoad) {
    // The new scene builds its own top layer, because the thank-you prompt must have somewhere to
    // appear after the old layer is gone.
    world.runtime().scenes.Register("Battle", {{}, [](Engine::Scene&) {
                                                   Engine::Instantiate(Quellfort::TopUIManagerTemplate());
                                               }});
    KivRewardAdManager& manager = ReadyManager();
    int rewards = 0;
    manager.Play("复活", [&] { ++rewards; });
    // A weak handle, since the scene load destroys this object. From then on the fixture's top and
    // prompt references dangle, so PromptShows must not be used in the rest of this test.
    const Engine::Weak<Kiv::Common::TopUIManager> menuTop(&top);
    world.runtime().scenes.LoadScene("Battle");
    world.Frame();
    EXPECT_FALSE(menuTop) << "the menu scene's top layer is gone";
    ASSERT_NE(Kiv::Common::TopUIManager::Instance(), nullptr);
    EXPECT_NE(Card(), nullptr);

    world.RealSeconds(OfflineRewardVideo::DefaultVideoSeconds + 0.5f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(&KivRewardAdManager::Instance(), &manager);
    // Looked up afresh for that reason: the reward must reach the prompt of the current scene.
    Kiv::Common::Prompt& scenePrompt = *Kiv::Common::TopUIManager::Instance()->prompt;
    EXPECT_TRUE(scenePrompt.gameObject().activeSelf());
    EXPECT_EQ(scenePrompt.textPromptMessage->text, Thanks);
}

TEST_F(RewardAd, TheDebugMediationGrantsEveryRewardWithoutAVideo) {
    KivRewardAdDebug debug;
    debug.Init();
    EXPECT_TRUE(debug.IsReady());
    int direct = 0;
    // Called directly, without the manager, the action runs inside Play with no delay.
    debug.Play("复活", [&] { ++direct; });
    EXPECT_EQ(direct, 1) << "at once";

    KivRewardAdManager& manager = KivRewardAdManager::Instance();
    // Filled with push_back because an initialiser list would have to copy its elements, and
    // unique_ptr cannot be copied.
    std::vector<std::unique_ptr<IRewardAdMediation>> onlyDebug;
    onlyDebug.push_back(std::make_unique<KivRewardAdDebug>());
    // The manager is never initialised here; the replaced list alone is enough for Play to work.
    manager.SetRewardAdMediations(std::move(onlyDebug));
    Engine::Time::SetTimeScale(0);
    int rewards = 0;
    manager.Play("能力点", [&] { ++rewards; });
    EXPECT_TRUE(PromptShows("请稍等"));
    // The manager's 0.2 s delay applies to this mediation too, and in real time despite the zero
    // time scale: nothing at 0.15 s, the reward by 0.25 s.
    world.RealSeconds(0.15f);
    EXPECT_EQ(rewards, 0);
    world.RealSeconds(0.1f);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(PromptShows(Thanks));
    EXPECT_EQ(Card(), nullptr);
    // A reward was granted and still nothing was logged, so the play and reward events belong to
    // the video path, not to the manager's Play as such.
    EXPECT_TRUE(Analytics().empty());
}

}  // namespace
}  // namespace Quipforge::Testing
