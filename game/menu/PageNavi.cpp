/*
 * Builds a row of dots from a template and marks one of them by its position in the list. Init has
 * to run before FocusPage, which reaches only the dots Init has stored. A tap moves no mark by
 * itself: it raises ChangePage, and the mark changes when FocusPage is called.
 */
#include "game/menu/PageNavi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneUtils.h"

namespace Quellfort {

void PageNaviItem::SetFocus(bool focused) {
    if (auto* f = focus.Get()) f->SetActive(focused);
}

void PageNavi::Init(int pageCount) {
    Engine::GameObject* parent = pageNaviItemsParent.Get();
    if (parent) Kiv::Utils::NodeUtils::ClearChildren(*parent);
    _pageNaviItems.clear();
    if (pageCount < 2 || !parent) return;
    // The handlers hold the row weakly, so a dot tapped after the row is gone does nothing.
    Engine::Weak<PageNavi> self(this);
    for (int page = 1; page <= pageCount; ++page) {
        PageNaviItem& item = Kiv::Utils::NodeUtils::CreateUIElement(pageNaviItemPrefab, parent->transform());
        if (auto* button = item.GetComponent<Engine::Button>()) {
            button->onClick.Add([self, page] {
                if (PageNavi* navi = self.Get()) navi->ChangePage.Raise(page);
            });
        }
        // Centres the row on x = 0: with a spacing of 48, three dots sit at -48, 0 and 48, two at
        // -24 and 24.
        const float x = (static_cast<float>(page - 1) - static_cast<float>(pageCount - 1) / 2.0f) * itemSpacing;
        if (auto* rect = item.GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition({x, 0});
        _pageNaviItems.emplace_back(item);
    }
}

void PageNavi::FocusPage(int pageNo) {
    for (std::size_t i = 0; i < _pageNaviItems.size(); ++i) {
        if (PageNaviItem* item = _pageNaviItems[i].Get()) item->SetFocus(pageNo == static_cast<int>(i) + 1);
    }
}

}  // namespace Quellfort
