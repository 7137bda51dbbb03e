/*
 * Plays through the main menu as a state machine that advances once per frame. Tick keeps the
 * clocks, lifts the finger of the previous tap and lets the ability bot run while its phase lasts;
 * otherwise it calls Step once the pause between taps is over. Step looks at what is on screen and
 * either moves the phase on or taps and looks again later, so a tap without effect is repeated.
 * Started and Failed are final.
 */
#include "game/autoplay/MenuBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/MainMenu.h"
#include "game/menu/PageView.h"
#include "game/menu/StageSelectItem.h"
#include "game/menu/StageSelectionPopup.h"
#include "game/menu/abilities/AbilityStrengthenPopup.h"

namespace Quellfort::Autoplay {

namespace {

bool Shown(const Engine::GameObject* object) { return object && object->activeInHierarchy(); }

}  // namespace

MenuBot::MenuBot(StageCategory category, int stageNum, bool watchVideo)
    : _category(category), _stageNum(stageNum), _abilities(watchVideo) {}

void MenuBot::Tick() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (!input || _phase == Phase::Started || _phase == Phase::Failed) return;
    // Comes before this Tick can time out, finish or press again, so a tap lasts from one Tick to
    // the next and the run never ends with the pointer down.
    FinishTap(*input);
    // A zero delta counts as a 60th of a second, so pauses and time limits still run out when the
    // clock reports no progress.
    const float dt = Engine::Time::UnscaledDeltaTime() > 0 ? Engine::Time::UnscaledDeltaTime() : 1.0f / 60.0f;
    _seconds += dt;
    _phaseSeconds += dt;
    if (_seconds > TimeLimitSeconds) return Fail("the menu did not start the stage in time");
    if (_phase == Phase::Abilities) {
        _abilities.Tick();
        if (_abilities.Done()) {
            _phase = Phase::OpenCategory;
            // Both later limits, 10 seconds for the list to open and 20 to find the stage, count
            // from here; entering ChooseStage does not restart this clock.
            _phaseSeconds = 0;
            _wait = TapInterval;
        }
        return;
    }
    // The loading page can finish within a tap's pause, taking the menu with it: look for it every frame.
    if (MainMenu* menu = MainMenu::Instance(); menu && menu->IsLoading()) {
        _phase = Phase::Started;
        return;
    }
    _wait -= dt;
    if (_wait > 0 || _fingerDown) return;
    Step(*input);
}

void MenuBot::Step(Engine::InputService& input) {
    MainMenu* menu = MainMenu::Instance();
    if (!menu) return;
    switch (_phase) {
        case Phase::WaitMenu:
            _phase = Phase::OpenAbilities;
            _wait = TapInterval;
            return;
        case Phase::OpenAbilities:
            if (Engine::Runtime::Current().FindObjectOfType<AbilityStrengthenPopup>()) {
                _phase = Phase::Abilities;
                return;
            }
            if (!Tap(input, menu->abilityButton.Get())) return Fail("the menu shows no ability button");
            _wait = TapInterval;
            return;
        case Phase::OpenCategory: {
            if (const Engine::Text* status = menu->statusText.Get(); status && _statusShown.empty())
                _statusShown = status->text;
            if (_stageNum <= 0) {
                _phase = Phase::Started;
                return;
            }
            if (Engine::Runtime::Current().FindObjectOfType<StageSelectionPopup>()) {
                _phase = Phase::ChooseStage;
                _wait = TapInterval;
                return;
            }
            Engine::GameObject* button = _category == StageCategory::Basic ? menu->basicStageButton.Get()
                                                                           : menu->advancedStageButton.Get();
            if (_phaseSeconds > 10) return Fail("the stage list does not open");
            // The result is ignored on purpose of retrying: a button that is not shown yet is
            // tried again until the 10 second limit.
            Tap(input, button);
            _wait = TapInterval * 2;
            return;
        }
        case Phase::ChooseStage:
            if (auto* list = Engine::Runtime::Current().FindObjectOfType<StageSelectionPopup>()) return ChooseStage(*list, input);
            _phase = Phase::OpenCategory;
            return;
        case Phase::Abilities:
        case Phase::Started:
        case Phase::Failed: return;
    }
}

// The item of the stage on the page shown, else a page towards it.
void MenuBot::ChooseStage(StageSelectionPopup& list, Engine::InputService& input) {
    NoteStars(list);
    // 0 means no stage seen yet, so stage numbers must start at 1.
    int firstShown = 0;
    int lastShown = 0;
    for (const auto& weak : list.Items()) {
        StageSelectItem* item = weak.Get();
        if (!item || !item->StageInfo()) continue;
        const int num = item->StageInfo()->stageNum;
        if (firstShown == 0 || num < firstShown) firstShown = num;
        if (num > lastShown) lastShown = num;
        if (num != _stageNum) continue;
        if (item->IsLocked()) return Fail("stage " + std::to_string(_stageNum) + " is locked");
        Tap(input, &item->gameObject());
        // The phase stays the same: if the menu is not loading after 0.6 seconds, the next pass
        // looks for the item and taps it again.
        _wait = TapInterval * 2;
        return;
    }
    if (_phaseSeconds > 20 || firstShown == 0) return Fail("stage " + std::to_string(_stageNum) + " is not in the list");
    // With stages 7 to 12 shown, stage 3 is below 7 and pages up, while stage 15 pages down. A
    // hidden page button makes Tap return false, which ends the search.
    Engine::GameObject* page = _stageNum < firstShown ? list.pageUpButton.Get() : list.pageDownButton.Get();
    if (!Tap(input, page)) return Fail("stage " + std::to_string(_stageNum) + " is past the list's last page");
    _wait = TapInterval;
}

// A passed stage's item shows its number and its stars lit in the "on" colour.
void MenuBot::NoteStars(const StageSelectionPopup& list) {
    // Runs for each page visited, so the map gathers passed stages along the way, and a second
    // look overwrites the count. An unpassed stage gets no entry, which tells it apart from a
    // passed one with 0 stars lit.
    for (const auto& weak : list.Items()) {
        const StageSelectItem* item = weak.Get();
        if (!item || !item->StageInfo() || !Shown(item->passedGameObj.Get())) continue;
        int lit = 0;
        for (const auto& star : item->stars)
            if (const Engine::Image* image = star.Get(); image && Shown(&image->gameObject()) && image->color == item->starOnColor)
                ++lit;
        _starsShown[item->StageInfo()->stageNum] = lit;
    }
}

// Only presses; FinishTap releases at the same point on the next Tick. False means nothing was
// pressed: the target is null, hidden or has no rect.
bool MenuBot::Tap(Engine::InputService& input, Engine::GameObject* target) {
    if (!Shown(target)) return false;
    auto* rect = target->GetComponent<Engine::RectTransform>();
    if (!rect) return false;
    const Engine::Vector2 centre = rect->ScreenRect().center();
    input.PointerDown(PointerId, centre);
    _fingerDown = centre;
    return true;
}

void MenuBot::FinishTap(Engine::InputService& input) {
    if (!_fingerDown) return;
    input.PointerUp(PointerId, *_fingerDown);
    _fingerDown.reset();
}

void MenuBot::Fail(std::string why) {
    _phase = Phase::Failed;
    _failure = std::move(why);
}

}  // namespace Quellfort::Autoplay
