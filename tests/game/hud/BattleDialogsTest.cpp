// The battle's dialogs: the continue offer, the result dialog with its growth bar, and the pause dialog.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/KivRewardAdDebug.h"
#include "game/services/KivRewardAdManager.h"
#include "game/ui/Dialog.h"
#include "game/ui/GameOverAbilityPointView.h"
#include "game/ui/MessageBox.h"
#include "tests/game/hud/HudWorld.h"

namespace Quellfort::Testing {
namespace {

using Result = GameOverWaitingDialog::GameOverWaitingResultState;

// Drives the battle's dialogs with taps, keys and simulated real time, then reads back what the
// player would see: which dialog is open, its texts and its answer. One fixture gets the continue
// offer and the result dialog from the container; the other reaches the pause dialog from the HUD.
// The time scale is static state shared by the tests, so those that change it put it back to 1.
// The ad manager is reached through a static instance too, so each test of the offer first chooses
// whether a video exists.
class BattleDialogsTest : public HudTest {
protected:
    // Taps the centre of the dialog's child of that name.
    void TapChild(Engine::Component& dialog, const std::string& name) {
        // Searches direct children only and stops at the first match, so a button nested deeper is
        // not found.
        for (int i = 0; i < dialog.transform().childCount(); ++i) {
            Engine::GameObject& child = dialog.transform().GetChild(i).gameObject();
            if (child.name() == name) {
                // Goes through the input at the button's screen position instead of calling its
                // handler, so the layout is tested along with the action.
                input.Tap(CentreOf(child));
                return;
            }
        }
        // FAIL returns from this helper only: the failure is recorded, but the calling test runs
        // on.
        FAIL() << "no button " << name;
    }
    // Replaces the whole list of mediations. Without a video the list is empty, so a tap on "GoOn"
    // has nothing to play. The manager takes ownership through the move.
    void UseAds(bool withVideo) {
        std::vector<std::unique_ptr<Quipforge::IRewardAdMediation>> mediations;
        if (withVideo) mediations.push_back(std::make_unique<Quipforge::KivRewardAdDebug>());
        Quipforge::KivRewardAdManager::Instance().SetRewardAdMediations(std::move(mediations));
    }

    // Bound after the HudTest base is built, so the container is ready, and before any test body
    // runs.
    GameOverWaitingDialog& waiting = container.EnsureDialog(Scenes::GameOverWaitingDialogTemplate());
    GameOverDialog& result = container.EnsureDialog(Scenes::GameOverDialogTemplate());
};

// The first Show and give-up leave an answer behind on purpose: only then does reading Timeout
// after the second Show prove that opening the offer resets the state.
TEST_F(BattleDialogsTest, ContinueOfferIsModalStartsFromTimeoutAndClosesAfterTenRealSeconds) {
    UseAds(false);
    waiting.Show();
    waiting.OnGiveUpButtonClick();  // an answer in an earlier battle
    ASSERT_EQ(waiting.ResultState(), Result::UserChooseGiveUp);

    Engine::Time::SetTimeScale(0);  // play has stopped; the count-down runs in real time
    waiting.Show();
    EXPECT_EQ(waiting.ResultState(), Result::Timeout);
    EXPECT_EQ(waiting.countDownText->text, "10");
    input.PressKey(Engine::Key::Escape);
    EXPECT_TRUE(waiting.gameObject().activeSelf());  // the back key cannot close it
    // The cover is what makes the offer modal; it has to go again with the offer, as checked at
    // the end.
    EXPECT_TRUE(container.cover->activeSelf());

    TapChild(waiting, "GoOn");  // no video ready: the offer stays and keeps counting
    // 10 - 3.5 leaves 6.5 s and the text reads 7, so the count is rounded up.
    world.RealSeconds(3.5f);
    EXPECT_TRUE(waiting.gameObject().activeSelf());
    EXPECT_EQ(waiting.countDownText->text, "7");
    // 3.5 + 6.6 = 10.1 s, just past the end. The state is still the Timeout set on opening, since
    // no button gave an answer.
    world.RealSeconds(6.6f);
    EXPECT_FALSE(waiting.gameObject().activeSelf());
    EXPECT_EQ(waiting.ResultState(), Result::Timeout);
    EXPECT_FALSE(container.cover->activeSelf());
    Engine::Time::SetTimeScale(1);
}

// The tap comes at 9.9 s, so the count-down runs out while the video is being watched. Watching
// has to hold the offer open, otherwise it would close as a timeout and the reward would be lost.
TEST_F(BattleDialogsTest, WatchingTheVideoToItsRewardGoesOnEvenPastTheCountDown) {
    UseAds(true);
    Engine::Time::SetTimeScale(0);
    waiting.Show();
    world.RealSeconds(9.9f);
    TapChild(waiting, "GoOn");
    EXPECT_TRUE(waiting.WatchingVideo());
    world.RealSeconds(0.1f);  // the ten seconds are over while the reward is on its way
    EXPECT_TRUE(waiting.gameObject().activeSelf());
    // Now 0.4 s after the tap: the reward has arrived and closes the offer, which is why the state
    // is UserChooseGoOn and not Timeout.
    world.RealSeconds(0.3f);
    EXPECT_FALSE(waiting.gameObject().activeSelf());
    EXPECT_EQ(waiting.ResultState(), Result::UserChooseGoOn);
    Engine::Time::SetTimeScale(1);
}

// Go on is chosen first and give up second, with the reward still pending. The last answer counts,
// and the reward callback must not overwrite it.
TEST_F(BattleDialogsTest, GivingUpClosesTheOfferAndALateRewardChangesNothing) {
    UseAds(true);
    waiting.Show();
    waiting.OnGoOnButtonClick();
    TapChild(waiting, "GiveUp");  // before the reward arrives
    EXPECT_FALSE(waiting.gameObject().activeSelf());
    // Longer than the 0.4 s within which the reward arrives in the test above, so the late
    // callback has had its chance.
    world.RealSeconds(0.5f);
    EXPECT_EQ(waiting.ResultState(), Result::UserChooseGiveUp);
}

TEST_F(BattleDialogsTest, WinAndLoseShowTheirTitleStarsAndButtons) {
    struct Case {
        bool win;
        int stars;
        bool hasNext;
    };
    // A win with a next stage, a win without one, and a loss. The dialog is not closed in between,
    // so each case also checks that the look of the previous one is fully replaced.
    for (Case c : {Case{true, 2, true}, Case{true, 3, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(c.stars);
        // The arguments after the stars are the whole points gained, then the growth bar's fill
        // before and after.
        if (c.win)
            result.Win(c.stars, 0, 0.3f, 0.4f, c.hasNext, [] {}, [] {});
        else
            result.Lose(0, 0.3f, 0.4f, [] {});
        EXPECT_TRUE(result.gameObject().activeSelf());
        EXPECT_EQ(result.titleText->text, c.win ? "胜利" : "失败");
        EXPECT_EQ(result.winTitle->activeSelf(), c.win);
        EXPECT_EQ(result.loseTitle->activeSelf(), !c.win);
        // Exactly one of the two buttons shows: next when there is a further stage, restart
        // otherwise, even after a win.
        EXPECT_EQ(result.nextStageButton->activeSelf(), c.hasNext);
        EXPECT_EQ(result.restartStageButton->activeSelf(), !c.hasNext);
        // Stars light up from the first one: with 2, indexes 0 and 1 get the on colour and index 2
        // the off colour.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(result.stars[size_t(i)]->color, i < c.stars ? result.starOnColor : result.starOffColor) << i;
        }
    }
}

TEST_F(BattleDialogsTest, EachResultButtonClosesTheDialogAndRunsItsAction) {
    int next = 0, restart = 0;
    result.Win(3, 1, 0.2f, 0.1f, true, [&] { ++next; }, [&] { ++restart; });
    TapChild(result, "NextStage");
    EXPECT_EQ(next, 1);
    EXPECT_FALSE(result.gameObject().activeSelf());

    result.Lose(0, 0.2f, 0.3f, [&] { ++restart; });
    TapChild(result, "RestartStage");
    EXPECT_EQ(restart, 1);
    // The next action of the earlier win must not run again from a dialog reopened for a loss.
    EXPECT_EQ(next, 1);
    EXPECT_FALSE(result.gameObject().activeSelf());

    result.Lose(0, 0.2f, 0.3f, [&] { ++restart; });
    TapChild(result, "Back");
    // The scene change needs a frame before the menu can be seen.
    world.Frame();
    EXPECT_TRUE(InMainMenu());
    EXPECT_EQ(restart, 1);
}

// The back key on the result goes back as its back button does; closing the result alone once left the player in
// a battle that was over, with no way on.
TEST_F(BattleDialogsTest, TheBackKeyOnTheResultGoesBackLikeItsBackButton) {
    int restart = 0;
    result.Lose(0, 0.2f, 0.3f, [&] { ++restart; });
    input.PressKey(Engine::Key::Escape);  // the battle's objects are gone with the scene after this
    world.Frame();
    EXPECT_TRUE(InMainMenu());
    EXPECT_EQ(restart, 0);
}

// The bar covers its whole distance in one second, however long that is. The loss goes from 0.3 to
// 0.8, so half a second gives 0.3 + 0.25 = 0.55.
TEST_F(BattleDialogsTest, GrowthBarFillsWrapsAndCountsPointsInRealTime) {
    GameOverAbilityPointView& bar = *result.gameOverAbilityPointView;
    Engine::Image& fill = *bar.abilityPointFillImage;
    Engine::Time::SetTimeScale(0);  // runs at normal speed whatever the game time does
    // An eighth of a second is exact in binary and divides each step evenly, so no rounding or
    // partial frame blurs the expected fills.
    world.SetFrameTime(0.125f);

    result.Lose(0, 0.3f, 0.8f, [] {});  // the bar runs while its dialog is open
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.3f);
    world.RealSeconds(0.5f);
    EXPECT_NEAR(fill.fillAmount(), 0.55f, 1e-4);
    world.RealSeconds(1);
    EXPECT_NEAR(fill.fillAmount(), 0.8f, 1e-4);
    // No whole point was passed, so there is nothing to announce.
    EXPECT_EQ(bar.abilityPointText->text, "");

    // Seconds are counted from the previous step, not from the start.
    struct Step {
        float seconds;
        float fill;
        const char* text;
    };
    // The distance is 2 + 0.25 - 0.5 = 1.75, or 0.4375 per quarter second: 0.9375, 1.375, 1.8125,
    // 2.25. The fill shows the fraction and the text the whole points passed so far. The last step
    // waits another second to show that the bar stays at its end.
    result.Win(1, 2, 0.5f, 0.25f, true, [] {}, [] {});  // from 0.5 to 2.25
    for (Step step : {Step{0.25f, 0.9375f, ""}, Step{0.25f, 0.375f, "能力点数+1"}, Step{0.25f, 0.8125f, "能力点数+1"},
                      Step{0.25f, 0.25f, "能力点数+2"}, Step{1, 0.25f, "能力点数+2"}}) {
        world.RealSeconds(step.seconds);
        EXPECT_NEAR(fill.fillAmount(), step.fill, 1e-4);
        EXPECT_EQ(bar.abilityPointText->text, step.text);
    }
    Engine::Time::SetTimeScale(1);
}

// Opens the pause dialog by the HUD button, the back key or a lost focus, and watches the global
// time scale, which the dialog sets to 0 and later gives back. The confirmation box is not part of
// the dialog but belongs to the top layer.
class PauseDialogTest : public HudTest {
protected:
    void TapPause() { input.Tap(CentreOf(HudObject("Pause"))); }
    Engine::GameObject& PauseDialog() { return view.gameSettingDialog->gameObject(); }
    // Unlike TapChild, a missing name is passed over silently; the expectations after the call
    // have to notice that nothing happened.
    void TapInDialog(const char* name) {
        Engine::Transform& dialog = PauseDialog().transform();
        for (int i = 0; i < dialog.childCount(); ++i) {
            if (dialog.GetChild(i).gameObject().name() == name) input.Tap(CentreOf(dialog.GetChild(i).gameObject()));
        }
    }
    Kiv::Common::MessageBox& box() { return *top.messageBox; }
};

// Starts from 0.5 because a dialog that simply set the scale to 1 on closing would pass with the
// usual value.
TEST_F(PauseDialogTest, StopsGameTimeWhileOpenAndRestoresTheScaleItFound) {
    Engine::Time::SetTimeScale(0.5f);
    TapPause();
    ASSERT_TRUE(PauseDialog().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0);
    float before = Engine::Time::GameTime();
    // Frames keep running for a real second, yet the game clock must not move.
    world.RealSeconds(1);
    EXPECT_FLOAT_EQ(Engine::Time::GameTime(), before);

    TapInDialog("Resume");
    EXPECT_FALSE(PauseDialog().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);

    TapPause();
    input.PressKey(Engine::Key::Escape);  // the back key closes the pause dialog too
    EXPECT_FALSE(PauseDialog().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.5f);
    Engine::Time::SetTimeScale(1);
}

TEST_F(PauseDialogTest, TheBackKeyPausesARunningBattleAndResumesIt) {
    input.PressKey(Engine::Key::Escape);
    EXPECT_FALSE(PauseDialog().activeSelf());  // no battle running: nothing to pause
    // The back key opens the dialog only while this flag is set; once open, the same key closes
    // it.
    play().IsPlaying = true;
    input.PressKey(Engine::Key::Escape);
    EXPECT_TRUE(PauseDialog().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0);
    input.PressKey(Engine::Key::Escape);
    EXPECT_FALSE(PauseDialog().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1);
    play().IsPlaying = false;
}

TEST_F(PauseDialogTest, LosingWindowFocusPausesOnlyARunningBattle) {
    input.input().FocusLost();
    world.Frame();
    EXPECT_FALSE(PauseDialog().activeSelf());  // no battle running: nothing to pause
    play().IsPlaying = true;
    input.input().FocusLost();
    // The loss of focus takes effect in the next frame, unlike the taps and keys, whose result is
    // checked at once.
    world.Frame();
    EXPECT_TRUE(PauseDialog().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0);
    TapInDialog("Resume");
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1);
}

TEST_F(PauseDialogTest, QuitAsksFirstAndOnlyOkLeavesForTheMenu) {
    TapPause();
    TapInDialog("Quit");
    ASSERT_TRUE(box().gameObject().activeSelf());
    EXPECT_EQ(box().messageText->text, "您确定要退出游戏吗?将会丢失当前关卡进度");
    // Cancelling closes only the question: the pause dialog stays open and time stays stopped.
    box().OnCancel();
    EXPECT_TRUE(PauseDialog().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0);
    EXPECT_FALSE(InMainMenu());

    TapInDialog("Quit");
    box().OnOK();
    EXPECT_FALSE(PauseDialog().activeSelf());
    // The scale is back before the scene changes; being global, a scale left at 0 would freeze
    // whatever comes next.
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1);
    world.Frame();
    EXPECT_TRUE(InMainMenu());
}

}  // namespace
}  // namespace Quellfort::Testing
