/*
 * Keeps a tree of collision objects per layer, so that a query touching no layer of an owned
 * collider can skip the broadphase. Call `Covers` first: it refreshes stale data and says whether
 * `Walk` may stand in for the broadphase, while `Walk` itself refreshes nothing. A refresh gathers
 * the current objects into `_scratch` and compares them with `_entries`, then either adjusts
 * leaves in place or rebuilds the trees. Boxes are copied from the broadphase proxies, so those
 * must be current before `Moved` or a refresh reads them.
 */
#include "engine/physics/detail/StaticQueryIndex.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Engine::PhysicsDetail {

namespace {

// Passes the leaves the walk reaches to the broadphase callback, as the broadphase does with its own leaves.
struct LeafToCallback : btDbvt::ICollide {
    explicit LeafToCallback(btBroadphaseRayCallback& callback) : callback(callback) {}
    void Process(const btDbvtNode* leaf) override {
        auto* object = static_cast<btCollisionObject*>(leaf->data);
        callback.process(object->getBroadphaseHandle());
    }
    btBroadphaseRayCallback& callback;
};

}  // namespace

bool StaticQueryIndex::Covers(LayerMask mask, const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
    if (!_fresh || _layerChangesSeen != GameObject::LayerChanges()) Refresh(colliders);
    // One shared layer is enough to refuse: with moving layers 0b0100, mask 0b0011 gives true and
    // 0b0110 gives false.
    return (mask & _movingLayers) == 0;
}

void StaticQueryIndex::Refresh(const std::vector<std::unique_ptr<ColliderRecord>>& colliders) {
    _fresh = true;
    _layerChangesSeen = GameObject::LayerChanges();
    _movingLayers = 0;
    _scratch.clear();
    for (const auto& record : colliders) {
        const int layer = record->collider->gameObject().layer();
        if (record->owner) {
            _movingLayers |= Layers::MaskOf(layer);
            continue;
        }
        // The layer later serves as an index into `_trees`, and no query mask could select a layer
        // without a bit.
        if (Layers::MaskOf(layer) == 0) continue;
        for (const auto& object : record->objects) {
            const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            if (proxy) _scratch.push_back({object.get(), layer, proxy->m_aabbMin, proxy->m_aabbMax});
        }
    }
    if (!SameObjects()) {
        // `_scratch` now holds the old entries, whose leaf pointers die in `Rebuild`; the next
        // refresh clears them unread.
        _entries.swap(_scratch);
        Rebuild();
        return;
    }
    // The same objects (colliders of bodies came or went, or some object changed its layer): fix up in place.
    for (std::size_t i = 0; i < _entries.size(); ++i) Update(_entries[i], _scratch[i]);
    // Computed afresh because a layer change can empty one tree and fill another.
    _staticLayers = 0;
    for (const Entry& e : _entries) _staticLayers |= Layers::MaskOf(e.layer);
}

// Compares position by position, so the same objects in another order also lead to a rebuild.
bool StaticQueryIndex::SameObjects() const {
    if (_scratch.size() != _entries.size()) return false;
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_scratch[i].object != _entries[i].object) return false;
    return true;
}

void StaticQueryIndex::Rebuild() {
    for (btDbvt& tree : _trees) tree.clear();
    _staticLayers = 0;
    for (Entry& e : _entries) {
        Place(e);
        _staticLayers |= Layers::MaskOf(e.layer);
    }
    // Split top-down by the longest axis: the tiles of a terrain lie side by side.
    for (btDbvt& tree : _trees)
        if (!tree.empty()) tree.optimizeTopDown(2);
}

void StaticQueryIndex::Place(Entry& entry) {
    entry.leaf = _trees[static_cast<std::size_t>(entry.layer)].insert(btDbvtVolume::FromMM(entry.min, entry.max),
                                                                      entry.object);
}

void StaticQueryIndex::Update(Entry& entry, const Entry& now) {
    if (now.layer != entry.layer) {
        // The leaf must leave its old tree before `entry.layer` is overwritten, as that field
        // tells which tree holds it.
        _trees[static_cast<std::size_t>(entry.layer)].remove(entry.leaf);
        entry.layer = now.layer;
        entry.min = now.min;
        entry.max = now.max;
        Place(entry);
    } else if (now.min != entry.min || now.max != entry.max) {
        entry.min = now.min;
        entry.max = now.max;
        btDbvtVolume box = btDbvtVolume::FromMM(entry.min, entry.max);
        _trees[static_cast<std::size_t>(entry.layer)].update(entry.leaf, box);
    }
}

void StaticQueryIndex::Moved(const std::vector<std::unique_ptr<btCollisionObject>>& objects) {
    if (!_fresh) return;
    for (const auto& object : objects) {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        auto it = std::find_if(_entries.begin(), _entries.end(),
                               [&](const Entry& e) { return e.object == object.get(); });
        if (!proxy || it == _entries.end()) {
            _fresh = false;  // not indexed yet: the next query looks at everything again
            return;
        }
        // The layer is carried over, so only the box can change here; layer changes reach the
        // index through the counter checked in `Covers`.
        Update(*it, {it->object, it->layer, proxy->m_aabbMin, proxy->m_aabbMax});
    }
}

void StaticQueryIndex::Walk(LayerMask mask, const btVector3& from, const btVector3& to, const btVector3& castMin,
                            const btVector3& castMax, btBroadphaseRayCallback& callback) {
    LeafToCallback leaves(callback);
    // Each round takes the lowest set bit and clears it: 0b1010 visits tree 1, then tree 3.
    for (LayerMask layers = mask & _staticLayers; layers != 0; layers &= layers - 1) {
        const btDbvt& tree = _trees[static_cast<std::size_t>(__builtin_ctz(layers))];
        tree.rayTestInternal(tree.m_root, from, to, callback.m_rayDirectionInverse, callback.m_signs,
                             callback.m_lambda_max, castMin, castMax, _stack, leaves);
    }
}

}  // namespace Engine::PhysicsDetail
