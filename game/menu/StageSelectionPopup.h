#pragma once
// The stage-selection pop-up: the stages of one category as a grid of items, a page at a time, with page-up and
// page-down buttons and page dots. The list reaches only as far as the page that holds the next stage to play.
// A tap on an unlocked item closes the pop-up and starts the stage through the main menu.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "engine/math/Vector.h"
#include "engine/ui/Text.h"
#include "game/core/StageCategory.h"
#include "game/menu/PageNavi.h"
#include "game/menu/PageView.h"
#include "game/menu/StageSelectItem.h"

namespace Quellfort {

class StageSelectionPopup : public Engine::Component {
public:
    static constexpr const char* BASIC_TITLE = "基础关卡";
    static constexpr const char* ADVANCED_TITLE = "进阶关卡";

    Engine::Weak<Engine::Text> titleText;
    Engine::Weak<Engine::GameObject> stageSelectItemsParent;
    Engine::TemplateOf<StageSelectItem> stageSelectItemPrefab;
    Engine::Weak<Kiv::Common::PageView> pageView;  // its page size is the number of items
    Engine::Weak<Engine::GameObject> pageUpButton;
    Engine::Weak<Engine::GameObject> pageDownButton;
    Engine::Weak<PageNavi> pageNavi;
    // The grid of items, centred on stageSelectItemsParent, filled row by row.
    int gridColumns = 5;
    Engine::Vector2 gridCellSize{260, 260};

    // Fills the list with the category's stages up to the page of the next stage and shows that page. Throws
    // std::invalid_argument "unknown stageCategory:<name>" for any other category.
    void Open(StageCategory stageCategory);

    const std::vector<Engine::Weak<StageSelectItem>>& Items() const { return _stageSelectItems; }
    StageCategory Category() const { return _category; }

    void Awake() override;

private:
    void CreateItems();
    void PlaceInGrid(StageSelectItem& item, int index, int count) const;
    void OnElementRefreshing(int uiIndex, Kiv::Common::PageView::Element element);
    void OnPageChanged();
    void EnterStage(StageCategory stageCategory, int stageNum);

    std::vector<Engine::Weak<StageSelectItem>> _stageSelectItems;
    StageCategory _category = StageCategory::Basic;
};

}  // namespace Quellfort
