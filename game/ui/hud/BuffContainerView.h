#pragma once
// The list of the player's active buffs; item view i always shows buff i.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "engine/core/Weak.h"

namespace Engine {
class Transform;
}

namespace Quellfort {

class BuffConfig;
class BuffItemView;
class PlayerBuffControl;

class BuffContainerView : public Engine::Component {
public:
    Engine::Transform* buffItemViewsParent = nullptr;
    Engine::TemplateOf<BuffItemView> buffItemViewPrefab;
    BuffConfig* buffConfig = nullptr;

    const std::vector<BuffItemView*>& BuffItemViews() const { return _buffItemViews; }
    // Redraws the list from the bound buff control's buffs.
    void Refresh();
    // Follows this buff control (Start binds the player's when none is bound yet).
    void Bind(PlayerBuffControl& buffControl);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<BuffItemView*> _buffItemViews;
    void Unbind();

    Engine::Weak<PlayerBuffControl> _buffControl;
    Engine::EventHandlerId _buffChangedHandler = 0;
};

}  // namespace Quellfort
