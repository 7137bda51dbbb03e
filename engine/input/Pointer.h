#pragma once
// Pointers: the mouse and each finger on a touch screen.
//
// Screen points are in pixels with the origin at the BOTTOM-LEFT corner of the window and y pointing UP.
// Window systems (SDL) report the top-left corner as the origin with y down; convert with ScreenPointFromTopLeft.
#include "engine/math/Vector.h"

namespace Engine {

// The pointer id of the (left) mouse button; touches use the ids the platform gives them (0 and up).
inline constexpr int MousePointerId = -1;

enum class PointerPhase {
    Down,
    Move,
    Up,
    Canceled,  // ended without a click: the window lost focus, or a second down came without an up
};

// One pointer event of the current frame.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int pointerId = MousePointerId;
    Vector2 position;       // where the event happened
    Vector2 delta;          // movement since this pointer's previous event (zero for Down)
    Vector2 pressPosition;  // where this pointer went down
};

// A pointer that is down now.
struct Pointer {
    int id = MousePointerId;
    Vector2 position;
    Vector2 pressPosition;
};

// A window point (origin top-left, y down) as a screen point (origin bottom-left, y up).
constexpr Vector2 ScreenPointFromTopLeft(Vector2 windowPoint, float screenHeight) {
    return {windowPoint.x, screenHeight - windowPoint.y};
}

}  // namespace Engine
