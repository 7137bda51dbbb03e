/*
 * Keeps a list of element pointers and the current page, and announces through events what each
 * slot shows. ConfigPage sets the list and the page count; the paging methods then end in PageTo,
 * which refreshes the slots. The elements are not owned, so they must outlive their stay in the
 * list.
 */
#include "game/menu/PageView.h"

#include <algorithm>

#include "game/menu/PageUtils.h"

namespace Kiv::Common {

void PageView::PageUp() { PageTo(Kiv::Utils::PageUtils::PageUp(_pageNo)); }

void PageView::PageDown() { PageTo(Kiv::Utils::PageUtils::PageDown(_pageNo, _pageCount)); }

void PageView::PageToFirstPage() { PageTo(1); }

void PageView::PageToLastPage() { PageTo(_pageCount); }

void PageView::PageTo(int pageNo) {
    if (pageNo == _pageNo) return;
    // Stored before the events, since both the refresh and the listeners read the new page number.
    _pageNo = pageNo;
    RefreshPage();
    PageChanged.Raise();
}

void PageView::Clear() { ConfigPage(std::vector<Element>{}); }

void PageView::ConfigPage(std::vector<Element> elements) {
    _allElements = std::move(elements);
    Kiv::Utils::PageUtils::SimplePaging(_pageSize, static_cast<int>(_allElements.size()), _pageCount, _pageNo);
    PageChanged.Raise();
    RefreshPage();
}

void PageView::RefreshPage() {
    if (_pageSize <= 0) return;
    for (int uiIndex = 0; uiIndex < _pageSize; ++uiIndex) {
        // Page 3 with 4 slots covers indices 8 to 11; with 10 elements the last two slots get
        // null.
        const auto index = static_cast<std::size_t>(_pageSize) * static_cast<std::size_t>(_pageNo - 1) +
                           static_cast<std::size_t>(uiIndex);
        ElementRefreshing.Raise(uiIndex, index < _allElements.size() ? _allElements[index] : nullptr);
    }
}

}  // namespace Kiv::Common
