#pragma once
// The left-handed layout: the battle HUD mirrored left to right, so the fire and weapon buttons sit under the left
// thumb and the aiming area's busy side is on the right. Every direct child of the HUD's root is mirrored (its
// anchors, pivot and position), so the mirrored layout overlaps nowhere the normal one does not.
// The component sits on the HUD's root and remembers which way it is laid out now.
#include "engine/core/Component.h"

namespace Engine {
class RectTransform;
}

namespace Quellfort::Menu {

class LeftHandedLayout : public Engine::Component {
public:
    bool mirrored() const { return _mirrored; }
    // Lays the children out mirrored or as built; nothing happens when they already are.
    void Apply(bool mirrored);

    // Applies the player's setting to every left-handed layout in the scene.
    static void ApplySettingEverywhere();
    // The rectangle's mirror image in its parent: anchors and pivot reflected about the middle, x negated.
    static void Mirror(Engine::RectTransform& rect);

private:
    bool _mirrored = false;
};

}  // namespace Quellfort::Menu
