// The main menu as a player meets it: the enlarged button of the last played category, the loading page's
// percentages, the developer panel and its messages, the link buttons, the click sound and the back key.
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/OpenUrl.h"
#include "game/battle/QuellfortGame.h"
#include "game/menu/abilities/AbilityStrengthenPopup.h"
#include "game/ui/MessageBox.h"
#include "tests/game/menu/MenuWorld.h"

namespace Quellfort::Testing {
namespace {

using MainMenuTest = MenuWorld;

// The preference is saved before the menu scene is built, so the menu opens with the advanced
// category as the last one played. The expected sizes are multiples of the menu's own base scale,
// so a different button size in the scene does not upset the test, while the 1.2 factor is pinned
// on both axes.
TEST_F(MainMenuTest, TheCategoryOfTheLastStartedStageIsDrawnLarger) {
    data().SetPreferredStageCategory(StageCategory::Advanced);
    OpenMenu();
    const float original = menu().StageButtonOriginalScale();
    EXPECT_FLOAT_EQ(Widget("AdvancedStageButton").transform().localScale().x, original * 1.2f);
    EXPECT_FLOAT_EQ(Widget("AdvancedStageButton").transform().localScale().y, original * 1.2f);
    EXPECT_FLOAT_EQ(Widget("BasicStageButton").transform().localScale().x, original);
}

TEST(LoadingDisplay, MovesHalfwayEachFrameAtLeastOnePoint) {
    std::vector<int> shown;
    // Each result is fed back in as the next display value. From 0 the gap to 100 is halved and
    // rounded down: 50, 75, then 12 of 25 gives 87, 6 of 13 gives 93, 3 of 7 gives 96. At 99 half
    // the gap rounds to nothing, so the one-point minimum supplies the step to 100; without it
    // this loop would not end.
    for (int display = 0; display < 100;) shown.push_back(display = NextDisplayProgress(display, 100));
    EXPECT_EQ(shown, (std::vector<int>{50, 75, 87, 93, 96, 98, 99, 100}));
    EXPECT_EQ(LoadingTarget(0.456f), 46);
    EXPECT_EQ(LoadingTarget(0.0f), 0);
    // The target is not a plain percentage: 0.456 gives 46, but 0.9 already counts as complete and
    // gives 100 instead of 90.
    EXPECT_EQ(LoadingTarget(0.9f), 100);
    EXPECT_EQ(LoadingText(87), "正在进行战前准备 完成度:87%");
}

// A tap on the first stage: the loading page counts up frame by frame, and the battle begins only after 100 %
// has been on screen.
TEST_F(MainMenuTest, AChosenStageLoadsBehindTheLoadingPageAndTheBattleStartsAfterAHundredPercent) {
    OpenMenu();
    StageSelectionPopup* popup = ShowStages(StageCategory::Basic);
    ASSERT_NE(popup, nullptr);
    Tap(popup->Items()[0]->gameObject());
    ASSERT_TRUE(menu().IsLoading());
    EXPECT_FALSE(Widget("MainMenuPage").activeSelf());
    EXPECT_TRUE(Widget("LoadingPage").activeSelf());
    EXPECT_EQ(GameManager::Instance().StageCategory, StageCategory::Basic);
    EXPECT_EQ(GameManager::Instance().StageNum, 1);

    // The label belongs to the menu scene and goes away with it. The loop below tests the scene
    // name before reading the label, so the pointer is not used once the battle scene has taken
    // over.
    Engine::Text* label = menu().loadingText.Get();
    std::vector<std::string> texts;
    // The limit of 30 frames turns a load that gets stuck into a failed assertion instead of an
    // endless loop.
    for (int frame = 0; frame < 30 && SceneName() == Scenes::MenuSceneName; ++frame) {
        // A text is noted when it differs from the previous one, so the check covers the order of
        // the numbers and not how many frames each stays up.
        if (texts.empty() || texts.back() != label->text) texts.push_back(label->text);
        world->Frame();
    }
    ASSERT_EQ(SceneName(), GameSceneKey());
    std::vector<std::string> expected{LoadingText(0)};
    for (int p : {50, 75, 87, 93, 96, 98, 99, 100}) expected.push_back(LoadingText(p));
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(MainMenu::Instance(), nullptr);
    ASSERT_NE(QuellfortGame::Instance(), nullptr);
}

TEST_F(MainMenuTest, TheDeveloperPanelShowsFromTheFourthTap) {
    OpenMenu();
    for (int tap = 1; tap <= 3; ++tap) Tap("DebugTrigger");
    EXPECT_FALSE(Widget("DebugPanel").activeSelf());
    Tap("DebugTrigger");
    EXPECT_TRUE(Widget("DebugPanel").activeSelf());
}

TEST_F(MainMenuTest, EveryDeveloperButtonChangesTheSaveAndSaysWhatItDid) {
    // This pass goes straight to the save service and brings no bonus points, which is why the
    // first Debug2 message below reports a total of exactly 1000.
    data().PassStage(StageCategory::Basic, 1, 3);
    OpenMenu();
    for (int tap = 0; tap < 4; ++tap) Tap("DebugTrigger");
    struct Case {
        const char* button;
        std::string message;
    };
    // The cases share one save and run in order, so their order matters: the second Debug2 reports
    // 2000 because the first left 1000, and Debug1 clears the stages before Debug9 adds five. The
    // separator in the messages is a no-break space; an ordinary space would not compare equal.
    const std::vector<Case> cases{
        {"Debug2", "战功增加1000\u00a0总战功:1000"},
        {"Debug2", "战功增加1000\u00a0总战功:2000"},
        {"Debug3", "额外能力点数增加1\u00a0总额外点数:1"},
        {"Debug6", "关卡进度+1\u00a01星"},
        {"Debug7", "关卡进度+1\u00a02星"},
        {"Debug8", "关卡进度+1\u00a03星"},
        {"Debug5", "能力加点已清0"},
        {"Debug4", "能力加点已清0，战功值和额外能力点数已清0"},
        {"Debug1", "关卡进度已清0"},
        {"Debug9", "关卡进度+5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Tap(c.button);
        // PromptText gives an empty string while the prompt is hidden, so this also proves that
        // the message is on screen.
        EXPECT_EQ(PromptText(), c.message);
    }
    // After the reset the five-fold button passed basic 1 to 5 with three stars each.
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 5);
    EXPECT_EQ(data().GetStarCount(StageCategory::Basic, 5), 3);
    // Debug4 emptied both balances, and the stage buttons pressed after it must not have added to
    // them.
    EXPECT_EQ(data().Get().bonusPointBalance, 0);
    EXPECT_EQ(data().Get().extraAbilityPoint, 0);
}

TEST_F(MainMenuTest, TheFiveFoldButtonCarriesOnIntoTheAdvancedStages) {
    // Eight basic stages leave two of the ten open, so the five steps are basic 9 and 10, then
    // advanced 1, 2 and 3.
    for (int n = 1; n <= 8; ++n) data().PassStage(StageCategory::Basic, n, 1);
    OpenMenu();
    for (int tap = 0; tap < 4; ++tap) Tap("DebugTrigger");
    Tap("Debug9");
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 10);
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Advanced), 3);
    EXPECT_EQ(data().GetStarCount(StageCategory::Basic, 9), 3);
    EXPECT_EQ(data().GetStarCount(StageCategory::Advanced, 3), 3);
}

TEST_F(MainMenuTest, ClearingThePlayerDataAsksFirstAndOnlyOkClears) {
    data().PassStage(StageCategory::Basic, 1, 3);
    OpenMenu();
    for (int tap = 0; tap < 4; ++tap) Tap("DebugTrigger");
    Tap("Debug0");
    Kiv::Common::MessageBox& box = *Kiv::Common::TopUIManager::Instance()->messageBox;
    ASSERT_TRUE(box.gameObject().activeSelf());
    EXPECT_EQ(box.messageText->text, "确定要清除玩家数据,重新来过吗?");
    Tap("Cancel", &box.gameObject());
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 1);
    Tap("Debug0");
    // The search starts inside OKCancel, so an OK button in another part of the box cannot be
    // picked by mistake.
    Tap(Widget("OK", &Widget("OKCancel", &box.gameObject())));
    EXPECT_EQ(data().GetStageMaxPassedNum(StageCategory::Basic), 0);
}

// Only http and https links leave the game, each handed to the opener as one argument.
TEST_F(MainMenuTest, TheLinkButtonsOpenTheirSettingsLinksAndRefuseAnythingButHttp) {
    std::vector<std::string> opened;
    // The replacement records the link and reports success without starting anything. It holds a
    // reference to the local list, so it is taken out again before the test ends.
    Engine::SetUrlOpenerForTesting([&opened](const std::string& url, std::string*) {
        opened.push_back(url);
        return true;
    });
    auto& settings = Engine::Settings::Global();
    settings.SetString(MainMenu::QQ_LINK_SETTING, "https://qm.qq.com/q/abc");
    settings.SetString(MainMenu::APP_WEBSITE_LINK_SETTING, "file:///etc/passwd");
    OpenMenu();
    Tap("QQButton");
    // Capturing starts after the first link was tapped, so the single warning counted below
    // belongs to the refused one.
    Engine::LogCapture log;
    Tap("AppWebsiteButton");
    Engine::SetUrlOpenerForTesting({});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://qm.qq.com/q/abc"}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, MainMenu::APP_WEBSITE_LINK_SETTING), 1);
}

TEST_F(MainMenuTest, MenuButtonsClick) {
    OpenMenu();
    auto& record = *world->runtime().GetService<Engine::AudioService>()->recording();
    // Counting from here leaves out clicks recorded earlier. The two new ones come from the
    // category button and from Close.
    const auto before = record.Entries(Engine::AudioRecord::Kind::OneShot, "button_click").size();
    ShowStages(StageCategory::Basic);
    Tap("Close", &OpenStageList()->gameObject());
    EXPECT_EQ(record.Entries(Engine::AudioRecord::Kind::OneShot, "button_click").size(), before + 2);
    EXPECT_FALSE(record.Entries(Engine::AudioRecord::Kind::Play, "menu_music").empty());
}

// The ability button opens the strengthening pop-up on the menu's pop-up kit; the back key closes it, and only the
// next press asks about quitting.
TEST_F(MainMenuTest, TheAbilityButtonOpensItsPopupAndTheBackKeyClosesItFirst) {
    OpenMenu();
    Tap("AbilityButton");
    Settle();
    auto* popup = world->runtime().FindObjectOfType<AbilityStrengthenPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->transform().localScale().x, 1.0f);
    Kiv::Common::MessageBox& box = *Kiv::Common::TopUIManager::Instance()->messageBox;
    // The first press must be used up by the pop-up: it disappears and the message box stays
    // hidden. With nothing left to close, the second press brings up the question.
    Back();
    Settle();
    EXPECT_EQ(world->runtime().FindObjectOfType<AbilityStrengthenPopup>(), nullptr);
    EXPECT_FALSE(box.gameObject().activeSelf());
    Back();
    EXPECT_TRUE(box.gameObject().activeSelf());
}

// The bare menu asks before the program ends; Cancel (or the back key again) keeps it running.
TEST_F(MainMenuTest, TheBackKeyOnTheBareMenuAsksBeforeQuitting) {
    // The quit request is kept by the application and not by the test world, so it is cleared at
    // both ends to keep one test's request from reaching another.
    Engine::Application::ResetQuitRequest();
    OpenMenu();
    Kiv::Common::MessageBox& box = *Kiv::Common::TopUIManager::Instance()->messageBox;
    Back();
    ASSERT_TRUE(box.gameObject().activeSelf());
    EXPECT_EQ(box.messageText->text, "确定要退出游戏吗?");
    Back();
    EXPECT_FALSE(box.gameObject().activeSelf());
    EXPECT_FALSE(Engine::Application::QuitRequested());
    // The box was closed by the previous press, so this one opens it again for the OK path.
    Back();
    Tap(Widget("OK", &Widget("OKCancel", &box.gameObject())));
    EXPECT_TRUE(Engine::Application::QuitRequested());
    Engine::Application::ResetQuitRequest();
}

}  // namespace
}  // namespace Quellfort::Testing
