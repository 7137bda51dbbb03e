#pragma once
// Opacity and input switches for an element and everything under it.
//
// Nested groups combine: alphas multiply, and `interactable` and `blocksRaycasts` hold only when every group above
// (up to one with ignoreParentGroups) allows them. A graphic under a group that does not block raycasts lets
// pointer input through to what lies below it; selectables under a non-interactable group ignore input.
// Disabled groups and groups on inactive objects have no effect.
#include "engine/core/Component.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined effect of the groups on an object and its parents.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Combined(const GameObject& object);
    // `parents` combined with the groups on `object` itself (for walks down the hierarchy).
    static Effect Apply(Effect parents, const GameObject& object);
};

}  // namespace Engine
