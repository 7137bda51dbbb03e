#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"

namespace Engine {

namespace {
constexpr int Padding = 1;      // border texels around each sprite, copied from its edge
constexpr int MinAtlasSize = 64;
constexpr int MaxAtlasSize = 8192;
constexpr int StandInSize = 4;

// The smallest power of two that is at least v, and 1 for anything below that: 66 gives 128.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}
}  // namespace

SpriteAtlas& SpriteAtlas::Global() {
    static SpriteAtlas atlas;
    return atlas;
}

SpriteAtlas::SpriteAtlas() { AddStandIn(); }

void SpriteAtlas::AddStandIn() {
    Sprite& standIn = _sprites[StandInName];
    standIn.width = standIn.height = StandInSize;
    standIn.rgba.assign(StandInSize * StandInSize * 4, 255);
    for (std::size_t i = 1; i < standIn.rgba.size(); i += 4) standIn.rgba[i] = 0;  // green off: magenta
}

void SpriteAtlas::Register(std::string name, int width, int height, std::vector<std::uint8_t> rgba) {
    if (name.empty()) throw std::invalid_argument("a sprite needs a name");
    // The sides are checked first, since a negative one would turn into a huge size_t. The cast
    // makes the product size_t arithmetic rather than int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        throw std::invalid_argument(Log::Format("sprite '", name, "': ", width, "x", height, " needs ",
                                                static_cast<long long>(width) * height * 4, " RGBA bytes, got ",
                                                rgba.size()));
    // The border counts towards the limit, so the longest side accepted is 8190.
    if (width + 2 * Padding > MaxAtlasSize || height + 2 * Padding > MaxAtlasSize)
        throw std::invalid_argument(Log::Format("sprite '", name, "' is larger than the atlas can hold"));
    Sprite& s = _sprites[std::move(name)];
    s.width = width;
    s.height = height;
    s.rgba = std::move(rgba);
    _stale = true;
}

bool SpriteAtlas::Has(std::string_view name) const { return !name.empty() && _sprites.contains(name); }

// The returned place holds until a repack moves the sprites, so a caller that stores it has to
// compare version().
Rect SpriteAtlas::UvRect(std::string_view name) {
    Pack();
    if (auto it = _sprites.find(name); !name.empty() && it != _sprites.end()) return UvOf(it->second);
    if (!_warned.contains(name)) {
        _warned.emplace(name);
        Log::Warning(Log::Format("unknown sprite '", name, "': drawn as a magenta stand-in"));
    }
    return UvOf(_sprites.find(StandInName)->second);
}

Vector2 SpriteAtlas::PixelSize(std::string_view name) const {
    auto it = _sprites.find(name);
    if (name.empty() || it == _sprites.end()) return Vector2::zero();
    return {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

int SpriteAtlas::width() const {
    Pack();
    return _width;
}

int SpriteAtlas::height() const {
    Pack();
    return _height;
}

// The pointer lasts until the next repack, which refills the buffer and may move it.
const std::uint8_t* SpriteAtlas::pixels() const {
    Pack();
    return _pixels.data();
}

std::uint64_t SpriteAtlas::version() const {
    Pack();
    return _version;
}

void SpriteAtlas::Clear() {
    _sprites.clear();
    _warned.clear();
    AddStandIn();
    _stale = true;
}

// ---- packing ----

void SpriteAtlas::Pack() const {
    if (!_stale) return;
    int widest = 0;
    for (const auto& [name, s] : _sprites) widest = std::max(widest, s.width + 2 * Padding);
    // Starting from the widest sprite ensures that each one fits on an empty shelf; only the total
    // height can make PackInto fail.
    int atlasWidth = std::max(MinAtlasSize, NextPowerOfTwo(widest));
    while (!PackInto(atlasWidth)) atlasWidth *= 2;
    _pixels.assign(static_cast<std::size_t>(_width) * _height * 4, 0);
    for (const auto& [name, s] : _sprites) Blit(s);
    _stale = false;
    ++_version;
}

// Places every sprite on shelves in an atlas of that width; false when the square it must fit in overflows.
bool SpriteAtlas::PackInto(int atlasWidth) const {
    std::vector<const Sprite*> order;
    for (const auto& [name, s] : _sprites) order.push_back(&s);
    // Sprites of equal height stay in the map's name order, so the same set of sprites gives the
    // same layout.
    std::stable_sort(order.begin(), order.end(),
                     [](const Sprite* a, const Sprite* b) { return a->height > b->height; });
    int x = 0, y = 0, shelfHeight = 0;
    for (const Sprite* s : order) {
        int w = s->width + 2 * Padding, h = s->height + 2 * Padding;
        // In an atlas 64 wide, three 30x30 sprites take 32 each with their borders: two fill the
        // first shelf exactly, and the third opens a new one at y 32.
        if (x + w > atlasWidth) {
            y += shelfHeight;
            x = shelfHeight = 0;
        }
        s->x = x + Padding;
        s->y = y + Padding;
        x += w;
        shelfHeight = std::max(shelfHeight, h);
    }
    int used = y + shelfHeight;
    // At MaxAtlasSize this test no longer fails, which ends the doubling in Pack.
    if (used > atlasWidth && atlasWidth < MaxAtlasSize) return false;  // grow wider rather than very tall
    _width = atlasWidth;
    _height = std::max(MinAtlasSize, NextPowerOfTwo(used));
    return true;
}

// Copies the sprite and extends its edge texels one texel outwards.
void SpriteAtlas::Blit(const Sprite& s) const {
    // Rows and columns run one past each side, and clamping maps them to the nearest edge: row -1
    // reads row 0. PackInto has already offset x and y by the border, so the targets stay inside
    // the atlas.
    for (int row = -Padding; row < s.height + Padding; ++row) {
        int sourceRow = std::clamp(row, 0, s.height - 1);
        for (int col = -Padding; col < s.width + Padding; ++col) {
            int sourceCol = std::clamp(col, 0, s.width - 1);
            const std::uint8_t* from = &s.rgba[(static_cast<std::size_t>(sourceRow) * s.width + sourceCol) * 4];
            std::uint8_t* to = &_pixels[(static_cast<std::size_t>(s.y + row) * _width + (s.x + col)) * 4];
            std::memcpy(to, from, 4);
        }
    }
}

// The border is left out: a sprite 30 wide at x 1 in a 64-wide atlas covers 1/64 to 31/64.
Rect SpriteAtlas::UvOf(const Sprite& s) const {
    float w = static_cast<float>(_width), h = static_cast<float>(_height);
    return {s.x / w, s.y / h, s.width / w, s.height / h};
}

}  // namespace Engine
