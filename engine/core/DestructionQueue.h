#pragma once
// Deferred destruction: the objects and components waiting for the end of the frame (or for a delay of game
// time), and the memory of the torn-down ones, held until the frame's flush so that a callback that destroys its
// own object keeps a valid `this`.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

class DestructionQueue {
public:
    // Queues an object or a component for the end of the frame; asking twice queues it once.
    void Queue(GameObject& object);
    void Queue(Component& component);
    // Queues an object for the first flush at or after game time `dueTime`.
    void QueueAt(GameObject& object, double dueTime);

    // Tears down, with the given functions, everything due at game time `now`, and whatever that teardown
    // queues, until nothing more is due. A destroyed component leaves its object for the holding list.
    void TearDownDue(double now, const std::function<void(GameObject&)>& tearDownObject,
                     const std::function<void(Component&)>& tearDownComponent);

    // Keeps a torn-down object's memory until ReleaseHeld.
    void Hold(std::unique_ptr<GameObject> object) { _heldObjects.push_back(std::move(object)); }
    // Frees every held object and component (and whatever freeing them holds in turn).
    void ReleaseHeld();
    // Frees the held objects only: a scene switch outside a frame pass frees the old scene at once.
    void ReleaseHeldObjects() { _heldObjects.clear(); }

private:
    bool TearDownQueuedObjects(const std::function<void(GameObject&)>& tearDown);
    bool TearDownDelayedObjects(double now, const std::function<void(GameObject&)>& tearDown);
    bool TearDownQueuedComponents(const std::function<void(Component&)>& tearDown);

    struct Delayed {
        Weak<GameObject> object;
        double dueTime;
    };
    std::vector<Weak<GameObject>> _objects;
    std::vector<Delayed> _delayed;
    std::vector<Weak<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _heldObjects;
    std::vector<std::unique_ptr<Component>> _heldComponents;
};

}  // namespace Engine
