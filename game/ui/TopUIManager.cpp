/*
 * Registers the scene's manager as the shared instance and routes notices to its prompt until it
 * is destroyed.
 */
#include "game/ui/TopUIManager.h"

#include "game/core/Notices.h"

namespace Kiv::Common {

TopUIManager* TopUIManager::Instance() { return _instance.Get(); }

void TopUIManager::Awake() {
    _instance = this;
    // Messages from below the UI go to this scene's prompt.
    Notices::SetShower([](NoticeKind kind, const std::string& message) {
        // Looked up at each notice instead of captured, so no stale pointer is used; false reports
        // that nothing was shown.
        TopUIManager* top = Instance();
        Prompt* prompt = top ? top->prompt.Get() : nullptr;
        if (!prompt) return false;
        if (kind == NoticeKind::Normal)
            prompt->ShowNormal(message);
        else
            prompt->ShowInfo(message);
        return true;
    });
}

void TopUIManager::OnDestroy() {
    // If another manager has since registered itself, its instance and shower must survive the end
    // of this one.
    if (_instance.Get() != this) return;
    _instance.Reset();
    Notices::SetShower({});
}

}  // namespace Kiv::Common
