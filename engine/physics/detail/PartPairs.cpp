#include "engine/physics/detail/PartPairs.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/detail/CollisionConfiguration.h"
#include "engine/physics/detail/Records.h"

#include <algorithm>

namespace Engine::PhysicsDetail {

namespace {

// One side of the pair: a compound's children, or the object's own shape as its one part.
struct Side {
    const btCollisionObjectWrapper& wrap;
    const btCompoundShape* compound;  // null when the object is not a compound
    int count;

    explicit Side(const btCollisionObjectWrapper& object)
        : wrap(object),
          compound(object.getCollisionShape()->isCompound()
                       ? static_cast<const btCompoundShape*>(object.getCollisionShape())
                       : nullptr),
          count(compound ? compound->getNumChildShapes() : 1) {}

    const btCollisionShape* Shape(int part) const {
        return compound ? compound->getChildShape(part) : wrap.getCollisionShape();
    }
    int Index(int part) const { return compound ? part : -1; }
    // The collider behind the part (null when unknown).
    const Collider* ColliderOf(int part) const {
        const ObjectRecord* record = RecordOf(wrap.getCollisionObject());
        return record ? record->ColliderAt(Index(part)) : nullptr;
    }

    // The part's box in the object's own frame: the compound tree's leaf holds exactly the child's box there.
    void LocalBox(int part, btVector3& lo, btVector3& hi) const {
        if (!compound) {
            wrap.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            return;
        }
        // Bullet offers the child list only through a non-const accessor; it is only read here.
        const btCompoundShapeChild& child = const_cast<btCompoundShape*>(compound)->getChildList()[part];
        if (child.m_node) {
            lo = child.m_node->volume.Mins();
            hi = child.m_node->volume.Maxs();
        } else {
            child.m_childShape->getAabb(child.m_transform, lo, hi);
        }
    }
};

// What one test knows of a part: its box in the first side's frame (for the cheap pairing), and once needed
// its world pose and exact world box (the box Bullet's compound tests pair parts by).
struct PartPlace {
    btVector3 lo, hi;
    btTransform world;
    btVector3 worldLo, worldHi;
    bool placed;
    bool nearOther;
};

void Place(const Side& side, int part, PartPlace& place, btScalar pad) {
    if (place.placed) return;
    const btTransform& pose = side.wrap.getWorldTransform();
    place.world = side.compound ? pose * side.compound->getChildTransform(part) : pose;
    side.Shape(part)->getAabb(place.world, place.worldLo, place.worldHi);
    const btVector3 padding(pad, pad, pad);
    place.worldLo -= padding;
    place.worldHi += padding;
    place.placed = true;
}

// Part places on the stack for bodies of a few colliders, on the heap beyond; each test sets what it reads.
class Places {
public:
    explicit Places(int count) : _data(count <= Inline ? _inline : (_heap.resize(count), _heap.data())) {}
    PartPlace& operator[](int i) { return _data[i]; }

private:
    static constexpr int Inline = 12;
    PartPlace _inline[Inline];
    std::vector<PartPlace> _heap;
    PartPlace* _data;
};

}  // namespace

PartPairsAlgorithm::PartPairsAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(info, body0, body1) {}

PartPairsAlgorithm::~PartPairsAlgorithm() {
    for (const PartPair& pair : _pairs) Free(pair.algorithm);
}

void PartPairsAlgorithm::Free(btCollisionAlgorithm* algorithm) {
    algorithm->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(algorithm);
}

void PartPairsAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    for (const PartPair& pair : _pairs) pair.algorithm->getAllContactManifolds(manifolds);
}

// A pair keeps its algorithm while both of its parts are still there with shapes of the kinds it was made for (an
// algorithm depends on the kinds alone): a compound changed in place, or a part's shape built anew for a new
// scale, keeps it. Shape addresses are not compared: a new shape may reuse a freed one's address or not, which
// would make a seed's battle depend on the allocator.
void PartPairsAlgorithm::ForgetChangedParts(const btCollisionShape& side0, const btCollisionShape& side1) {
    const auto kindAt = [](const btCollisionShape& side, int index) {
        if (index < 0) return side.getShapeType();
        const auto& compound = static_cast<const btCompoundShape&>(side);
        if (!side.isCompound() || index >= compound.getNumChildShapes()) return -1;
        return compound.getChildShape(index)->getShapeType();
    };
    std::erase_if(_pairs, [&](PartPair& pair) {
        pair.met = false;
        if (kindAt(side0, pair.index0) == pair.type0 && kindAt(side1, pair.index1) == pair.type1) return false;
        Free(pair.algorithm);
        return true;
    });
}

// Every manifold still holding points is brought up to the objects' poses before any part is tested, as
// Bullet's compound tests do.
void PartPairsAlgorithm::RefreshHeldPoints(btManifoldResult& resultOut) {
    static thread_local btManifoldArray manifolds;
    for (PartPair& pair : _pairs) {
        manifolds.resize(0);
        pair.algorithm->getAllContactManifolds(manifolds);
        pair.held = false;
        for (int m = 0; m < manifolds.size(); ++m) {
            if (!manifolds[m]->getNumContacts()) continue;
            pair.held = true;
            resultOut.setPersistentManifold(manifolds[m]);
            resultOut.refreshContactPoints();
            resultOut.setPersistentManifold(nullptr);
        }
    }
}

void PartPairsAlgorithm::TestPartPair(const btCollisionObjectWrapper& part0, const btCollisionObjectWrapper& part1,
                                      const btDispatcherInfo& dispatchInfo, btManifoldResult& resultOut) {
    const int index0 = part0.m_index;
    const int index1 = part1.m_index;
    auto found = std::find_if(_pairs.begin(), _pairs.end(),
                              [&](const PartPair& p) { return p.index0 == index0 && p.index1 == index1; });
    if (found == _pairs.end()) {
        btCollisionAlgorithm* algorithm =
            m_dispatcher->findAlgorithm(&part0, &part1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        _pairs.push_back({index0, index1, part0.getCollisionShape()->getShapeType(),
                          part1.getCollisionShape()->getShapeType(), algorithm,
                          false, false});
        found = _pairs.end() - 1;
    }
    found->met = true;
    const btCollisionObjectWrapper* saved0 = resultOut.getBody0Wrap();
    const btCollisionObjectWrapper* saved1 = resultOut.getBody1Wrap();
    resultOut.setBody0Wrap(&part0);
    resultOut.setBody1Wrap(&part1);
    if (index0 >= 0) resultOut.setShapeIdentifiersA(-1, index0);
    if (index1 >= 0) resultOut.setShapeIdentifiersB(-1, index1);
    // A part held against a mesh whose points slid apart since the last step is still in the same contact.
    const bool againstMesh =
        part0.getCollisionShape()->isConcave() || part1.getCollisionShape()->isConcave();
    const ContinuedContact continued(againstMesh && found->held);
    found->algorithm->processCollision(&part0, &part1, dispatchInfo, &resultOut);
    resultOut.setBody0Wrap(saved0);
    resultOut.setBody1Wrap(saved1);
}

// Parts whose boxes no longer overlap lose their algorithm and its points, as in Bullet's compound tests.
void PartPairsAlgorithm::DropPairsNotMet() {
    std::erase_if(_pairs, [this](const PartPair& pair) {
        if (pair.met) return false;
        Free(pair.algorithm);
        return true;
    });
}

void PartPairsAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    const Side side0(*body0);
    const Side side1(*body1);
    ForgetChangedParts(*body0->getCollisionShape(), *body1->getCollisionShape());
    RefreshHeldPoints(*resultOut);

    // The cheap pairing, in the first object's frame: the boxes of the second side's parts turned into it (as
    // Bullet's walk of two compound trees compares them), and of the first side's parts only those that meet
    // the box around all of the second's.
    const btScalar pad = resultOut->m_closestPointDistanceThreshold;
    const btTransform relative = body0->getWorldTransform().inverseTimes(body1->getWorldTransform());
    Places places0(side0.count);
    Places places1(side1.count);
    btVector3 allLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 allHi = -allLo;
    for (int j = 0; j < side1.count; ++j) {
        btVector3 lo, hi;
        side1.LocalBox(j, lo, hi);
        btTransformAabb(lo, hi, 0, relative, places1[j].lo, places1[j].hi);
        places1[j].placed = false;
        allLo.setMin(places1[j].lo);
        allHi.setMax(places1[j].hi);
    }
    const btVector3 padding(pad, pad, pad);
    for (int i = 0; i < side0.count; ++i) {
        PartPlace& place = places0[i];
        side0.LocalBox(i, place.lo, place.hi);
        place.lo -= padding;
        place.hi += padding;
        place.nearOther = TestAabbAgainstAabb2(place.lo, place.hi, allLo, allHi);
        place.placed = false;
    }

    for (int i = 0; i < side0.count; ++i) {
        PartPlace& place0 = places0[i];
        if (!place0.nearOther) continue;
        for (int j = 0; j < side1.count; ++j) {
            PartPlace& place1 = places1[j];
            if (!TestAabbAgainstAabb2(place0.lo, place0.hi, place1.lo, place1.hi)) continue;
            Place(side0, i, place0, pad);
            Place(side1, j, place1, 0);
            if (!TestAabbAgainstAabb2(place0.worldLo, place0.worldHi, place1.worldLo, place1.worldHi)) continue;
            if (!LayersMakeContact(side0.ColliderOf(i), side1.ColliderOf(j))) continue;
            if (side0.compound && side1.compound) {
                const btCollisionObjectWrapper part0(body0, side0.Shape(i), body0->getCollisionObject(), place0.world,
                                                     -1, i);
                const btCollisionObjectWrapper part1(body1, side1.Shape(j), body1->getCollisionObject(), place1.world,
                                                     -1, j);
                TestPartPair(part0, part1, dispatchInfo, *resultOut);
            } else if (side0.compound) {
                const btCollisionObjectWrapper part0(body0, side0.Shape(i), body0->getCollisionObject(), place0.world,
                                                     -1, i);
                TestPartPair(part0, *body1, dispatchInfo, *resultOut);
            } else {
                const btCollisionObjectWrapper part1(body1, side1.Shape(j), body1->getCollisionObject(), place1.world,
                                                     -1, j);
                TestPartPair(*body0, part1, dispatchInfo, *resultOut);
            }
        }
    }
    DropPairsNotMet();
}

btCollisionAlgorithm* PartPairsAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PartPairsAlgorithm));
    return new (memory) PartPairsAlgorithm(info, body0, body1);
}

}  // namespace Engine::PhysicsDetail
