#pragma once
// A keyed pool of reusable scene objects (projectiles): finished instances are deactivated and kept, and the
// next request for the same key reuses the most recently returned one instead of building a new object.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace Kiv::Common {

// Added by the pool to each instance it creates; a finished instance calls DoRecycle instead of being destroyed.
class PrefabPoolRecycable : public Engine::Component {
public:
    Engine::Event<> Recycle;
    void DoRecycle() { Recycle.Raise(); }
};

class PrefabPool : public Engine::Component {
public:
    // Pools by the type's name, so all templates of one component type share a stack.
    template <typename T>
    T& Create(const Engine::TemplateOf<T>& prefab, Engine::Transform* parent) {
        return Create<T>(KeyOf<T>(), prefab, parent);
    }

    template <typename T>
    T& Create(const std::string& keyName, const Engine::TemplateOf<T>& prefab, Engine::Transform* parent) {
        auto& stack = _instanceDict[keyName];
        while (!stack.empty()) {
            Engine::Weak<Engine::Component> top = stack.back();
            stack.pop_back();
            T* reused = dynamic_cast<T*>(top.Get());
            if (!reused) continue;  // destroyed while pooled (a scene clean-up): skip it
            reused->gameObject().SetActive(true);
            reused->transform().SetParent(parent, true);
            return *reused;
        }
        T& created = Engine::Instantiate(prefab, parent);
        auto& recycable = created.gameObject().template AddComponent<PrefabPoolRecycable>();
        Engine::Weak<Engine::Component> handle(&created);
        recycable.Recycle.Add([this, keyName, handle] { Recycle(keyName, handle); });
        return created;
    }

    // Number of pooled (inactive) instances under a key.
    std::size_t PooledCount(const std::string& keyName) const;

    template <typename T>
    static std::string KeyOf();

private:
    void Recycle(const std::string& keyName, const Engine::Weak<Engine::Component>& instance);

    std::map<std::string, std::vector<Engine::Weak<Engine::Component>>> _instanceDict;
};

std::string DemangledTypeName(const char* mangled);

template <typename T>
std::string PrefabPool::KeyOf() {
    return DemangledTypeName(typeid(T).name());
}

}  // namespace Kiv::Common
