/*
 * Runs one engine instance: Frame moves the clock, then drives services, registry passes and
 * routines before it flushes destroyed objects and lets a scene switch happen. Components come in
 * through Register, which refreshes them at once or queues them until the outermost build ends.
 * Refresh turns their flags into Awake, OnEnable and OnDisable calls and queues Start for
 * RunPendingStarts. They leave through TearDown, which makes the last callbacks and hands the
 * detached tree to the destruction queue. Lifecycle flags are set before the callback they guard,
 * because callbacks may re-enter the runtime.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace Engine {

// Keeps Current() and the Time accessors on the same runtime; after a null, both throw
// std::logic_error.
void Runtime::MakeCurrent(Runtime* runtime) {
    s_current = runtime;
    Time::s_clock = runtime ? &runtime->clock : nullptr;
}

void Runtime::NoRuntime() { throw std::logic_error("no engine runtime exists"); }

Runtime::Runtime()
    : _activeScene(std::make_unique<Scene>("")), _persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Saved before the switch, so the destructor can hand back to the runtime this one replaced.
    _previous = s_current;
    MakeCurrent(this);
}

Runtime::~Runtime() {
    // Tear the scenes down while this runtime is still current, so callbacks can reach it.
    Runtime* saved = s_current;
    MakeCurrent(this);
    // TearDown detaches each root from its scene, which is what shrinks the list and ends the
    // loop.
    for (Scene* scene : {_activeScene.get(), _persistent.get()}) {
        while (!scene->_roots.empty()) TearDown(*scene->_roots.back());
    }
    routines.StopAll();
    _destruction.ReleaseHeld();
    // Services go after the objects, whose OnDisable and OnDestroy callbacks may still use them.
    _services.clear();
    MakeCurrent(saved == this ? _previous : saved);
}

// A replaced service is lost to lookups only: _services still owns it and calls it in each frame.
void Runtime::IndexService(const std::type_info& type, RuntimeService* service) {
    for (ServiceEntry& entry : _serviceIndex)
        if (*entry.type == type) {
            entry.service = service;  // a second service of a type replaces the first in lookups
            return;
        }
    _serviceIndex.push_back({&type, service});
}

RuntimeService* Runtime::FindServiceOfType(const std::type_info& type) const {
    for (const ServiceEntry& entry : _serviceIndex)
        if (*entry.type == type) return entry.service;
    return nullptr;
}

// ---- the frame ----

void Runtime::Frame(float realDeltaSeconds) {
    AdvanceClock(realDeltaSeconds);
    for (auto& s : _services) s->OnInput();
    RunPendingStarts();
    RunPhysicsSteps();
    RunPendingStarts();
    _registry.Run(ComponentRegistry::Pass::Update);
    routines.ResumeFrame();
    for (auto& s : _services) s->OnUpdate(clock.deltaTime);
    _registry.Run(ComponentRegistry::Pass::LateUpdate);
    for (auto& s : _services) s->OnRender();
    routines.ResumeEndOfFrame();
    // Clears what the frame destroyed before a switch can start; the second flush clears what the
    // switch tore down.
    FlushDestruction();
    scenes.ProcessPending();
    FlushDestruction();
}

void Runtime::AdvanceClock(float realDeltaSeconds) {
    float real = std::max(0.0f, realDeltaSeconds);
    ++clock.frameCount;
    clock.unscaledDeltaTime = real;
    clock.unscaledTime += real;
    // The cap comes before the scale: with the default cap, a 0.5 s frame gives 1/3 s at scale 1
    // and 2/3 s at scale 2.
    clock.deltaTime = std::min(real, clock.maximumDeltaTime) * clock.timeScale;
    clock.time += clock.deltaTime;
}

// Spends game time in whole steps and carries the rest over. With a 0.02 step, a 0.05 frame from
// an empty accumulator runs two steps, leaves 0.01 and sets the fraction to 0.5.
void Runtime::RunPhysicsSteps() {
    _fixedAccumulator += clock.deltaTime;
    const double step = clock.fixedDeltaTime;
    // A small tolerance keeps float frame times that add up to a whole step from losing it to rounding.
    while (_fixedAccumulator >= step - 1e-7) {
        _fixedAccumulator -= step;
        ++clock.fixedStepCount;
        clock.fixedTime += step;
        // While this is set, Time::DeltaTime() returns the fixed step, so the same component code
        // works in either kind of pass.
        clock.inFixedStep = true;
        _registry.Run(ComponentRegistry::Pass::FixedUpdate);
        for (auto& s : _services) s->OnPhysicsStep(clock.fixedDeltaTime);
        routines.ResumeFixedStep();
        clock.inFixedStep = false;
        // Components enabled during this step get Start before the next step's FixedUpdate.
        RunPendingStarts();
    }
    // The tolerance can take a step slightly early and leave a tiny negative rest, which would
    // make the fraction negative.
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;
    clock.fixedStepFraction = static_cast<float>(std::min(_fixedAccumulator / step, 1.0));
}

void Runtime::RunPendingStarts() {
    // The two lists trade buffers, so starting components allocates nothing once they have grown.
    std::vector<Weak<Component>> batch;
    batch.swap(_startBatchBuffer);
    // Start may enable further components, so this repeats until a round queues none. They land in
    // the swapped-in list, not in the batch being walked.
    while (!_pendingStart.empty()) {
        batch.swap(_pendingStart);
        for (auto& weak : batch) {
            Component* c = weak.Get();
            if (!c) continue;
            c->_startQueued = false;
            // A component disabled while it waited is skipped with its queued flag cleared, so
            // Refresh queues it again when it is next enabled.
            if (c->_live && !c->_startCalled) {
                c->_startCalled = true;
                Invoke(*c, &Component::Start, "Start");
            }
        }
        batch.clear();
    }
    batch.swap(_startBatchBuffer);
}

// Catches whatever the callback throws, so one failing component does not cut short the loop or
// lifecycle step that called it.
void Runtime::Invoke(Component& c, void (Component::*callback)(), const char* name) {
    try {
        (c.*callback)();
    } catch (...) {
        ReportCallbackError(c, name);
    }
}

void Runtime::ReportCallbackError(Component& c, const char* name) {
    Log::CallbackError(Log::Format(c.TypeName(), "::", name, " on '", c.gameObject().name(), "'"));
}

// ---- lifecycle ----

void Runtime::Register(Component& c) {
    _registry.Add(c);
    if (c.gameObject()._destroyed) {  // added from a destruction callback: it goes with its object
        TearDown(c);
        return;
    }
    // Waking waits for EndBuild, when the rest of the tree exists.
    if (_buildDepth > 0) {
        _buildQueue.push_back(&c);
        return;
    }
    Refresh(c);
}

// Compares what the component should be with what it is and calls only the callbacks for the
// difference, so a repeated call makes none. Awake needs just an active object; OnEnable also
// needs the component enabled.
void Runtime::Refresh(Component& c) {
    if (c._destroyed) return;
    GameObject& o = c.gameObject();
    if (o.activeInHierarchy() && !c._awakeCalled) {
        c._awakeCalled = true;
        Invoke(c, &Component::Awake, "Awake");
        if (c._destroyed) return;
    }
    // Worked out after Awake, which may have disabled the component or deactivated its object.
    bool shouldBeLive = c._enabled && o.activeInHierarchy() && !c._destroyed;
    if (shouldBeLive && !c._live) {
        c._live = true;
        _registry.NoteLive(c);
        Invoke(c, &Component::OnEnable, "OnEnable");
        if (!c._startCalled && !c._startQueued) {
            c._startQueued = true;
            _pendingStart.emplace_back(&c);
        }
    } else if (!shouldBeLive && c._live) {
        c._live = false;
        _registry.NoteNotLive();
        Invoke(c, &Component::OnDisable, "OnDisable");
    }
    // Disabling only the component leaves its routines running; deactivating the object stops
    // them.
    if (!o.activeInHierarchy() && c._ownsRoutines) routines.StopAllOwnedBy(&c);
}

void Runtime::RefreshTree(GameObject& object) {
    if (_buildDepth > 0) return;  // the build's end refreshes every new component
    // By index over the components there were: callbacks may add components (which refresh themselves), and
    // none leaves the list before the frame's flush.
    const std::size_t count = object._components.size();
    for (std::size_t i = 0; i < count; ++i) Refresh(*object._components[i]);
    // The size is read again on each pass because callbacks may attach or detach children.
    for (std::size_t i = 0; i < object._transform._children.size(); ++i) {
        GameObject& child = *object._transform._children[i];
        child.RefreshActiveInHierarchy();
    }
}

void Runtime::EndBuild() {
    // Builds nest: a builder that instantiates another template takes the depth from 1 to 2 and
    // back, and only the return to 0 wakes anything.
    if (--_buildDepth > 0) return;
    // Taken out first, so a build started by a callback below fills and drains a queue of its own.
    auto queue = std::move(_buildQueue);
    _buildQueue.clear();
    // Objects deactivated during the build need their hierarchy flag settled before components wake.
    for (Component* c : queue) {
        GameObject& o = c->gameObject();
        Transform* p = o.transform().parent();
        o._activeInHierarchy = o._activeSelf && (!p || p->gameObject()._activeInHierarchy) && !o._destroyed;
    }
    for (Component* c : queue) Refresh(*c);
}

// Only a root records its scene; a child is owned by its parent and takes over the parent's active
// state. The returned reference outlasts the move, since only the owning pointer moves.
GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject& o = *owned;
    if (parent) {
        o._transform._parent = parent;
        o._activeInHierarchy = parent->gameObject().activeInHierarchy();
        parent->_children.push_back(std::move(owned));
    } else {
        o._scene = _activeScene.get();
        _activeScene->_roots.push_back(std::move(owned));
    }
    return o;
}

GameObject& Runtime::Instantiate(const Template& t, Transform* parent) {
    GameObject* root = nullptr;
    Build([&] {
        root = &CreateObject(t.name, parent);
        if (t.build) t.build(*root);
    });
    return *root;
}

GameObject& Runtime::Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* root = nullptr;
    Build([&] {
        root = &CreateObject(t.name, parent);
        // Placed before the builder runs, so the builder and Awake already see the final world
        // placement.
        root->transform().SetPositionAndRotation(position, rotation);
        if (t.build) t.build(*root);
    });
    return *root;
}

void Runtime::Destroy(GameObject* object) {
    if (object) _destruction.Queue(*object);
}

void Runtime::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->_destroyed) return;
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    // Counted on the scaled clock: a delay of 2.5 asked for at time 10 falls due at 12.5, and a
    // time scale of 0 holds it back.
    _destruction.QueueAt(*object, clock.time + delaySeconds);
}

void Runtime::Destroy(Component* component) {
    if (component) _destruction.Queue(*component);
}

void Runtime::DestroyImmediate(GameObject* object) {
    if (!object || object->_destroyed) return;
    TearDown(*object);
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    if (object._transform.parent()) object._transform.SetParent(nullptr, true);
    if (object._scene == _persistent.get()) return;
    // Must come before _scene changes, because a root finds its owning list through _scene.
    auto owned = object._transform.DetachFromOwner();
    object._scene = _persistent.get();
    _persistent->_roots.push_back(std::move(owned));
}

// OnDisable goes only to a component that was live and OnDestroy only to one that had Awake. The
// alive flag is cleared after both.
void Runtime::TearDown(Component& c) {
    if (c._destroyed) return;
    bool wasLive = c._live;
    c._destroyed = true;
    c._live = false;
    c.gameObject().ForgetLookups();
    _registry.Remove(c);
    if (wasLive) Invoke(c, &Component::OnDisable, "OnDisable");
    if (c._awakeCalled) Invoke(c, &Component::OnDestroy, "OnDestroy");
    if (c._ownsRoutines) routines.StopAllOwnedBy(&c);
    c._life->alive = false;
}

void Runtime::TearDown(GameObject& object) {
    if (object._destroyed) return;
    object._destroyed = true;
    // Children first, so no child outlives the object it hangs on in any callback.
    for (std::size_t i = object._transform._children.size(); i-- > 0;) {
        if (i < object._transform._children.size()) TearDown(*object._transform._children[i]);
    }
    // A fixed count is enough: Register tears down at once a component added to a destroyed
    // object.
    const std::size_t count = object._components.size();
    for (std::size_t i = 0; i < count; ++i) TearDown(*object._components[i]);
    object._life->alive = false;
    // Out of the tree now; the memory goes at the end of the frame.
    Transform* parent = object._transform.parent();
    // Only the top of the tree is detached. A child whose parent is being torn down stays in place
    // and is held along with it.
    if (!parent || !parent->gameObject()._destroyed) {
        _destruction.Hold(object._transform.DetachFromOwner());
    }
}

// The registry lets go of destroyed components before their memory is released, so its lists do
// not point at freed ones.
void Runtime::FlushDestruction() {
    _destruction.TearDownDue(
        clock.time, [this](GameObject& o) { TearDown(o); }, [this](Component& c) { TearDown(c); });
    _registry.DropDestroyed();
    _destruction.ReleaseHeld();
    _registry.Compact();
}

void Runtime::ReplaceActiveScene(const std::string& name) {
    while (!_activeScene->_roots.empty()) TearDown(*_activeScene->_roots.back());
    // Switched from inside a frame pass, the old scene's memory goes at the frame's flush: the pass still walks
    // its list of components.
    if (!_registry.InPass()) {
        _registry.DropDestroyed();
        _destruction.ReleaseHeldObjects();
    }
    // The Scene object itself is reused under a new name, so references from activeScene() stay
    // valid.
    _activeScene->_name = name;
}

GameObject* Runtime::Find(std::string_view name) const {
    // The active scene wins when both hold the name.
    if (GameObject* o = _activeScene->Find(name)) return o;
    return _persistent->Find(name);
}

}  // namespace Engine
