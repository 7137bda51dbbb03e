/*
 * Mirrors the buffs of the bound control as a list of item views. Bind subscribes to the control's
 * change event, and each event runs Refresh, which reuses views by index, creates the ones that
 * are lacking and destroys the surplus.
 */
#include "game/ui/hud/BuffContainerView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/core/SceneUtils.h"
#include "game/player/Player.h"
#include "game/player/PlayerBuffControl.h"
#include "game/ui/hud/BuffItemView.h"

namespace Quellfort {

void BuffContainerView::Awake() {
    if (!buffItemViewsParent) buffItemViewsParent = &transform();
    Kiv::Utils::NodeUtils::ClearChildren(*buffItemViewsParent);
}

void BuffContainerView::Start() {
    // A control given to Bind before Start takes precedence over the player's.
    if (_buffControl) return;
    if (Player* player = Player::Instance(); player && player->playerBuffControl) Bind(*player->playerBuffControl);
}

void BuffContainerView::OnDestroy() { Unbind(); }

void BuffContainerView::Bind(PlayerBuffControl& buffControl) {
    // Dropping the old subscription first means one handler id is enough, even when the same
    // control is bound twice.
    Unbind();
    _buffControl = &buffControl;
    _buffChangedHandler = buffControl.BuffChanged.Add([this] { Refresh(); });
}

void BuffContainerView::Unbind() {
    // The control may already be destroyed, in which case there is nothing left to unsubscribe
    // from.
    if (PlayerBuffControl* control = _buffControl.Get()) control->BuffChanged.Remove(_buffChangedHandler);
    _buffControl = nullptr;
}

void BuffContainerView::Refresh() {
    PlayerBuffControl* control = _buffControl.Get();
    if (!control || !buffConfig) return;
    std::vector<Buff> buffs = control->GetBuffs();
    for (size_t i = 0; i < buffs.size(); ++i) {
        if (i >= _buffItemViews.size()) {
            _buffItemViews.push_back(
                &Kiv::Utils::NodeUtils::CreateUIElement(buffItemViewPrefab, *buffItemViewsParent));
        }
        _buffItemViews[i]->SetSource(control);
        _buffItemViews[i]->SetData(buffs[i], buffConfig->GetIconSprite(buffs[i].buffType));
    }
    // With 5 views and 3 buffs, views 3 and 4 are destroyed and the vector is cut to 3, so it
    // keeps no pointer to a destroyed view.
    for (size_t i = buffs.size(); i < _buffItemViews.size(); ++i) Engine::Destroy(&_buffItemViews[i]->gameObject());
    _buffItemViews.resize(buffs.size());
}

}  // namespace Quellfort
