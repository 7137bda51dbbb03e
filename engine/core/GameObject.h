#pragma once
// A scene object: a name, a layer, an active flag, a transform, its components and (through the transform) its
// children. The scene owns root objects; an object owns its components and children.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/Weak.h"

namespace Engine {

class Component;
class Scene;

class GameObject {
public:
    explicit GameObject(std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Objects alive in the process, in every runtime (for leak checks between battles).
    static long LiveCount();

    // Creates an object in the current runtime, under `parent` or at the root of the active scene.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // The first object with this name that is active in the hierarchy, in any loaded scene; null if none.
    static GameObject* Find(std::string_view name);

    const std::string& name() const { return _name; }
    // A number no other object of this process has had: a key for maps that outlives the object's address.
    std::uint64_t id() const { return _id; }
    void SetName(std::string name) { _name = std::move(name); }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    void SetLayerRecursively(int layer);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    bool IsDestroyed() const { return _destroyed; }
    Scene* scene() const;
    const std::shared_ptr<LifeToken>& Life() const { return _life; }

    // Adds a component constructed from `args`. Awake and OnEnable run at once when the object is active
    // (or, inside a template build, when the whole template has been built).
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    // The first live component of type T (or derived from it); null if none. Recent answers are remembered
    // until a component is added or destroyed, so repeated lookups skip the search.
    template <typename T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& lookup : _lookups)
            if (lookup.type == type) return static_cast<T*>(lookup.found);
        T* found = FindComponent<T>();
        Remember(type, found);
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only with includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // Changes whenever a component is added to this object or destroyed, and no two objects of the process
    // share a value: a component that remembers a lookup on some object keeps it while the stamp is the same.
    std::uint64_t componentsStamp() const { return _componentsStamp; }

private:
    friend class Runtime;
    friend class DestructionQueue;
    friend class Transform;
    friend class Scene;

    // A remembered GetComponent answer (null included) for one type.
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;
    };

    template <typename T>
    T* FindComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    void Remember(const std::type_info* type, void* found) const {
        _lookups[_nextLookup] = {type, found};
        _nextLookup = static_cast<unsigned char>((_nextLookup + 1) % _lookups.size());
    }
    void ForgetLookups() {
        _lookups = {};
        _componentsStamp = NextComponentsStamp();
    }
    static std::uint64_t NextComponentsStamp();
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string _name;
    std::uint64_t _id;
    Transform _transform{*this};
    std::vector<std::unique_ptr<Component>> _components;
    std::shared_ptr<LifeToken> _life = std::make_shared<LifeToken>();
    Scene* _scene = nullptr;  // set on root objects only
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyed = false;
    bool _destroyQueued = false;
    mutable std::array<Lookup, 8> _lookups{};
    std::uint64_t _componentsStamp = NextComponentsStamp();
    mutable unsigned char _nextLookup = 0;
};

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto& child : _transform.Children()) {
        if (child->_destroyed) continue;
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace Engine
