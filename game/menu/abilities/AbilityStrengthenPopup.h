#pragma once
// The ability strengthening pop-up: one row per ability (name, level, current and next effect, a strengthen
// button), the unspent ability points, and a button that plays a rewarded video for three extra points. The rows
// are built once, at creation; every showing re-reads levels and points.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progression/IAbility.h"

namespace Quellfort {

class AbilityStrengthenPopupItem : public Engine::Component {
public:
    Engine::Weak<Engine::Text> nameText;
    Engine::Weak<Engine::Text> levelText;
    Engine::Weak<Engine::Text> descText;
    Engine::Weak<Engine::Button> strengthenButton;
    Engine::Weak<Engine::Text> strengthenPromptText;

    const Ability::IAbility* Ability() const { return _ability; }
    // Raised by the strengthen button with the row's ability.
    Engine::Event<const Ability::IAbility&> Strengthen;

    void Init(const Ability::IAbility& ability);
    // Level text, effect lines, and the button (shown only while the ability can be raised and a point is
    // left) or the prompt that says why it is missing.
    void SetData(int abilityLevel, bool hasSurplusAbilityPoint);

    void Awake() override;

private:
    void OnStrengthenButtonClick();

    const Ability::IAbility* _ability = nullptr;
};

class AbilityStrengthenPopup : public Engine::Component {
public:
    static constexpr const char* AD_REWARD_SOURCE = "能力点";
    static constexpr int AD_REWARD_ABILITY_POINT = 3;

    Engine::Weak<Engine::GameObject> itemsParent;
    Engine::TemplateOf<AbilityStrengthenPopupItem> itemPrefab;
    float itemSpacing = 92;  // canvas units from one row's top to the next one's
    Engine::Weak<Engine::Text> surplusAbilityPointText;
    Engine::Weak<Engine::Button> adAwardAbilityPointButton;

    // The rows' Strengthen handler: spends one point on the ability. Without a point left, or when the ability
    // cannot be raised, it logs the error and changes nothing.
    void OnStrengthen(const Ability::IAbility& ability);

    // The row of an ability identifier; null for an unknown one.
    AbilityStrengthenPopupItem* ItemFor(int abilityId) const;

    void Awake() override;
    void OnEnable() override;

private:
    void BuildItems();
    void OnAdButtonClick();
    void RefreshAllItems();
    void RefreshSurplusAbilityPoint();

    std::map<int, Engine::Weak<AbilityStrengthenPopupItem>> _abilityItemDict;
};

}  // namespace Quellfort
