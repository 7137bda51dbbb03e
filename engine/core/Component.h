#pragma once
// The base of every behaviour attached to a scene object. The runtime calls, in this order over a component's
// life: Awake (when its object is first active), OnEnable, Start (before its first FixedUpdate or Update),
// FixedUpdate (every physics step), Update (every frame), LateUpdate (late in every frame), OnCollisionEnter /
// OnTriggerEnter (from the physics service), OnDisable, OnDestroy. An exception escaping a callback is logged and
// the frame goes on. Include GameObject.h (or Runtime.h) to use the lookups.
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Weak.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const { return *_transform; }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const { return _live; }
    bool IsDestroyed() const { return _destroyed; }

    // Routines owned by this component; they stop when it is destroyed or its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lookups on the component's own object.
    template <typename T>
    T* GetComponent() const;

    const std::shared_ptr<LifeToken>& Life() const { return _life; }
    // Readable type name for logs.
    std::string TypeName() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty frame callbacks note that they ran, so the runtime stops calling a component that does not
    // override them.
    virtual void FixedUpdate() { _emptyCallbacks |= FixedUpdateCallback; }
    virtual void Update() { _emptyCallbacks |= UpdateCallback; }
    virtual void LateUpdate() { _emptyCallbacks |= LateUpdateCallback; }
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class ComponentRegistry;
    friend class DestructionQueue;
    friend class RoutineScheduler;

    enum FrameCallback : unsigned char { FixedUpdateCallback = 1, UpdateCallback = 2, LateUpdateCallback = 4 };

    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr;  // the object's, kept here because components reach for it constantly
    std::shared_ptr<LifeToken> _life = std::make_shared<LifeToken>();
    std::size_t _registryIndex = 0;
    bool _enabled = true;
    bool _awakeCalled = false;
    bool _startCalled = false;
    bool _startQueued = false;
    bool _live = false;  // OnEnable has been called and OnDisable has not
    bool _destroyed = false;
    bool _destroyQueued = false;
    unsigned char _emptyCallbacks = 0;  // FrameCallback bits of the base class's callbacks that have run
    bool _ownsRoutines = false;         // it has started a routine, so stopping its routines has work to do
};

}  // namespace Engine
