#pragma once
// The collision configuration of the simulation: Bullet's defaults, except that a convex shape against the
// triangles of a mesh runs its extra perturbed passes (several contact points at once) only in the first step of
// a contact, while the pair's manifold is empty. Bullet would repeat them every step while the manifold holds
// fewer than two points, which a capsule or sphere resting on the ground always does: three more closest-point
// searches per triangle under every resting body, every step.
#include <btBulletCollisionCommon.h>

#include <memory>

namespace Engine::PhysicsDetail {

class NearTriangleCreateFunc;

class CollisionConfiguration : public btDefaultCollisionConfiguration {
public:
    CollisionConfiguration();
    ~CollisionConfiguration() override;
    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;
    // Passes per convex pair while its manifold holds fewer than `minimumPoints` points (as Bullet's setting of
    // the same name; convex-against-triangle pairs follow it too).
    void SetMultipointIterations(int iterations, int minimumPoints);

private:
    std::unique_ptr<NearTriangleCreateFunc> _nearTriangle;
};

}  // namespace Engine::PhysicsDetail
