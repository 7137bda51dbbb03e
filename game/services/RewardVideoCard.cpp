/*
 * BuildCard assembles the card's objects and fills in its widget handles, Awake connects the
 * buttons, and Play starts the countdown routine. The playing flag ties them together: whichever
 * of the countdown and the close button ends the video first clears it, so one run raises either
 * Finished or ClosedEarly, not both.
 */
#include "game/services/RewardVideoCard.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "game/core/UiBuild.h"

namespace Quipforge {

namespace {

constexpr Engine::Color kBackdropColor{0.03f, 0.03f, 0.05f, 1.0f};

void BuildCard(Engine::GameObject& root) {
    using namespace Quellfort;
    root.AddComponent<Engine::Canvas>().sortingOrder = RewardVideoCanvasSortingOrder;
    auto& card = root.AddComponent<RewardVideoCard>();

    Engine::GameObject& backdrop = UiBuild::Child(root, "Backdrop");
    UiBuild::Stretch(backdrop);
    UiBuild::AddPanel(backdrop, kBackdropColor);
    card.clickArea = &backdrop.AddComponent<Engine::Button>();

    Engine::GameObject& title = UiBuild::Child(root, "Title");
    UiBuild::Place(title, {0, 1}, {320, 100}, {40, -30});
    UiBuild::AddLabel(title, "Label", "广告", 40, Engine::TextAnchor::MiddleLeft);

    card.countdownText = &UiBuild::AddLabel(root, "Countdown", "", 72);
    card.closeButton = &UiBuild::AddTextButton(root, "CloseButton", "关闭", {1, 1}, {220, 100}, {-40, -30});
}

}  // namespace

void RewardVideoCard::Awake() {
    if (closeButton) closeButton->onClick.Add([this] { CloseEarly(); });
    if (clickArea) clickArea->onClick.Add([this] {
        if (_playing) Clicked.Raise();
    });
}

void RewardVideoCard::Play(float seconds, bool closable) {
    if (closeButton) closeButton->gameObject().SetActive(closable);
    _playing = true;
    StartRoutine(Countdown(seconds));
}

// Rounding up means 0.3 seconds left still reads 1. The countdown leaves its loop at zero, so 0 is
// not displayed.
std::string RewardVideoCard::CountdownText(double remainingSeconds) {
    return std::to_string(static_cast<long long>(std::ceil(remainingSeconds))) + "秒后获得奖励";
}

Engine::Routine RewardVideoCard::Countdown(float seconds) {
    // The end is fixed once and the remainder is measured against the clock, so uneven frames add
    // no drift. Started at 100 for 5 seconds, the end is 105; a frame at 100.8 has 4.2 left and
    // shows 5.
    const double end = Engine::Time::RealTimeExact() + seconds;
    for (double remaining = seconds; remaining > 0; remaining = end - Engine::Time::RealTimeExact()) {
        if (countdownText) countdownText->text = CountdownText(remaining);
        co_await Engine::NextFrame{};
    }
    // Cleared before the event, so handlers already see the card as not playing.
    _playing = false;
    Finished.Raise();
}

void RewardVideoCard::CloseEarly() {
    if (!_playing) return;
    _playing = false;
    // Without this the countdown would run on and raise Finished, and with it the reward, after an
    // early close.
    StopAllRoutines();
    ClosedEarly.Raise();
}

Engine::TemplateOf<RewardVideoCard> RewardVideoCardTemplate() { return {{"RewardVideoCard", BuildCard}}; }

}  // namespace Quipforge
