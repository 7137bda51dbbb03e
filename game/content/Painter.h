#pragma once
// A small canvas for drawing sprites by code: shapes given as signed distance functions (negative inside, in
// pixels) are filled with one pixel of anti-aliasing and laid over what is already there.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Quellfort::Content {

class Painter {
public:
    using Distance = std::function<float(Engine::Vector2)>;  // pixel centre -> signed distance in pixels

    Painter(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    Engine::Vector2 centre() const { return {_width * 0.5f, _height * 0.5f}; }

    // Fills the shape with `color`.
    void Fill(Engine::Color color, const Distance& shape);
    // Lays `color` with the alpha `coverage(pixel centre)` (0..1) gives, for gradients.
    void Shade(Engine::Color color, const std::function<float(Engine::Vector2)>& coverage);
    // Cuts the shape out: what lies inside becomes transparent.
    void Erase(const Distance& shape);

    // RGBA8, rows from the top.
    std::vector<std::uint8_t> Pixels() const;
    Engine::Color At(int x, int y) const { return _pixels[static_cast<std::size_t>(y * _width + x)]; }

private:
    // Calls `paint(x, y, coverage)` for every pixel the shape covers at all.
    void ForEachCovered(const Distance& shape, const std::function<void(int, int, float)>& paint);
    void Over(int x, int y, Engine::Color color, float alpha);
    int _width, _height;
    std::vector<Engine::Color> _pixels;  // straight (not premultiplied) colour
};

// Signed distances of basic shapes (pixels).
namespace Shapes {
Painter::Distance Circle(Engine::Vector2 centre, float radius);
Painter::Distance Ring(Engine::Vector2 centre, float radius, float thickness);
// A stroke from a to b with round ends.
Painter::Distance Segment(Engine::Vector2 a, Engine::Vector2 b, float thickness);
Painter::Distance RoundedBox(Engine::Vector2 centre, Engine::Vector2 halfSize, float cornerRadius);
// Any simple polygon (either winding).
Painter::Distance Polygon(std::vector<Engine::Vector2> corners);
// An arc of a ring from `fromDegrees` to `toDegrees` (0 = up, clockwise), with round ends.
Painter::Distance Arc(Engine::Vector2 centre, float radius, float thickness, float fromDegrees, float toDegrees);
Painter::Distance Union(Painter::Distance a, Painter::Distance b);
}  // namespace Shapes

}  // namespace Quellfort::Content
