#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiTextDraw.h"

namespace Engine {

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    screenBatches.clear();
    worldBatches.clear();
    textures.clear();
}

namespace {

// The point of the unit square [-1, 1]² on its border in the direction of `degrees` (counter-clockwise from +x).
Vector2 SquareBorderPoint(float degrees) {
    float radians = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(radians), std::sin(radians)};
    float reach = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / reach;
}

// How far `angle` lies from `from` going the way of the sweep's sign, in 0..360.
float SweepDistance(float from, float angle, float sweep) {
    float d = sweep >= 0 ? angle - from : from - angle;
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

class Builder : public UiGeometrySink {
public:
    explicit Builder(UiDrawList& out) : _out(out) {}

    void DrawCanvas(Canvas& canvas) {
        canvas.UpdateLayout();
        _batches = canvas.isWorldSpace() ? &_out.worldBatches : &_out.screenBatches;
        _world = canvas.isWorldSpace();
        DrawTree(canvas.gameObject());
    }

    void Finish() {
        SpriteAtlas& atlas = SpriteAtlas::Global();
        _out.textures.push_back({atlas.width(), atlas.height(), 4, atlas.pixels(), atlas.version()});
        UiTextDraw::AppendGlyphTextures(_out.textures);
    }

    // ---- UiGeometrySink ----

    void Quad(const Matrix4x4& toWorld, const Corner4& corners, Color color, int texture) override {
        std::uint32_t first = static_cast<std::uint32_t>(_out.vertices.size());
        for (const UiCorner& c : corners) Vertex(toWorld, c.local, c.uv, color);
        Triangles(texture, {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    void WorldQuad(const std::array<Vector3, 4>& positions, const std::array<Vector2, 4>& uvs, Color color,
                   int texture) override {
        std::uint32_t first = static_cast<std::uint32_t>(_out.vertices.size());
        for (int i = 0; i < 4; ++i) _out.vertices.push_back({positions[i], uvs[i], color});
        Triangles(texture, {first, first + 1, first + 2, first, first + 2, first + 3});
    }

private:
    void DrawTree(GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (const auto& c : object.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* image = dynamic_cast<Image*>(c.get()))
                DrawImage(*image);
            else if (auto* text = dynamic_cast<Text*>(c.get()))
                UiTextDraw::Draw(*text, _world, *this);
        }
        const auto& children = object.transform().Children();
        for (std::size_t i = 0; i < children.size(); ++i) DrawTree(*children[i]);
    }

    // ---- images ----

    void DrawImage(Image& image) {
        Color color = image.EffectiveColor();
        if (color.a <= 0) return;
        RectTransform& rectTransform = image.rectTransform();
        Rect r = rectTransform.rect();
        Rect uv{0, 0, 1, 1};
        int texture = WhiteTexture;
        if (!image.sprite.empty()) {
            texture = SpriteTexture;
            uv = SpriteAtlas::Global().UvRect(image.sprite);
            // Atlas rows run from the top down; the rectangle's y goes up.
            uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
            if (image.preserveAspect) r = KeepAspect(r, rectTransform.pivot, SpriteAtlas::Global().PixelSize(image.sprite));
        }
        const Matrix4x4& toWorld = image.transform().localToWorldMatrix();
        Image::Arc arc = image.RadialArc();
        if (std::fabs(arc.sweepDegrees) < 360.0f) {
            DrawRadial(toWorld, r, uv, arc, color, texture);
            return;
        }
        Rect f = image.VisibleFraction();
        if (f.width <= 0 || f.height <= 0) return;
        Rect part{r.x + f.x * r.width, r.y + f.y * r.height, f.width * r.width, f.height * r.height};
        Rect partUv{uv.x + f.x * uv.width, uv.y + f.y * uv.height, f.width * uv.width, f.height * uv.height};
        Quad(toWorld, RectCorners(part, partUv), color, texture);
    }

    // The largest rectangle of the sprite's aspect inside `r`, placed by the pivot (the centre for a centred
    // pivot), as a fitted sprite keeps its proportions.
    static Rect KeepAspect(Rect r, Vector2 pivot, Vector2 spriteSize) {
        if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
        float spriteAspect = spriteSize.x / spriteSize.y;
        if (r.width / r.height > spriteAspect) {
            float w = r.height * spriteAspect;
            return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
        }
        float h = r.width / spriteAspect;
        return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
    }

    // A radial fill: the part of the rectangle inside the pie slice, as a fan of triangles from its centre. The
    // angles are taken in the rectangle's own unit square (as if it were square), so a quarter fill always covers
    // exactly one quadrant and an eighth reaches the corner.
    void DrawRadial(const Matrix4x4& toWorld, Rect r, Rect uv, Image::Arc arc, Color color, int texture) {
        float sweep = arc.sweepDegrees;
        if (std::fabs(sweep) <= 0) return;
        std::vector<Vector2>& border = _scratch;
        border.clear();
        border.push_back(SquareBorderPoint(arc.startDegrees));
        // Corners of the square that lie inside the sweep, in the order the sweep reaches them.
        float corners[4];
        int cornerCount = 0;
        for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
            float d = SweepDistance(arc.startDegrees, c, sweep);
            if (d > 0 && d < std::fabs(sweep)) corners[cornerCount++] = d;
        }
        for (int i = 1; i < cornerCount; ++i)  // insertion sort of at most four
            for (int j = i; j > 0 && corners[j] < corners[j - 1]; --j) std::swap(corners[j], corners[j - 1]);
        float direction = sweep >= 0 ? 1.0f : -1.0f;
        for (int i = 0; i < cornerCount; ++i) border.push_back(SquareBorderPoint(arc.startDegrees + direction * corners[i]));
        border.push_back(SquareBorderPoint(arc.startDegrees + sweep));

        auto map = [&](Vector2 square) {
            Vector2 t{(square.x + 1) * 0.5f, (square.y + 1) * 0.5f};
            return UiCorner{{r.x + t.x * r.width, r.y + t.y * r.height}, {uv.x + t.x * uv.width, uv.y + t.y * uv.height}};
        };
        std::uint32_t centre = static_cast<std::uint32_t>(_out.vertices.size());
        UiCorner middle = map({0, 0});
        Vertex(toWorld, middle.local, middle.uv, color);
        for (Vector2 p : border) {
            UiCorner c = map(p);
            Vertex(toWorld, c.local, c.uv, color);
        }
        _scratchIndices.clear();
        for (std::uint32_t i = 1; i < border.size(); ++i) {
            // Counter-clockwise triangles whichever way the fill grows.
            if (sweep >= 0)
                _scratchIndices.insert(_scratchIndices.end(), {centre, centre + i, centre + i + 1});
            else
                _scratchIndices.insert(_scratchIndices.end(), {centre, centre + i + 1, centre + i});
        }
        Triangles(texture, _scratchIndices);
    }

    static Corner4 RectCorners(Rect r, Rect uv) {
        return {UiCorner{{r.x, r.y}, {uv.x, uv.y}}, UiCorner{{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}},
                UiCorner{{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}},
                UiCorner{{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}}};
    }

    // ---- output ----

    void Vertex(const Matrix4x4& toWorld, Vector2 local, Vector2 uv, Color color) {
        Vector3 p = toWorld.MultiplyPoint3x4({local.x, local.y, 0});
        if (!_world) p.z = 0;  // screen pixels
        _out.vertices.push_back({p, uv, color});
    }

    void Triangles(int texture, std::initializer_list<std::uint32_t> indices) {
        AppendIndices(texture, indices.begin(), indices.size());
    }
    void Triangles(int texture, const std::vector<std::uint32_t>& indices) {
        AppendIndices(texture, indices.data(), indices.size());
    }
    void AppendIndices(int texture, const std::uint32_t* indices, std::size_t count) {
        std::uint32_t at = static_cast<std::uint32_t>(_out.indices.size());
        _out.indices.insert(_out.indices.end(), indices, indices + count);
        // Runs of one texture in one space share a batch while they stay contiguous.
        if (!_batches->empty()) {
            UiBatch& last = _batches->back();
            if (last.texture == texture && last.firstIndex + last.indexCount == at) {
                last.indexCount += static_cast<std::uint32_t>(count);
                return;
            }
        }
        _batches->push_back({texture, at, static_cast<std::uint32_t>(count)});
    }

    UiDrawList& _out;
    std::vector<UiBatch>* _batches = nullptr;
    bool _world = false;
    std::vector<Vector2> _scratch;
    std::vector<std::uint32_t> _scratchIndices;
};

}  // namespace

void BuildUiDrawList(Runtime& runtime, UiDrawList& out) {
    out.Clear();
    Builder builder(out);
    for (Canvas* canvas : Canvas::InDrawOrder(runtime)) builder.DrawCanvas(*canvas);
    builder.Finish();
}

}  // namespace Engine
