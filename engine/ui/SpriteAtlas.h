#pragma once
// The sprites images and particles draw, registered by name as RGBA8 pixels (made by code at start-up) and packed
// into one atlas texture. An unknown name draws a magenta stand-in and logs one warning per name.
//
// Packing: shelves, tallest sprites first, each sprite with a 1-pixel border copied from its own edge pixels so
// that linear filtering never mixes in a neighbour. The atlas is a power of two wide and high, repacked lazily
// (at the next query of a place or the pixels) after sprites were registered; every repack bumps the version.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Rect.h"

namespace Engine {

class SpriteAtlas {
public:
    static SpriteAtlas& Global();
    SpriteAtlas();

    // Adds or replaces a sprite: `rgba` holds width × height × 4 bytes, rows from the top down.
    void Register(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
    bool Has(std::string_view name) const;
    // Where the sprite lies in the atlas, in texture coordinates (0..1, v from the top); the magenta stand-in's
    // place (with one warning per name) for an unknown name.
    Rect UvRect(std::string_view name);
    // The sprite's size in pixels ({0, 0} when unknown), for images that keep their aspect.
    Vector2 PixelSize(std::string_view name) const;

    int width() const;
    int height() const;
    const std::uint8_t* pixels() const;
    std::uint64_t version() const;  // changes whenever the pixels do

    // Forgets every sprite and every warning (tests).
    void Clear();

private:
    struct Sprite {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        mutable int x = 0, y = 0;  // top-left texel in the atlas, set by the packing
    };
    static constexpr const char* StandInName = "";  // the magenta stand-in's key (no real sprite has an empty name)

    void AddStandIn();
    void Pack() const;
    bool PackInto(int atlasWidth) const;
    void Blit(const Sprite& sprite) const;
    Rect UvOf(const Sprite& sprite) const;

    std::map<std::string, Sprite, std::less<>> _sprites;
    std::set<std::string, std::less<>> _warned;
    // The packed atlas, rebuilt when a registration made it stale.
    mutable std::vector<std::uint8_t> _pixels;
    mutable int _width = 0, _height = 0;
    mutable bool _stale = true;
    mutable std::uint64_t _version = 0;
};

}  // namespace Engine
