// quellfort_icon OUTDIR: draws the program's icon and writes it as OUTDIR/<N>x<N>/quellfort.png for the sizes a
// desktop asks for. Run by the build, so the icon is made by code like every picture of the game.
//
// The picture: a gun position on a green rise above a blue bay at dusk, its barrel raised toward a red
// crosshair, on a rounded square. Each size is drawn at its own resolution with 4×4 samples per pixel, so small
// icons stay sharp instead of being shrunk from a large one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/PngFile.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `top` over `base` where a shape covers the sample.
Rgba Over(Rgba base, Rgba top, bool covered) { return covered ? Mix(base, top, top.a) : base; }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Distance from (x, y) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = Clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy));
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

bool InRoundedSquare(float x, float y, float half, float radius) {
    const float qx = std::max(std::fabs(x) - (half - radius), 0.0f);
    const float qy = std::max(std::fabs(y) - (half - radius), 0.0f);
    return std::hypot(qx, qy) <= radius;
}

// One sample of the picture; x and y in [0, 1], y down.
Rgba Sample(float x, float y) {
    if (!InRoundedSquare(x - 0.5f, y - 0.5f, 0.48f, 0.11f)) return {0, 0, 0, 0};
    const float horizon = 0.62f;
    Rgba c = y < horizon ? Mix(Rgba{0.16f, 0.22f, 0.42f, 1}, Rgba{0.95f, 0.62f, 0.36f, 1}, Clamp01(y / horizon))
                         : Mix(Rgba{0.12f, 0.42f, 0.58f, 1}, Rgba{0.05f, 0.20f, 0.36f, 1}, (y - horizon) / 0.4f);
    // Light on the water: two thin wave lines.
    for (float line : {0.72f, 0.82f}) {
        const float wave = line + 0.012f * std::sin(x * 40.0f);
        c = Over(c, {0.70f, 0.86f, 0.95f, 0.55f}, std::fabs(y - wave) < 0.007f && x > 0.08f && x < 0.62f);
    }
    // The rise the position stands on, from the right edge down to the water.
    const float slope = std::max(0.0f, 0.74f - x);
    const float rise = 0.54f + 1.3f * slope * slope + 0.015f * std::sin(x * 11.0f);
    c = Over(c, {0.24f, 0.40f, 0.22f, 1}, y > rise);
    c = Over(c, {0.86f, 0.78f, 0.55f, 1}, y > rise && y < rise + 0.025f && x < 0.5f);  // the beach
    // The bunker: a dome with a raised barrel.
    const float bx = 0.72f, by = 0.56f;
    c = Over(c, {0.30f, 0.32f, 0.30f, 1}, SegmentDistance(x, y, bx, by - 0.05f, 0.50f, 0.38f) < 0.03f);
    c = Over(c, {0.36f, 0.38f, 0.35f, 1}, std::hypot(x - bx, (y - by) * 1.2f) < 0.15f && y < by + 0.02f);
    c = Over(c, {0.20f, 0.21f, 0.20f, 1}, std::fabs(y - (by - 0.04f)) < 0.01f && std::fabs(x - bx) < 0.09f);
    // The crosshair on the sky, where the barrel points.
    const float cx = 0.30f, cy = 0.24f, ring = std::hypot(x - cx, y - cy);
    const Rgba red{0.90f, 0.12f, 0.10f, 1};
    c = Over(c, red, std::fabs(ring - 0.11f) < 0.013f);
    const bool crossArm = (std::fabs(x - cx) < 0.009f || std::fabs(y - cy) < 0.009f) && ring > 0.04f && ring < 0.16f;
    c = Over(c, red, crossArm);
    return c;
}

std::vector<std::uint8_t> Draw(int size) {
    constexpr int Samples = 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const Rgba s = Sample((px + (sx + 0.5f) / Samples) / size, (py + (sy + 0.5f) / Samples) / size);
                    r += s.r * s.a;  // premultiplied while averaging, so the rim blends with what is behind
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            const float alpha = a / (Samples * Samples);
            auto channel = [a](float premultiplied) {
                return static_cast<std::uint8_t>(std::lround(255.0f * Clamp01(a > 0 ? premultiplied / a : 0)));
            };
            out[0] = channel(r);
            out[1] = channel(g);
            out[2] = channel(b);
            out[3] = static_cast<std::uint8_t>(std::lround(255.0f * Clamp01(alpha)));
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quellfort_icon OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        std::string error;
        if (!Engine::WritePng(out / dir / "quellfort.png", size, size, Draw(size), &error)) {
            std::fprintf(stderr, "quellfort_icon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
