#pragma once
// The component runtime: owns the scenes and their objects, the clock, the random source, the routine scheduler,
// the component registry (ComponentRegistry.h), the destruction queue (DestructionQueue.h) and the engine
// services, and runs one frame at a time in a fixed order:
//
//   services' input → physics steps (FixedUpdate, services' physics step, routines waiting for the step)
//   → Update → routines (time, frames, conditions, routines) → services' update → LateUpdate
//   → services' render → routines waiting for the end of the frame → destruction → pending scene switch
//
// Start runs before a component's first FixedUpdate or Update. Destroy() is deferred to the end of the frame;
// DestroyImmediate() takes the object out of the scene at once (its memory is released at the end of the frame,
// so a callback that destroys its own object keeps a valid `this`).
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/DestructionQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace Engine {

// An engine service that takes part in the frame (physics, navigation, input, animation, UI, audio).
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    virtual void OnInput() {}
    virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}
    virtual void OnUpdate(float /*deltaTime*/) {}
    virtual void OnRender() {}
};

class Runtime {
public:
    Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // The runtime game code talks to; the most recently constructed one that is still alive.
    static Runtime& Current() {
        if (!s_current) [[unlikely]] NoRuntime();
        return *s_current;
    }
    static Runtime* TryCurrent() { return s_current; }

    // Advances one frame by `realDeltaSeconds` of real time.
    void Frame(float realDeltaSeconds);

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(GameObject* object, float delaySeconds);  // after that much game time
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject& object);
    // Runs `build` as one template build: components added meanwhile wake when it returns.
    template <typename F>
    void Build(F&& build) {
        ++_buildDepth;
        try {
            build();
        } catch (...) {
            EndBuild();
            throw;
        }
        EndBuild();
    }

    // Lookups over every loaded scene.
    GameObject* Find(std::string_view name) const;
    // The first component of type T in creation order. The components of each type asked for are listed once and
    // the list kept up to date, so repeated lookups (every frame, say) skip the search of the whole registry.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : _registry.OfType<T>())
            if (!c->IsDestroyed() && (includeInactive || c->IsActiveAndEnabled())) return dynamic_cast<T*>(c);
        return nullptr;
    }
    // Every live component of type T (and types derived from it) in creation order, active or not, kept up to
    // date by the runtime: the list a system walks every frame (the renderer's mesh renderers, say) instead of
    // searching the registry. Destroyed components leave at the frame's flush; check IsActiveAndEnabled().
    template <typename T>
    const std::vector<Component*>& ComponentsOf() const {
        return _registry.OfType<T>();
    }
    // The components of type T that are active and enabled (or every live one), in creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : _registry.OfType<T>())
            if (!c->IsDestroyed() && (includeInactive || c->IsActiveAndEnabled())) out.push_back(dynamic_cast<T*>(c));
        return out;
    }

    Scene& activeScene() { return *_activeScene; }
    Scene& persistentScene() { return *_persistent; }

    // Services, owned by the runtime, one per type.
    template <typename T, typename... Args>
    T& AddService(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        IndexService(typeid(T), owned.get());
        _services.push_back(std::move(owned));
        return ref;
    }
    // Looked up many times a frame: a short list compared by type_info address, then by type for a type whose
    // type_info has another address here.
    template <typename T>
    T* GetService() const {
        for (const ServiceEntry& entry : _serviceIndex)
            if (entry.type == &typeid(T)) return static_cast<T*>(entry.service);
        return static_cast<T*>(FindServiceOfType(typeid(T)));
    }

    Clock clock;
    RandomSource random;
    RoutineScheduler routines;
    SceneManager scenes{*this};
    TemplateRegistry templates;

    std::size_t LiveComponentCount() const { return _registry.LiveCount(); }

    // Whether this frame's picture is drawn for someone to see: set by the renderer while it has a device and draws,
    // never in a headless run. Work that only changes what is seen (limb poses, HUD layout) may wait while it is
    // false, and must catch up in the first frame it is true.
    bool framesDrawn() const { return _framesDrawn; }
    void SetFramesDrawn(bool drawn) { _framesDrawn = drawn; }

    // Calls one of a component's callbacks under the rule for callbacks that throw (Log::CallbackError).
    static void Invoke(Component& c, void (Component::*callback)(), const char* name);
    // What Invoke logs when callback `name` of `c` threw (for loops that call the callbacks themselves).
    static void ReportCallbackError(Component& c, const char* name);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class Transform;

    struct ServiceEntry {
        const std::type_info* type;
        RuntimeService* service;
    };
    [[noreturn]] static void NoRuntime();
    static void MakeCurrent(Runtime* runtime);
    void IndexService(const std::type_info& type, RuntimeService* service);
    RuntimeService* FindServiceOfType(const std::type_info& type) const;

    void AdvanceClock(float realDeltaSeconds);
    void RunPhysicsSteps();
    void RunPendingStarts();

    void Register(Component& c);
    void Refresh(Component& c);
    void RefreshTree(GameObject& object);
    void EndBuild();
    void TearDown(GameObject& object);
    void TearDown(Component& c);
    void FlushDestruction();
    void ReplaceActiveScene(const std::string& name);

    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _persistent;
    ComponentRegistry _registry;
    DestructionQueue _destruction;
    std::vector<Weak<Component>> _pendingStart;
    std::vector<Weak<Component>> _startBatchBuffer;  // spare capacity for RunPendingStarts
    std::vector<Component*> _buildQueue;
    int _buildDepth = 0;
    double _fixedAccumulator = 0;
    bool _framesDrawn = false;

    std::vector<std::unique_ptr<RuntimeService>> _services;
    std::vector<ServiceEntry> _serviceIndex;  // one per service type
    Runtime* _previous = nullptr;
    static inline Runtime* s_current = nullptr;
};

// Short forms for game code.
inline void Destroy(GameObject* object) { Runtime::Current().Destroy(object); }
inline void Destroy(GameObject* object, float delaySeconds) { Runtime::Current().Destroy(object, delaySeconds); }
inline void Destroy(Component* component) { Runtime::Current().Destroy(component); }
inline void DestroyImmediate(GameObject* object) { Runtime::Current().DestroyImmediate(object); }
inline GameObject& Instantiate(const Template& t, Transform* parent = nullptr) {
    return Runtime::Current().Instantiate(t, parent);
}
inline GameObject& Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
    return Runtime::Current().Instantiate(t, position, rotation, parent);
}

// Creates the template and returns the T on its root; throws std::logic_error if the root has none.
template <typename T>
T& Instantiate(const TemplateOf<T>& t, Transform* parent = nullptr) {
    GameObject& root = Runtime::Current().Instantiate(t.base, parent);
    T* c = root.GetComponent<T>();
    if (!c) throw std::logic_error("template '" + t.base.name + "' has no component of the expected type");
    return *c;
}
template <typename T>
T& Instantiate(const TemplateOf<T>& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    GameObject& root = Runtime::Current().Instantiate(t.base, position, rotation, parent);
    T* c = root.GetComponent<T>();
    if (!c) throw std::logic_error("template '" + t.base.name + "' has no component of the expected type");
    return *c;
}

}  // namespace Engine
