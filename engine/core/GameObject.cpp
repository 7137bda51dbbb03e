/*
 * Ties an object to its hierarchy and to the current runtime, which creates objects, finds them
 * and registers their components. Whether an object is active in the hierarchy is cached on it and
 * worked out from its parent's cached value.
 */
#include "engine/core/GameObject.h"

#include <atomic>

#include "engine/core/Runtime.h"

namespace Engine {

namespace {
std::uint64_t g_nextObjectId = 0;
std::atomic<long> g_liveObjects{0};
std::atomic<std::uint64_t> g_componentsStamps{0};
}  // namespace

std::uint64_t GameObject::NextComponentsStamp() { return ++g_componentsStamps; }

GameObject::GameObject(std::string name) : _name(std::move(name)), _id(++g_nextObjectId) { ++g_liveObjects; }

long GameObject::LiveCount() { return g_liveObjects.load(); }

GameObject::~GameObject() {
    --g_liveObjects;
    // Children and components go with the object; their callbacks ran when it was destroyed.
    _components.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) { return Runtime::Current().Find(name); }

void GameObject::SetLayerRecursively(int layer) {
    _layer = layer;
    for (auto& child : _transform.Children()) child->SetLayerRecursively(layer);
}

Scene* GameObject::scene() const {
    // Only a root stores its scene, so climb to the root first.
    const GameObject* o = this;
    while (o->_transform.parent()) o = &o->_transform.parent()->gameObject();
    return o->_scene;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* p = _transform.parent();
    // This reads the parent's cached state, so a parent must be refreshed before its children. An
    // object switched on under an inactive parent stays inactive.
    bool now = _activeSelf && (!p || p->gameObject()._activeInHierarchy) && !_destroyed;
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    if (Runtime* rt = Runtime::TryCurrent()) rt->RefreshTree(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->_gameObject = this;
    component->_transform = &_transform;
    Component& c = *component;
    _components.push_back(std::move(component));
    // Registering can run Awake at once, so the back pointers must be set and remembered lookups
    // dropped before it; otherwise Awake could get a stale null for this very component.
    ForgetLookups();
    Runtime::Current().Register(c);
}

}  // namespace Engine
