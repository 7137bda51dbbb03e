#pragma once
// Publishes the scene's message box and prompt: every caller reaches them as
// TopUIManager::Instance()->messageBox and TopUIManager::Instance()->prompt. One per scene.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "game/ui/MessageBox.h"
#include "game/ui/Prompt.h"

namespace Kiv::Common {

class TopUIManager : public Engine::Component {
public:
    // The scene's manager; null when the scene has none.
    static TopUIManager* Instance();

    Engine::Weak<MessageBox> messageBox;
    Engine::Weak<Prompt> prompt;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Weak<TopUIManager> _instance;
};

}  // namespace Kiv::Common
