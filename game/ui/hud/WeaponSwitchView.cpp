/*
 * Toggles two object lists by weapon type, once at Start and again on each WeaponSwitched event of
 * the player found then.
 */
#include "game/ui/hud/WeaponSwitchView.h"

#include "engine/core/GameObject.h"
#include "game/player/Player.h"

namespace Quellfort {

void WeaponSwitchView::Start() {
    Refresh();
    if (Player* player = Player::Instance()) {
        // Held weakly so that OnDestroy unsubscribes from this same player, and only while it
        // still exists.
        _player = player;
        _switchedHandler = player->WeaponSwitched.Add([this] { Refresh(); });
    }
}

void WeaponSwitchView::OnDestroy() {
    if (Player* player = _player.Get()) player->WeaponSwitched.Remove(_switchedHandler);
}

void WeaponSwitchView::Refresh() {
    if (const Player* player = Player::Instance()) RefreshFor(player->WeaponType());
}

void WeaponSwitchView::RefreshFor(WeaponType weaponType) {
    for (auto& obj : cannonViewObjs) {
        // Entries whose object is gone are skipped.
        if (obj) obj->SetActive(weaponType == WeaponType::Cannon);
    }
    for (auto& obj : gunViewObjs) {
        if (obj) obj->SetActive(weaponType == WeaponType::Gun);
    }
}

}  // namespace Quellfort
