/*
 * Lays out rectangles from anchors, pivot and size, and converts points between the screen and a
 * rectangle's local space. Placing an element finds a reference point in the parent's rectangle,
 * adds the anchored position, writes the sum to the Transform and records it, so a later direct
 * move of the Transform can be noticed. Queries about corners and points lay out the chain of
 * parents first; the LaidOut variants leave that to the caller.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {
Vector2 XY(Vector3 v) { return {v.x, v.y}; }
}  // namespace

// Returns the existing component if there is one, so repeated calls do not add a second.
RectTransform& RectTransform::Ensure(GameObject& object) {
    if (auto* existing = object.GetComponent<RectTransform>()) return *existing;
    return object.AddComponent<RectTransform>();
}

// ---- layout ----

Vector2 RectTransform::anchoredPosition() const {
    Vector2 local = XY(transform().localPosition());
    // A fresh element sits at its anchor (anchored position zero) unless its Transform was placed first.
    if (!_laidOut) return local == Vector2::zero() ? Vector2::zero() : local - AnchorReference();
    // With reference (100, 50) and anchored (10, 0), layout wrote (110, 50). If the Transform now
    // reads (130, 50), the answer is (30, 0), measured from the reference of that last write.
    if (local != _writtenLocal) return local - _writtenReference;  // someone placed the Transform directly
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) { PlaceAt(position, AnchorReference()); }

// For callers that already have the parent's rectangle: it saves measuring up the parents again,
// but must be the rectangle of this element's real parent.
void RectTransform::SetAnchoredPosition(Vector2 position, const Rect& parentRect) {
    PlaceAt(position, AnchorReferenceIn(parentRect));
}

void RectTransform::PlaceAt(Vector2 position, Vector2 reference) {
    Vector2 target = reference + position;
    Transform& t = transform();
    Vector3 local = t.localPosition();
    // Only x and y belong to the layout; z is carried over. The same target goes to Record, or the
    // next read would take the difference for a direct move.
    t.SetLocalPosition({target.x, target.y, local.z});
    Record(position, target, reference);
}

void RectTransform::ApplyLayout() {
    if (Canvas* own = OwnCanvas()) {
        own->PlaceOnScreen();
        return;
    }
    if (IsWorldCanvasRoot()) return;
    PlaceInParent(AnchorReference());
}

// Keeps the anchored position (or takes over a direct write of the local position) at the reference point.
void RectTransform::PlaceInParent(Vector2 reference) {
    // Read before Record below replaces the remembered values, because this call compares against
    // them.
    Vector2 anchored = anchoredPosition();
    Vector2 target = reference + anchored;
    Vector3 local = transform().localPosition();
    // An unchanged position is not written again, yet Record still runs so the reference stays
    // current.
    if (target != XY(local)) transform().SetLocalPosition({target.x, target.y, local.z});
    Record(anchored, target, reference);
}

// Like ApplyLayout, but with the parent's rectangle handed in and the element's own returned,
// ready to pass to the next one down. Null means no parent rectangle: reference zero and parent
// size zero.
Rect RectTransform::ApplyLayoutIn(const Rect* parentRect) {
    if (Canvas* own = OwnCanvas()) {
        own->PlaceOnScreen();
    } else if (!IsWorldCanvasRoot()) {
        PlaceInParent(parentRect ? AnchorReferenceIn(*parentRect) : Vector2::zero());
    }
    return RectIn(parentRect);
}

Rect RectTransform::RectIn(const Rect* parentRect) const {
    Vector2 s, ownPivot = pivot;
    if (Canvas* own = OwnCanvas()) {
        s = own->size();
        ownPivot = {0.5f, 0.5f};
    } else {
        Vector2 parentSize = parentRect ? parentRect->size() : Vector2::zero();
        // Parent 200 × 100, anchors (0, 0) to (1, 0.5), sizeDelta (-20, 10): size (180, 60). With
        // pivot (0.5, 0) the lower-left corner is then (-90, 0), as the pivot is the local origin.
        s = Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
    }
    Vector2 min = -Vector2::Scale(ownPivot, s);
    return {min.x, min.y, s.x, s.y};
}

// Every element's layout depends only on its parent's size, so the chain is laid out from the top, each
// element measured once. Rectangles above an object without one are laid out too (they move this one).
Rect RectTransform::LayOutUpwards() {
    constexpr std::size_t MaxDepth = 32;
    RectTransform* chain[MaxDepth];
    std::size_t count = 0;
    for (Transform* t = &transform(); t; t = t->parent()) {
        RectTransform* r = t == &transform() ? this : t->gameObject().GetComponent<RectTransform>();
        if (!r) continue;
        if (count == MaxDepth) {  // deeper than any real layout: element by element
            // The order from the bottom up does no harm to the reference points, since each one is
            // computed from sizes found through the parents, not from positions already written.
            for (Transform* u = &transform(); u; u = u->parent())
                if (auto* each = u->gameObject().GetComponent<RectTransform>()) each->ApplyLayout();
            return rect();
        }
        // The first pass stores this element, so count is at least 1 and the topmost rectangle
        // ends up at chain[count - 1].
        chain[count++] = r;
    }
    Rect above = chain[count - 1]->ApplyLayoutIn(nullptr);
    // The index is tested before it is decremented: a count of 3 visits 1, then 0. An element
    // whose direct parent has no rectangle gets null, even if one exists higher up.
    for (std::size_t i = count - 1; i-- > 0;) above = chain[i]->ApplyLayoutIn(chain[i]->parentRect() ? &above : nullptr);
    return above;
}

void RectTransform::ApplyLayoutUpwards() { LayOutUpwards(); }

// These values must be set together: anchoredPosition() compares the Transform with the written
// position and, if they differ, measures from the written reference.
void RectTransform::Record(Vector2 anchored, Vector2 written, Vector2 reference) {
    _anchoredPosition = anchored;
    _writtenLocal = written;
    _writtenReference = reference;
    _laidOut = true;
}

Vector2 RectTransform::size() const {
    if (Canvas* own = OwnCanvas()) return own->size();
    RectTransform* parent = parentRect();
    // Climbs recursively until a screen canvas or an element without a parent rectangle ends the
    // chain.
    Vector2 parentSize = parent ? parent->size() : Vector2::zero();
    return Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
}

// Must agree with RectIn, which computes the same rectangle from a parent already measured.
Rect RectTransform::rect() const {
    Vector2 s = size();
    Vector2 ownPivot = OwnCanvas() ? Vector2{0.5f, 0.5f} : pivot;
    Vector2 min = -Vector2::Scale(ownPivot, s);
    return {min.x, min.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* parent = parentRect();
    if (!parent) return Vector2::zero();
    return AnchorReferenceIn(parent->rect());
}

// For a parent with minimum (-100, -50) and size 200 × 100, anchors both at (1, 1) shrink the box
// to a point, so the reference is (100, 50), the top-right corner, whatever the pivot.
Vector2 RectTransform::AnchorReferenceIn(const Rect& p) const {
    Vector2 boxMin = p.min() + Vector2::Scale(anchorMin, p.size());
    Vector2 boxMax = p.min() + Vector2::Scale(anchorMax, p.size());
    return boxMin + Vector2::Scale(boxMax - boxMin, pivot);
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    if (!p) return nullptr;
    const GameObject& parent = p->gameObject();
    RememberedLookup& memo = _parentRectLookup;
    // The lookup is repeated when the parent is another object or its components stamp differs; a
    // null result is remembered too.
    if (memo.object != &parent || memo.stamp != parent.componentsStamp())
        memo = {&parent, parent.componentsStamp(), parent.GetComponent<RectTransform>()};
    return static_cast<RectTransform*>(memo.found);
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

// A screen canvas on this very object: its rectangle is the screen's. A world-space canvas's rectangle is an
// ordinary one, sized by sizeDelta around the pivot and placed by whoever moves its Transform.
Canvas* RectTransform::OwnCanvas() const {
    Canvas* own = CanvasHere();
    return own && !own->isWorldSpace() ? own : nullptr;
}

bool RectTransform::IsWorldCanvasRoot() const {
    Canvas* own = CanvasHere();
    return own && own->isWorldSpace();
}

Canvas* RectTransform::CanvasHere() const {
    const GameObject& object = gameObject();
    RememberedLookup& memo = _canvasLookup;
    if (memo.object != &object || memo.stamp != object.componentsStamp())
        memo = {&object, object.componentsStamp(), object.GetComponent<Canvas>()};
    return static_cast<Canvas*>(memo.found);
}

// ---- world and screen ----

std::array<Vector3, 4> RectTransform::WorldCorners() {
    // Layout comes first because TransformPoint depends on the positions it writes. The corners
    // run from lower left to upper left, upper right and lower right.
    Rect r = LayOutUpwards();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

// The upright box around the four corners, so a rotated element gets a box larger than itself.
Rect RectTransform::ScreenRect() {
    auto corners = WorldCorners();
    Vector2 min = XY(corners[0]), max = min;
    for (const Vector3& c : corners) {
        min = {std::min(min.x, c.x), std::min(min.y, c.y)};
        max = {std::max(max.x, c.x), std::max(max.y, c.y)};
    }
    return Rect::MinMax(min, max);
}

Rect RectTransform::CanvasRect() {
    auto corners = WorldCorners();
    Canvas* c = canvas();
    if (!c) return ScreenRect();
    const Transform& ct = c->transform();
    // Moves the origin from the canvas's pivot to its lower-left corner: on an 800 × 600 screen
    // canvas the minimum is (-400, -300), so the canvas's local (0, 0) becomes (400, 300).
    Vector2 origin = c->GetComponent<RectTransform>()->rect().min();
    Vector2 min = XY(ct.InverseTransformPoint(corners[0])) - origin, max = min;
    for (const Vector3& corner : corners) {
        Vector2 p = XY(ct.InverseTransformPoint(corner)) - origin;
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return Rect::MinMax(min, max);
}

bool RectTransform::ScreenPointToWorldPoint(Vector2 screenPosition, Vector3& worldPoint) {
    ApplyLayoutUpwards();
    return ScreenPointToWorldPointLaidOut(screenPosition, worldPoint);
}

bool RectTransform::ScreenPointToWorldPointLaidOut(Vector2 screenPosition, Vector3& worldPoint) const {
    // The screen looks straight along +z at the canvas: intersect that line with the rectangle's plane.
    const Transform& t = transform();
    Vector3 origin{screenPosition.x, screenPosition.y, 0};
    Vector3 normal = t.forward();
    float facing = normal.z;  // Dot((0, 0, 1), normal)
    // Seen edge-on, the plane has no single crossing point and the division below would blow up;
    // worldPoint is then left untouched.
    if (std::fabs(facing) < 1e-6f) return false;
    // Solves for the depth at which the line meets the plane: an unrotated rectangle at z = 5 has
    // normal (0, 0, 1), giving distance 5.
    float distance = Vector3::Dot(t.position() - origin, normal) / facing;
    worldPoint = {origin.x, origin.y, origin.z + distance};
    return true;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screenPosition, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPoint(screenPosition, world)) return false;
    localPoint = XY(transform().InverseTransformPoint(world));
    return true;
}

// Goes the opposite way to ScreenPointToLocalPoint, taking the point to lie on the rectangle's own
// plane, at local z 0.
Vector2 RectTransform::LocalPointToScreenPoint(Vector2 localPoint) {
    ApplyLayoutUpwards();
    return XY(transform().TransformPoint({localPoint.x, localPoint.y, 0}));
}

bool RectTransform::Contains(Vector2 screenPosition) {
    Vector2 local;
    return ScreenPointToLocalPoint(screenPosition, local) && rect().Contains(local);
}

// The caller must have laid out the element and its parents, and must pass the element's own
// rectangle in local space, as RectIn returns it.
bool RectTransform::ContainsLaidOut(Vector2 screenPosition, const Rect& ownRect) {
    Vector3 world;
    if (!ScreenPointToWorldPointLaidOut(screenPosition, world)) return false;
    return ownRect.Contains(XY(transform().InverseTransformPoint(world)));
}

}  // namespace Engine
