#pragma once
// The pair test of two objects of which at least one is a compound (a body of several colliders): the parts of
// both sides are paired directly by their boxes (parts on layers that ignore each other are never paired), and each pair of parts that touch keeps its own collision
// algorithm (and with it its manifold) for as long as their boxes overlap. Only the physics library's sources
// include this header.
//
// Bullet's compound tests walk the compound's child tree (and for two compounds, both trees at once) and keep
// the child algorithms in a hashed pair cache; a body has a handful of colliders, so the walk and the cache cost
// more than testing every pair of part boxes. Bullet also drops every child algorithm whenever either compound
// is changed in place, which the animated parts of a walking soldier do every step: its manifolds would be made
// anew each step, every contact would be a first contact (with its extra passes), and the hashed cache would be
// rebuilt. Here a part pair keeps its algorithm while both parts keep their kinds of shape, however they move.
#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

#include <vector>

namespace Engine::PhysicsDetail {

class PartPairsAlgorithm : public btActivatingCollisionAlgorithm {
public:
    PartPairsAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1);
    ~PartPairsAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // continuous collision is not used by this simulation (Bullet's compounds answer the same)
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct CreateFunc : public btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    // How many pairs of parts hold an algorithm now (for tests).
    int PartPairCount() const { return static_cast<int>(_pairs.size()); }

private:
    // A pair of parts: child indices (-1 for a side that is not a compound), the kinds of shape the algorithm
    // was made for, and whether their boxes overlapped in the current test.
    struct PartPair {
        int index0;
        int index1;
        int type0;
        int type1;
        btCollisionAlgorithm* algorithm;
        bool met;
        bool held;  // its manifolds held points when the test began (before they were brought up to date)
    };

    void ForgetChangedParts(const btCollisionShape& side0, const btCollisionShape& side1);
    void RefreshHeldPoints(btManifoldResult& resultOut);
    void TestPartPair(const btCollisionObjectWrapper& part0, const btCollisionObjectWrapper& part1,
                      const btDispatcherInfo& dispatchInfo, btManifoldResult& resultOut);
    void DropPairsNotMet();
    void Free(btCollisionAlgorithm* algorithm);

    std::vector<PartPair> _pairs;
};

}  // namespace Engine::PhysicsDetail
