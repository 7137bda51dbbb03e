/*
 * Rasterises signed distance functions onto a float RGBA canvas. The Shapes functions return
 * closures that own copies of their parameters, so a shape can outlive the call that made it.
 * Filling and erasing share one block-wise walk that turns distance into coverage, while shading
 * visits every pixel; both kinds of painting end in the same blend. Calls take effect in order,
 * each working on what earlier ones left, and bytes are made only at export.
 */
#include "game/content/Painter.h"

#include <algorithm>
#include <cmath>

namespace Quellfort::Content {

using Engine::Color;
using Engine::Vector2;

namespace {

constexpr float Pi = 3.14159265358979f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Rounds to nearest rather than truncating, so 0.5 gives 127.5 and then 128; the clamp keeps
// out-of-range colours from wrapping in the byte.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

Painter::Painter(int width, int height)
    : _width(width), _height(height), _pixels(static_cast<std::size_t>(width * height), Color::clear()) {}

// Source-over blending for straight alpha. There is no bounds check, so callers must pass x and y
// inside the canvas.
void Painter::Over(int x, int y, Color color, float alpha) {
    const float a = Clamp01(alpha * color.a);
    // Also guards the division below: past this point outA is at least a, so it is above zero.
    if (a <= 0) return;
    Color& dst = _pixels[static_cast<std::size_t>(y * _width + x)];
    const float outA = a + dst.a * (1 - a);
    // Each colour is weighted by its share of the final alpha: 0.5 over 0.5 gives outA 0.75, so
    // the new colour counts two thirds and the old one third.
    const auto mix = [&](float src, float d) { return (src * a + d * dst.a * (1 - a)) / outA; };
    dst = {mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), outA};
}

void Painter::ForEachCovered(const Distance& shape, const std::function<void(int, int, float)>& paint) {
    // The distances are true distances (or less), so a block whose centre lies farther outside the shape than
    // its half diagonal plus the anti-aliasing half pixel is untouched and skipped whole, and one as deep inside
    // is covered whole.
    constexpr int Block = 8;
    const float reach = Block * 0.70711f + 0.5f;
    for (int by = 0; by < _height; by += Block)
        for (int bx = 0; bx < _width; bx += Block) {
            // Blocks at the right and bottom edges are cut short; their half diagonal is then
            // smaller, so the same reach still holds.
            const int ex = std::min(bx + Block, _width), ey = std::min(by + Block, _height);
            const Vector2 centre{(static_cast<float>(bx) + static_cast<float>(ex)) / 2,
                                 (static_cast<float>(by) + static_cast<float>(ey)) / 2};
            const float d = shape(centre);
            if (d > reach) continue;
            const bool inside = d < -reach;  // wholly covered: no pixel needs its own distance
            for (int y = by; y < ey; ++y)
                for (int x = bx; x < ex; ++x) {
                    // The edge ramp is one pixel wide: distance -0.5 gives full coverage, 0 gives
                    // half, 0.5 gives none.
                    const float coverage =
                        inside ? 1.0f
                               : Clamp01(0.5f - shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
                    if (coverage > 0) paint(x, y, coverage);
                }
        }
}

void Painter::Fill(Color color, const Distance& shape) {
    ForEachCovered(shape, [&](int x, int y, float coverage) { Over(x, y, color, coverage); });
}

// Coverage is an arbitrary function, not a distance, so no block can be skipped.
void Painter::Shade(Color color, const std::function<float(Vector2)>& coverage) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x)
            Over(x, y, color, Clamp01(coverage({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f})));
}

void Painter::Erase(const Distance& shape) {
    ForEachCovered(shape, [&](int x, int y, float coverage) {
        // Only alpha drops; the colour left behind has no weight in a later blend once alpha is
        // zero.
        _pixels[static_cast<std::size_t>(y * _width + x)].a *= 1 - coverage;
    });
}

std::vector<std::uint8_t> Painter::Pixels() const {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(_pixels.size() * 4);
    for (const Color& c : _pixels) rgba.insert(rgba.end(), {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    return rgba;
}

namespace Shapes {

Painter::Distance Circle(Vector2 centre, float radius) {
    return [=](Vector2 p) { return Vector2::Distance(p, centre) - radius; };
}

Painter::Distance Ring(Vector2 centre, float radius, float thickness) {
    return [=](Vector2 p) { return std::fabs(Vector2::Distance(p, centre) - radius) - thickness / 2; };
}

Painter::Distance Segment(Vector2 a, Vector2 b, float thickness) {
    return [=](Vector2 p) {
        const Vector2 ab = b - a;
        // t is the nearest point's place along the stroke, held to its ends, which makes them
        // round. The floor on the divisor lets a equal b, giving a dot.
        const float t = std::clamp(Vector2::Dot(p - a, ab) / std::max(ab.SqrMagnitude(), 1e-6f), 0.0f, 1.0f);
        return Vector2::Distance(p, a + ab * t) - thickness / 2;
    };
}

Painter::Distance RoundedBox(Vector2 centre, Vector2 halfSize, float cornerRadius) {
    return [=](Vector2 p) {
        // Folds the point into one quadrant, relative to the box shrunk by the corner radius. With
        // half size 10, radius 2 and a point 12 right of centre, q.x is 4 and the result is 4 - 2
        // = 2.
        const Vector2 q{std::fabs(p.x - centre.x) - halfSize.x + cornerRadius,
                        std::fabs(p.y - centre.y) - halfSize.y + cornerRadius};
        const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return outside.Magnitude() + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
    };
}

Painter::Distance Polygon(std::vector<Vector2> corners) {
    return [corners = std::move(corners)](Vector2 p) {
        float nearest = 1e30f;
        bool inside = false;
        // j trails i and starts at the last corner, so the closing edge is included. With no
        // corners the loop never runs and the huge distance paints nothing.
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Vector2 a = corners[j], b = corners[i];
            const Vector2 ab = b - a;
            const float t = std::clamp(Vector2::Dot(p - a, ab) / std::max(ab.SqrMagnitude(), 1e-6f), 0.0f, 1.0f);
            nearest = std::min(nearest, Vector2::Distance(p, a + ab * t));
            // Even-odd test: each edge crossed to the right of p flips the state. The first
            // condition rules out horizontal edges, so the division is sound, and counts a corner
            // level with p once when the outline passes through it.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * ab.x) inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

// Needs fromDegrees no greater than toDegrees and at least -180, since the angle is only ever
// raised. For 300 to 420, a point at 30 becomes 390 and lies on the arc.
Painter::Distance Arc(Vector2 centre, float radius, float thickness, float fromDegrees, float toDegrees) {
    const float from = fromDegrees * Pi / 180.0f, to = toDegrees * Pi / 180.0f;
    const auto at = [=](float a) { return centre + Vector2{std::sin(a), -std::cos(a)} * radius; };
    const Vector2 endA = at(from), endB = at(to);
    return [=](Vector2 p) {
        const Vector2 d = p - centre;
        float angle = std::atan2(d.x, -d.y);  // 0 up, clockwise on the screen
        while (angle < from) angle += 2 * Pi;
        if (angle <= to) return std::fabs(d.Magnitude() - radius) - thickness / 2;
        // Past the ends: the distance to the nearer end point.
        return std::min(Vector2::Distance(p, endA), Vector2::Distance(p, endB)) - thickness / 2;
    };
}

Painter::Distance Union(Painter::Distance a, Painter::Distance b) {
    // The smaller distance wins; deep inside an overlap it may understate the depth, which costs
    // block skipping but not correctness.
    return [a = std::move(a), b = std::move(b)](Vector2 p) { return std::min(a(p), b(p)); };
}

}  // namespace Shapes

}  // namespace Quellfort::Content
