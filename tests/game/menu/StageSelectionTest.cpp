// The stage list as a player opens and pages it on the real menu: how far it reaches, which items are locked,
// open or passed with their stars, the page buttons and dots, and that a tap on a locked item does nothing.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/menu/StageSelectItem.h"
#include "tests/game/menu/MenuWorld.h"

namespace Quellfort::Testing {
namespace {

// The save is prepared first, then the menu is opened and a category button tapped, and the tests
// compare the resulting page as a list of short strings. The item widgets belong to the visible
// page and are reused when it changes, so an index into Items() is a slot on that page and not a
// stage number: slot 7 is stage 8 on page 1 and stage 18 on page 2.
class StageSelection : public MenuWorld {
protected:
    // What each item shows: "" blank, "L" locked, "O<n>" open, "P<n>*<stars>" passed.
    std::vector<std::string> Shown(StageSelectionPopup& popup) {
        std::vector<std::string> out;
        for (const auto& weak : popup.Items()) {
            StageSelectItem& item = *weak;
            // The order of these checks matters: a blank slot is recognised by its hidden content
            // before the marks inside it are looked at, and an item that is neither locked nor
            // passed counts as open.
            if (!item.content->activeSelf()) {
                out.push_back("");
            } else if (item.lockGameObject->activeSelf()) {
                out.push_back("L");
            } else if (item.passedGameObj->activeSelf()) {
                int stars = 0;
                // A star is counted by its colour, since an unearned star differs from an earned
                // one in colour.
                for (const auto& star : item.stars) stars += star->color == item.starOnColor ? 1 : 0;
                out.push_back("P" + item.passedStageNumText->text + "*" + std::to_string(stars));
            } else {
                out.push_back("O" + item.notPassedStageNumText->text);
            }
        }
        return out;
    }
    int Dots(StageSelectionPopup& popup) { return static_cast<int>(popup.pageNavi->Items().size()); }
    bool Shows(StageSelectionPopup& popup, const char* name) {
        // Widget throws when the name is missing, so false here means a button that exists but is
        // hidden.
        return Widget(name, &popup.gameObject()).activeSelf();
    }
    void PassBasic(int count, int stars = 3) {
        for (int n = 1; n <= count; ++n) data().PassStage(StageCategory::Basic, n, stars);
    }
};

TEST_F(StageSelection, AFreshSaveShowsTheFirstBasicStageOpenAndTheRestOfItsPageLocked) {
    OpenMenu();
    StageSelectionPopup* popup = ShowStages(StageCategory::Basic);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->text, "基础关卡");
    // The ten basic stages fill exactly one page, so there are no blank slots, no dots and no page
    // buttons.
    EXPECT_EQ(Shown(*popup), (std::vector<std::string>{"O1", "L", "L", "L", "L", "L", "L", "L", "L", "L"}));
    EXPECT_EQ(Dots(*popup), 0);
    EXPECT_FALSE(Shows(*popup, "PageUp"));
    EXPECT_FALSE(Shows(*popup, "PageDown"));
    EXPECT_FLOAT_EQ(popup->transform().localScale().x, 1.0f);  // grown to full size

    // Slot 3 is stage 4, which is locked while stage 1 is still open.
    Tap(popup->Items()[3]->gameObject());
    EXPECT_FALSE(menu().IsLoading());  // a locked stage does not start
}

TEST_F(StageSelection, PassedStagesShowTheirStarsAndTheOpenStageNone) {
    // Three different star counts make a mix-up between neighbouring items visible.
    data().PassStage(StageCategory::Basic, 1, 3);
    data().PassStage(StageCategory::Basic, 2, 2);
    data().PassStage(StageCategory::Basic, 3, 1);
    OpenMenu();
    StageSelectionPopup* popup = ShowStages(StageCategory::Basic);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Shown(*popup), (std::vector<std::string>{"P1*3", "P2*2", "P3*1", "O4", "L", "L", "L", "L", "L", "L"}));
}

TEST_F(StageSelection, AdvancedStagesListUpToThePageOfTheNextStageAndPageWithButtonsAndDots) {
    // The advanced button opens its list once all ten basic stages are passed, so they come first.
    PassBasic(10);
    // Stage 12 gets two stars and the others three, which shows that the second slot of page 2
    // really displays stage 12.
    for (int n = 1; n <= 17; ++n) data().PassStage(StageCategory::Advanced, n, n == 12 ? 2 : 3);
    OpenMenu();
    StageSelectionPopup* popup = ShowStages(StageCategory::Advanced);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->text, "进阶关卡");
    // Next is 18: page 2 of a list that ends with stage 20.
    EXPECT_EQ(popup->pageView->PageNo(), 2);
    EXPECT_EQ(popup->pageView->PageCount(), 2);
    EXPECT_EQ(Shown(*popup), (std::vector<std::string>{"P11*3", "P12*2", "P13*3", "P14*3", "P15*3", "P16*3",
                                                       "P17*3", "O18", "L", "L"}));
    EXPECT_EQ(Dots(*popup), 2);
    EXPECT_TRUE(popup->pageNavi->Items()[1]->focus->activeSelf());
    EXPECT_TRUE(Shows(*popup, "PageUp"));
    EXPECT_FALSE(Shows(*popup, "PageDown"));

    Tap("PageUp", &popup->gameObject());
    EXPECT_EQ(popup->pageView->PageNo(), 1);
    EXPECT_EQ(Shown(*popup)[0], "P1*3");
    EXPECT_FALSE(Shows(*popup, "PageUp"));
    EXPECT_TRUE(Shows(*popup, "PageDown"));
    EXPECT_TRUE(popup->pageNavi->Items()[0]->focus->activeSelf());

    // Dots count from zero and pages from one, so dot 1 leads to page 2.
    Tap(popup->pageNavi->Items()[1]->gameObject());  // the second dot
    EXPECT_EQ(popup->pageView->PageNo(), 2);
    EXPECT_EQ(Shown(*popup)[7], "O18");
}

TEST_F(StageSelection, WithEveryBasicStagePassedTheListEndsAtTheLastStageAllPassed) {
    PassBasic(10, 2);
    OpenMenu();
    StageSelectionPopup* popup = ShowStages(StageCategory::Basic);
    ASSERT_NE(popup, nullptr);
    // The stage number is cut out by joining the first character to the last two, so "P1*2" and
    // "P10*2" both become "P*2".
    for (const std::string& shown : Shown(*popup)) EXPECT_EQ(shown.substr(0, 1) + shown.substr(shown.size() - 2), "P*2");
}

// The last page of the advanced list: next is stage 100 (not 101), and the page holds 91 to 100.
TEST_F(StageSelection, TheWholeAdvancedListReachesTheHundredthStage) {
    PassBasic(10);
    for (int n = 1; n <= 100; ++n) data().PassStage(StageCategory::Advanced, n, 1);
    OpenMenu();
    StageSelectionPopup* popup = ShowStages(StageCategory::Advanced);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->pageView->PageNo(), 10);
    EXPECT_EQ(Dots(*popup), 10);
    // The last slot of page 10 is stage 100, so the list ends on a full page with no blank slot.
    EXPECT_EQ(Shown(*popup).back(), "P100*1");
}

TEST_F(StageSelection, TheAdvancedButtonOnlyPromptsWhileBasicStagesRemain) {
    // Nine passed stages are one short of the limit; the next test covers the other side of it
    // with ten.
    PassBasic(9);
    OpenMenu();
    EXPECT_TRUE(Widget("LockMark").activeSelf());
    EXPECT_EQ(ShowStages(StageCategory::Advanced), nullptr);
    // ShowStages has already waited for a pop-up by now, so the prompt must stay visible at least
    // that long.
    EXPECT_EQ(PromptText(), "请先通关所有基础关卡");
}

TEST_F(StageSelection, TheAdvancedButtonLosesItsLockWithTheTenthBasicStage) {
    PassBasic(10);
    OpenMenu();
    EXPECT_FALSE(Widget("LockMark").activeSelf());
    EXPECT_NE(ShowStages(StageCategory::Advanced), nullptr);
}

TEST_F(StageSelection, CloseAndTheBackKeyShrinkThePopupAway) {
    OpenMenu();
    ASSERT_NE(ShowStages(StageCategory::Basic), nullptr);
    Tap("Close", &OpenStageList()->gameObject());
    Settle();
    EXPECT_EQ(OpenStageList(), nullptr);

    ASSERT_NE(ShowStages(StageCategory::Basic), nullptr);
    Back();
    // One frame is enough for the closing to begin but not to finish, so the pop-up can still be
    // found at a reduced scale.
    world->Frame();
    StageSelectionPopup* closing = OpenStageList();
    ASSERT_NE(closing, nullptr);
    EXPECT_LT(closing->transform().localScale().x, 1.0f);  // shrinking, not gone at once
    Settle();
    EXPECT_EQ(OpenStageList(), nullptr);
    // The back key was spent on closing the pop-up and must not also have raised the quit
    // question.
    EXPECT_FALSE(Kiv::Common::TopUIManager::Instance()->messageBox->gameObject().activeSelf());
}

// The pop-up's animation runs on real time: a stopped game clock neither freezes it half open nor half closed.
TEST_F(StageSelection, ThePopupGrowsAndShrinksOnRealTimeWithGameTimeStopped) {
    OpenMenu();
    Engine::Time::SetTimeScale(0);
    Tap("BasicStageButton");
    // There is no Settle before this lookup, so the pop-up is caught while it is still growing.
    StageSelectionPopup* popup = OpenStageList();
    ASSERT_NE(popup, nullptr);
    EXPECT_LT(popup->transform().localScale().x, 1.0f);
    // The extra 0.05 seconds carries the animation past its end, whatever the frame length.
    world->RealSeconds(Menu::Popup::OpenSeconds + 0.05f);
    EXPECT_FLOAT_EQ(popup->transform().localScale().x, 1.0f);
    Back();
    world->RealSeconds(Menu::Popup::CloseSeconds + 0.05f);
    EXPECT_EQ(OpenStageList(), nullptr);
    // MenuWorld does not restore the time scale when it is torn down, so a stopped clock would
    // carry over into later tests.
    Engine::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace Quellfort::Testing
