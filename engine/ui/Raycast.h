#pragma once
// Which graphics catch pointer input at a screen point.
//
// Canvases are searched from the top one down; within a canvas, later objects in depth-first sibling order are
// drawn later and so lie above earlier ones. A graphic catches input when it is active and enabled, its
// raycastTarget is set, every CanvasGroup above it blocks raycasts, and its rectangle contains the point.
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {

class Canvas;
class GameObject;
class Graphic;

struct GraphicRaycastHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
};

// Every graphic catching input at the point, the top-most first. `canvases` are in draw order (bottom first).
std::vector<GraphicRaycastHit> RaycastGraphics(const std::vector<Canvas*>& canvases, Vector2 screenPosition);

}  // namespace Engine
