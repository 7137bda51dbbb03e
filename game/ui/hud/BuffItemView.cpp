/*
 * Shows a buff's icon and, if it is time-limited, its count-down. SetData stores a copy of the
 * buff, and Update brings that copy's remaining time up to date from the source control before
 * rewriting the text.
 */
#include "game/ui/hud/BuffItemView.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Quellfort {

void BuffItemView::SetData(const Buff& buff, const std::string& iconSprite) {
    _buff = buff;
    if (auto* icon = iconImage.Get()) icon->sprite = iconSprite;
    if (auto* text = frontText.Get()) {
        text->gameObject().SetActive(buff.timeLimited);
        if (buff.timeLimited) RefreshSurplusTime();
    }
}

void BuffItemView::RefreshSurplusTime() {
    if (auto* text = frontText.Get()) {
        // Rounds up: 2.1 seconds reads 3, and 0 appears only when no time is left.
        text->text = std::to_string(static_cast<long long>(std::ceil(_buff.surplusTime)));
    }
}

void BuffItemView::Update() {
    if (!_buff.timeLimited) return;
    FollowSource();
    RefreshSurplusTime();
}

void BuffItemView::FollowSource() {
    const PlayerBuffControl* source = _source.Get();
    // Without a source, or when the source no longer lists this buff type, the last known time
    // stays.
    if (!source) return;
    for (const Buff& live : source->GetBuffs()) {
        if (live.buffType == _buff.buffType) _buff.surplusTime = live.surplusTime;
    }
}

}  // namespace Quellfort
