#include "engine/ui/Raycast.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Whether components of a dynamic type are graphics, asked once per type in a search: a HUD has hundreds of
// components of a few dozen types, and a failed cast walks the type's whole hierarchy.
class GraphicTypes {
public:
    Graphic* AsGraphic(Component& c) {
        const std::type_info* type = &typeid(c);
        for (const auto& [known, isGraphic] : _types)
            if (known == type) return isGraphic ? static_cast<Graphic*>(&c) : nullptr;
        auto* g = dynamic_cast<Graphic*>(&c);
        _types.emplace_back(type, g != nullptr);
        return g;
    }

private:
    std::vector<std::pair<const std::type_info*, bool>> _types;
};

struct Search {
    Canvas& canvas;
    Vector2 point;
    std::vector<GraphicRaycastHit>& hits;  // in draw order while collecting
    GraphicTypes& graphicTypes;
};

// The canvas is laid out before the search: each rectangle is measured from its parent's (`parentRect`, null
// when the parent has none) and tested without laying it out again.
void CollectHits(GameObject& object, CanvasGroup::Effect groups, const Rect* parentRect, Search& search) {
    if (!object.activeInHierarchy()) return;
    groups = CanvasGroup::Apply(groups, object);
    auto* rect = object.GetComponent<RectTransform>();
    Rect own;
    if (rect) own = rect->RectIn(parentRect);
    if (groups.blocksRaycasts && rect) {
        for (const auto& c : object.Components()) {
            Graphic* g = search.graphicTypes.AsGraphic(*c);
            if (!g || !g->IsActiveAndEnabled() || !g->raycastTarget) continue;
            if (rect->ContainsLaidOut(search.point, own)) search.hits.push_back({g, &object, &search.canvas});
        }
    }
    // A group that lets rays through above may be overridden by one with ignoreParentGroups below: keep walking.
    const auto& children = object.transform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) CollectHits(*children[i], groups, rect ? &own : nullptr, search);
}

}  // namespace

std::vector<GraphicRaycastHit> RaycastGraphics(const std::vector<Canvas*>& canvases, Vector2 screenPosition) {
    std::vector<GraphicRaycastHit> hits;
    GraphicTypes graphicTypes;
    for (Canvas* canvas : canvases) {
        canvas->UpdateLayout();
        Search search{*canvas, screenPosition, hits, graphicTypes};
        // The groups above the canvas's own object count too.
        CanvasGroup::Effect above;
        if (Transform* parent = canvas->transform().parent()) above = CanvasGroup::Combined(parent->gameObject());
        RectTransform* root = canvas->GetComponent<RectTransform>();
        RectTransform* rootParent = root ? root->parentRect() : nullptr;
        const Rect rootParentRect = rootParent ? rootParent->rect() : Rect{};
        CollectHits(canvas->gameObject(), above, rootParent ? &rootParentRect : nullptr, search);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace Engine
