#pragma once
// The trees the casts walk instead of Bullet's broadphase, which holds every terrain tile, prop and body in one
// set: the static colliders' collision objects in one tree per layer, and the rigid bodies' objects (compounds,
// and triggers and meshes that follow a body) in a tree of their own with boxes a little larger than theirs, so
// that most steps move no leaf. A cast walks the trees of its mask's layers, and the bodies' tree only when a
// collider of a body is on one of them. Every object the broadphase would hand a cast is reached (the trees'
// boxes hold the broadphase's), so the casts find the same hits.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/detail/Records.h"

namespace Engine::PhysicsDetail {

// The line a walk follows: Bullet's ray callback (inverse direction, signs, length, the per-object work), and
// the query's nearest hit so far as a fraction of the line, read as the walk goes: a tree node the line enters
// only beyond it (and a little slack) cannot hold a hit the query would still take, so it is not opened.
class QueryLine : public btBroadphaseRayCallback {
public:
    // The fraction read during the walk (1 until a hit) and the slack beyond it, in units along the line.
    void SetNearest(const btScalar* fraction, btScalar slack) {
        _nearest = fraction;
        _slack = slack;
    }
    // How far along the line a node may begin and still be opened.
    btScalar Reach() const {
        return _nearest ? std::min(m_lambda_max, *_nearest * m_lambda_max + _slack) : m_lambda_max;
    }
    // Whether the bodies' tree is walked before the static trees. The hits a query keeps do not hang on the
    // order the trees are walked in (ties go to the collider registered first, and a collider's objects are all
    // in one tree), so it is chosen for speed: whichever tree more often holds the nearest hit goes first, and
    // its hit shortens the walk of the others.
    bool BodiesFirst() const { return _bodiesFirst; }
    void SetBodiesFirst(bool first) { _bodiesFirst = first; }

private:
    const btScalar* _nearest = nullptr;
    btScalar _slack = 0;
    bool _bodiesFirst = true;
};

class QueryIndex {
public:
    // Colliders or bodies came, went or were rebuilt: everything is looked at again before the next walk.
    void Invalidate() { _fresh = false; }
    // A static collider's objects moved: their boxes are taken again from the broadphase.
    void Moved(const std::vector<std::unique_ptr<btCollisionObject>>& objects);
    // Bodies may have moved (a step, pushed transforms, a teleport): their boxes are checked before the next walk.
    void BodiesMoved() { _bodiesFresh = false; }

    // Hands `callback` each object on a layer of `mask` whose box the segment from `from` to `to` crosses, the
    // segment widened by the box `castMin`..`castMax` around it (zero for a ray), as the broadphase's own walk
    // does; within a tree in the order of Bullet's own walk. The callback's line
    // (inverse direction, signs, length) must be set; nodes beyond its reach are left out.
    void Walk(LayerMask mask, const btVector3& from, const btVector3& to, const btVector3& castMin,
              const btVector3& castMax, QueryLine& callback,
              const std::vector<std::unique_ptr<ColliderRecord>>& colliders,
              const std::vector<std::unique_ptr<BodyRecord>>& bodies);

private:
    struct Entry {
        btCollisionObject* object;
        int layer;  // a static object's layer; a body's objects are all in one tree
        btVector3 min, max;
        btDbvtNode* leaf = nullptr;
    };
    void Refresh(const std::vector<std::unique_ptr<ColliderRecord>>& colliders,
                 const std::vector<std::unique_ptr<BodyRecord>>& bodies);
    void RefreshBodies();
    void Rebuild();
    void ReplaceBodies();
    void Place(Entry& entry);
    void Update(Entry& entry, const Entry& now);
    // A walk's line: its start, the cast's box around it, and the box around all of it.
    struct LineBox {
        btVector3 from, castMin, castMax;
        btVector3 min, max;
    };
    static LineBox BoxAround(const btVector3& from, const btVector3& to, const btVector3& castMin,
                             const btVector3& castMax);
    bool WalkTree(const btDbvt& tree, const LineBox& box, QueryLine& line);
    bool WalkNearestFirst(const btDbvt& tree, const LineBox& box, QueryLine& line);

    bool _fresh = false;
    bool _bodiesFresh = false;
    std::uint64_t _layerChangesSeen = 0;
    LayerMask _movingLayers = 0;  // layers some collider of a rigid body is on
    LayerMask _staticLayers = 0;  // layers whose tree holds anything
    std::vector<Entry> _entries, _scratch;
    std::array<btDbvt, Layers::Count> _trees;
    std::vector<Entry> _bodyEntries, _bodyScratch;
    btDbvt _bodyTree;
    // Object → leaf for the objects of one replacement: open addressing over a power-of-two table.
    class LeafTable {
    public:
        void Reset(std::size_t count);  // empties it, with room for `count` objects
        void Put(const btCollisionObject* object, btDbvtNode* leaf);
        // The leaf put for `object`, taken out (null when there is none or it was taken).
        btDbvtNode* Take(const btCollisionObject* object);

    private:
        struct Cell {
            const btCollisionObject* object;
            btDbvtNode* leaf;
        };
        std::size_t Find(const btCollisionObject* object) const;
        std::vector<Cell> _cells;
        std::size_t _mask = 0;
    };
    LeafTable _leafOf;  // the leaves kept while replacing
    std::vector<const btDbvtNode*> _stack;
    struct NodeAt {
        const btDbvtNode* node;
        btScalar at;  // where the line enters the node's box
    };
    std::vector<NodeAt> _nearStack;
};

}  // namespace Engine::PhysicsDetail
