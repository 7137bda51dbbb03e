#pragma once
// The ability strengthening screen in its list-and-detail form: one entry per ability (name, level, selection
// mark) and a detail panel for the selected ability with one strengthen button. The entries are built once, at
// creation, with the first ability selected; every showing re-reads levels and points.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/IAbility.h"

namespace Quellfort {

class AbilityItemUI : public Engine::Component {
public:
    Engine::Weak<Engine::Image> backImage;
    Engine::Color selectionColor{0.25f, 0.45f, 0.75f, 1};
    Engine::Color normalColor{0.16f, 0.19f, 0.25f, 1};
    Engine::Weak<Engine::Text> nameText;
    Engine::Weak<Engine::Text> levelText;
    Engine::Weak<Engine::GameObject> selectionBorder;

    // Raised on a click of the entry.
    Engine::Event<> Selected;
    const Ability::IAbility* Ability() const { return _ability; }

    void Init(const Ability::IAbility& ability);
    void SetLevel(int abilityLevel);
    void SetSelection(bool selected);
    void OnClick();

private:
    const Ability::IAbility* _ability = nullptr;
};

class AbilityStrengthenDialog : public Engine::Component {
public:
    Engine::Weak<Engine::GameObject> abilityParent;
    Engine::TemplateOf<AbilityItemUI> abilityItemUIPrefab;
    float itemSpacing = 96;  // canvas units from one entry's top to the next one's
    Engine::Weak<Engine::Text> surplusAbilityPointText;
    Engine::Weak<Engine::Text> abilityNameText;
    Engine::Weak<Engine::Text> abilitySimpleDescText;
    Engine::Weak<Engine::Text> abilityDetailDescText;
    Engine::Weak<Engine::Button> strengthenButton;
    Engine::Weak<Engine::Text> strengthenPromptText;

    const Ability::IAbility* CurrentSelectedAbility() const { return _currentSelectedAbility; }
    AbilityItemUI* ItemFor(int abilityId) const;

    // Spends one point on the selected ability. With nothing selected, no point left, or an ability that
    // cannot be raised, it logs the error and changes nothing.
    void OnStrengthenButtonClick();

    void Awake() override;
    void OnEnable() override;

private:
    void BuildItems();
    void Select(const Ability::IAbility& ability);
    void RefreshDetail(const Ability::IAbility& ability);
    void RefreshSurplusAbilityPoint();

    const Ability::IAbility* _currentSelectedAbility = nullptr;
    std::map<int, Engine::Weak<AbilityItemUI>> _abilityItemUIDict;
};

}  // namespace Quellfort
