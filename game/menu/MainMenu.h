#pragma once
// The main menu scene's own component: it starts the process-wide services, shows the two stage-category
// buttons (the one of the last played category enlarged), opens the stage selection, and when a stage is chosen
// records it in the game manager and loads the battle scene behind the loading page with a smoothed percentage.
// It also carries the hidden developer panel (shown from the fourth tap on its trigger), the two link buttons,
// the ability button and the options hook, and answers the back key: the front pop-up closes, and on the bare
// menu the player is asked before the program ends.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/StageCategory.h"

namespace Quellfort {

class StageSelectionPopup;

class MainMenu : public Engine::Component {
public:
    static constexpr const char* ADVANCED_LOCKED_PROMPT = "请先通关所有基础关卡";
    static constexpr const char* LOADING_TEXT_FORMAT = "正在进行战前准备 完成度:{0}%";
    static constexpr const char* CLEAR_USER_DATA_CONFIRM = "确定要清除玩家数据,重新来过吗?";
    static constexpr const char* QUIT_PROGRAM_CONFIRM = "确定要退出游戏吗?";
    // Settings that hold the two links.
    static constexpr const char* QQ_LINK_SETTING = "qqGroupLink";
    static constexpr const char* APP_WEBSITE_LINK_SETTING = "appWebsiteLink";
    static constexpr float ENLARGED_SCALE = 1.2f;
    static constexpr int DEBUG_PANEL_TAPS = 4;

    // Defines the two link settings with their defaults (safe to call again).
    static void DefineSettings();

    static MainMenu* Instance() { return _instance.Get(); }

    Engine::Weak<Engine::GameObject> mainMenuPage;
    Engine::Weak<Engine::GameObject> laodingPage;
    Engine::Weak<Engine::Image> loadingBarImage;
    Engine::Weak<Engine::Text> loadingText;
    std::string gameSceneKey;
    Engine::TemplateOf<StageSelectionPopup> stageSelectionPopupPrefab;
    Engine::Weak<Engine::GameObject> basicStageButton;
    Engine::Weak<Engine::GameObject> advancedStageButton;
    // Shown on the advanced button while the advanced stages are locked.
    Engine::Weak<Engine::GameObject> advancedLockMark;
    Engine::Weak<Engine::Button> debugButton;
    Engine::Weak<Engine::GameObject> debugPanel;
    Engine::Weak<Engine::Button> debugRemoveUserDataButton;
    Engine::Weak<Engine::Button> debugRemoveStageProgressButton;
    Engine::Weak<Engine::Button> debugAddBonusPointButton;
    Engine::Weak<Engine::Button> debugAddExtraAbilityPointButton;
    Engine::Weak<Engine::Button> debugResetAllAbilityPointButton;
    Engine::Weak<Engine::Button> debugResetAllAbilityLevelButton;
    Engine::Weak<Engine::Button> debugStageProgressPlusOneStar1Button;
    Engine::Weak<Engine::Button> debugStageProgressPlusOneStar2Button;
    Engine::Weak<Engine::Button> debugStageProgressPlusOneStar3Button;
    Engine::Weak<Engine::Button> debugStageProgressPlusFiveButton;
    Engine::Weak<Engine::Button> qqButton;
    Engine::Weak<Engine::Button> appWebsiteButton;
    // The player's bonus points and unspent ability points, kept current while the menu shows.
    Engine::Weak<Engine::Text> statusText;
    // Opens the ability strengthening pop-up.
    Engine::Weak<Engine::GameObject> abilityButton;
    // The options button and what it opens; the button shows only while an opener is set.
    Engine::Weak<Engine::GameObject> optionsButton;
    std::function<void()> optionsOpener;

    void OnBasicStageButtonClick();
    void OnAdvancedStageButtonClick();
    void OnAbilityButtonClick();
    // Opens the options screen through optionsOpener; does nothing without one.
    void OpenOptions();
    // Records the stage in the game manager and loads the battle scene behind the loading page. A second call
    // while loading is ignored: there is no way back from the loading page.
    void EnterStage(StageCategory stageCategory, int stageNum);
    // The back key: cancels the message box, else closes the front pop-up, else asks before ending the program.
    void OnBackKey();

    bool IsLoading() const { return _loading; }
    int DisplayProgress() const { return _displayProgress; }
    float StageButtonOriginalScale() const { return _stageButtonOriginalScale; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ScaleCategoryButtons(StageCategory preferred);
    void SetUpDebugPanel();
    void SetUpLinkButtons();
    void OnDebugButtonClick();
    void OpenStageSelection(StageCategory category);
    void ShowLoadingProgress(int percent);
    void RefreshStatus();
    Engine::Routine LoadingRoutine(std::string sceneName);

    static inline Engine::Weak<MainMenu> _instance;
    float _stageButtonOriginalScale = 1.0f;
    int _debugTapCount = 0;
    bool _loading = false;
    int _displayProgress = 0;
    int _shownBonusPoint = -1;
    int _shownSurplusPoint = -1;
    bool _statusShown = false;
    bool _ownBackKey = true;  // no dialog container passes the back key on, so the menu reads it itself
};

// "战功 <bonus>    能力点 <points>": the status line of the menu page.
std::string MenuStatusText(int bonusPoint, int surplusAbilityPoint);
// "正在进行战前准备 完成度:<percent>%"
std::string LoadingText(int percent);
// One frame of the loading display: halfway from `display` to `target` (integer division), at least 1 point.
int NextDisplayProgress(int display, int target);
// The percentage a load progress aims the display at: below the ready point p * 100 + 0.5 truncated, else 100.
int LoadingTarget(float progress);

}  // namespace Quellfort
