#pragma once
// An axis-aligned rectangle: its lower-left corner (x, y) and its size.
#include <algorithm>

#include "engine/math/Vector.h"

namespace Engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static constexpr Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open: the lower and left edges are inside, the upper and right ones are not, so two rectangles that
    // share an edge never both contain a point on it.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace Engine
