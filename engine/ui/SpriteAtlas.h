#pragma once
// The sprites images and particles draw, registered by name as RGBA8 pixels (made by code at start-up) and packed
// into one atlas texture. An unknown name draws a magenta stand-in and logs one warning per name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Rect.h"

namespace Engine {

class SpriteAtlas {
public:
    static SpriteAtlas& Global();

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
};

}  // namespace Engine
