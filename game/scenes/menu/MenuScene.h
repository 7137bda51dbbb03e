#pragma once
// The main menu scene "QuellfortMenuV2", built in code: the menu page (the two category buttons, the ability
// and options buttons, the two link buttons, the hidden developer panel and its trigger), the loading page, the
// pop-up opener, the dialog and top layers, the menu's sound, and the templates of the stage-selection pop-up.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Template.h"

namespace Quellfort {
class PageNaviItem;
class StageSelectItem;
class StageSelectionPopup;
}  // namespace Quellfort

namespace Quellfort::Scenes {

inline constexpr const char* MenuSceneName = "QuellfortMenuV2";
// Items per page of the stage list: a grid of five columns and two rows.
inline constexpr int StageListPageSize = 10;

// Builds the menu scene into the active scene (adding the input, UI and audio services it needs).
void BuildMenuScene(Engine::Runtime& runtime);
// Registers the menu scene under MenuSceneName; returns the name.
std::string RegisterMenuScene(Engine::Runtime& runtime);
// Registers both scenes a player goes through, the menu and the battle; returns the menu's name.
std::string RegisterGameScenes(Engine::Runtime& runtime);

Engine::TemplateOf<StageSelectionPopup> StageSelectionPopupTemplate();
Engine::TemplateOf<StageSelectItem> StageSelectItemTemplate();
Engine::TemplateOf<PageNaviItem> PageNaviItemTemplate();

}  // namespace Quellfort::Scenes
