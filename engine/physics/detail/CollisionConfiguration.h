#pragma once
// The collision configuration of the simulation: Bullet's defaults, except that a pair of convex shapes (a
// convex collider and a mesh triangle included) runs its extra perturbed passes (several contact points at once)
// only in the first step of a contact, while the pair's manifold is empty. Bullet would repeat them every step
// while the manifold holds fewer than two points, which a capsule or ball resting on the ground, or two capsules
// touching, always does: three more closest-point searches per touching pair, every step. A pair with a compound
// on either side is tested part by part (detail/PartPairs.h).
//
// A manifold also empties when its points slide apart: a wreck sliding down a hill leaves its points behind
// every step. Its contact goes on, so the test that knows it (ContinuedContact) runs no extra passes for it.
#include <btBulletCollisionCommon.h>

#include <memory>

namespace Engine::PhysicsDetail {

class FirstContactCreateFunc;

// While one lives, convex pairs tested on this thread belong to a contact that held points at the end of the
// last step: an empty manifold is then not a first contact, and gets the plain test alone.
class ContinuedContact {
public:
    explicit ContinuedContact(bool continued);
    ~ContinuedContact();
    ContinuedContact(const ContinuedContact&) = delete;
    ContinuedContact& operator=(const ContinuedContact&) = delete;
    static bool Active();

private:
    bool _saved;
};

class CollisionConfiguration : public btDefaultCollisionConfiguration {
public:
    CollisionConfiguration();
    ~CollisionConfiguration() override;
    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;
    // Extra passes of a convex pair in its first step of contact, and the points below which Bullet's own test
    // would run them (as Bullet's setting of the same name).
    void SetMultipointIterations(int iterations, int minimumPoints);

private:
    std::unique_ptr<FirstContactCreateFunc> _firstContact;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> _partPairs;
};

}  // namespace Engine::PhysicsDetail
