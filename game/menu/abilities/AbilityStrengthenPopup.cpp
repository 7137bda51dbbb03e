/*
 * Runs the row-per-ability screen, where each row carries its own strengthen button. A click goes
 * from the row through its Strengthen event to OnStrengthen, which spends the point through
 * AbilityService and then redraws the rows and the points label. The video button takes another
 * path: its callback adds points to the user data and may run after the pop-up is gone. Levels and
 * points are not cached here; each refresh reads them again.
 */
#include "game/menu/abilities/AbilityStrengthenPopup.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneUtils.h"
#include "game/menu/abilities/AbilityTexts.h"
#include "game/progression/AbilityService.h"
#include "game/progression/GameManager.h"
#include "game/progression/UserDataService.h"
#include "game/services/KivRewardAdManager.h"
#include "game/sound/MenuGameSound.h"
#include "game/ui/TopUIManager.h"

namespace Quellfort {

namespace {

// Without a TopUIManager or its prompt the message is dropped silently.
void ShowInfo(const std::string& message) {
    auto* top = Kiv::Common::TopUIManager::Instance();
    if (auto* prompt = top ? top->prompt.Get() : nullptr) prompt->ShowInfo(message);
}

void SetText(const Engine::Weak<Engine::Text>& label, std::string text) {
    if (auto* t = label.Get()) t->text = std::move(text);
}

}  // namespace

void AbilityStrengthenPopupItem::Awake() {
    if (auto* button = strengthenButton.Get()) button->onClick.Add([this] { OnStrengthenButtonClick(); });
}

void AbilityStrengthenPopupItem::OnStrengthenButtonClick() {
    if (_ability) Strengthen.Raise(*_ability);
}

void AbilityStrengthenPopupItem::Init(const Ability::IAbility& ability) {
    _ability = &ability;
    SetText(nameText, ability.Name());
}

// Button and prompt exclude each other. With a top level of 5, level 3 and a point left shows the
// button, level 3 without points shows the no-points prompt, and level 5 shows the top-level
// prompt whatever the points.
void AbilityStrengthenPopupItem::SetData(int abilityLevel, bool hasSurplusAbilityPoint) {
    if (!_ability) return;
    SetText(levelText, Menu::AbilityLevelText(abilityLevel));
    SetText(descText, Menu::AbilityEffectLines(*_ability, abilityLevel));
    const bool canRaise = abilityLevel < _ability->MaxLv();
    std::string prompt;
    if (!canRaise)
        prompt = Menu::MaxLevelPrompt;
    else if (!hasSurplusAbilityPoint)
        prompt = Menu::NoSurplusPointPrompt;
    SetText(strengthenPromptText, std::move(prompt));
    if (auto* button = strengthenButton.Get()) button->gameObject().SetActive(canRaise && hasSurplusAbilityPoint);
}

void AbilityStrengthenPopup::Awake() {
    BuildItems();
    if (auto* button = adAwardAbilityPointButton.Get()) button->onClick.Add([this] { OnAdButtonClick(); });
}

void AbilityStrengthenPopup::BuildItems() {
    Engine::GameObject* parent = itemsParent.Get();
    if (!parent || !itemPrefab) {
        Engine::Log::Error("AbilityStrengthenPopup: itemsParent or itemPrefab is not set");
        return;
    }
    // Children left under the parent go first, and the map with them, so that rows placed from
    // index 0 do not overlap old ones.
    Kiv::Utils::NodeUtils::ClearChildrenImmediate(parent->transform());
    _abilityItemDict.clear();
    int index = 0;
    for (const Ability::IAbility* ability : GameManager::Instance().AbilityService().GetAllAbilities()) {
        AbilityStrengthenPopupItem& item = Kiv::Utils::NodeUtils::CreateUIElement(itemPrefab, parent->transform());
        if (auto* rect = item.GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition({0, -itemSpacing * static_cast<float>(index)});
        item.Init(*ability);
        item.Strengthen.Add([this](const Ability::IAbility& a) { OnStrengthen(a); });
        _abilityItemDict[ability->ID()] = &item;
        ++index;
    }
}

void AbilityStrengthenPopup::OnEnable() {
    RefreshAllItems();
    RefreshSurplusAbilityPoint();
}

AbilityStrengthenPopupItem* AbilityStrengthenPopup::ItemFor(int abilityId) const {
    auto found = _abilityItemDict.find(abilityId);
    return found == _abilityItemDict.end() ? nullptr : found->second.Get();
}

void AbilityStrengthenPopup::OnStrengthen(const Ability::IAbility& ability) {
    GameManager& game = GameManager::Instance();
    if (game.GetSurplusAbilityPoint() <= 0) {
        Engine::Log::Error(Menu::NoSurplusPointPrompt);
        return;
    }
    // A false result ends here with the error logged, before any message, sound or redraw.
    if (!game.AbilityService().Strengthen(ability)) {
        Engine::Log::Error("Strengthen failed, abilityId:" + std::to_string(ability.ID()));
        return;
    }
    ShowInfo(Menu::StrengthenDoneText(ability));
    if (auto* sound = MenuGameSound::Instance()) sound->PlayStrengthen();
    // All rows are redrawn, not just the raised one: spending the last point, 1 to 0, must take
    // the button away from every row.
    RefreshAllItems();
    RefreshSurplusAbilityPoint();
}

// The reward is paid once per video, whatever reaches the callback, and lands in the save even when the pop-up
// has gone in the 0.2 s before the reward routine runs.
void AbilityStrengthenPopup::OnAdButtonClick() {
    // Weak, because the pop-up can be destroyed before the callback runs; a plain this would then
    // dangle.
    Engine::Weak<AbilityStrengthenPopup> self = this;
    // Held by a shared pointer so that all copies of the callback see the same flag.
    auto paid = std::make_shared<bool>(false);
    Quipforge::KivRewardAdManager::Instance().Play(AD_REWARD_SOURCE, [self, paid] {
        // The flag is set before the payment, so a repeated call returns at once without adding
        // points again.
        if (*paid) return;
        *paid = true;
        GameManager::Instance().UserDataService().IncreaseExtraAbilityPoint(AD_REWARD_ABILITY_POINT);
        ShowInfo(Menu::AdRewardPointText(AD_REWARD_ABILITY_POINT));
        if (AbilityStrengthenPopup* popup = self.Get()) {
            // The new points can bring back the strengthen buttons of rows below their top level.
            popup->RefreshAllItems();
            popup->RefreshSurplusAbilityPoint();
        }
    });
}

void AbilityStrengthenPopup::RefreshAllItems() {
    GameManager& game = GameManager::Instance();
    const bool hasSurplus = game.GetSurplusAbilityPoint() > 0;
    for (auto& [id, weak] : _abilityItemDict) {
        AbilityStrengthenPopupItem* item = weak.Get();
        // Rows that are destroyed or have not been through Init are skipped.
        if (!item || !item->Ability()) continue;
        item->SetData(game.AbilityService().GetAbilityLevel(*item->Ability()), hasSurplus);
    }
}

void AbilityStrengthenPopup::RefreshSurplusAbilityPoint() {
    SetText(surplusAbilityPointText, std::to_string(GameManager::Instance().GetSurplusAbilityPoint()));
}

}  // namespace Quellfort
