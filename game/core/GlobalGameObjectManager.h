#pragma once
// Creates scene objects from the global templates registered under "CommonPrefabs/".
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Kiv::Utils {

class GlobalGameObjectManager {
public:
    GlobalGameObjectManager() = delete;

    // Instantiates the template "CommonPrefabs/<resPrefabName>" at the root of the active scene. Throws
    // std::invalid_argument when no template is registered under that path.
    static Engine::GameObject& CreateGameObject(const std::string& resPrefabName);
    // The same, moved into the scene that survives scene loads.
    static Engine::GameObject& CreateDontDestroyGameObject(const std::string& resPrefabName);

    // An empty object named `name` with a T, surviving scene loads.
    template <typename T>
    static Engine::GameObject& CreateDontDestroyGameObjectWithComponent(const std::string& name) {
        Engine::Runtime& runtime = Engine::Runtime::Current();
        Engine::GameObject& object = runtime.CreateObject(name);
        object.AddComponent<T>();
        runtime.DontDestroyOnLoad(object);
        return object;
    }

    // Nothing needs preparing: templates are looked up when used.
    static void Init() {}
};

}  // namespace Kiv::Utils
