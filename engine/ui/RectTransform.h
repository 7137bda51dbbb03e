#pragma once
// The rectangle of a user-interface element, laid out inside its parent's rectangle.
//
// Layout (all in the parent's local units, which are canvas units under an unscaled parent):
//   anchor box  = the parent rectangle's part between anchorMin and anchorMax (fractions of its size)
//   size        = anchor box size + sizeDelta
//   pivot point = the anchor box's point at `pivot` (fractions) + anchoredPosition
// The element's Transform carries the result: its local position's x and y are the pivot point, and its local
// scale and rotation (about z) scale and turn the rectangle around the pivot. Sibling order is Transform order.
//
// The anchored position is what stays put when the parent's size changes (a window resize): an element anchored to
// a corner keeps its distance to that corner. Code that writes the Transform's local position directly (placing a
// list item at zero, a minimap dot at a point) is respected: the next layout takes that position over as the new
// anchored position instead of snapping the element back.
//
// The root rectangle of a world-space canvas is not laid out: its Transform stays where game code puts it.
//
// Under a screen Canvas, world coordinates are screen pixels (origin bottom-left, y up), so world positions, world corners
// and screen points are the same space.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Canvas;
class GameObject;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // The object's rectangle, added when it has none.
    static RectTransform& Ensure(GameObject& object);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // The same, for a caller placing many children of one parent: `parentRect` is that parent's rect(),
    // measured once for all of them (the result is the same as the call above, without the walk up the layout).
    void SetAnchoredPosition(Vector2 position, const Rect& parentRect);
    // Both anchors at one point (the usual fixed-size element).
    void SetAnchor(Vector2 anchor) { anchorMin = anchorMax = anchor; }

    // The rectangle in its own local coordinates: the pivot is the origin.
    Rect rect() const;
    Vector2 size() const;
    // The rectangle of the parent object, if it has one.
    RectTransform* parentRect() const;
    // The canvas this element belongs to (its own or the nearest above); null outside any canvas.
    Canvas* canvas() const;

    // Writes the layout into the Transform (for this element, or for it and every rectangle above it).
    void ApplyLayout();
    void ApplyLayoutUpwards();

    // For walks down a tree that measured each parent already (`parentRect`: the parent object's rect(), null
    // when the parent has no rectangle): the same results as rect() and ApplyLayout(), without measuring the
    // chain of parents again for every element.
    Rect RectIn(const Rect* parentRect) const;
    Rect ApplyLayoutIn(const Rect* parentRect);  // returns RectIn(parentRect)
    // Contains() for an element whose layout is applied already and whose rect() is `ownRect`.
    bool ContainsLaidOut(Vector2 screenPosition, const Rect& ownRect);

    // Corners in world space (screen pixels under a canvas): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners();
    // The bounds of the world corners in screen pixels.
    Rect ScreenRect();
    // The bounds in canvas units, measured from the canvas's bottom-left corner.
    Rect CanvasRect();

    // The screen point on the rectangle's plane in local coordinates (relative to the pivot, in the element's
    // own units). False when the plane is seen edge-on.
    bool ScreenPointToLocalPoint(Vector2 screenPosition, Vector2& localPoint);
    // The same point in world space (for dragging windows by their world position).
    bool ScreenPointToWorldPoint(Vector2 screenPosition, Vector3& worldPoint);
    Vector2 LocalPointToScreenPoint(Vector2 localPoint);
    // Whether the screen point lies on the rectangle (half-open, see Rect::Contains).
    bool Contains(Vector2 screenPosition);

private:
    Vector2 AnchorReference() const;
    Vector2 AnchorReferenceIn(const Rect& parentRect) const;
    void PlaceAt(Vector2 position, Vector2 reference);
    Canvas* OwnCanvas() const;
    Canvas* CanvasHere() const;  // the canvas on this very object, screen or world
    bool IsWorldCanvasRoot() const;
    void Record(Vector2 anchored, Vector2 written, Vector2 reference);
    void PlaceInParent(Vector2 reference);
    // ApplyLayoutUpwards, returning this element's rect().
    Rect LayOutUpwards();
    bool ScreenPointToWorldPointLaidOut(Vector2 screenPosition, Vector3& worldPoint) const;

    // The parent's rectangle and this object's screen canvas, remembered with the stamps of the objects they
    // were looked up on (layouts ask for them at every level of every element).
    struct RememberedLookup {
        const GameObject* object = nullptr;
        std::uint64_t stamp = 0;
        Component* found = nullptr;
    };
    mutable RememberedLookup _parentRectLookup;
    mutable RememberedLookup _canvasLookup;

    // What the last layout wrote, to tell direct writes of the local position apart from layout changes.
    Vector2 _anchoredPosition;
    Vector2 _writtenLocal;
    Vector2 _writtenReference;
    bool _laidOut = false;
};

}  // namespace Engine
