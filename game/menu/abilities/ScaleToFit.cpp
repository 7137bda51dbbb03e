/*
 * Shrinks an object evenly so that it fits inside its parent's rectangle less a margin, and never
 * enlarges it. Without both rectangles Fit leaves the scale alone.
 */
#include "game/menu/abilities/ScaleToFit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Quellfort {

float ScaleToFit::FitScale(Engine::Vector2 size, Engine::Vector2 available, float margin) {
    if (size.x <= 0 || size.y <= 0) return 1;
    const float width = std::max(0.0f, available.x - 2 * margin);
    const float height = std::max(0.0f, available.y - 2 * margin);
    // The tighter side decides: 1640 x 1000 in 1440 x 1080 with margin 0 gives min(0.878, 1.08) =
    // 0.878.
    return std::clamp(std::min(width / size.x, height / size.y), 0.0f, 1.0f);
}

void ScaleToFit::Fit() {
    auto* rect = GetComponent<Engine::RectTransform>();
    Engine::Transform* parent = transform().parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect || !parentRect) return;
    const float scale = FitScale(rect->size(), parentRect->size(), margin);
    if (transform().localScale().x != scale) transform().SetLocalScale({scale, scale, 1});
}

}  // namespace Quellfort
