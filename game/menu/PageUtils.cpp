/*
 * Computes page counts and positions for two kinds of list: one that scrolls by a single element
 * per page, and one that jumps by whole pages. Paging and SimplePaging correct the page number in
 * place, so it must hold the present page on entry. The other methods keep no state either and
 * work on the numbers passed in.
 */
#include "game/menu/PageUtils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Scrollbar.h"

namespace Kiv::Utils {

void PageUtils::Paging(int pageSize, int totalCount, int& pageCount, int& pageNo, Engine::Scrollbar* scrollbar) {
    if (pageSize < totalCount) {
        // Ten elements with four visible give 7 pages, the last starting at element 7.
        pageCount = totalCount - pageSize + 1;
        if (scrollbar) {
            scrollbar->SetNumberOfSteps(pageCount);
            scrollbar->SetSize(std::max(0.1f, static_cast<float>(pageSize) / static_cast<float>(totalCount)));
            scrollbar->gameObject().SetActive(true);
        }
        pageNo = std::min(pageNo, pageCount);
        return;
    }
    if (scrollbar) scrollbar->gameObject().SetActive(false);
    pageCount = 1;
    pageNo = 1;
}

int PageUtils::ScrollPageNo(int pageCount, float scrollValue) {
    // With 7 pages a value of 0.5 gives page 4, and PageNoToScrollValue turns page 4 back into
    // 0.5.
    const float page = static_cast<float>(pageCount - 1) * scrollValue + 1.0f;
    return std::min(static_cast<int>(std::nearbyint(page)), pageCount);
}

float PageUtils::PageNoToScrollValue(int pageNo, int pageCount) {
    // A single page has no scroll position; dividing by zero would hand the bar NaN or infinity.
    if (pageCount <= 1)
        throw std::invalid_argument("PageNoToScrollValue needs more than one page, pageCount:" +
                                    std::to_string(pageCount));
    return static_cast<float>(pageNo - 1) / static_cast<float>(pageCount - 1);
}

void PageUtils::SimplePaging(int pageSize, int totalCount, int& pageCount, int& pageNo) {
    // Rounds up: 10 elements by 4 give 13 / 4 = 3 pages; an empty list gives 0, raised to 1.
    pageCount = pageSize > 0 ? std::max(1, (pageSize + totalCount - 1) / pageSize) : 1;
    pageNo = std::min(pageNo, pageCount);
}

int PageUtils::PageUp(int pageNo) { return std::max(pageNo - 1, 1); }

int PageUtils::PageDown(int pageNo, int pageCount) { return std::min(pageNo + 1, pageCount); }

}  // namespace Kiv::Utils
