/*
 * Builds the two ability strengthening screens and their rows as object trees in code. Both
 * screens start from BuildScreenFrame, then tie its close button to their own way of closing. The
 * builders store the labels and buttons they place in the fields of the screen and row components,
 * which fill them at run time. Rows are not built with the screen but handed over as templates for
 * its BuildItems. A template's builder must add the component the template is typed for to the
 * root.
 */
#include "game/menu/abilities/AbilityScreenTemplates.h"

#include <string>

#include "game/core/UiBuild.h"
#include "game/menu/Popup.h"
#include "game/menu/abilities/ScaleToFit.h"
#include "game/ui/Dialog.h"

namespace Quellfort {

namespace {

using Engine::Vector2;

// Sizes in canvas units of the 1920×1080 reference screen; no text is below 36 (24 px on a 720-line screen).
constexpr Vector2 kPanelSize{1640, 1000};
// 1560 leaves 40 units on each side of the 1640-wide panel for the centred rows.
constexpr Vector2 kPopupItemSize{1560, 88};
// Measured from row top to row top: with rows 88 high, 94 leaves a gap of 6.
constexpr float kPopupItemSpacing = 94;
constexpr Vector2 kEntrySize{520, 88};
constexpr float kEntrySpacing = 96;
constexpr int kTitleFont = 52;
constexpr int kTextFont = 40;
constexpr int kSmallFont = 36;

constexpr Engine::Color kBackdropColor{0, 0, 0, 0.6f};
constexpr Engine::Color kPanelColor{0.10f, 0.12f, 0.16f, 0.97f};
constexpr Engine::Color kRowColor{0.16f, 0.19f, 0.25f, 1};
constexpr Engine::Color kLevelColor{1.0f, 0.82f, 0.35f, 1};
constexpr Engine::Color kPromptColor{0.72f, 0.74f, 0.78f, 1};
constexpr Engine::Color kBorderColor{1.0f, 0.82f, 0.35f, 1};

Engine::Text& PlacedLabel(Engine::GameObject& parent, const char* name, std::string text, int fontSize,
                          Vector2 anchor, Vector2 size, Vector2 position,
                          Engine::TextAnchor alignment = Engine::TextAnchor::MiddleLeft,
                          Engine::Color color = Engine::Color::white()) {
    Engine::GameObject& holder = UiBuild::Child(parent, name);
    UiBuild::Place(holder, anchor, size, position);
    Engine::Text& label = holder.AddComponent<Engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    // Labels lie over buttons and backgrounds, so they must not take the touches meant for those,
    // such as the click on a list entry.
    label.raycastTarget = false;
    return label;
}

// The full-screen root of a screen: a backdrop that catches touches, and the panel in the middle (kept whole on
// narrow screens) with its title and its close button at the top right.
Engine::GameObject& BuildScreenFrame(Engine::GameObject& root, Engine::Button*& close) {
    UiBuild::Stretch(root);
    UiBuild::AddPanel(root, kBackdropColor);
    Engine::GameObject& panel = UiBuild::Child(root, "Panel");
    UiBuild::Place(panel, {0.5f, 0.5f}, kPanelSize);
    UiBuild::AddPanel(panel, kPanelColor);
    // Only the panel is scaled; the backdrop is its parent and keeps covering the whole screen.
    panel.AddComponent<ScaleToFit>();
    PlacedLabel(panel, "Title", "能力强化", kTitleFont, {0, 1}, {500, 100}, {40, -10});
    // Handed back unwired through the reference parameter, since the two screens close in
    // different ways.
    close = &UiBuild::AddTextButton(panel, "Close", "关闭", {1, 1}, {180, 84}, {-20, -16});
    return panel;
}

// "剩余能力点数:" and the number beside it.
Engine::Text& SurplusPoints(Engine::GameObject& parent, Vector2 anchor, Vector2 position) {
    Engine::GameObject& area = UiBuild::Child(parent, "SurplusArea");
    UiBuild::Place(area, anchor, {480, 90}, position);
    PlacedLabel(area, "Label", "剩余能力点数:", kTextFont, {0, 0.5f}, {300, 90}, {0, 0});
    return PlacedLabel(area, "SurplusAbilityPoint", "", kTitleFont, {0, 0.5f}, {170, 90}, {300, 0},
                       Engine::TextAnchor::MiddleLeft, kLevelColor);
}

// A pop-up of the menu's pop-up kit: it grows open, and its close button shrinks it away.
void BuildPopup(Engine::GameObject& root) {
    Engine::Button* close = nullptr;
    Engine::GameObject& panel = BuildScreenFrame(root, close);
    auto& kit = root.AddComponent<Menu::Popup>();
    close->onClick.Add([&kit] { kit.Close(); });
    // Awake of this component reads fields wired below, so they must be set before it runs;
    // without itemsParent or itemPrefab it logs an error and builds no rows.
    auto& popup = root.AddComponent<AbilityStrengthenPopup>();
    popup.surplusAbilityPointText = &SurplusPoints(panel, {0, 1}, {520, -15});
    // The 3 in the caption is plain text and must be kept equal to AD_REWARD_ABILITY_POINT, the
    // number of points the callback adds.
    popup.adAwardAbilityPointButton =
        &UiBuild::AddTextButton(panel, "AdAwardAbilityPoint", "看视频得3点", {1, 1}, {320, 84}, {-240, -16});
    Engine::GameObject& items = UiBuild::Child(panel, "Items");
    // Room for nine rows, 9 x 94 = 846 units from 120 below the panel's top, ending at 966 of
    // 1000. Rows are placed by index with no check against this height, so a longer list of
    // abilities needs new sizes here.
    UiBuild::Place(items, {0.5f, 1}, {kPopupItemSize.x, kPopupItemSpacing * 9}, {0, -120});
    popup.itemsParent = &items;
    popup.itemPrefab = AbilityStrengthenPopupItemTemplate();
    popup.itemSpacing = kPopupItemSpacing;
}

void BuildPopupItem(Engine::GameObject& root) {
    UiBuild::Place(root, {0.5f, 1}, kPopupItemSize);
    UiBuild::AddPanel(root, kRowColor, false);
    auto& item = root.AddComponent<AbilityStrengthenPopupItem>();
    item.nameText = &PlacedLabel(root, "Name", "", kTextFont, {0, 0.5f}, {280, 88}, {30, 0});
    item.levelText = &PlacedLabel(root, "Level", "", kTextFont, {0, 0.5f}, {140, 88}, {320, 0},
                                  Engine::TextAnchor::MiddleLeft, kLevelColor);
    // AbilityEffectLines can return two lines; at font size 36 they take 72 of the 88 units before
    // line spacing.
    item.descText = &PlacedLabel(root, "Desc", "", kSmallFont, {0, 0.5f}, {820, 88}, {470, 0});
    // The prompt and the button share the right end of the row. SetData shows the button just when
    // the prompt is empty, so they do not appear together.
    item.strengthenPromptText = &PlacedLabel(root, "StrengthenPrompt", "", kSmallFont, {1, 0.5f}, {300, 88},
                                             {-30, 0}, Engine::TextAnchor::MiddleRight, kPromptColor);
    item.strengthenButton = &UiBuild::AddTextButton(root, "Strengthen", "强化", {1, 0.5f}, {220, 72}, {-30, 0});
}

// A frame of four thin bars around the entry.
void BuildSelectionBorder(Engine::GameObject& border) {
    UiBuild::Stretch(border);
    const struct {
        const char* name;
        Vector2 anchor;
        Vector2 size;
    } bars[] = {{"Top", {0.5f, 1}, {kEntrySize.x, 6}},
                {"Bottom", {0.5f, 0}, {kEntrySize.x, 6}},
                {"Left", {0, 0.5f}, {6, kEntrySize.y}},
                {"Right", {1, 0.5f}, {6, kEntrySize.y}}};
    // The side bars run the full height and overlap the top and bottom bars in the corners; the
    // colour is opaque, so the overlap does not show.
    for (const auto& bar : bars) {
        Engine::GameObject& object = UiBuild::Child(border, bar.name);
        UiBuild::Place(object, bar.anchor, bar.size);
        UiBuild::AddPanel(object, kBorderColor, false);
    }
}

void BuildEntry(Engine::GameObject& root) {
    UiBuild::Place(root, {0.5f, 1}, kEntrySize);
    auto& item = root.AddComponent<AbilityItemUI>();
    // Starts in the colour that SetSelection(false) restores, taken from the component so that the
    // two agree.
    item.backImage = &UiBuild::AddPanel(root, item.normalColor);
    root.AddComponent<Engine::Button>().onClick.Add([&item] { item.OnClick(); });
    item.nameText = &PlacedLabel(root, "Name", "", kTextFont, {0, 0.5f}, {320, 88}, {28, 0});
    item.levelText = &PlacedLabel(root, "Level", "", kTextFont, {1, 0.5f}, {150, 88}, {-28, 0},
                                  Engine::TextAnchor::MiddleRight, kLevelColor);
    // The bars hang under one object, so SetSelection shows or hides the whole frame with a single
    // SetActive.
    Engine::GameObject& border = UiBuild::Child(root, "SelectionBorder");
    BuildSelectionBorder(border);
    item.selectionBorder = &border;
}

// A window of the scene's dialog container, closed by its close button.
void BuildDialog(Engine::GameObject& root) {
    Engine::Button* close = nullptr;
    Engine::GameObject& panel = BuildScreenFrame(root, close);
    auto& window = root.AddComponent<Kiv::Common::Dialog>();
    window.movable = false;
    close->onClick.Add([&window] { window.CloseDialog(); });
    auto& dialog = root.AddComponent<AbilityStrengthenDialog>();
    Engine::GameObject& list = UiBuild::Child(panel, "Abilities");
    // Nine entries, 9 x 96 = 864 units. Across the panel, 40 margin + 520 list + 1000 detail + 40
    // margin leave 40 of the 1640 units between list and detail.
    UiBuild::Place(list, {0, 1}, {kEntrySize.x, kEntrySpacing * 9}, {40, -120});
    dialog.abilityParent = &list;
    dialog.abilityItemUIPrefab = AbilityItemUITemplate();
    dialog.itemSpacing = kEntrySpacing;

    Engine::GameObject& detail = UiBuild::Child(panel, "Detail");
    UiBuild::Place(detail, {1, 1}, {1000, 856}, {-40, -120});
    UiBuild::AddPanel(detail, kRowColor, false);
    dialog.abilityNameText = &PlacedLabel(detail, "AbilityName", "", 56, {0, 1}, {920, 90}, {40, -30});
    dialog.abilitySimpleDescText =
        &PlacedLabel(detail, "AbilitySimpleDesc", "", kTextFont, {0, 1}, {920, 70}, {40, -130}, Engine::TextAnchor::MiddleLeft, kPromptColor);
    dialog.abilityDetailDescText = &PlacedLabel(detail, "AbilityDetailDesc", "", kTextFont, {0, 1}, {920, 280},
                                                {40, -230}, Engine::TextAnchor::UpperLeft);
    dialog.surplusAbilityPointText = &SurplusPoints(detail, {0, 0}, {40, 160});
    // Prompt and button have separate places here, because the dialog disables its button instead
    // of hiding it.
    dialog.strengthenPromptText = &PlacedLabel(detail, "StrengthenPrompt", "", kTextFont, {0, 0}, {560, 100},
                                               {40, 40}, Engine::TextAnchor::MiddleLeft, kPromptColor);
    dialog.strengthenButton = &UiBuild::AddTextButton(detail, "Strengthen", "强化", {1, 0}, {300, 100}, {-40, 40});
}

}  // namespace

Engine::TemplateOf<AbilityStrengthenPopup> AbilityStrengthenPopupTemplate() {
    return {{"AbilityStrengthenPopup", BuildPopup}};
}

Engine::TemplateOf<AbilityStrengthenPopupItem> AbilityStrengthenPopupItemTemplate() {
    return {{"AbilityStrengthenPopupItem", BuildPopupItem}};
}

Engine::TemplateOf<AbilityStrengthenDialog> AbilityStrengthenDialogTemplate() {
    return {{"AbilityStrengthenDialog", BuildDialog}};
}

Engine::TemplateOf<AbilityItemUI> AbilityItemUITemplate() { return {{"AbilityItemUI", BuildEntry}}; }

}  // namespace Quellfort
