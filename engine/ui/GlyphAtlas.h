#pragma once
// Pages of alpha-only (A8) texels that rasterised glyphs are packed into, filled on demand.
//
// Each page is PageSize × PageSize; glyphs go on shelves with a 1-texel empty gap around them (so filtering never
// picks up a neighbour), and a new page opens when one is full. Pages never move or grow, so a glyph's place
// stays valid for the program's life; each page's version changes whenever a glyph is added to it.
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class GlyphAtlas {
public:
    static constexpr int PageSize = 1024;
    static constexpr int Gap = 1;

    struct Place {
        int page = 0;
        int x = 0, y = 0;  // top-left texel, rows from the top down
    };

    // Reserves a width × height area (each at most PageSize - 2 × Gap) and copies the bitmap (rows from the top,
    // `width` bytes each) into it.
    Place Add(int width, int height, const std::uint8_t* bitmap);

    int pageCount() const { return static_cast<int>(_pages.size()); }
    const std::uint8_t* pixels(int page) const { return _pages[page]->pixels.data(); }
    std::uint64_t version(int page) const { return _pages[page]->version; }

private:
    struct Page {
        std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(PageSize * PageSize, 0);
        int shelfY = Gap, shelfHeight = 0, cursorX = Gap;
        std::uint64_t version = 0;
    };
    bool Fit(Page& page, int width, int height, Place& place, int index);

    std::vector<std::unique_ptr<Page>> _pages;
};

}  // namespace Engine
