/*
 * Builds scene objects from named templates by adding the shared path prefix, finding the template
 * in the current runtime and instantiating it.
 */
#include "game/core/GlobalGameObjectManager.h"

#include <stdexcept>

namespace Kiv::Utils {

namespace {

constexpr const char* kResourcePrefix = "CommonPrefabs/";

}  // namespace

Engine::GameObject& GlobalGameObjectManager::CreateGameObject(const std::string& resPrefabName) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    const std::string path = kResourcePrefix + resPrefabName;
    const Engine::Template* prefab = runtime.templates.Find(path);
    // Checked before instantiating, so an unknown name leaves no object behind and the error
    // carries the full path.
    if (!prefab) throw std::invalid_argument("template not found, path:" + path);
    return runtime.Instantiate(*prefab);
}

// The object starts in the active scene and is then moved; a failed lookup throws before the move.
Engine::GameObject& GlobalGameObjectManager::CreateDontDestroyGameObject(const std::string& resPrefabName) {
    Engine::GameObject& object = CreateGameObject(resPrefabName);
    Engine::Runtime::Current().DontDestroyOnLoad(object);
    return object;
}

}  // namespace Kiv::Utils
