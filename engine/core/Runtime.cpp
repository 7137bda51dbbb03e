#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace Engine {

namespace {
Runtime* g_current = nullptr;
}  // namespace

Runtime::Runtime()
    : _activeScene(std::make_unique<Scene>("")), _persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    _previous = g_current;
    g_current = this;
}

Runtime::~Runtime() {
    // Tear the scenes down while this runtime is still current, so callbacks can reach it.
    Runtime* saved = g_current;
    g_current = this;
    for (Scene* scene : {_activeScene.get(), _persistent.get()}) {
        while (!scene->_roots.empty()) TearDown(*scene->_roots.back());
    }
    routines.StopAll();
    _graveyard.clear();
    _componentGraveyard.clear();
    _services.clear();
    g_current = saved == this ? _previous : saved;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no engine runtime exists");
    return *g_current;
}

Runtime* Runtime::TryCurrent() { return g_current; }

// ---- the frame ----

void Runtime::Frame(float realDeltaSeconds) {
    AdvanceClock(realDeltaSeconds);
    for (auto& s : _services) s->OnInput();
    RunPendingStarts();
    RunPhysicsSteps();
    RunPendingStarts();
    RunPass(_updatePass);
    routines.ResumeFrame();
    for (auto& s : _services) s->OnUpdate(clock.deltaTime);
    RunPass(_lateUpdatePass);
    for (auto& s : _services) s->OnRender();
    routines.ResumeEndOfFrame();
    FlushDestruction();
    scenes.ProcessPending();
    FlushDestruction();
}

void Runtime::AdvanceClock(float realDeltaSeconds) {
    float real = std::max(0.0f, realDeltaSeconds);
    ++clock.frameCount;
    clock.unscaledDeltaTime = real;
    clock.unscaledTime += real;
    clock.deltaTime = std::min(real, clock.maximumDeltaTime) * clock.timeScale;
    clock.time += clock.deltaTime;
}

void Runtime::RunPhysicsSteps() {
    _fixedAccumulator += clock.deltaTime;
    const double step = clock.fixedDeltaTime;
    // A small tolerance keeps float frame times that add up to a whole step from losing it to rounding.
    while (_fixedAccumulator >= step - 1e-7) {
        _fixedAccumulator -= step;
        ++clock.fixedStepCount;
        clock.fixedTime += step;
        clock.inFixedStep = true;
        RunPass(_fixedUpdatePass);
        for (auto& s : _services) s->OnPhysicsStep(clock.fixedDeltaTime);
        routines.ResumeFixedStep();
        clock.inFixedStep = false;
        RunPendingStarts();
    }
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;
    clock.fixedStepFraction = static_cast<float>(std::min(_fixedAccumulator / step, 1.0));
}

void Runtime::RunPass(FramePass& pass) {
    // Components created during the pass wait for the next frame (after their Start).
    const std::size_t count = pass.members.size();
    ++_passDepth;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = pass.members[i];
        if (!c || !c->_live || !c->_startCalled) continue;
        Invoke(*c, pass.method, pass.name);
        if (c->_emptyCallbacks & pass.callback) {
            pass.members[i] = nullptr;
            _passesNeedCleaning = true;
        }
    }
    --_passDepth;
}

// Before destroyed components are freed: no pass may keep pointing at them.
void Runtime::DropDestroyedFromPasses() {
    if (!_passesNeedCleaning) return;
    _passesNeedCleaning = false;
    auto gone = [](const Component* c) { return !c || c->_destroyed; };
    for (FramePass* pass : {&_fixedUpdatePass, &_updatePass, &_lateUpdatePass}) std::erase_if(pass->members, gone);
    for (auto& [type, list] : _typeLists) std::erase_if(list.members, gone);
}

const std::vector<Component*>& Runtime::ComponentsOfType(const std::type_info& type,
                                                         bool (*matches)(Component*)) const {
    auto [it, added] = _typeLists.try_emplace(std::type_index(type), TypeList{matches, {}});
    if (added)
        for (Component* c : _components)
            if (c && matches(c)) it->second.members.push_back(c);
    return it->second.members;
}

void Runtime::RunPendingStarts() {
    // The two lists trade buffers, so starting components allocates nothing once they have grown.
    std::vector<Weak<Component>> batch;
    batch.swap(_startBatchBuffer);
    while (!_pendingStart.empty()) {
        batch.swap(_pendingStart);
        for (auto& weak : batch) {
            Component* c = weak.Get();
            if (!c) continue;
            c->_startQueued = false;
            if (c->_live && !c->_startCalled) {
                c->_startCalled = true;
                Invoke(*c, &Component::Start, "Start");
            }
        }
        batch.clear();
    }
    batch.swap(_startBatchBuffer);
}

void Runtime::Invoke(Component& c, void (Component::*callback)(), const char* name) {
    try {
        (c.*callback)();
    } catch (const std::exception& e) {
        Log::Error(Log::Format(c.TypeName(), "::", name, " on '", c.gameObject().name(), "' threw: ", e.what()));
    }
}

// ---- lifecycle ----

void Runtime::Register(Component& c) {
    c._registryIndex = _components.size();
    _components.push_back(&c);
    for (FramePass* pass : {&_fixedUpdatePass, &_updatePass, &_lateUpdatePass}) pass->members.push_back(&c);
    for (auto& [type, list] : _typeLists)
        if (list.matches(&c)) list.members.push_back(&c);
    if (c.gameObject()._destroyed) {  // added from a destruction callback: it goes with its object
        TearDown(c);
        return;
    }
    if (_buildDepth > 0) {
        _buildQueue.push_back(&c);
        return;
    }
    Refresh(c);
}

void Runtime::Refresh(Component& c) {
    if (c._destroyed) return;
    GameObject& o = c.gameObject();
    if (o.activeInHierarchy() && !c._awakeCalled) {
        c._awakeCalled = true;
        Invoke(c, &Component::Awake, "Awake");
        if (c._destroyed) return;
    }
    bool shouldBeLive = c._enabled && o.activeInHierarchy() && !c._destroyed;
    if (shouldBeLive && !c._live) {
        c._live = true;
        Invoke(c, &Component::OnEnable, "OnEnable");
        if (!c._startCalled && !c._startQueued) {
            c._startQueued = true;
            _pendingStart.emplace_back(&c);
        }
    } else if (!shouldBeLive && c._live) {
        c._live = false;
        Invoke(c, &Component::OnDisable, "OnDisable");
    }
    if (!o.activeInHierarchy() && c._ownsRoutines) routines.StopAllOwnedBy(&c);
}

void Runtime::RefreshTree(GameObject& object) {
    if (_buildDepth > 0) return;  // the build's end refreshes every new component
    // By index over the components there were: callbacks may add components (which refresh themselves), and
    // none leaves the list before the frame's flush.
    const std::size_t count = object._components.size();
    for (std::size_t i = 0; i < count; ++i) Refresh(*object._components[i]);
    for (std::size_t i = 0; i < object._transform._children.size(); ++i) {
        GameObject& child = *object._transform._children[i];
        child.RefreshActiveInHierarchy();
    }
}

void Runtime::EndBuild() {
    if (--_buildDepth > 0) return;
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
        root->transform().SetPositionAndRotation(position, rotation);
        if (t.build) t.build(*root);
    });
    return *root;
}

void Runtime::Destroy(GameObject* object) {
    if (!object || object->_destroyed || object->_destroyQueued) return;
    object->_destroyQueued = true;
    _deferred.emplace_back(object);
}

void Runtime::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->_destroyed) return;
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    _delayed.push_back({Weak<GameObject>(object), clock.time + delaySeconds});
}

void Runtime::Destroy(Component* component) {
    if (!component || component->_destroyed || component->_destroyQueued) return;
    component->_destroyQueued = true;
    _deferredComponents.emplace_back(component);
}

void Runtime::DestroyImmediate(GameObject* object) {
    if (!object || object->_destroyed) return;
    TearDown(*object);
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    if (object._transform.parent()) object._transform.SetParent(nullptr, true);
    if (object._scene == _persistent.get()) return;
    auto owned = object._transform.DetachFromOwner();
    object._scene = _persistent.get();
    _persistent->_roots.push_back(std::move(owned));
}

void Runtime::TearDown(Component& c) {
    if (c._destroyed) return;
    bool wasLive = c._live;
    c._destroyed = true;
    c._live = false;
    c.gameObject().ForgetLookups();
    _passesNeedCleaning = true;
    if (wasLive) Invoke(c, &Component::OnDisable, "OnDisable");
    if (c._awakeCalled) Invoke(c, &Component::OnDestroy, "OnDestroy");
    if (c._ownsRoutines) routines.StopAllOwnedBy(&c);
    c._life->alive = false;
    if (c._registryIndex < _components.size() && _components[c._registryIndex] == &c) {
        _components[c._registryIndex] = nullptr;
        ++_emptySlots;
    }
}

void Runtime::TearDown(GameObject& object) {
    if (object._destroyed) return;
    object._destroyed = true;
    // Children first, so no child outlives the object it hangs on in any callback.
    for (std::size_t i = object._transform._children.size(); i-- > 0;) {
        if (i < object._transform._children.size()) TearDown(*object._transform._children[i]);
    }
    const std::size_t count = object._components.size();
    for (std::size_t i = 0; i < count; ++i) TearDown(*object._components[i]);
    object._life->alive = false;
    // Out of the tree now; the memory goes at the end of the frame.
    Transform* parent = object._transform.parent();
    if (!parent || !parent->gameObject()._destroyed) {
        _graveyard.push_back(object._transform.DetachFromOwner());
    }
}

void Runtime::FlushDestruction() {
    for (;;) {
        bool any = false;
        if (!_deferred.empty()) {
            auto list = std::move(_deferred);
            _deferred.clear();
            for (auto& w : list)
                if (GameObject* o = w.Get()) TearDown(*o), any = true;
        }
        if (!_delayed.empty()) {
            std::vector<Delayed> due;
            std::erase_if(_delayed, [&](Delayed& d) {
                if (!d.object) return true;
                if (clock.time < d.dueTime) return false;
                due.push_back(d);
                return true;
            });
            for (auto& d : due)
                if (GameObject* o = d.object.Get()) TearDown(*o), any = true;
        }
        if (!_deferredComponents.empty()) {
            auto list = std::move(_deferredComponents);
            _deferredComponents.clear();
            for (auto& w : list) {
                Component* c = w.Get();
                if (!c) continue;
                TearDown(*c);
                auto& comps = c->gameObject()._components;
                for (auto it = comps.begin(); it != comps.end(); ++it) {
                    if (it->get() == c) {
                        _componentGraveyard.push_back(std::move(*it));
                        comps.erase(it);
                        break;
                    }
                }
                any = true;
            }
        }
        if (!any) break;
    }
    DropDestroyedFromPasses();
    while (!_graveyard.empty() || !_componentGraveyard.empty()) {
        auto objects = std::move(_graveyard);
        auto comps = std::move(_componentGraveyard);
        _graveyard.clear();
        _componentGraveyard.clear();
    }
    if (_components.size() > 64 && _emptySlots * 2 > _components.size()) {
        std::erase(_components, nullptr);
        _emptySlots = 0;
        for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->_registryIndex = i;
    }
}

void Runtime::ReplaceActiveScene(const std::string& name) {
    while (!_activeScene->_roots.empty()) TearDown(*_activeScene->_roots.back());
    // Switched from inside a frame pass, the old scene's memory goes at the frame's flush: the pass still walks
    // its list of components.
    if (_passDepth == 0) {
        DropDestroyedFromPasses();
        _graveyard.clear();
    }
    _activeScene->_name = name;
}

GameObject* Runtime::Find(std::string_view name) const {
    if (GameObject* o = _activeScene->Find(name)) return o;
    return _persistent->Find(name);
}

std::size_t Runtime::LiveComponentCount() const {
    return static_cast<std::size_t>(std::count_if(_components.begin(), _components.end(),
                                                  [](Component* c) { return c && c->_live; }));
}

}  // namespace Engine
