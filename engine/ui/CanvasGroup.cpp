/*
 * Works out the effect of nested groups by recursing up to the root and applying each object's
 * groups on the way back down, starting from a neutral effect.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace Engine {

CanvasGroup::Effect CanvasGroup::Apply(Effect parents, const GameObject& object) {
    // Most objects have no group: the remembered lookup answers that without a cast per component.
    if (!object.GetComponent<CanvasGroup>()) return parents;
    Effect e = parents;
    for (const auto& c : object.Components()) {
        auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (!g || !g->IsActiveAndEnabled()) continue;
        // Starts again from neutral: under a parent at 0.5, a group with alpha 0.8 yields 0.8
        // instead of 0.4.
        if (g->ignoreParentGroups) e = Effect{};
        e.alpha *= Mathf::Clamp01(g->alpha);
        e.interactable = e.interactable && g->interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
    }
    return e;
}

CanvasGroup::Effect CanvasGroup::Combined(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    return Apply(parent ? Combined(parent->gameObject()) : Effect{}, object);
}

}  // namespace Engine
