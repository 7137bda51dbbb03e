/*
 * Packs glyph bitmaps left to right on shelves. Add tries only the newest page and opens another
 * when Fit refuses; it then copies the rows and gives the page a new version.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Engine {

namespace {
std::uint64_t g_pageVersions = 0;  // one counter for every page, so no two page states share a version
}

GlyphAtlas::Place GlyphAtlas::Add(int width, int height, const std::uint8_t* bitmap) {
    if (width < 0 || height < 0 || width > PageSize - 2 * Gap || height > PageSize - 2 * Gap)
        throw std::invalid_argument("glyph bitmap too large for the atlas page");
    Place place;
    bool placed = !_pages.empty() && Fit(*_pages.back(), width, height, place, pageCount() - 1);
    if (!placed) {
        _pages.push_back(std::make_unique<Page>());
        // Cannot fail: a fresh page starts at Gap, and the size check above leaves room for a gap
        // on both sides.
        Fit(*_pages.back(), width, height, place, pageCount() - 1);
    }
    Page& page = *_pages[place.page];
    for (int row = 0; row < height; ++row)
        std::memcpy(&page.pixels[static_cast<std::size_t>(place.y + row) * PageSize + place.x],
                    bitmap + static_cast<std::size_t>(row) * width, width);
    page.version = ++g_pageVersions;
    return place;
}

bool GlyphAtlas::Fit(Page& page, int width, int height, Place& place, int index) {
    // With cursorX 1000 and width 30, 1000 + 30 + 1 exceeds 1024, so the glyph starts a new shelf.
    if (page.cursorX + width + Gap > PageSize) {  // next shelf
        page.shelfY += page.shelfHeight + Gap;
        page.shelfHeight = 0;
        page.cursorX = Gap;
    }
    if (page.shelfY + height + Gap > PageSize) return false;
    place = {index, page.cursorX, page.shelfY};
    page.cursorX += width + Gap;
    page.shelfHeight = std::max(page.shelfHeight, height);
    return true;
}

}  // namespace Engine
