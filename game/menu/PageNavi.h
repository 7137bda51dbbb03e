#pragma once
// A row of page dots, one button per page, the current page's dot marked. A single page has no dots.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"

namespace Quellfort {

// One dot: `focus` is shown on the current page's dot.
class PageNaviItem : public Engine::Component {
public:
    Engine::Weak<Engine::GameObject> focus;
    void SetFocus(bool focused);
};

class PageNavi : public Engine::Component {
public:
    Engine::Weak<Engine::GameObject> pageNaviItemsParent;
    Engine::TemplateOf<PageNaviItem> pageNaviItemPrefab;  // an object with a button
    float itemSpacing = 48;  // canvas units between the centres of two dots; the row is centred on the parent
    // A dot was tapped, with its page number.
    Engine::Event<int> ChangePage;

    // Rebuilds the dots: none below two pages, else one per page raising ChangePage with its number.
    void Init(int pageCount);
    // Marks the dot of `pageNo`; with no dots nothing happens.
    void FocusPage(int pageNo);

    const std::vector<Engine::Weak<PageNaviItem>>& Items() const { return _pageNaviItems; }

private:
    std::vector<Engine::Weak<PageNaviItem>> _pageNaviItems;
};

}  // namespace Quellfort
