// PNG files: the pixels read back as written, top row first; a wrong pixel count is refused with a message.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "engine/platform/PngFile.h"
#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

TEST(PngFile, PixelsReadBackAsWrittenWithTheTopRowFirst) {
    Testing::TempFolder temp;
    const int w = 3, h = 2;
    std::vector<std::uint8_t> rgba(w * h * 4);
    // Red runs 0, 40 up to 200 over the six pixels, so a swapped pixel shows; green marks the
    // first three, so a flipped picture shows too.
    for (int i = 0; i < w * h; ++i) {
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(40 * i);
        rgba[i * 4 + 1] = i < w ? 255 : 0;  // the top row is green
        rgba[i * 4 + 2] = 7;
        rgba[i * 4 + 3] = 255;
    }
    // The folder shots does not exist yet, so WritePng has to create it.
    const auto path = temp.Path() / "shots" / "a.png";
    std::string error;
    ASSERT_TRUE(WritePng(path, w, h, rgba, &error)) << error;
    int rw = 0, rh = 0, channels = 0;
    // The final 4 asks for RGBA, so the bytes compare directly with the input.
    unsigned char* read = stbi_load(path.c_str(), &rw, &rh, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(std::vector<std::uint8_t>(read, read + w * h * 4), rgba);
    stbi_image_free(read);
}

TEST(PngFile, AWrongPixelCountOrAnUnwritablePlaceIsRefused) {
    Testing::TempFolder temp;
    std::string error;
    // 2 x 2 pixels of 4 bytes make 16; the buffer is one byte short, and no file may appear.
    EXPECT_FALSE(WritePng(temp.Path() / "a.png", 2, 2, std::vector<std::uint8_t>(15), &error));
    EXPECT_EQ(error, "a 2x2 picture needs 16 bytes of RGBA, not 15");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "a.png"));
    error.clear();
    // New folders cannot be made under /proc, even by root.
    EXPECT_FALSE(WritePng("/proc/no/such/place.png", 1, 1, std::vector<std::uint8_t>(4), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace Engine
