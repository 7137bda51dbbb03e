/*
 * Searches a scene's object trees by name, in root order and then child order.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace Engine {

Scene::Scene(std::string name) : _name(std::move(name)) {}

// Defined here, where GameObject is complete, as deleting the roots requires.
Scene::~Scene() = default;

namespace {

GameObject* FindIn(const GameObject& o, std::string_view name) {
    // An inactive object hides its whole subtree from the search.
    if (o.IsDestroyed() || !o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return const_cast<GameObject*>(&o);
    for (auto& child : o.transform().Children())
        if (GameObject* found = FindIn(*child, name)) return found;
    return nullptr;
}

}  // namespace

GameObject* Scene::Find(std::string_view name) const {
    for (auto& root : _roots)
        if (GameObject* found = FindIn(*root, name)) return found;
    return nullptr;
}

}  // namespace Engine
