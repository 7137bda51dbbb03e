#include "engine/ui/Raycast.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

struct Search {
    Canvas& canvas;
    Vector2 point;
    std::vector<GraphicRaycastHit>& hits;  // in draw order while collecting
};

void CollectHits(GameObject& object, CanvasGroup::Effect groups, Search& search) {
    if (!object.activeInHierarchy()) return;
    groups = CanvasGroup::Apply(groups, object);
    auto* rect = object.GetComponent<RectTransform>();
    if (groups.blocksRaycasts && rect) {
        for (const auto& c : object.Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->IsActiveAndEnabled() || !g->raycastTarget) continue;
            if (rect->Contains(search.point)) search.hits.push_back({g, &object, &search.canvas});
        }
    }
    // A group that lets rays through above may be overridden by one with ignoreParentGroups below: keep walking.
    const auto& children = object.transform().Children();
    for (std::size_t i = 0; i < children.size(); ++i) CollectHits(*children[i], groups, search);
}

}  // namespace

std::vector<GraphicRaycastHit> RaycastGraphics(const std::vector<Canvas*>& canvases, Vector2 screenPosition) {
    std::vector<GraphicRaycastHit> hits;
    for (Canvas* canvas : canvases) {
        canvas->UpdateLayout();
        Search search{*canvas, screenPosition, hits};
        // The groups above the canvas's own object count too.
        CanvasGroup::Effect above;
        if (Transform* parent = canvas->transform().parent()) above = CanvasGroup::Combined(parent->gameObject());
        CollectHits(canvas->gameObject(), above, search);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace Engine
