#include "game/player/AutoFireView.h"

#include "engine/core/GameObject.h"
#include "game/player/GameInput.h"

namespace Quellfort {

void AutoFireView::OnEnable() { RefreshObjs(GameInput::AutoFire); }

void AutoFireView::OnClick() {
    GameInput::AutoFire = !GameInput::AutoFire;
    RefreshObjs(GameInput::AutoFire);
}

void AutoFireView::RefreshObjs(bool autoFire) {
    for (auto& o : manualFireObjs)
        if (o) o->SetActive(!autoFire);
    for (auto& o : autoFireObjs)
        if (o) o->SetActive(autoFire);
}

}  // namespace Quellfort
