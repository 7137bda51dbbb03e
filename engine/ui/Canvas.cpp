/*
 * Places canvases, lays out the rectangles under them and decides which canvas lies above which.
 * UpdateLayout positions the canvas first, then walks the tree from parent to child, because each
 * rectangle is computed from the one above it. Drawing order rests on sortingOrder and on a
 * program-wide counter that stamps a canvas whenever it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
std::uint64_t g_enableSerial = 0;

// Top down, each element measured in the rectangle its parent measured (null: the parent has none).
void LayOutTree(GameObject& object, const Rect* parentRect) {
    auto* r = object.GetComponent<RectTransform>();
    Rect own;
    if (r) own = r->ApplyLayoutIn(parentRect);
    // An object without a RectTransform breaks the chain: its children get null, not the
    // grandparent's rectangle.
    for (auto& child : object.transform().Children()) LayOutTree(*child, r ? &own : nullptr);
}
}  // namespace

Vector2 Canvas::screenSize() const {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const { return isWorldSpace() ? 1.0f : screenSize().y / referenceResolution.y; }

Vector2 Canvas::size() const {
    if (isWorldSpace()) {
        auto* rect = GetComponent<RectTransform>();
        return rect ? rect->sizeDelta : Vector2::zero();
    }
    // On a 2560 x 1440 screen with the default reference the factor is 1440 / 1080 = 1.333, giving
    // 1920 x 1080 units.
    return screenSize() / scaleFactor();
}

void Canvas::PlaceOnScreen() {
    if (isWorldSpace()) return;
    Vector2 screen = screenSize();
    float s = scaleFactor();
    Transform& t = transform();
    Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    // Each value is written only when it differs, so an unchanged screen leaves the Transform
    // untouched.
    if (t.position() != centre) t.SetPosition(centre);
    if (t.rotation() != Quaternion::identity()) t.SetRotation(Quaternion::identity());
    if (t.localScale() != Vector3{s, s, s}) t.SetLocalScale({s, s, s});
}

void Canvas::UpdateLayout() {
    PlaceOnScreen();
    RectTransform* root = GetComponent<RectTransform>();
    RectTransform* above = root ? root->parentRect() : nullptr;
    const Rect aboveRect = above ? above->rect() : Rect{};
    LayOutTree(gameObject(), above ? &aboveRect : nullptr);
}

bool Canvas::DrawnBelow(const Canvas& a, const Canvas& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a._enableSerial < b._enableSerial;
}

std::vector<Canvas*> Canvas::InDrawOrder(const Runtime& runtime) {
    std::vector<Canvas*> order;
    for (Component* c : runtime.ComponentsOf<Canvas>())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) order.push_back(static_cast<Canvas*>(c));
    std::sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) { return DrawnBelow(*a, *b); });
    return order;
}

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

// Enabling again takes a new, higher serial, which lifts the canvas above others of equal
// sortingOrder. Serials start at 1 and do not repeat, so enabled canvases never tie in the sort.
void Canvas::OnEnable() { _enableSerial = ++g_enableSerial; }

}  // namespace Engine
