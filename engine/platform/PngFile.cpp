/*
 * Checks that the pixel buffer fits the picture's size, encodes the PNG into memory and then hands
 * the finished bytes to the atomic file write. A failed check or encoding therefore leaves the
 * target path untouched.
 */
#include "engine/platform/PngFile.h"

#include <stb/stb_image_write.h>

#include "engine/platform/Files.h"

namespace Engine {

namespace {

// The encoder may deliver its output in several pieces, so each is appended to the vector passed
// as the context.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
    // The width is widened before multiplying: 40000 x 40000 x 4 is 6,400,000,000, beyond a 32-bit
    // int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        if (error)
            *error = "a " + std::to_string(width) + "x" + std::to_string(height) + " picture needs " +
                     std::to_string(static_cast<long long>(width) * height * 4) + " bytes of RGBA, not " +
                     std::to_string(rgba.size());
        return false;
    }
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(&AppendBytes, &png, width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot encode the PNG " + path.string();
        return false;
    }
    return Files::WriteAllBytesAtomic(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

}  // namespace Engine
