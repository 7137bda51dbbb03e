#pragma once
// The reload progress: shown with its fill while the current weapon reloads, hidden otherwise.
#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace Engine {
class Image;
}

namespace Quellfort {

class ReloadingView : public Engine::Component {
public:
    Engine::Weak<Engine::Image> progressImage;

    // progress: 0 at the start of the reload, 1 at its end.
    void Refresh(bool isReloading, float progress);
};

}  // namespace Quellfort
