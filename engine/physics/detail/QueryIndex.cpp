#include "engine/physics/detail/QueryIndex.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace Engine::PhysicsDetail {

namespace {

// How far a body may move before its leaf in the bodies' tree moves with it.
constexpr btScalar BodyLeafMargin = 2;

// How much the box around a walk's line is widened for rounding (boxes in the trees hold their shapes with
// margins of their own, so nothing the line reaches lies in a node this much apart from it).
constexpr btScalar LineBoxPad = 0.1f;

bool SameObjects(const auto& a, const auto& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].object != b[i].object) return false;
    return true;
}

bool Holds(const btDbvtVolume& volume, const btVector3& min, const btVector3& max) {
    return volume.Contain(btDbvtVolume::FromMM(min, max));
}

btDbvtVolume Widened(const btVector3& min, const btVector3& max) {
    const btVector3 margin(BodyLeafMargin, BodyLeafMargin, BodyLeafMargin);
    return btDbvtVolume::FromMM(min - margin, max + margin);
}

}  // namespace

// The box around the line widened by the cast's box, and by a little more than rounding: a node apart from it
// holds nothing the cast can reach, whatever the exact test's rounding says.
QueryIndex::LineBox QueryIndex::BoxAround(const btVector3& from, const btVector3& to, const btVector3& castMin,
                                          const btVector3& castMax) {
    const btVector3 pad(LineBoxPad, LineBoxPad, LineBoxPad);
    btVector3 min = from, max = from;
    min.setMin(to);
    max.setMax(to);
    return {from, castMin, castMax, min + castMin - pad, max + castMax + pad};
}

void QueryIndex::Walk(LayerMask mask, const btVector3& from, const btVector3& to, const btVector3& castMin,
                      const btVector3& castMax, QueryLine& callback,
                      const std::vector<std::unique_ptr<ColliderRecord>>& colliders,
                      const std::vector<std::unique_ptr<BodyRecord>>& bodies) {
    if (!_fresh || _layerChangesSeen != GameObject::LayerChanges()) Refresh(colliders, bodies);
    const LineBox box = BoxAround(from, to, castMin, castMax);
    const bool walkBodies = (mask & _movingLayers) != 0;
    if (walkBodies && !_bodiesFresh) RefreshBodies();
    if (walkBodies && callback.BodiesFirst() && !WalkNearestFirst(_bodyTree, box, callback)) return;
    for (LayerMask layers = mask & _staticLayers; layers != 0; layers &= layers - 1)
        if (!WalkTree(_trees[static_cast<std::size_t>(__builtin_ctz(layers))], box, callback)) return;
    if (walkBodies && !callback.BodiesFirst()) WalkNearestFirst(_bodyTree, box, callback);
}

// The bodies' tree walked nearer child first, so that the nearest hit is found early and cuts the rest short.
// The order is free here: each collider of a body lies in one leaf, and ties between colliders go to the one
// registered first, so the hits a query keeps do not depend on it.
bool QueryIndex::WalkNearestFirst(const btDbvt& tree, const LineBox& box, QueryLine& line) {
    if (!tree.m_root) return true;
    btScalar reach = line.Reach();
    // Whether the line enters the node's box before its reach, and where.
    const auto enters = [&](const btDbvtNode* node, btScalar& at) {
        const btVector3& min = node->volume.Mins();
        const btVector3& max = node->volume.Maxs();
        if (min.x() > box.max.x() || max.x() < box.min.x() || min.z() > box.max.z() || max.z() < box.min.z() ||
            min.y() > box.max.y() || max.y() < box.min.y())
            return false;
        const btVector3 bounds[2] = {min - box.castMax, max - box.castMin};
        return btRayAabb2(box.from, line.m_rayDirectionInverse, line.m_signs, bounds, at, 0, reach);
    };
    _nearStack.clear();
    btScalar at = 1;
    if (enters(tree.m_root, at)) _nearStack.push_back({tree.m_root, at});
    while (!_nearStack.empty()) {
        const NodeAt top = _nearStack.back();
        _nearStack.pop_back();
        if (top.at >= reach) continue;  // the nearest hit came nearer since the node was put here
        if (top.node->isleaf()) {
            auto* object = static_cast<btCollisionObject*>(top.node->data);
            if (!line.process(object->getBroadphaseHandle())) return false;
            reach = line.Reach();
            continue;
        }
        btScalar at0 = 1, at1 = 1;
        const bool in0 = enters(top.node->childs[0], at0), in1 = enters(top.node->childs[1], at1);
        const NodeAt first{top.node->childs[0], at0}, second{top.node->childs[1], at1};
        if (in0 && in1) {
            _nearStack.push_back(at0 <= at1 ? second : first);  // the farther waits
            _nearStack.push_back(at0 <= at1 ? first : second);
        } else if (in0) {
            _nearStack.push_back(first);
        } else if (in1) {
            _nearStack.push_back(second);
        }
    }
    return true;
}

// Bullet's walk of a tree along a line (the same node tests, the same order: the second child first), except
// that the line ends at the callback's reach, which shrinks as hits are found, that a node apart from the box
// around the whole line is passed over before the exact test, and that the walk ends when the callback wants
// nothing more (false).
bool QueryIndex::WalkTree(const btDbvt& tree, const LineBox& box, QueryLine& line) {
    if (!tree.m_root) return true;
    if (_stack.size() < 64) _stack.resize(64);
    std::size_t depth = 0;
    _stack[depth++] = tree.m_root;
    btScalar reach = line.Reach();
    btVector3 bounds[2];
    do {
        const btDbvtNode* node = _stack[--depth];
        const btVector3& min = node->volume.Mins();
        const btVector3& max = node->volume.Maxs();
        if (min.x() > box.max.x() || max.x() < box.min.x() || min.z() > box.max.z() || max.z() < box.min.z() ||
            min.y() > box.max.y() || max.y() < box.min.y())
            continue;
        bounds[0] = min - box.castMax;
        bounds[1] = max - box.castMin;
        btScalar entry = 1;
        if (!btRayAabb2(box.from, line.m_rayDirectionInverse, line.m_signs, bounds, entry, 0, reach)) continue;
        if (node->isinternal()) {
            if (depth + 2 > _stack.size()) _stack.resize(2 * _stack.size());
            _stack[depth++] = node->childs[0];
            _stack[depth++] = node->childs[1];
        } else {
            auto* object = static_cast<btCollisionObject*>(node->data);
            if (!line.process(object->getBroadphaseHandle())) return false;
            reach = line.Reach();
        }
    } while (depth);
    return true;
}

void QueryIndex::Refresh(const std::vector<std::unique_ptr<ColliderRecord>>& colliders,
                         const std::vector<std::unique_ptr<BodyRecord>>& bodies) {
    _fresh = true;
    _layerChangesSeen = GameObject::LayerChanges();
    _movingLayers = 0;
    _scratch.clear();
    _bodyScratch.clear();
    for (const auto& body : bodies)
        if (body->body && body->body->getBroadphaseHandle()) _bodyScratch.push_back({body->body.get(), -1, {}, {}});
    for (const auto& record : colliders) {
        const int layer = record->collider->gameObject().layer();
        if (record->owner) _movingLayers |= Layers::MaskOf(layer);
        if (!record->owner && Layers::MaskOf(layer) == 0) continue;
        for (const auto& object : record->objects) {
            const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            if (!proxy) continue;
            if (record->owner)
                _bodyScratch.push_back({object.get(), -1, {}, {}});
            else
                _scratch.push_back({object.get(), layer, proxy->m_aabbMin, proxy->m_aabbMax});
        }
    }
    if (!SameObjects(_bodyEntries, _bodyScratch)) ReplaceBodies();
    _bodiesFresh = false;
    if (!SameObjects(_entries, _scratch)) {
        _entries.swap(_scratch);
        Rebuild();
        return;
    }
    // The same static objects (only bodies came or went, or some object changed its layer): fix up in place.
    for (std::size_t i = 0; i < _entries.size(); ++i) Update(_entries[i], _scratch[i]);
    _staticLayers = 0;
    for (const Entry& e : _entries) _staticLayers |= Layers::MaskOf(e.layer);
}

void QueryIndex::Rebuild() {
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

// Keeps the leaves of the bodies' objects still there (their boxes are checked before the next walk), takes
// out those of objects gone, in the order they were listed, and puts in the new ones. Both lists keep the
// registration order, so what they begin and end with alike keeps its leaf without a look-up.
void QueryIndex::ReplaceBodies() {
    const std::size_t oldCount = _bodyEntries.size(), newCount = _bodyScratch.size();
    std::size_t head = 0, tail = 0;
    while (head < oldCount && head < newCount && _bodyEntries[head].object == _bodyScratch[head].object) {
        _bodyScratch[head].leaf = _bodyEntries[head].leaf;
        ++head;
    }
    while (tail < oldCount - head && tail < newCount - head &&
           _bodyEntries[oldCount - 1 - tail].object == _bodyScratch[newCount - 1 - tail].object) {
        _bodyScratch[newCount - 1 - tail].leaf = _bodyEntries[oldCount - 1 - tail].leaf;
        ++tail;
    }
    _leafOf.Reset(oldCount - head - tail);
    for (std::size_t i = head; i < oldCount - tail; ++i) _leafOf.Put(_bodyEntries[i].object, _bodyEntries[i].leaf);
    for (std::size_t i = head; i < newCount - tail; ++i) {
        Entry& e = _bodyScratch[i];
        if ((e.leaf = _leafOf.Take(e.object))) continue;
        const btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
        e.leaf = _bodyTree.insert(Widened(proxy->m_aabbMin, proxy->m_aabbMax), e.object);
    }
    for (std::size_t i = head; i < oldCount - tail; ++i)
        if (btDbvtNode* leaf = _leafOf.Take(_bodyEntries[i].object)) _bodyTree.remove(leaf);
    _bodyEntries.swap(_bodyScratch);
}

void QueryIndex::LeafTable::Reset(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    _cells.assign(size, Cell{nullptr, nullptr});
    _mask = size - 1;
}

std::size_t QueryIndex::LeafTable::Find(const btCollisionObject* object) const {
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object) >> 4);
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & _mask;
    while (_cells[i].object && _cells[i].object != object) i = (i + 1) & _mask;
    return i;
}

void QueryIndex::LeafTable::Put(const btCollisionObject* object, btDbvtNode* leaf) {
    Cell& cell = _cells[Find(object)];
    if (!cell.object) cell = {object, leaf};  // an object listed twice keeps its first leaf
}

btDbvtNode* QueryIndex::LeafTable::Take(const btCollisionObject* object) {
    Cell& cell = _cells[Find(object)];
    btDbvtNode* leaf = cell.object ? cell.leaf : nullptr;
    cell.leaf = nullptr;
    return leaf;
}

// Moves the leaves of bodies whose broadphase box left the leaf's.
void QueryIndex::RefreshBodies() {
    _bodiesFresh = true;
    for (Entry& e : _bodyEntries) {
        const btBroadphaseProxy* proxy = e.object->getBroadphaseHandle();
        if (Holds(e.leaf->volume, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
        btDbvtVolume box = Widened(proxy->m_aabbMin, proxy->m_aabbMax);
        _bodyTree.update(e.leaf, box);
    }
}

void QueryIndex::Place(Entry& entry) {
    entry.leaf = _trees[static_cast<std::size_t>(entry.layer)].insert(btDbvtVolume::FromMM(entry.min, entry.max),
                                                                      entry.object);
}

void QueryIndex::Update(Entry& entry, const Entry& now) {
    if (now.layer != entry.layer) {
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

void QueryIndex::Moved(const std::vector<std::unique_ptr<btCollisionObject>>& objects) {
    if (!_fresh) return;
    for (const auto& object : objects) {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        auto it = std::find_if(_entries.begin(), _entries.end(),
                               [&](const Entry& e) { return e.object == object.get(); });
        if (!proxy || it == _entries.end()) {
            _fresh = false;  // not indexed yet: the next walk looks at everything again
            return;
        }
        Update(*it, {it->object, it->layer, proxy->m_aabbMin, proxy->m_aabbMax});
    }
}

}  // namespace Engine::PhysicsDetail
