#pragma once
// The battle HUD's layout for a 16:9 phone held sideways (canvas units of the 1920×1080 reference, matched by
// height): everything a thumb or an eye needs stays inside a safe-area margin from the screen's edges (a corner
// notch, a rounded corner), every label is at least MinFontSize, and the wide top strip shrinks to fit a narrow
// window instead of running off it.
#include "engine/core/Component.h"

namespace Quellfort {

class HudLayout {
public:
    static constexpr float DefaultSafeAreaMargin = 40;  // about 2.5 mm on a 6-inch phone
    static constexpr float MaxSafeAreaMargin = 200;
    // 24 pixels on a 720-pixel-high screen.
    static constexpr int MinFontSize = 36;

    // The margin every SafeAreaInset keeps, in canvas units; the player's setting sets it.
    static float SafeAreaMargin();
    // Clamped to [0, MaxSafeAreaMargin]; a value that is not a number restores the default.
    static void SetSafeAreaMargin(float margin);
};

// On the HUD's root: moves every element placed at an edge or corner of the screen (its anchor a point off the
// centre) in from that edge by the safe-area margin, and again by the difference whenever the margin changes.
// The templates lay the HUD out flush with the screen's edges. Moving by the difference keeps whatever else
// moved an element since (the left-handed mirror) and is the same in either order.
class SafeAreaInset : public Engine::Component {
public:
    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }
    float applied() const { return _applied; }

private:
    void Apply();
    float _applied = 0;  // the margin the elements stand in by now
};

// Scales its object down (uniformly, never up) while its rectangle is wider than its parent's less `margin`
// on each side, so a strip laid out for a wide screen stays whole in a narrow window.
class FitToParentWidth : public Engine::Component {
public:
    float margin = 0;
    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};

}  // namespace Quellfort
