#include "game/player/AutoFireView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "game/player/GameInput.h"

namespace Quellfort {

void AutoFireView::OnEnable() { RefreshObjs(GameInput::AutoFire); }

// Not while the battle is paused: the toggle is under the pause dialog then, out of a click's reach too.
void AutoFireView::Update() {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (input && input->virtualInput().GetButtonDown("AutoFire") && Engine::Time::TimeScale() > 0) OnClick();
}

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
