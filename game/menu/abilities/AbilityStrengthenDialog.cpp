/*
 * Runs the list-and-detail screen, where one strengthen button serves whichever ability is
 * selected. Awake creates the entries and selects the first ability; a click on an entry travels
 * through its Selected event back to Select, which moves the mark and refills the detail. Levels
 * and points are read afresh from GameManager and its ability service at each refresh, so a change
 * to them shows only after the next refresh.
 */
#include "game/menu/abilities/AbilityStrengthenDialog.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneUtils.h"
#include "game/menu/abilities/AbilityTexts.h"
#include "game/progression/AbilityService.h"
#include "game/progression/GameManager.h"

namespace Quellfort {

namespace {

// A label that is unset or already destroyed is skipped, so a screen may leave out a text.
void SetText(const Engine::Weak<Engine::Text>& label, std::string text) {
    if (auto* t = label.Get()) t->text = std::move(text);
}

}  // namespace

// Keeps a pointer, not a copy, so the ability must outlive the entry. The level is filled in later
// by OnEnable or RefreshDetail.
void AbilityItemUI::Init(const Ability::IAbility& ability) {
    _ability = &ability;
    SetText(nameText, ability.Name());
    SetSelection(false);
}

void AbilityItemUI::SetLevel(int abilityLevel) { SetText(levelText, Menu::AbilityLevelText(abilityLevel)); }

void AbilityItemUI::SetSelection(bool selected) {
    if (auto* border = selectionBorder.Get()) border->SetActive(selected);
    if (auto* image = backImage.Get()) image->color = selected ? selectionColor : normalColor;
}

void AbilityItemUI::OnClick() { Selected.Raise(); }

// The entries have to exist before Select, which marks them through _abilityItemUIDict. With no
// abilities nothing is selected, and OnEnable leaves the detail as it is.
void AbilityStrengthenDialog::Awake() {
    BuildItems();
    if (auto* button = strengthenButton.Get()) button->onClick.Add([this] { OnStrengthenButtonClick(); });
    const auto& abilities = GameManager::Instance().AbilityService().GetAllAbilities();
    if (!abilities.empty()) Select(*abilities.front());
}

void AbilityStrengthenDialog::BuildItems() {
    Engine::GameObject* parent = abilityParent.Get();
    if (!parent || !abilityItemUIPrefab) {
        Engine::Log::Error("AbilityStrengthenDialog: abilityParent or abilityItemUIPrefab is not set");
        return;
    }
    Kiv::Utils::NodeUtils::ClearChildrenImmediate(parent->transform());
    _abilityItemUIDict.clear();
    int index = 0;
    for (const Ability::IAbility* ability : GameManager::Instance().AbilityService().GetAllAbilities()) {
        AbilityItemUI& item = Kiv::Utils::NodeUtils::CreateUIElement(abilityItemUIPrefab, parent->transform());
        // Entries go downwards: with a spacing of 96 they sit at 0, -96, -192.
        if (auto* rect = item.GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition({0, -itemSpacing * static_cast<float>(index)});
        item.Init(*ability);
        item.Selected.Add([this, ability] { Select(*ability); });
        // Identifiers must be unique: a second entry with the same one would replace the first
        // here, which would then get no more marks or levels.
        _abilityItemUIDict[ability->ID()] = &item;
        ++index;
    }
}

void AbilityStrengthenDialog::OnEnable() {
    auto& service = GameManager::Instance().AbilityService();
    for (auto& [id, weak] : _abilityItemUIDict)
        if (AbilityItemUI* item = weak.Get(); item && item->Ability()) item->SetLevel(service.GetAbilityLevel(*item->Ability()));
    RefreshSurplusAbilityPoint();
    if (_currentSelectedAbility) RefreshDetail(*_currentSelectedAbility);
}

AbilityItemUI* AbilityStrengthenDialog::ItemFor(int abilityId) const {
    auto found = _abilityItemUIDict.find(abilityId);
    return found == _abilityItemUIDict.end() ? nullptr : found->second.Get();
}

void AbilityStrengthenDialog::Select(const Ability::IAbility& ability) {
    for (auto& [id, weak] : _abilityItemUIDict)
        if (AbilityItemUI* item = weak.Get()) item->SetSelection(id == ability.ID());
    _currentSelectedAbility = &ability;
    RefreshDetail(ability);
}

void AbilityStrengthenDialog::RefreshDetail(const Ability::IAbility& ability) {
    GameManager& game = GameManager::Instance();
    const int level = game.AbilityService().GetAbilityLevel(ability);
    if (AbilityItemUI* item = ItemFor(ability.ID())) item->SetLevel(level);
    SetText(abilityNameText, ability.Name());
    SetText(abilitySimpleDescText, ability.Desc());
    SetText(abilityDetailDescText, Menu::AbilityDetailText(ability, level));
    const int surplus = game.GetSurplusAbilityPoint();
    std::string prompt;
    // The top level is tested first: at level 5 of 5 with no points the prompt names the level, as
    // more points would not help.
    if (level >= ability.MaxLv())
        prompt = Menu::MaxLevelPrompt;
    else if (surplus <= 0)
        prompt = Menu::NoSurplusPointPrompt;
    SetText(strengthenPromptText, std::move(prompt));
    // Enabled exactly when the prompt is empty.
    if (auto* button = strengthenButton.Get()) button->SetInteractable(level < ability.MaxLv() && surplus > 0);
}

void AbilityStrengthenDialog::RefreshSurplusAbilityPoint() {
    SetText(surplusAbilityPointText, std::to_string(GameManager::Instance().GetSurplusAbilityPoint()));
}

void AbilityStrengthenDialog::OnStrengthenButtonClick() {
    if (!_currentSelectedAbility) {
        Engine::Log::Error("_currentSelectedAbility is null");
        return;
    }
    GameManager& game = GameManager::Instance();
    if (game.GetSurplusAbilityPoint() <= 0) {
        Engine::Log::Error(Menu::NoSurplusPointPrompt);
        return;
    }
    if (!game.AbilityService().Strengthen(*_currentSelectedAbility)) {
        Engine::Log::Error("Strengthen failed, abilityId:" + std::to_string(_currentSelectedAbility->ID()));
        return;
    }
    // Both refreshes come after Strengthen, as they read the new values. RefreshDetail also
    // updates the entry's level in the list but not the points label, hence the separate call.
    RefreshSurplusAbilityPoint();
    RefreshDetail(*_currentSelectedAbility);
}

}  // namespace Quellfort
