#pragma once
// The one place the player's position reads its input from: the drag offset of the aiming area and the named
// buttons "Fire" (held), "Reload", "FireMissile" and "SwitchWeapon" (pressed this frame).
#include "engine/math/Vector.h"

namespace Quellfort {

class GameInput {
public:
    static bool AutoFire;

    // Returns the drag offset gathered since the last call (in heights of the drag area) and resets it.
    static void GetMoveInput(float& hor, float& ver);
    static void AddTouchMoveOffset(Engine::Vector2 offset);
    // Every way of aiming (the drag area, mouse-look, the gamepad's stick) adds its offset here: scaled by the
    // player's aim sensitivity and, with inverted vertical aim, turned upside down.
    static void AddAimOffset(Engine::Vector2 offset);
    static bool GetFire();
    static bool GetReload();
    static bool GetFireMissile();
    static bool GetSwitchWeapon();
    static void FixWeiXinTouchBug(bool hasLeftAreaTouch) { _hasLeftAreaTouch = hasLeftAreaTouch; }

private:
    static bool _hasLeftAreaTouch;
    static Engine::Vector2 _touchMoveOffset;
};

}  // namespace Quellfort
