/*
 * Destruction requests gather here as weak references, and one flush tears them down through
 * functions the caller supplies: queued objects, then delayed ones, then components. Memory
 * outlives teardown, because torn-down components move to a holding list that ReleaseHeld frees
 * afterwards.
 */
#include "engine/core/DestructionQueue.h"

#include <algorithm>

namespace Engine {

void DestructionQueue::Queue(GameObject& object) {
    if (object._destroyed || object._destroyQueued) return;
    object._destroyQueued = true;
    _objects.emplace_back(&object);
}

void DestructionQueue::Queue(Component& component) {
    if (component._destroyed || component._destroyQueued) return;
    component._destroyQueued = true;
    _components.emplace_back(&component);
}

void DestructionQueue::QueueAt(GameObject& object, double dueTime) {
    if (object._destroyed) return;
    _delayed.push_back({Weak<GameObject>(&object), dueTime});
}

void DestructionQueue::TearDownDue(double now, const std::function<void(GameObject&)>& tearDownObject,
                                   const std::function<void(Component&)>& tearDownComponent) {
    // Teardown may queue more work, so rounds repeat until one tears nothing down. Each call
    // stands left of `|| any` so that it runs even when an earlier step did something.
    for (;;) {
        bool any = TearDownQueuedObjects(tearDownObject);
        any = TearDownDelayedObjects(now, tearDownObject) || any;
        any = TearDownQueuedComponents(tearDownComponent) || any;
        if (!any) break;
    }
}

bool DestructionQueue::TearDownQueuedObjects(const std::function<void(GameObject&)>& tearDown) {
    if (_objects.empty()) return false;
    bool any = false;
    // Walking a moved-out list lets a teardown queue more objects without invalidating the loop;
    // those wait for the next round.
    auto list = std::move(_objects);
    _objects.clear();
    for (auto& w : list)
        if (GameObject* o = w.Get()) tearDown(*o), any = true;
    return any;
}

bool DestructionQueue::TearDownDelayedObjects(double now, const std::function<void(GameObject&)>& tearDown) {
    if (_delayed.empty()) return false;
    bool any = false;
    std::vector<Delayed> due;
    // Due entries are copied out first, since a teardown may call QueueAt and change `_delayed`.
    // At `now` 5.0, an entry due at 5.0 goes and one due at 5.1 stays.
    std::erase_if(_delayed, [&](Delayed& d) {
        if (!d.object) return true;
        if (now < d.dueTime) return false;
        due.push_back(d);
        return true;
    });
    for (auto& d : due)
        if (GameObject* o = d.object.Get()) tearDown(*o), any = true;
    return any;
}

bool DestructionQueue::TearDownQueuedComponents(const std::function<void(Component&)>& tearDown) {
    if (_components.empty()) return false;
    bool any = false;
    auto list = std::move(_components);
    _components.clear();
    for (auto& w : list) {
        Component* c = w.Get();
        if (!c) continue;
        tearDown(*c);
        auto& owned = c->gameObject()._components;
        // Searched for only after the teardown, whose callbacks may have added components and
        // shifted the positions.
        auto it = std::find_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; });
        if (it != owned.end()) {
            _heldComponents.push_back(std::move(*it));
            owned.erase(it);
        }
        any = true;
    }
    return any;
}

void DestructionQueue::ReleaseHeld() {
    // Destructors may hold more, so this loops until both lists stay empty. In each round the
    // components are freed before the objects, as locals die in reverse order.
    while (!_heldObjects.empty() || !_heldComponents.empty()) {
        auto objects = std::move(_heldObjects);
        auto components = std::move(_heldComponents);
        _heldObjects.clear();
        _heldComponents.clear();
    }
}

}  // namespace Engine
