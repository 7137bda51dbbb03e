/*
 * Fills a paged grid with the stages of one category and hands the chosen stage to the main menu.
 * Awake creates an item per slot and connects the events: a dot tap turns the page, and the page
 * view answers with an element for each slot and a page change, which update the items, the arrows
 * and the dots. Open relies on those connections, so it must come after Awake. Passed, star and
 * lock states are read from the user data at each refresh and not kept here.
 */
#include "game/menu/StageSelectionPopup.h"

#include <algorithm>
#include <stdexcept>

#include "engine/ui/RectTransform.h"
#include "game/core/SceneUtils.h"
#include "game/core/StageConfig.h"
#include "game/menu/MainMenu.h"
#include "game/menu/Popup.h"
#include "game/progression/GameManager.h"
#include "game/progression/UserDataService.h"

namespace Quellfort {

namespace {

const char* CategoryTitle(StageCategory category) {
    switch (category) {
        case StageCategory::Basic: return StageSelectionPopup::BASIC_TITLE;
        case StageCategory::Advanced: return StageSelectionPopup::ADVANCED_TITLE;
    }
    // Reached only by a value outside the two categories.
    throw std::invalid_argument("unknown stageCategory:" + ToString(category));
}

}  // namespace

void StageSelectionPopup::Awake() {
    // The items come first, so that a refresh finds a widget for each slot.
    CreateItems();
    Kiv::Common::PageView* view = pageView.Get();
    if (!view) throw std::logic_error("StageSelectionPopup: pageView unset");
    Engine::Weak<StageSelectionPopup> self(this);
    view->ElementRefreshing.Add([self](int uiIndex, Kiv::Common::PageView::Element element) {
        if (StageSelectionPopup* popup = self.Get()) popup->OnElementRefreshing(uiIndex, element);
    });
    view->PageChanged.Add([self] {
        if (StageSelectionPopup* popup = self.Get()) popup->OnPageChanged();
    });
    if (PageNavi* navi = pageNavi.Get()) {
        // The dots are not marked here: PageTo raises PageChanged, and OnPageChanged moves the
        // mark.
        navi->ChangePage.Add([self](int pageNo) {
            StageSelectionPopup* popup = self.Get();
            if (popup && popup->pageView) popup->pageView->PageTo(pageNo);
        });
    }
}

void StageSelectionPopup::CreateItems() {
    Engine::GameObject* parent = stageSelectItemsParent.Get();
    if (!parent) throw std::logic_error("StageSelectionPopup: stageSelectItemsParent unset");
    Kiv::Utils::NodeUtils::ClearChildrenImmediate(parent->transform());
    _stageSelectItems.clear();
    // One item per slot of the view, reused for every page; turning a page creates none.
    const int count = pageView ? pageView->PageSize() : 0;
    Engine::Weak<StageSelectionPopup> self(this);
    for (int i = 0; i < count; ++i) {
        StageSelectItem& item = Kiv::Utils::NodeUtils::CreateUIElement(stageSelectItemPrefab, parent->transform());
        item.EnterStage = [self](StageCategory category, int stageNum) {
            if (StageSelectionPopup* popup = self.Get()) popup->EnterStage(category, stageNum);
        };
        PlaceInGrid(item, i, count);
        _stageSelectItems.emplace_back(item);
    }
}

// Lays the items out row by row from the top left, with the whole grid centred on the anchor. For
// 7 items in 4 columns with cells of 100 by 100 there are 2 rows, and index 5 falls in column 1,
// row 1, at x = (1 - 1.5) * 100 = -50 and y = (0.5 - 1) * 100 = -50.
void StageSelectionPopup::PlaceInGrid(StageSelectItem& item, int index, int count) const {
    auto* rect = item.GetComponent<Engine::RectTransform>();
    if (!rect) return;
    const int columns = std::max(1, gridColumns);
    const int rows = (count + columns - 1) / columns;
    const int column = index % columns;
    const int row = index / columns;
    const float x = (static_cast<float>(column) - static_cast<float>(columns - 1) / 2.0f) * gridCellSize.x;
    const float y = (static_cast<float>(rows - 1) / 2.0f - static_cast<float>(row)) * gridCellSize.y;
    rect->SetAnchoredPosition({x, y});
}

void StageSelectionPopup::OnElementRefreshing(int uiIndex, Kiv::Common::PageView::Element element) {
    if (uiIndex < 0 || uiIndex >= static_cast<int>(_stageSelectItems.size())) return;
    StageSelectItem* item = _stageSelectItems[static_cast<std::size_t>(uiIndex)].Get();
    if (!item) return;
    if (!element) {
        item->SetBlank();
        return;
    }
    // The view carries untyped pointers; this cast holds because Open fills it from a list of
    // stage infos.
    const auto& stage = *static_cast<const StageConfig::StageInfo*>(element);
    UserDataService& data = GameManager::Instance().UserDataService();
    item->SetInfo(stage, data.IsStagePassed(stage.category, stage.stageNum),
                  data.GetStarCount(stage.category, stage.stageNum), data.IsStageLocked(stage.category, stage.stageNum));
}

void StageSelectionPopup::OnPageChanged() {
    const Kiv::Common::PageView* view = pageView.Get();
    if (!view) return;
    // The arrows show only where there is a page to go to: no up arrow on page 1, no down arrow on
    // the last.
    if (auto* up = pageUpButton.Get()) up->SetActive(view->PageNo() > 1);
    if (auto* down = pageDownButton.Get()) down->SetActive(view->PageNo() < view->PageCount());
    if (PageNavi* navi = pageNavi.Get()) navi->FocusPage(view->PageNo());
}

void StageSelectionPopup::Open(StageCategory stageCategory) {
    // Taken before anything changes, so an unknown category throws and leaves the pop-up as it
    // was.
    const char* title = CategoryTitle(stageCategory);
    _category = stageCategory;
    if (auto* text = titleText.Get()) text->text = title;
    Kiv::Common::PageView& view = *pageView;
    const StageConfig& config = StageConfig::Instance();
    const int maxPassed = GameManager::Instance().UserDataService().GetStageMaxPassedNum(stageCategory);
    const int next = config.GetNextStageNum(stageCategory, maxPassed);
    const int pageSize = std::max(1, view.PageSize());
    // The page holding stage `next`, counting stages from 1 in list order: with 8 per page, stage
    // 17 is on page 16 / 8 + 1 = 3.
    const int pageNo = (next - 1) / pageSize + 1;
    const StageConfig::StageInfoList& all = config.GetStageInfos(stageCategory);
    // Only the pages up to that one are listed: page 3 of 8 gives 24 stages out of 30, and the
    // later ones do not appear. The minimum covers a last page that is not full.
    const auto shown = std::min<std::size_t>(static_cast<std::size_t>(pageNo) * static_cast<std::size_t>(pageSize),
                                             all.size());
    view.ConfigPage(StageConfig::StageInfoList(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(shown)));
    // ConfigPage may have kept an earlier page, so the target is chosen afterwards. If it is
    // already current, nothing more is needed, as ConfigPage has refreshed the slots.
    view.PageTo(pageNo);
    if (PageNavi* navi = pageNavi.Get()) {
        // The dots can be built only once the page count is known. The page events above came
        // before these dots existed, so the mark is set again here.
        navi->Init(view.PageCount());
        navi->FocusPage(view.PageNo());
    }
}

// A second tap while the pop-up shrinks away must not start a second load.
void StageSelectionPopup::EnterStage(StageCategory stageCategory, int stageNum) {
    Menu::Popup* popup = GetComponent<Menu::Popup>();
    if (popup && popup->IsClosing()) return;
    // Close changes the phase at once, so a second tap is stopped by the check above even before
    // the window has begun to shrink.
    if (popup) popup->Close();
    if (MainMenu* menu = MainMenu::Instance()) menu->EnterStage(stageCategory, stageNum);
}

}  // namespace Quellfort
