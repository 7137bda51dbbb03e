/*
 * Gathers aim offsets between reads and answers button queries from the input service. Every
 * offset is added to one static sum that GetMoveInput hands over and clears, so it suits a single
 * reader: a second read with nothing added in between gets zero.
 */
#include "game/player/GameInput.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "game/progression/ControlOptions.h"

namespace Quellfort {

bool GameInput::AutoFire = true;
bool GameInput::_hasLeftAreaTouch = true;
Engine::Vector2 GameInput::_touchMoveOffset{};

namespace {

// Null when there is no runtime or no input service; the button queries then report false.
const Engine::VirtualInput* Buttons() {
    auto* rt = Engine::Runtime::TryCurrent();
    auto* input = rt ? rt->GetService<Engine::InputService>() : nullptr;
    return input ? &input->virtualInput() : nullptr;
}

bool Held(const char* name) {
    auto* b = Buttons();
    return b && b->GetButton(name);
}

bool PressedThisFrame(const char* name) {
    auto* b = Buttons();
    return b && b->GetButtonDown(name);
}

}  // namespace

void GameInput::GetMoveInput(float& hor, float& ver) {
    hor = _touchMoveOffset.x;
    ver = _touchMoveOffset.y;
    _touchMoveOffset = {};
}

void GameInput::AddTouchMoveOffset(Engine::Vector2 offset) { _touchMoveOffset += offset; }

// With sensitivity 2 and inverted aim, (0.1, 0.05) is added as (0.2, -0.1). Offsets given straight
// to AddTouchMoveOffset skip both adjustments.
void GameInput::AddAimOffset(Engine::Vector2 offset) {
    const ControlOptions options = ReadAimOptions();
    offset *= options.aimSensitivity;
    if (options.invertVerticalAim) offset.y = -offset.y;
    AddTouchMoveOffset(offset);
}

// The touch flag starts true, so the button alone decides until FixWeiXinTouchBug(false) is
// called.
bool GameInput::GetFire() { return _hasLeftAreaTouch && Held("Fire"); }
bool GameInput::GetReload() { return PressedThisFrame("Reload"); }
bool GameInput::GetFireMissile() { return PressedThisFrame("FireMissile"); }
bool GameInput::GetSwitchWeapon() { return PressedThisFrame("SwitchWeapon"); }

}  // namespace Quellfort
