#pragma once
// The sprites the HUD, the dialogs and the particles name, drawn by code: white shapes with grey shading inside,
// so that each image's tint gives the colour.
#include <cstdint>
#include <string>
#include <vector>

namespace Quellfort::Content {

struct Sprite {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
};

std::vector<Sprite> BuildSprites();

}  // namespace Quellfort::Content
