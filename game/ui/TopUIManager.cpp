#include "game/ui/TopUIManager.h"

namespace Kiv::Common {

TopUIManager* TopUIManager::Instance() { return _instance.Get(); }

void TopUIManager::Awake() { _instance = this; }

void TopUIManager::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

}  // namespace Kiv::Common
