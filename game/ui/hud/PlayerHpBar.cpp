/*
 * Mirrors one Health by listening to its Changed event, so the bar redraws on changes and not each
 * frame. Start fills the bar and binds the player's health only if none is bound; OnDestroy
 * removes the handler, which captures this.
 */
#include "game/ui/hud/PlayerHpBar.h"

#include <cmath>
#include <sstream>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/Health.h"
#include "game/player/Player.h"

namespace Quellfort {

namespace {

// A float in the general number format: whole numbers without decimals.
std::string GeneralNumber(float value) {
    // Seven significant digits: 100 gives "100", 62.5 gives "62.5".
    std::ostringstream out;
    out.precision(7);
    out << value;
    return out.str();
}

}  // namespace

void PlayerHpBar::Start() {
    if (auto* image = hpImage.Get()) image->SetFillAmount(1);
    if (_health) return;
    if (Player* player = Player::Instance(); player && player->health) Bind(*player->health);
}

void PlayerHpBar::OnDestroy() { Unbind(); }

void PlayerHpBar::Bind(Health& health) {
    // Unbinding first keeps a second Bind from leaving two subscriptions.
    Unbind();
    _health = &health;
    _changedHandler = health.Changed.Add([this] { Refresh(); });
}

void PlayerHpBar::Unbind() {
    if (Health* health = _health.Get()) health->Changed.Remove(_changedHandler);
    _health = nullptr;
}

void PlayerHpBar::Refresh() {
    const Health* health = _health.Get();
    if (!health) return;
    if (auto* image = hpImage.Get()) image->SetFillAmount(health->Ratio());
    if (auto* text = hpText.Get()) {
        // Rounded up, so 0.3 left shows as 1, not 0.
        text->text = std::to_string(static_cast<long long>(std::ceil(health->Hp()))) + " / " +
                     GeneralNumber(health->TotalHp());
    }
}

}  // namespace Quellfort
