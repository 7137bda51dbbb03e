/*
 * Flips a UI root's direct children left to right, with the flag in _mirrored making each Apply a
 * change or nothing. Mirror undoes itself when run twice, so one routine serves both directions.
 */
#include "game/menu/options/LeftHandedLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/ControlOptions.h"

namespace Quellfort::Menu {

void LeftHandedLayout::Mirror(Engine::RectTransform& rect) {
    const Engine::Vector2 position = rect.anchoredPosition();
    // Kept because the next line overwrites it: anchors 0.1 to 0.3 must become 0.7 to 0.9, minimum
    // still below maximum.
    const float minX = rect.anchorMin.x;
    rect.anchorMin.x = 1 - rect.anchorMax.x;
    rect.anchorMax.x = 1 - minX;
    rect.pivot.x = 1 - rect.pivot.x;
    rect.SetAnchoredPosition({-position.x, position.y});
}

void LeftHandedLayout::Apply(bool mirrored) {
    if (mirrored == _mirrored) return;
    _mirrored = mirrored;
    Engine::Transform& root = transform();
    for (int i = 0; i < root.childCount(); ++i)
        if (auto* rect = root.GetChild(i).gameObject().GetComponent<Engine::RectTransform>()) Mirror(*rect);
}

void LeftHandedLayout::ApplySettingEverywhere() {
    const bool mirrored = ReadControlOptions().leftHandedLayout;
    for (LeftHandedLayout* layout : Engine::Runtime::Current().FindObjectsOfType<LeftHandedLayout>(true))
        layout->Apply(mirrored);
}

}  // namespace Quellfort::Menu
