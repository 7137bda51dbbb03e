/*
 * Runs the main menu from its wiring to the switch into the game scene. Awake initialises the
 * platform and the user data, then sets up the page from them, and Update keeps the status text
 * current. Click handlers open pop-ups or change the saved record. EnterStage hands the chosen
 * stage to GameManager and starts the loading routine; once it sets _loading, the pop-up openers,
 * the back key and further stage entries do nothing.
 */
#include "game/menu/MainMenu.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Settings.h"
#include "game/menu/PopupOpenerDaemon.h"
#include "game/menu/abilities/AbilityScreen.h"
#include "game/menu/StageSelectionPopup.h"
#include "game/progression/GameManager.h"
#include "game/progression/UserDataService.h"
#include "game/services/KivRewardAdManager.h"
#include "game/ui/DialogContainer.h"
#include "game/ui/MessageBox.h"
#include "game/ui/Prompt.h"
#include "game/ui/TopUIManager.h"

namespace Quellfort {

namespace {

// Load progress from which the scene counts as ready to activate; LoadingTarget shows it as 100.
constexpr float LOADING_READY_PROGRESS = 0.9f;

// An unassigned or destroyed object is skipped, so a scene may leave out optional parts of the
// menu.
void SetActive(const Engine::Weak<Engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

void ShowPrompt(const std::string& message) {
    if (Kiv::Common::TopUIManager* top = Kiv::Common::TopUIManager::Instance(); top && top->prompt)
        top->prompt->ShowNormal(message);
}

Kiv::Common::MessageBox* SceneMessageBox() {
    Kiv::Common::TopUIManager* top = Kiv::Common::TopUIManager::Instance();
    return top ? top->messageBox.Get() : nullptr;
}

void OnClick(const Engine::Weak<Engine::Button>& button, std::function<void()> action) {
    if (Engine::Button* b = button.Get()) b->onClick.Add(std::move(action));
}

UserDataService& UserData() { return GameManager::Instance().UserDataService(); }

// A link that fails to open is only logged; the player sees no message.
void OpenLink(const std::string& setting) {
    const std::string& url = Engine::Settings::Global().GetString(setting);
    std::string error;
    if (!Engine::OpenUrl(url, &error)) Engine::Log::Warning("the link of " + setting + " was not opened: " + error);
}

// The developer panel's buttons: each changes the saved record and says what it did.
void DebugAskToClearUserData() {
    // The record is cleared only from the confirm callback, so without a message box the button
    // does nothing.
    if (Kiv::Common::MessageBox* box = SceneMessageBox())
        box->ShowOKCancel(MainMenu::CLEAR_USER_DATA_CONFIRM, [] { UserData().Clear(); }, {});
}

void DebugResetStageProgress() {
    UserData().DebugResetStageProgress();
    ShowPrompt("关卡进度已清0");
}

void DebugAddBonusPoint() {
    // The call returns the balance after the increase, which is the total shown below.
    const int balance = UserData().IncreaseBonusPoint(1000);
    ShowPrompt(std::string("战功增加") + "1000" + " 总战功:" + std::to_string(balance));
}

void DebugAddExtraAbilityPoint() {
    const int total = UserData().IncreaseExtraAbilityPoint(1);
    ShowPrompt(std::string("额外能力点数增加") + "1" + " 总额外点数:" + std::to_string(total));
}

void DebugResetAbilitiesAndPoints() {
    UserData().DebugResetAllAbilityLevel();
    UserData().DebugResetAllAbilityPoint();
    ShowPrompt("能力加点已清0，战功值和额外能力点数已清0");
}

void DebugResetAbilityLevels() {
    UserData().DebugResetAllAbilityLevel();
    ShowPrompt("能力加点已清0");
}

void DebugPassNextStage(int stars) {
    UserData().DebugStageProgressPlusOne(stars);
    ShowPrompt("关卡进度+1 " + std::to_string(stars) + "星");
}

void DebugPassNextFiveStages() {
    for (int i = 0; i < 5; ++i) UserData().DebugStageProgressPlusOne(3);
    ShowPrompt("关卡进度+5");
}

}  // namespace

std::string LoadingText(int percent) {
    std::string text = MainMenu::LOADING_TEXT_FORMAT;
    const std::string placeholder = "{0}";
    // The format must contain the placeholder: if find fails, replace throws std::out_of_range.
    text.replace(text.find(placeholder), placeholder.size(), std::to_string(percent));
    return text;
}

int NextDisplayProgress(int display, int target) {
    // From 0 to 100 the display runs 50, 75, 87, 93, 96, 98, 99, 100. The minimum step of 1 is
    // what lets it arrive, since half of a gap of 1 rounds to 0. Call it only with display below
    // target, or it steps past.
    const int step = (target - display) / 2;
    return display + (step > 1 ? step : 1);
}

int LoadingTarget(float progress) {
    if (progress >= LOADING_READY_PROGRESS) return 100;
    // Adding 0.5 rounds to the nearest percent, so 0.456 gives 46.
    return static_cast<int>(progress * 100.0f + 0.5f);
}

std::string MenuStatusText(int bonusPoint, int surplusAbilityPoint) {
    return "战功 " + std::to_string(bonusPoint) + "    能力点 " + std::to_string(surplusAbilityPoint);
}

void MainMenu::DefineSettings() {
    auto& settings = Engine::Settings::Global();
    // The test keeps a link that is already defined and lets this run more than once.
    if (!settings.IsDefined(QQ_LINK_SETTING)) settings.DefineString(QQ_LINK_SETTING, "https://qm.qq.com/");
    if (!settings.IsDefined(APP_WEBSITE_LINK_SETTING))
        settings.DefineString(APP_WEBSITE_LINK_SETTING, "https://www.taptap.cn/");
}

void MainMenu::Awake() {
    SetActive(mainMenuPage, true);
    SetActive(laodingPage, false);
    _instance = this;
    GameManager& manager = GameManager::Instance();
    // The order matters: the platform comes first, then the user data, and only then is the record
    // read for the preferred category and the lock.
    manager.InitPlatform();
    manager.UserDataService().Init();
    const StageCategory preferred = manager.UserDataService().Get().preferredStageCategory;
    // Read before ScaleCategoryButtons changes it. The basic button's x scale serves as the base
    // for both buttons.
    if (auto* basic = basicStageButton.Get()) _stageButtonOriginalScale = basic->transform().localScale().x;
    ScaleCategoryButtons(preferred);
    SetActive(advancedLockMark, manager.UserDataService().IsStageLocked(StageCategory::Advanced, 1));
    SetUpDebugPanel();
    SetUpLinkButtons();
    // The options button shows only if an opener was assigned before Awake.
    SetActive(optionsButton, static_cast<bool>(optionsOpener));
    Quipforge::KivRewardAdManager::Instance().Init();
    RefreshStatus();
}

// With a dialog container in the scene the back key reaches the menu through it, after its dialogs.
void MainMenu::Start() {
    if (Kiv::Common::DialogContainer* container = Kiv::Common::DialogContainer::Instance()) {
        // The container may outlive the menu, so the callback holds a weak reference and does
        // nothing once the menu is gone.
        Engine::Weak<MainMenu> self(this);
        container->backKeyWithoutDialog = [self] {
            if (MainMenu* menu = self.Get()) menu->OnBackKey();
        };
        // Turns off the polling in Update, so that one key press is not handled twice.
        _ownBackKey = false;
    }
}

void MainMenu::Update() {
    // Runs before the early return, so the numbers stay current whoever handles the back key.
    RefreshStatus();
    if (!_ownBackKey) return;
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (input && input->GetKeyDown(Engine::Key::Escape)) OnBackKey();
}

void MainMenu::OnDestroy() {
    // Another menu may have registered itself in the meantime; its reference must survive this
    // one's end.
    if (_instance.Get() == this) _instance.Reset();
}

// Rewritten only when a number changed, so a still menu builds no text.
void MainMenu::RefreshStatus() {
    Engine::Text* text = statusText.Get();
    if (!text) return;
    GameManager& manager = GameManager::Instance();
    const int bonus = manager.UserDataService().Get().bonusPointBalance;
    const int points = manager.GetSurplusAbilityPoint();
    // _statusShown forces the first write even when both numbers equal the remembered start
    // values.
    if (_statusShown && bonus == _shownBonusPoint && points == _shownSurplusPoint) return;
    text->text = MenuStatusText(bonus, points);
    _shownBonusPoint = bonus;
    _shownSurplusPoint = points;
    _statusShown = true;
}

void MainMenu::ScaleCategoryButtons(StageCategory preferred) {
    auto scale = [this](const Engine::Weak<Engine::GameObject>& button, bool enlarged) {
        // Scales from the saved original and not from the current size, so repeated calls do not
        // add up.
        const float s = _stageButtonOriginalScale * (enlarged ? ENLARGED_SCALE : 1.0f);
        if (auto* b = button.Get()) b->transform().SetLocalScale({s, s, 1.0f});
    };
    scale(basicStageButton, preferred == StageCategory::Basic);
    scale(advancedStageButton, preferred == StageCategory::Advanced);
}

void MainMenu::SetUpDebugPanel() {
    SetActive(debugPanel, false);
    _debugTapCount = 0;
    Engine::Weak<MainMenu> self(this);
    OnClick(debugButton, [self] {
        if (MainMenu* menu = self.Get()) menu->OnDebugButtonClick();
    });
    // Pairs each debug button with a plain function; the lambdas capture nothing, so they convert
    // to function pointers. A button absent from the scene is skipped by OnClick.
    const std::array<std::pair<Engine::Weak<Engine::Button>*, void (*)()>, 10> actions{{
        {&debugRemoveUserDataButton, DebugAskToClearUserData},
        {&debugRemoveStageProgressButton, DebugResetStageProgress},
        {&debugAddBonusPointButton, DebugAddBonusPoint},
        {&debugAddExtraAbilityPointButton, DebugAddExtraAbilityPoint},
        {&debugResetAllAbilityPointButton, DebugResetAbilitiesAndPoints},
        {&debugResetAllAbilityLevelButton, DebugResetAbilityLevels},
        {&debugStageProgressPlusOneStar1Button, [] { DebugPassNextStage(1); }},
        {&debugStageProgressPlusOneStar2Button, [] { DebugPassNextStage(2); }},
        {&debugStageProgressPlusOneStar3Button, [] { DebugPassNextStage(3); }},
        {&debugStageProgressPlusFiveButton, DebugPassNextFiveStages},
    }};
    for (const auto& [button, action] : actions) OnClick(*button, action);
}

void MainMenu::SetUpLinkButtons() {
    OnClick(qqButton, [] { OpenLink(QQ_LINK_SETTING); });
    OnClick(appWebsiteButton, [] { OpenLink(APP_WEBSITE_LINK_SETTING); });
}

void MainMenu::OnDebugButtonClick() {
    // Taps add up with no time limit; only SetUpDebugPanel sets the count back to 0.
    if (++_debugTapCount >= DEBUG_PANEL_TAPS) SetActive(debugPanel, true);
}

void MainMenu::OnBasicStageButtonClick() { OpenStageSelection(StageCategory::Basic); }

void MainMenu::OnAdvancedStageButtonClick() {
    // Asked again on each click instead of relying on the mark set in Awake, because progress may
    // have changed since.
    if (UserData().IsStageLocked(StageCategory::Advanced, 1)) {
        ShowPrompt(ADVANCED_LOCKED_PROMPT);
        return;
    }
    OpenStageSelection(StageCategory::Advanced);
}

void MainMenu::OpenStageSelection(StageCategory category) {
    PopupOpenerDaemon* opener = PopupOpenerDaemon::Instance();
    // While a stage loads, a late click must not open a pop-up over the loading page.
    if (!opener || _loading) return;
    opener->OpenPopup(stageSelectionPopupPrefab).Open(category);
}

void MainMenu::OnAbilityButtonClick() {
    if (!_loading) OpenAbilityScreen(AbilityScreenForm::Popup);
}

void MainMenu::OpenOptions() {
    if (optionsOpener && !_loading) optionsOpener();
}

void MainMenu::OnBackKey() {
    if (_loading) return;
    // One press undoes one layer: an open message box is cancelled first, then the front pop-up
    // closes, and only a bare menu asks about quitting. With a box over a pop-up, the first press
    // leaves the pop-up open.
    if (Kiv::Common::MessageBox* box = SceneMessageBox(); box && box->gameObject().activeSelf()) {
        box->OnCancel();
        return;
    }
    if (PopupOpenerDaemon* opener = PopupOpenerDaemon::Instance(); opener && opener->CloseFrontPopup()) return;
    // Without a message box there is no way to confirm, so the press has no effect.
    if (Kiv::Common::MessageBox* box = SceneMessageBox()) {
        box->ShowOKCancel(QUIT_PROGRAM_CONFIRM,
                          [] { Engine::Application::RequestQuit("the player left from the main menu"); }, {});
    }
}

void MainMenu::EnterStage(StageCategory stageCategory, int stageNum) {
    if (_loading) return;
    // Set before the routine starts, so a second click in the same frame cannot begin another
    // load.
    _loading = true;
    SetActive(mainMenuPage, false);
    SetActive(laodingPage, true);
    // Above the pop-up that is still shrinking away.
    if (auto* page = laodingPage.Get()) page->transform().SetAsLastSibling();
    // Stored before the load begins, so the choice is in place when the game scene becomes active.
    GameManager::Instance().StageCategory = stageCategory;
    GameManager::Instance().StageNum = stageNum;
    // Also resets _displayProgress, from which LoadingRoutine counts up.
    ShowLoadingProgress(0);
    StartRoutine(LoadingRoutine(gameSceneKey));
}

void MainMenu::ShowLoadingProgress(int percent) {
    _displayProgress = percent;
    if (auto* text = loadingText.Get()) text->text = LoadingText(percent);
    if (auto* bar = loadingBarImage.Get()) bar->SetFillAmount(static_cast<float>(percent) / 100.0f);
}

// The display moves each frame halfway to what the load has reached, and the scene switches only after 100 has
// been shown.
Engine::Routine MainMenu::LoadingRoutine(std::string sceneName) {
    std::shared_ptr<Engine::AsyncOperation> load = Engine::Runtime::Current().scenes.LoadSceneAsync(sceneName);
    // Holds the loaded scene back; otherwise it could replace the menu while the display still
    // lags behind.
    load->allowSceneActivation = false;
    for (;;) {
        const float progress = load->progress();
        const int target = LoadingTarget(progress);
        // Uses the same progress sample as target, so ready implies a target of 100 and the loop
        // below ends with 100 on display.
        const bool ready = progress >= LOADING_READY_PROGRESS;
        while (_displayProgress < target) {
            ShowLoadingProgress(NextDisplayProgress(_displayProgress, target));
            // One step per frame makes each value visible: a load that is ready at once still
            // takes eight frames to count from 0 to 100.
            co_await Engine::EndOfFrame{};
        }
        if (ready) {
            load->allowSceneActivation = true;
            co_return;
        }
        // Reached when the display has caught up but the load has not. Without this wait the loop
        // would spin inside one frame and block the game.
        co_await Engine::EndOfFrame{};
    }
}

}  // namespace Quellfort
