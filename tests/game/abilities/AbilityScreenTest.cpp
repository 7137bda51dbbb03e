// The ability strengthening screens through the taps a player gives them: the rows' texts and buttons for every
// state of an ability, spending points into the save, the rewarded video for extra points (paid once, only when
// watched to the end), and the list-and-detail form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/progression/AbilityID.h"
#include "game/services/KivRewardAdManager.h"
#include "game/services/OfflineRewardVideo.h"
#include "game/services/RewardVideoCard.h"
#include "tests/game/abilities/AbilityWorld.h"

namespace Quellfort::Testing {
namespace {

using Ability::AbilityID;

// Drives the ability pop-up and the ability dialog in a headless menu scene by taps at real screen
// positions, and compares texts, buttons and save data with literal values. AbilityWorld gives a
// fresh save, where GivePoints adds extra points and SetLevel uses them up: the points shown are
// those given less the levels held. A screen takes in levels and points when it opens, so what it
// is to show is set before Open. Simulated real time carries the animations and the video, so the
// waits are part of the flow. Restart then shows what has reached the save.
class AbilityPopup : public AbilityWorld {
protected:
    AbilityStrengthenPopup& OpenPopup() { return Open<AbilityStrengthenPopup>(AbilityScreenForm::Popup); }

    // A copy of a row's visible state, so a later refresh of the row cannot change what is being
    // compared.
    struct RowView {
        std::string name, level, desc, prompt;
        bool button;
    };
    // The button counts as shown only while it and all its parents are active. A hidden button
    // therefore gives false, while one that is visible but disabled would still give true.
    static RowView View(const AbilityStrengthenPopupItem& row) {
        return {row.nameText->text, row.levelText->text, row.descText->text, row.strengthenPromptText->text,
                row.strengthenButton->gameObject().activeInHierarchy()};
    }

    // Loads the first video and waits until it is ready, as it is once the menu has been open for a while.
    void VideoReady() {
        Quipforge::KivRewardAdManager::Instance().Init();
        // The extra 0.1 s carries the clock past the end of the load instead of exactly onto it.
        world.RealSeconds(Quipforge::OfflineRewardVideo::DefaultLoadSeconds + 0.1f);
        // ASSERT_TRUE leaves only this helper when it fails; the calling test records the failure
        // and goes on.
        ASSERT_TRUE(Quipforge::KivRewardAdManager::Instance().IsReady());
    }
    // Null while no video is on show, which is how the tests tell that the card came and went.
    Quipforge::RewardVideoCard* Card() { return world.runtime().FindObjectOfType<Quipforge::RewardVideoCard>(); }
    // Counts the lines with this event name whose properties name the ability points as their
    // source. The properties field holds its JSON as a string, so the match is on the exact text:
    // another source, or one more property, leaves a line uncounted.
    int AdEvents(const std::string& event) {
        int n = 0;
        for (const auto& line : Analytics())
            if (line["event"] == event && line["properties"] == R"({"exception_source":"能力点"})") ++n;
        return n;
    }
};

TEST_F(AbilityPopup, RowsShowEveryStateOfAnAbility) {
    SetLevel(AbilityID::GunPower, 3);
    SetLevel(AbilityID::Armor, 25);
    SetLevel(AbilityID::CannonAmmo, 24);
    GivePoints(52 + 2);  // the 52 levels above are bought with points, two are left
    AbilityStrengthenPopup& popup = OpenPopup();
    EXPECT_EQ(popup.surplusAbilityPointText->text, "2");

    // Four states: never strengthened, midway, one below the top and at the top. A level is worth
    // 4% here, so level 3 shows 3 x 4 = 12% now and 16% next, and level 24 shows 96% and 100%.
    // Level 25 has no next line, and a prompt instead of a button.
    const struct {
        int id;
        RowView row;
    } cases[] = {
        {AbilityID::GunFireRate, {"机枪射速", "", "下一等级:机枪射速提升4%", "", true}},
        {AbilityID::GunPower, {"机枪威力", "3阶", "当前等级:机枪伤害值提升12%\n下一等级:机枪伤害值提升16%", "", true}},
        {AbilityID::CannonAmmo, {"大炮弹药", "24阶", "当前等级:大炮弹药提升96%\n下一等级:大炮弹药提升100%", "", true}},
        {AbilityID::Armor, {"装甲", "25阶", "当前等级:总血量提升100%", "已达最高级", false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        AbilityStrengthenPopupItem* item = popup.ItemFor(c.id);
        ASSERT_NE(item, nullptr);
        const RowView v = View(*item);
        EXPECT_EQ(v.name, c.row.name);
        EXPECT_EQ(v.level, c.row.level);
        EXPECT_EQ(v.desc, c.row.desc);
        EXPECT_EQ(v.prompt, c.row.prompt);
        EXPECT_EQ(v.button, c.row.button);
    }
    // The rows stand in the abilities' order, one under the other, none overlapping.
    const auto& abilities = game().AbilityService().GetAllAbilities();
    auto rectOf = [&](std::size_t i) {
        return popup.ItemFor(abilities[i]->ID())->GetComponent<Engine::RectTransform>()->ScreenRect();
    };
    // The gap between the first two rows is the measure for all the others. It keeps its sign, so
    // a later row placed the other way fails. Only the last check takes its size: with rows 100
    // high, a step of -110 passes and one of -90 would overlap.
    const float step = rectOf(1).center().y - rectOf(0).center().y;
    for (std::size_t i = 1; i < abilities.size(); ++i) {
        EXPECT_FLOAT_EQ(rectOf(i).center().y - rectOf(i - 1).center().y, step) << i;
        EXPECT_EQ(rectOf(i).center().x, rectOf(0).center().x) << i;
    }
    EXPECT_GE(std::abs(step), rectOf(0).height);
}

TEST_F(AbilityPopup, TappingStrengthenSpendsAPointIntoTheSaveUntilNoneIsLeft) {
    GivePoints(2);
    AbilityStrengthenPopup& popup = OpenPopup();
    // The same row object is read after both taps, so strengthening has to refresh the rows in
    // place and not rebuild the list.
    AbilityStrengthenPopupItem& gunPower = *popup.ItemFor(AbilityID::GunPower);

    TapOn(*gunPower.strengthenButton);
    EXPECT_EQ(gunPower.levelText->text, "1阶");
    EXPECT_EQ(popup.surplusAbilityPointText->text, "1");
    EXPECT_TRUE(PromptShows("机枪威力强化完成"));

    TapOn(*gunPower.strengthenButton);
    EXPECT_EQ(gunPower.levelText->text, "2阶");
    EXPECT_EQ(gunPower.descText->text, "当前等级:机枪伤害值提升8%\n下一等级:机枪伤害值提升12%");
    EXPECT_EQ(popup.surplusAbilityPointText->text, "0");
    // Running out concerns the whole list, not just the tapped row. No ability is at level 25
    // here, so the same prompt is right for all of them.
    for (const Ability::IAbility* ability : game().AbilityService().GetAllAbilities()) {
        SCOPED_TRACE(ability->ID());
        const RowView v = View(*popup.ItemFor(ability->ID()));
        EXPECT_EQ(v.prompt, "无剩余能力点数");
        EXPECT_FALSE(v.button) << "hidden, not merely disabled";
    }
    // Where the button was, a tap now does nothing.
    TapOn(gunPower.strengthenPromptText->gameObject());
    EXPECT_EQ(Level(AbilityID::GunPower), 2);

    // The pop-up has not been closed, so finding level 2 after the restart means that the tap
    // itself saved, not the closing.
    GameManager& restarted = Restart();
    EXPECT_EQ(restarted.UserDataService().GetAbilityLevel(AbilityID::GunPower), 2) << "saved at once";
    EXPECT_EQ(restarted.GetSurplusAbilityPoint(), 0);
}

TEST_F(AbilityPopup, ShowingAgainRereadsLevelsAndPoints) {
    AbilityStrengthenPopup& first = OpenPopup();
    EXPECT_EQ(first.surplusAbilityPointText->text, "0");
    TapChild(first, "Panel/Close");
    world.RealSeconds(0.3f);
    EXPECT_EQ(world.runtime().FindObjectOfType<AbilityStrengthenPopup>(), nullptr) << "the pop-up shrinks away";

    // Both changes are made while no pop-up is open. Four points less one for the level leaves 3,
    // which only a fresh read on opening can show.
    GivePoints(4);
    SetLevel(AbilityID::Reloading, 1);
    AbilityStrengthenPopup& second = OpenPopup();
    EXPECT_EQ(second.surplusAbilityPointText->text, "3");
    EXPECT_EQ(second.ItemFor(AbilityID::Reloading)->levelText->text, "1阶");
    EXPECT_TRUE(View(*second.ItemFor(AbilityID::Reloading)).button);
}

TEST_F(AbilityPopup, AVideoWatchedToTheEndPaysThreePointsOnce) {
    VideoReady();
    AbilityStrengthenPopup& popup = OpenPopup();
    TapOn(*popup.adAwardAbilityPointButton);
    EXPECT_TRUE(PromptShows("请稍等"));
    ASSERT_NE(Card(), nullptr);
    // Half a second beyond the video's length, so it ends by itself and pays without a further
    // tap.
    world.RealSeconds(Quipforge::OfflineRewardVideo::DefaultVideoSeconds + 0.5f);
    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(popup.surplusAbilityPointText->text, "3");
    // The pop-up was opened with no points, so its buttons were hidden; the reward has to bring
    // them back while it stays open.
    EXPECT_TRUE(View(*popup.ItemFor(AbilityID::GunFireRate)).button);
    EXPECT_TRUE(PromptShows(Quipforge::KivRewardAdManager::ThanksMessage))
        << "the manager's thanks replace the pop-up's own prompt";
    EXPECT_EQ(AdEvents("#topon_reward_ad_play"), 1);
    EXPECT_EQ(AdEvents("#topon_reward_ad_reward"), 1);

    // Ten more seconds give a repeated reward time to arrive; the sum must stay 3 and not become
    // 6.
    world.RealSeconds(10);
    EXPECT_EQ(game().UserDataService().Get().extraAbilityPoint, 3) << "paid once";
    EXPECT_EQ(Restart().GetSurplusAbilityPoint(), 3) << "saved at once";
}

TEST_F(AbilityPopup, AVideoClosedEarlyPaysNothing) {
    VideoReady();
    AbilityStrengthenPopup& popup = OpenPopup();
    TapOn(*popup.adAwardAbilityPointButton);
    ASSERT_NE(Card(), nullptr);
    world.RealSeconds(2);
    TapOn(*Card()->closeButton);
    // After the early close the full video length still goes by, so a reward left running on a
    // timer would show up as points.
    world.RealSeconds(Quipforge::OfflineRewardVideo::DefaultVideoSeconds);
    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(popup.surplusAbilityPointText->text, "0");
    EXPECT_EQ(game().UserDataService().Get().extraAbilityPoint, 0);
    // Starting a video and paying for it are separate events, so a video broken off leaves one
    // play event and no reward event.
    EXPECT_EQ(AdEvents("#topon_reward_ad_play"), 1);
    EXPECT_EQ(AdEvents("#topon_reward_ad_reward"), 0);
}

TEST_F(AbilityPopup, WithoutAReadyVideoTheButtonOnlyAsksToWait) {
    // Init starts the load, but VideoReady's wait is left out. The test rests on the load taking
    // longer than the 0.3 s that Open lets pass.
    Quipforge::KivRewardAdManager::Instance().Init();
    AbilityStrengthenPopup& popup = OpenPopup();
    TapOn(*popup.adAwardAbilityPointButton);
    EXPECT_TRUE(PromptShows("请稍等"));
    EXPECT_EQ(Card(), nullptr);
    world.RealSeconds(1);
    EXPECT_EQ(game().GetSurplusAbilityPoint(), 0);
    EXPECT_TRUE(Analytics().empty());
}

TEST_F(AbilityPopup, StrengtheningWithoutAPointOrPastTheMaximumChangesNothing) {
    SetLevel(AbilityID::Armor, 25);
    // The armor's levels hold 25 of the 26 points. One is left, so the first refusal can come only
    // from the maximum, not from a lack of points.
    GivePoints(26);
    AbilityStrengthenPopup& popup = OpenPopup();
    Engine::LogCapture log;
    // The buttons are hidden in both states; a call past them is a programming error, logged and refused.
    popup.OnStrengthen(game().AbilityService().AbilityArmor());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Strengthen failed, abilityId:300"), 1);
    EXPECT_EQ(popup.surplusAbilityPointText->text, "1");
    // This level takes the last point: 26 - 25 - 1 = 0. Gun ammo stands at level 0, so the second
    // refusal is due to the points alone.
    SetLevel(AbilityID::GunFireRate, 1);
    popup.OnStrengthen(game().AbilityService().AbilityGunAmmo());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "无剩余能力点数"), 1);
    EXPECT_EQ(Level(AbilityID::Armor), 25);
    EXPECT_EQ(Level(AbilityID::GunAmmo), 0);
}

// On a 720-line screen the canvas draws 1080 reference units in 720 pixels: no text of either screen may be
// smaller than 24 pixels there.
TEST_F(AbilityPopup, EveryTextOfBothScreensIsAtLeast24PixelsOnA720LineScreen) {
    AbilityStrengthenPopup& popup = OpenPopup();
    Engine::GameObject* dialog = OpenAbilityScreen(AbilityScreenForm::Dialog);
    ASSERT_NE(dialog, nullptr);
    int texts = 0;
    for (Engine::Text* text : world.runtime().FindObjectsOfType<Engine::Text>()) {
        // Climbs from the text towards the root until it meets one of the two screens. Ending at
        // null means the text belongs to neither and is not measured.
        Engine::Transform* t = &text->transform();
        while (t && t != &popup.transform() && t != &dialog->transform()) t = t->parent();
        if (!t) continue;
        ++texts;
        // The scale is 720 / 1080 = 2/3, so 36 is the smallest whole size that passes: it gives
        // 24, while 35 gives 23.3.
        EXPECT_GE(text->fontSize * 720 / 1080, 24) << text->gameObject().name() << " \"" << text->text << "\"";
    }
    // Without this bound of 45 the loop could find no text at all, check nothing and pass.
    EXPECT_GT(texts, 9 * 5) << "the rows' and entries' texts were found";
}

// A 4:3 window is narrower than the panel: it shrinks to fit, so its close button stays on the screen and works.
TEST_F(AbilityPopup, OnANarrowScreenThePanelShrinksToStayWhole) {
    input.input().SetScreenSize(1024, 768);
    // One frame passes at the new size first, so the pop-up opens in a scene that has already seen
    // it.
    world.Frame();
    AbilityStrengthenPopup& popup = OpenPopup();
    Engine::Transform* panel = popup.transform().Find("Panel");
    ASSERT_NE(panel, nullptr);
    const Engine::Rect shown = panel->gameObject().GetComponent<Engine::RectTransform>()->ScreenRect();
    EXPECT_GE(shown.x, 0);
    EXPECT_LE(shown.x + shown.width, 1024.5f);
    // Guards against shrinking too far: of 1024 pixels at most 34 may go to the two margins
    // together.
    EXPECT_GT(shown.width, 990) << "it fills the width, less the margins";
    TapChild(popup, "Panel/Close");
    world.RealSeconds(0.3f);
    EXPECT_EQ(world.runtime().FindObjectOfType<AbilityStrengthenPopup>(), nullptr);
}

// A scene without the pop-up kit or the dialog layer (the battle) cannot show the screens: it says so.
TEST_F(FreshGame, TheScreensNeedTheMenusLayers) {
    // A bare world in place of AbilityWorld, so neither the canvas with its PopupOpenerDaemon nor
    // the DialogContainer is created. Each form needs a layer of its own and logs its own error,
    // once.
    Engine::Testing::TestWorld world;
    Engine::LogCapture log;
    EXPECT_EQ(OpenAbilityScreen(AbilityScreenForm::Popup), nullptr);
    EXPECT_EQ(OpenAbilityScreen(AbilityScreenForm::Dialog), nullptr);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "OpenAbilityScreen: the scene has no PopupOpenerDaemon"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "OpenAbilityScreen: the scene has no DialogContainer"), 1);
}

class AbilityDialog : public AbilityWorld {
protected:
    AbilityStrengthenDialog& OpenDialog() { return Open<AbilityStrengthenDialog>(AbilityScreenForm::Dialog); }
    // Reads the border's own flag, so the answer does not depend on whether the dialog around it
    // is shown.
    static bool Selected(AbilityItemUI& item) { return item.selectionBorder->activeSelf(); }
};

TEST_F(AbilityDialog, TheSelectedAbilitysDetailAndItsButton) {
    GivePoints(1);
    SetLevel(AbilityID::CannonPower, 25);
    // With the first point this makes 26 given, less 25 for the cannon's levels: 1 is left to
    // spend.
    GivePoints(25);
    AbilityStrengthenDialog& dialog = OpenDialog();
    // Nothing has been tapped yet, so this is the selection the dialog makes by itself.
    AbilityItemUI& first = *dialog.ItemFor(AbilityID::GunFireRate);
    EXPECT_TRUE(Selected(first));
    EXPECT_EQ(first.backImage->color, first.selectionColor);
    EXPECT_EQ(dialog.abilityNameText->text, "机枪射速");
    EXPECT_EQ(dialog.abilitySimpleDescText->text, "提升机枪射速");
    EXPECT_EQ(dialog.abilityDetailDescText->text, "强化等级:0\n下一等级:机枪射速提升4%");
    EXPECT_EQ(dialog.surplusAbilityPointText->text, "1");
    EXPECT_EQ(dialog.strengthenPromptText->text, "");

    AbilityItemUI& cannonPower = *dialog.ItemFor(AbilityID::CannonPower);
    TapOn(cannonPower);
    EXPECT_TRUE(Selected(cannonPower));
    EXPECT_FALSE(Selected(first));
    EXPECT_EQ(first.backImage->color, first.normalColor);
    EXPECT_EQ(cannonPower.levelText->text, "25阶");
    EXPECT_EQ(dialog.abilityDetailDescText->text, "强化等级:25\n当前等级:大炮伤害值提升100% 爆炸范围提升100%");
    EXPECT_EQ(dialog.strengthenPromptText->text, "已达最高级");
    // One point is still left, so it is the maximum that turns the button off. The dialog disables
    // its button where the pop-up hides it, so the tap below lands on the button itself and must
    // still change nothing.
    EXPECT_FALSE(dialog.strengthenButton->interactable());
    TapOn(*dialog.strengthenButton);
    EXPECT_EQ(Level(AbilityID::CannonPower), 25);

    AbilityItemUI& missile = *dialog.ItemFor(AbilityID::AntiaircraftMissile);
    TapOn(missile);
    // Spends the last point, so one tap has to update the entry, the detail, the count and the
    // button together. The detail goes to 1 x 4% now and 2 x 4% = 8% next.
    TapOn(*dialog.strengthenButton);
    EXPECT_EQ(Level(AbilityID::AntiaircraftMissile), 1);
    EXPECT_EQ(missile.levelText->text, "1阶");
    EXPECT_EQ(dialog.abilityDetailDescText->text,
              "强化等级:1\n当前等级:防空导弹准备时间缩短4%\n下一等级:防空导弹准备时间缩短8%");
    EXPECT_EQ(dialog.surplusAbilityPointText->text, "0");
    EXPECT_EQ(dialog.strengthenPromptText->text, "无剩余能力点数");
    EXPECT_FALSE(dialog.strengthenButton->interactable());
    TapOn(*dialog.strengthenButton);
    EXPECT_EQ(Level(AbilityID::AntiaircraftMissile), 1);
    EXPECT_EQ(Restart().UserDataService().GetAbilityLevel(AbilityID::AntiaircraftMissile), 1);
}

TEST_F(AbilityDialog, OpeningAgainKeepsTheSelectionAndRereadsThePoints) {
    AbilityStrengthenDialog& dialog = OpenDialog();
    TapOn(*dialog.ItemFor(AbilityID::Armor));
    TapChild(dialog, "Panel/Close");
    // Closing only deactivates the dialog, so no animation has to be waited for and the object can
    // be compared after opening again.
    EXPECT_FALSE(dialog.gameObject().activeSelf());
    GivePoints(2);
    AbilityStrengthenDialog& again = OpenDialog();
    // Getting the same object back is what lets the armor stay selected. The points were given
    // while it was closed, so the 2 must come from reading them again.
    EXPECT_EQ(&again, &dialog);
    EXPECT_EQ(again.CurrentSelectedAbility(), &game().AbilityService().AbilityArmor());
    EXPECT_EQ(again.surplusAbilityPointText->text, "2");
    EXPECT_TRUE(again.strengthenButton->interactable());
}

}  // namespace
}  // namespace Quellfort::Testing
