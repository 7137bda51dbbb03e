/*
 * Holds the shared safe-area margin and applies two layout corrections, one for screen edges and
 * one for narrow parents. Both run every frame, so a changed margin or window size takes effect
 * without any notification. The inset remembers what it has already applied, while the width fit
 * computes its scale from scratch.
 */
#include "game/ui/hud/HudLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Quellfort {

namespace {
float g_safeAreaMargin = HudLayout::DefaultSafeAreaMargin;
}

float HudLayout::SafeAreaMargin() { return g_safeAreaMargin; }

void HudLayout::SetSafeAreaMargin(float margin) {
    // NaN needs its own test because clamp would pass it through, and every inset would then add
    // it to its positions.
    g_safeAreaMargin = std::isnan(margin) ? DefaultSafeAreaMargin : std::clamp(margin, 0.0f, MaxSafeAreaMargin);
}

namespace {

// +1 in from the low edge, -1 in from the high one, 0 for the centre line.
float Inward(float anchor) { return anchor < 0.5f ? 1.0f : anchor > 0.5f ? -1.0f : 0.0f; }

}  // namespace

void SafeAreaInset::Apply() {
    const float margin = HudLayout::SafeAreaMargin();
    // Going from 0 to 40 moves an element anchored at (1, 1) by (-40, -40); a later change to 60
    // moves it by only 20 more.
    const float delta = margin - _applied;
    if (delta == 0) return;
    Engine::Transform& root = transform();
    // Only direct children move. One added after a move receives just the later differences, so
    // children should exist before the first Apply.
    for (int i = 0; i < root.childCount(); ++i) {
        auto* rect = root.GetChild(i).gameObject().GetComponent<Engine::RectTransform>();
        if (!rect || rect->anchorMin != rect->anchorMax) continue;  // stretched layers fill the screen
        const Engine::Vector2 a = rect->anchorMin;
        rect->SetAnchoredPosition(rect->anchoredPosition() + Engine::Vector2{Inward(a.x), Inward(a.y)} * delta);
    }
    _applied = margin;
}

void FitToParentWidth::Apply() {
    auto& rect = Engine::RectTransform::Ensure(gameObject());
    Engine::RectTransform* parent = rect.parentRect();
    if (!parent) return;
    const float width = rect.size().x;
    const float room = parent->size().x - 2 * margin;
    // With a parent 1000 wide and margin 40 the room is 920, so a 1150 wide strip gets scale 0.8.
    // An empty rectangle or no room leaves the scale at 1, avoiding a zero division or a negative
    // scale.
    const float scale = width > 0 && room > 0 ? std::min(1.0f, room / width) : 1.0f;
    transform().SetLocalScale({scale, scale, 1});
}

}  // namespace Quellfort
