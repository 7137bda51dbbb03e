/*
 * Animates a damage number from a single clock, _timePast, which sets both its rise and its
 * opacity. Every refresh asks the OriginalPositionRefresh callback where the hit point is now,
 * then adds the rise to that place. The callback should be set before Init, which already
 * refreshes once.
 */
#include "game/ui/hud/DamageNumber.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Quellfort {

void DamageNumber::Init(int number) {
    if (auto* text = numberText.Get()) text->text = std::to_string(number);
    // The delayed destroy uses the same two durations as the fade: 0.25 + 0.25 removes the object
    // after 0.5 s.
    Engine::Destroy(&gameObject(), displayDuration + fadeOutDuration);
    _timePast = 0;
    Refresh();
}

void DamageNumber::Update() {
    _timePast += Engine::Time::DeltaTime();
    Refresh();
}

void DamageNumber::Refresh() {
    const Placement placement = OriginalPositionRefresh ? OriginalPositionRefresh() : Placement{};
    RefreshPosition(placement.local);
    RefreshAlpha(placement.inFront);
}

void DamageNumber::RefreshAlpha(bool inFront) {
    auto* group = canvasGroup.Get();
    if (!group) return;
    if (!inFront) {
        group->alpha = 0;
    } else if (_timePast <= displayDuration) {
        group->alpha = 1;
    } else if (_timePast > displayDuration + fadeOutDuration) {
        group->alpha = 0;
    } else {
        // At 0.375 s with the default durations this is 1 - 0.125 / 0.25 = 0.5. A zero
        // fadeOutDuration never gets here, as the two tests above cover every time.
        group->alpha = std::clamp(1 - (_timePast - displayDuration) / fadeOutDuration, 0.0f, 1.0f);
    }
}

void DamageNumber::RefreshPosition(Engine::Vector2 p) {
    transform().SetLocalPosition({p.x, p.y + yMoveSpeed * _timePast, 0});
}

}  // namespace Quellfort
