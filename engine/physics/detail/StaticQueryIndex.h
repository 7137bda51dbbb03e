#pragma once
// The static colliders' collision objects in one tree per layer, for queries whose mask holds only layers that
// no collider of a rigid body is on (the ground under a vehicle, the hills between two points): such a query
// walks the trees of its layers instead of the whole broadphase, which holds every tile, prop and body. It meets
// the same objects the broadphase would (the same boxes, tested the same way), so it finds the same hits.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/detail/Records.h"

namespace Engine::PhysicsDetail {

class StaticQueryIndex {
public:
    // Colliders came or went: the index looks again before its next use.
    void Invalidate() { _fresh = false; }
    // A static collider's objects moved: their boxes are taken again from the broadphase.
    void Moved(const std::vector<std::unique_ptr<btCollisionObject>>& objects);

    // Whether every collider a query with `mask` can report is static, so that walking this index finds them
    // all. Brings the index up to date first when colliders, static poses or any object's layer changed.
    bool Covers(LayerMask mask, const std::vector<std::unique_ptr<ColliderRecord>>& colliders);

    // Hands `callback` each static object on a layer of `mask` whose box the segment from `from` to `to`
    // crosses, the segment widened by the box `castMin`..`castMax` around it (zero for a ray), as the
    // broadphase's own walk does. The callback's line (inverse direction, signs, length) must be set.
    void Walk(LayerMask mask, const btVector3& from, const btVector3& to, const btVector3& castMin,
              const btVector3& castMax, btBroadphaseRayCallback& callback);

private:
    struct Entry {
        btCollisionObject* object;
        int layer;
        btVector3 min, max;
        btDbvtNode* leaf = nullptr;
    };
    void Refresh(const std::vector<std::unique_ptr<ColliderRecord>>& colliders);
    bool SameObjects() const;
    void Rebuild();
    void Place(Entry& entry);
    void Update(Entry& entry, const Entry& now);

    bool _fresh = false;
    std::uint64_t _layerChangesSeen = 0;
    LayerMask _movingLayers = 0;  // layers some collider of a rigid body is on
    LayerMask _staticLayers = 0;  // layers whose tree holds anything
    std::vector<Entry> _entries, _scratch;
    std::array<btDbvt, Layers::Count> _trees;
    btAlignedObjectArray<const btDbvtNode*> _stack;
};

}  // namespace Engine::PhysicsDetail
