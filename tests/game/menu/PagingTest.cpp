// Paging: which element each item widget is told to show, the page moves and their events, the scroll-bar
// formulas (with the rounding of the scroll page number) and the page dots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/menu/PageNavi.h"
#include "game/menu/PageUtils.h"
#include "game/menu/PageView.h"
#include "game/scenes/menu/MenuScene.h"
#include "tests/support/TestHarness.h"

namespace Quellfort::Testing {
namespace {

using Kiv::Common::PageView;

// A page view of `pageSize` widgets that writes down what it is told, as "R<ui>:<element>" (element -1 for an
// empty slot) and "P<page>/<count>" for a page change.
class PagingTest : public ::testing::Test {
protected:
    PageView& MakeView(int pageSize) {
        auto& view = world.Create("view").AddComponent<PageView>();
        view._pageSize = pageSize;
        view.ElementRefreshing.Add([this](int ui, PageView::Element e) {
            log.push_back("R" + std::to_string(ui) + ":" + std::to_string(e ? *static_cast<const int*>(e) : -1));
        });
        view.PageChanged.Add([this, &view] {
            log.push_back("P" + std::to_string(view.PageNo()) + "/" + std::to_string(view.PageCount()));
        });
        return view;
    }
    std::vector<const int*> Elements(int count) {
        values.resize(static_cast<std::size_t>(count));
        std::vector<const int*> out;
        for (int i = 0; i < count; ++i) {
            values[static_cast<std::size_t>(i)] = i;
            out.push_back(&values[static_cast<std::size_t>(i)]);
        }
        return out;
    }

    Engine::Testing::TestWorld world;
    std::vector<std::string> log;
    std::vector<int> values = std::vector<int>(64);
};

TEST_F(PagingTest, TheLastPageFillsItsEmptySlotsWithNothingAndAnEmptyListIsOnePageOfEmptySlots) {
    PageView& view = MakeView(6);
    view.ConfigPage(Elements(10));
    log.clear();
    view.PageTo(2);
    EXPECT_EQ(log, (std::vector<std::string>{"R0:6", "R1:7", "R2:8", "R3:9", "R4:-1", "R5:-1", "P2/2"}));

    log.clear();
    view.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"P1/1", "R0:-1", "R1:-1", "R2:-1", "R3:-1", "R4:-1", "R5:-1"}));
}

TEST_F(PagingTest, ANewListKeepsThePageWhereItStillExists) {
    struct Case {
        int elements;
        int expectedPage;
    };
    for (const Case c : {Case{12, 2}, Case{30, 3}, Case{0, 1}}) {
        SCOPED_TRACE(c.elements);
        PageView& view = MakeView(6);
        view.ConfigPage(Elements(30));
        view.PageTo(3);
        view.ConfigPage(Elements(c.elements));
        EXPECT_EQ(view.PageNo(), c.expectedPage);
    }
}

TEST_F(PagingTest, MovesThatGoNowhereRaiseNothingAndRefreshNothing) {
    PageView& view = MakeView(6);
    view.ConfigPage(Elements(14));  // 3 pages
    log.clear();
    view.PageTo(1);
    view.PageUp();
    EXPECT_TRUE(log.empty());
    view.PageToLastPage();
    ASSERT_EQ(view.PageNo(), 3);
    log.clear();
    view.PageDown();
    EXPECT_TRUE(log.empty());
    view.PageUp();
    EXPECT_EQ(view.PageNo(), 2);
    view.PageToFirstPage();
    EXPECT_EQ(view.PageNo(), 1);
}

// A page size of zero would divide by zero; it stays one page and tells no widget anything.
TEST_F(PagingTest, APageSizeOfZeroIsOnePageWithNoWidgets) {
    PageView& view = MakeView(0);
    view.ConfigPage(Elements(5));
    EXPECT_EQ(view.PageCount(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"P1/1"}));
}

TEST(PageUtils, ScrollPageNumbersRoundHalvesToEvenAndStayWithinThePages) {
    using Kiv::Utils::PageUtils;
    struct Case {
        int pageCount;
        float value;
        int page;
    };
    for (const Case c : {Case{4, 0.5f, 2}, Case{6, 0.5f, 4}, Case{5, 0.0f, 1}, Case{5, 1.0f, 5}, Case{3, 1.2f, 3},
                         Case{2, 0.5f, 2}}) {
        SCOPED_TRACE(std::to_string(c.pageCount) + " " + std::to_string(c.value));
        EXPECT_EQ(PageUtils::ScrollPageNo(c.pageCount, c.value), c.page);
    }
    EXPECT_FLOAT_EQ(PageUtils::PageNoToScrollValue(3, 5), 0.5f);
    EXPECT_THROW(PageUtils::PageNoToScrollValue(1, 1), std::invalid_argument);

    int pageCount = 0;
    int pageNo = 9;
    PageUtils::Paging(4, 10, pageCount, pageNo, nullptr);  // one page per first visible element
    EXPECT_EQ(pageCount, 7);
    EXPECT_EQ(pageNo, 7);
    PageUtils::Paging(10, 4, pageCount, pageNo, nullptr);
    EXPECT_EQ(pageCount, 1);
    EXPECT_EQ(pageNo, 1);
    EXPECT_EQ(PageUtils::PageUp(1), 1);
    EXPECT_EQ(PageUtils::PageDown(3, 3), 3);
}

// The dots of the menu's own template: none for one page, one per page otherwise, each asking for its page.
TEST_F(PagingTest, PageDotsAreMadeForTwoPagesOrMoreAndEachAsksForItsPage) {
    Engine::GameObject& row = world.Create("row");
    auto& navi = row.AddComponent<PageNavi>();
    navi.pageNaviItemsParent = &row;
    navi.pageNaviItemPrefab = Scenes::PageNaviItemTemplate();
    std::vector<int> asked;
    navi.ChangePage.Add([&asked](int page) { asked.push_back(page); });

    navi.Init(1);
    EXPECT_TRUE(navi.Items().empty());
    navi.Init(3);
    ASSERT_EQ(navi.Items().size(), 3u);
    for (const auto& item : navi.Items()) item->GetComponent<Engine::Button>()->onClick.Raise();
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    navi.FocusPage(2);
    EXPECT_FALSE(navi.Items()[0]->focus->activeSelf());
    EXPECT_TRUE(navi.Items()[1]->focus->activeSelf());
    world.Frame();
    navi.Init(2);  // the old dots go at the end of the frame
    world.Frame();
    EXPECT_EQ(row.transform().childCount(), 2);
}

}  // namespace
}  // namespace Quellfort::Testing
