/*
 * Works through the pop-up as a small state machine, advanced by one Tick per frame. Tick first
 * lifts the finger of the previous tap, then looks the pop-up up afresh, runs down the wait and
 * lets Step act for the current phase. Opening leads to Spend, by way of Video and WaitVideo when
 * a video is wanted, and those two can alternate while no video comes. Spend taps one row per turn
 * and ends in Closing, after which the bot only waits for the pop-up to vanish.
 */
#include "game/autoplay/AbilityScreenBot.h"

#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/Popup.h"
#include "game/menu/abilities/AbilityStrengthenPopup.h"
#include "game/menu/abilities/AbilityTexts.h"
#include "game/progression/AbilityID.h"
#include "game/services/RewardVideoCard.h"

namespace Quellfort::Autoplay {

namespace {

// What a level of each ability is worth to the bot in a battle: hit points and the machine gun first (most
// enemies fall to it), the cannon's power for tanks and boats, missiles for the aircraft, magazines last.
float Weight(int abilityId) {
    switch (abilityId) {
        case Ability::AbilityID::Armor: return 1.0f;
        case Ability::AbilityID::GunPower: return 1.0f;
        case Ability::AbilityID::GunFireRate: return 0.9f;
        case Ability::AbilityID::CannonPower: return 0.7f;
        case Ability::AbilityID::Reloading: return 0.6f;
        case Ability::AbilityID::AntiaircraftMissile: return 0.5f;
        case Ability::AbilityID::GunAmmo: return 0.5f;
        case Ability::AbilityID::CannonFireRate: return 0.45f;
        case Ability::AbilityID::CannonAmmo: return 0.35f;
        // Above zero, so an ability not listed is still bought: at level 0 it scores 0.1, the same
        // as Armor at level 9.
        default: return 0.1f;
    }
}

// Reads the leading digits only. A widget that is gone and a text that does not start with a
// number both count as 0.
int TextNumber(const Engine::Weak<Engine::Text>& text) {
    const Engine::Text* t = text.Get();
    return t ? std::atoi(t->text.c_str()) : 0;
}

bool Shown(const Engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Every row says its ability is at the top level: points would buy nothing, so no video is worth watching.
bool EveryAbilityAtTheTop(const AbilityStrengthenPopup& popup) {
    const Engine::GameObject* parent = popup.itemsParent.Get();
    if (!parent) return false;
    for (int i = 0; i < parent->transform().childCount(); ++i) {
        auto* row = parent->transform().GetChild(i).gameObject().GetComponent<AbilityStrengthenPopupItem>();
        const Engine::Text* prompt = row ? row->strengthenPromptText.Get() : nullptr;
        // A row that cannot be read counts as not at the top, so in doubt the video is still
        // tried.
        if (!prompt || prompt->text != Menu::MaxLevelPrompt) return false;
    }
    // An empty list would pass the loop unchallenged, yet it proves nothing about the levels.
    return parent->transform().childCount() > 0;
}

}  // namespace

float AbilityScreenBot::Preference(int abilityId, int level) {
    // Dividing by the level spreads the points: GunPower at level 3 scores 0.25, so CannonPower at
    // level 0 with 0.7 goes first. The added 1 keeps level 0 from dividing by zero.
    return Weight(abilityId) / static_cast<float>(level + 1);
}

int AbilityScreenBot::LevelShown(const AbilityStrengthenPopupItem& item) { return TextNumber(item.levelText); }

void AbilityScreenBot::Tick() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (!input) return;
    // Runs before the pop-up is looked up, so the finger also lifts when the tap has just closed
    // it.
    FinishTap(*input);
    auto* popup = Engine::Runtime::Current().FindObjectOfType<AbilityStrengthenPopup>();
    if (!popup) {
        if (_seenPopup) _closed = true;
        return;
    }
    _seenPopup = true;
    // Unscaled time keeps the bot going while game time is stopped; a zero delta counts as a
    // sixtieth of a second so that the waits still run out.
    const float dt = Engine::Time::UnscaledDeltaTime() > 0 ? Engine::Time::UnscaledDeltaTime() : 1.0f / 60.0f;
    _phaseSeconds += dt;
    _wait -= dt;
    if (_wait > 0) return;
    Step(*popup, *input);
}

void AbilityScreenBot::Step(AbilityStrengthenPopup& popup, Engine::InputService& input) {
    switch (_phase) {
        case Phase::Opening: {
            auto* kit = popup.GetComponent<Menu::Popup>();
            // A pop-up without this component is taken as open at once.
            if (kit && !kit->IsFullyOpen()) return;
            _phase = _watchVideo && !EveryAbilityAtTheTop(popup) ? Phase::Video : Phase::Spend;
            _wait = TapInterval;
            return;
        }
        case Phase::Video: return TapVideoButton(popup, input);
        case Phase::WaitVideo: return WaitForVideo(popup);
        case Phase::Spend: return Spend(popup, input);
        case Phase::Closing: return;
    }
}

void AbilityScreenBot::TapVideoButton(AbilityStrengthenPopup& popup, Engine::InputService& input) {
    Engine::Button* button = popup.adAwardAbilityPointButton.Get();
    // The null test must come first, as the next one dereferences the button. Once the tries are
    // used up the bot spends what points there are.
    if (!button || !Shown(&button->gameObject()) || _videoTries >= VideoTries) {
        _phase = Phase::Spend;
        return;
    }
    // Read before the tap, so that WaitForVideo can recognise the reward as a rise above this
    // number.
    _surplusBeforeVideo = TextNumber(popup.surplusAbilityPointText);
    ++_videoTries;
    _cardSeen = false;
    // Restarted at each video tap; both time limits in WaitForVideo count from here.
    _phaseSeconds = 0;
    _phase = Phase::WaitVideo;
    Tap(input, button->gameObject());
}

// The card covers the screen while the video plays; once it is gone the points follow a moment later. A video
// that never came (none was ready, only "请稍等" showed) is asked for again a little later.
void AbilityScreenBot::WaitForVideo(AbilityStrengthenPopup& popup) {
    if (Engine::Runtime::Current().FindObjectOfType<Quipforge::RewardVideoCard>()) {
        _cardSeen = true;
        return;
    }
    if (!_cardSeen) {
        if (_phaseSeconds < VideoRetrySeconds) return;
        // Goes back for another tap, or on to Spend from there once VideoTries is reached.
        _phase = Phase::Video;
        return;
    }
    if (TextNumber(popup.surplusAbilityPointText) > _surplusBeforeVideo) {
        _videoWatched = true;
        _phase = Phase::Spend;
        _wait = TapInterval;
        return;
    }
    // The time the card was on screen is part of these 30 seconds.
    if (_phaseSeconds > 30) _phase = Phase::Spend;  // a video closed without its reward pays nothing
}

void AbilityScreenBot::Spend(AbilityStrengthenPopup& popup, Engine::InputService& input) {
    // Chosen anew for every tap, because a purchase changes the levels and may remove buttons.
    // BestRow returns only rows whose button exists and is shown, so it can be dereferenced here.
    if (AbilityStrengthenPopupItem* row = BestRow(popup)) {
        Tap(input, row->strengthenButton->gameObject());
        ++_strengthened;
        _wait = TapInterval;
        return;
    }
    // Taken before the close tap, while the rows are still there to read.
    NoteWhatIsShown(popup);
    Engine::Transform* close = popup.transform().Find("Panel/Close");
    if (close && Shown(&close->gameObject())) Tap(input, close->gameObject());
    // Entered even when no close button was found; the bot taps nothing further, and Done waits
    // for the pop-up to disappear.
    _phase = Phase::Closing;
}

AbilityStrengthenPopupItem* AbilityScreenBot::BestRow(AbilityStrengthenPopup& popup) const {
    AbilityStrengthenPopupItem* best = nullptr;
    float bestPreference = 0;
    // The parent is fetched again on each pass, so the loop also ends if it is gone.
    for (int i = 0; const Engine::GameObject* parent = popup.itemsParent.Get(); ++i) {
        if (i >= parent->transform().childCount()) break;
        auto* row = parent->transform().GetChild(i).gameObject().GetComponent<AbilityStrengthenPopupItem>();
        if (!row || !row->Ability() || !row->strengthenButton || !Shown(&row->strengthenButton->gameObject())) continue;
        const float preference = Preference(row->Ability()->ID(), LevelShown(*row));
        // Only a strictly higher score replaces the choice, so on a tie the earlier row wins.
        if (!best || preference > bestPreference) {
            best = row;
            bestPreference = preference;
        }
    }
    return best;
}

void AbilityScreenBot::NoteWhatIsShown(AbilityStrengthenPopup& popup) {
    _levelsShown.clear();
    if (const Engine::GameObject* parent = popup.itemsParent.Get()) {
        for (int i = 0; i < parent->transform().childCount(); ++i) {
            auto* row = parent->transform().GetChild(i).gameObject().GetComponent<AbilityStrengthenPopupItem>();
            if (row && row->Ability()) _levelsShown[row->Ability()->ID()] = LevelShown(*row);
        }
    }
    _surplusShown = TextNumber(popup.surplusAbilityPointText);
}

void AbilityScreenBot::Tap(Engine::InputService& input, Engine::GameObject& target) {
    auto* rect = target.GetComponent<Engine::RectTransform>();
    // Without a rectangle there is nowhere to press, and no finger is left to lift.
    if (!rect) return;
    const Engine::Vector2 centre = rect->ScreenRect().center();
    input.PointerDown(PointerId, centre);
    _fingerDown = centre;
}

// The finger lifts on the frame after it went down, where it went down: a click.
void AbilityScreenBot::FinishTap(Engine::InputService& input) {
    if (!_fingerDown) return;
    input.PointerUp(PointerId, *_fingerDown);
    // Cleared so that the release is sent once per tap.
    _fingerDown.reset();
}

}  // namespace Quellfort::Autoplay
