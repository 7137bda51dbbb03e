#pragma once
// Paging formulas: pages of a fixed size, and lists that scroll one element per step with a scroll bar.
namespace Engine {
class Scrollbar;
}

namespace Kiv::Utils {

class PageUtils {
public:
    // A scroll-bar list: with more elements than fit, one page per first visible element, the bar with that many
    // steps and a handle of max(0.1, pageSize / totalCount), shown; otherwise one page and the bar hidden.
    static void Paging(int pageSize, int totalCount, int& pageCount, int& pageNo, Engine::Scrollbar* scrollbar);
    // The page a scroll value shows: (pageCount - 1) * value + 1 rounded half to even, at most pageCount.
    static int ScrollPageNo(int pageCount, float scrollValue);
    // The scroll value of a page; throws std::invalid_argument for a page count of 1 or less, which has none.
    static float PageNoToScrollValue(int pageNo, int pageCount);
    // Pages of pageSize: at least one page; the page number kept where it still exists. A page size of 0 or less
    // gives one page.
    static void SimplePaging(int pageSize, int totalCount, int& pageCount, int& pageNo);
    static int PageUp(int pageNo);
    static int PageDown(int pageNo, int pageCount);
};

}  // namespace Kiv::Utils
