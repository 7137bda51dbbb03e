#include "engine/physics/detail/TriangleContacts.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

namespace Engine::PhysicsDetail {

namespace {

bool IsTriangle(int proxyType) { return proxyType == TRIANGLE_SHAPE_PROXYTYPE; }

}  // namespace

class NearTriangleCreateFunc : public btConvexConvexAlgorithm::CreateFunc {
public:
    using btConvexConvexAlgorithm::CreateFunc::CreateFunc;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        // A mesh pair shares one manifold over all its triangles; once it holds a point the contact has begun.
        const bool touching = info.m_manifold && info.m_manifold->getNumContacts() > 0;
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
        return new (memory) btConvexConvexAlgorithm(info.m_manifold, info, body0, body1, m_pdSolver,
                                                    touching ? 0 : m_numPerturbationIterations,
                                                    m_minimumPointsPerturbationThreshold);
    }
};

CollisionConfiguration::CollisionConfiguration()
    : btDefaultCollisionConfiguration(),
      _nearTriangle(std::make_unique<NearTriangleCreateFunc>(m_pdSolver)) {}

CollisionConfiguration::~CollisionConfiguration() = default;

btCollisionAlgorithmCreateFunc* CollisionConfiguration::getCollisionAlgorithmCreateFunc(int proxyType0,
                                                                                        int proxyType1) {
    btCollisionAlgorithmCreateFunc* base =
        btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(proxyType0, proxyType1);
    if (base == m_convexConvexCreateFunc && (IsTriangle(proxyType0) || IsTriangle(proxyType1)))
        return _nearTriangle.get();
    return base;
}

void CollisionConfiguration::SetMultipointIterations(int iterations, int minimumPoints) {
    setConvexConvexMultipointIterations(iterations, minimumPoints);
    _nearTriangle->m_numPerturbationIterations = iterations;
    _nearTriangle->m_minimumPointsPerturbationThreshold = minimumPoints;
}

}  // namespace Engine::PhysicsDetail
