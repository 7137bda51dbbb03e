#pragma once
// PNG files of RGBA8 pixels (screenshots), written with stb_image_write and replaced atomically like every file
// the game writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// `rgba` holds width × height pixels, the top row first. False and a message when the size does not match the
// pixels or the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error);

}  // namespace Engine
