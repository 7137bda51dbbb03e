/*
 * Sets up the common floor of the dev scenes: services the runtime lacks, then a new ground and a
 * new camera on each call. The scene builders call BuildDevWorld first and add their units and
 * markers afterwards.
 */
#include "engine/input/InputService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/scenes/dev/DevScenes.h"

namespace Quellfort::Scenes::Dev {

Engine::Camera& BuildDevWorld(Engine::Runtime& runtime) {
    if (!runtime.GetService<Engine::PhysicsWorld>()) runtime.AddService<Engine::PhysicsWorld>();
    auto* input = runtime.GetService<Engine::InputService>();
    if (!input) input = &runtime.AddService<Engine::InputService>();
    // The event system is constructed from the input service, so that one has to be found or added
    // first.
    if (!runtime.GetService<Engine::EventSystem>()) runtime.AddService<Engine::EventSystem>(*input);

    Engine::GameObject& ground = Engine::GameObject::Create("Ground");
    ground.SetLayer(Engine::Layers::NameToLayer("Default"));
    // One metre thick and centred at -0.5, so the top face lies at y = 0.
    ground.AddComponent<Engine::BoxCollider>(Engine::Vector3{GroundSize, 1, GroundSize}, Engine::Vector3{0, -0.5f, 0});
    auto& look = ground.AddComponent<Engine::MeshRenderer>();
    look.mesh = "plane";
    look.material = "grass";

    Engine::GameObject& cameraObject = Engine::GameObject::Create("MainCamera");
    cameraObject.transform().SetPosition(CameraPosition);
    // The negated position points from the camera to the origin: {0, 150, -250} gives {0, -150,
    // 250}, forward and down.
    cameraObject.transform().SetRotation(Engine::Quaternion::LookRotation(-CameraPosition));
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    camera.farClipPlane = 5000;
    return camera;
}

Engine::Transform& BuildMarker(const char* name, const char* material) {
    Engine::GameObject& marker = Engine::GameObject::Create(name);
    marker.transform().SetLocalScale(Engine::Vector3::one() * 3);
    auto& look = marker.AddComponent<Engine::MeshRenderer>();
    look.mesh = "marker";
    look.material = material;
    return marker.transform();
}

}  // namespace Quellfort::Scenes::Dev
