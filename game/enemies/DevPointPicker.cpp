/*
 * Finds a pointer press of this frame and casts a ray from the main camera through it. Each step
 * returns an empty optional when it finds nothing, and PickOnPress passes that on.
 */
#include "game/enemies/DevPointPicker.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace Quellfort::DevPointPicker {

std::optional<Engine::Vector2> PointerDownThisFrame(PickButton button) {
    auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
    if (!input) return std::nullopt;
    for (const Engine::PointerEvent& e : input->pointerEvents()) {
        if (e.phase != Engine::PointerPhase::Down) continue;
        bool isMouse = e.pointerId == Engine::MousePointerId;
        // Left matches the mouse pointer and Right matches a pointer that is not the mouse; the
        // first matching press wins.
        if (isMouse == (button == PickButton::Left)) return e.position;
    }
    return std::nullopt;
}

std::optional<Engine::Vector3> PickPoint(Engine::Vector2 screenPosition) {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return std::nullopt;
    Engine::Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0});
    auto hit = Engine::Physics::Raycast(ray.origin, ray.direction, PickRayLength, Engine::Layers::GetMask({"Default"}));
    if (!hit) return std::nullopt;
    // The raise is along world up, whatever the slope of the surface that was hit.
    return hit->point + Engine::Vector3::up() * PickRaise;
}

std::optional<Engine::Vector3> PickOnPress(PickButton button) {
    auto press = PointerDownThisFrame(button);
    return press ? PickPoint(*press) : std::nullopt;
}

}  // namespace Quellfort::DevPointPicker
