#pragma once
// A long list shown through a fixed set of item widgets, one page at a time. The view holds the elements and the
// page position and tells its owner, through two events, which element each widget must show (null for an empty
// slot) and when the page changed; it never touches the widgets itself.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Kiv::Common {

class PageView : public Engine::Component {
public:
    // An element of the list as the widgets receive it; null is an empty slot.
    using Element = const void*;

    int _pageSize = 0;  // item widgets, i.e. elements per page; set in the scene

    // Widget `uiIndex` must now show `element` (null for an empty slot).
    Engine::Event<int, Element> ElementRefreshing;
    // The page number or count may have changed.
    Engine::Event<> PageChanged;

    int PageSize() const { return _pageSize; }
    int PageCount() const { return _pageCount; }
    int PageNo() const { return _pageNo; }
    const std::vector<Element>& AllElements() const { return _allElements; }

    void PageUp();
    void PageDown();
    void PageToFirstPage();
    void PageToLastPage();
    // Goes to `pageNo` (callers pass an existing page); the current page changes nothing and raises nothing.
    void PageTo(int pageNo);
    void Clear();
    // Takes the elements in display order, keeps the page where it still exists, raises PageChanged and then
    // refreshes every widget.
    void ConfigPage(std::vector<Element> elements);
    template <typename T>
    void ConfigPage(const std::vector<const T*>& elements) {
        ConfigPage(std::vector<Element>(elements.begin(), elements.end()));
    }
    // Tells every widget what it shows on the current page.
    void RefreshPage();

private:
    int _pageCount = 1;
    int _pageNo = 1;
    std::vector<Element> _allElements;
};

}  // namespace Kiv::Common
