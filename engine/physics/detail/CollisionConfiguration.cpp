#include "engine/physics/detail/CollisionConfiguration.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <algorithm>

#include "engine/physics/detail/PartPairs.h"
#include "engine/physics/detail/ShapeReach.h"

namespace Engine::PhysicsDetail {

namespace {

thread_local bool continuedContact = false;

// How much farther than Bullet's contact distance a triangle is still handed to the convex search: the quick
// check and the search round differently, and a triangle the search would touch must never be skipped.
constexpr btScalar ReachSlack = btScalar(1e-3);

// Whether the quick checks find the pair out of reach: a convex shape and a mesh triangle, or two convex shapes
// of which one is a box.
bool PairOutOfReach(const btCollisionObjectWrapper& body0, const btCollisionObjectWrapper& body1,
                    const btPersistentManifold& manifold, const btManifoldResult& resultOut) {
    const int type0 = body0.getCollisionShape()->getShapeType();
    const int type1 = body1.getCollisionShape()->getShapeType();
    const bool triangle0 = type0 == TRIANGLE_SHAPE_PROXYTYPE;
    const bool triangle1 = type1 == TRIANGLE_SHAPE_PROXYTYPE;
    if (!triangle0 && !triangle1 && type0 != BOX_SHAPE_PROXYTYPE && type1 != BOX_SHAPE_PROXYTYPE) return false;
    const btScalar reach =
        manifold.getContactBreakingThreshold() + resultOut.m_closestPointDistanceThreshold + ReachSlack;
    const auto& shape0 = *static_cast<const btConvexShape*>(body0.getCollisionShape());
    const auto& shape1 = *static_cast<const btConvexShape*>(body1.getCollisionShape());
    if (triangle0 == triangle1)
        return BesideABox(shape0, body0.getWorldTransform(), shape1, body1.getWorldTransform(), reach);
    const btCollisionObjectWrapper& convex = triangle0 ? body1 : body0;
    const btCollisionObjectWrapper& triangle = triangle0 ? body0 : body1;
    return TriangleOutOfReach(*static_cast<const btConvexShape*>(convex.getCollisionShape()),
                              convex.getWorldTransform(),
                              *static_cast<const btTriangleShape*>(triangle.getCollisionShape()),
                              triangle.getWorldTransform(), reach);
}

// Bullet's convex pair test, whose extra passes run only while the pair's manifold is empty. A pair keeps its
// algorithm from step to step (a mesh's triangles get one each step, on the manifold the mesh pair shares), so
// the choice is made at every test: a touching pair runs one plain test on the same manifold instead.
class FirstContactAlgorithm : public btConvexConvexAlgorithm {
public:
    FirstContactAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& info,
                          const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          btConvexPenetrationDepthSolver* pdSolver, int iterations, int minimumPoints)
        : btConvexConvexAlgorithm(manifold, info, body0, body1, pdSolver, iterations, minimumPoints),
          _pdSolver(pdSolver),
          _minimumPoints(minimumPoints),
          _ownsManifold(manifold == nullptr) {}

    // The plain test runs first. Where it finds no point, the perturbed passes are skipped: they turn a shape by at
    // most the contact margin's worth, so they could only add a point for a pair already within twice the margin,
    // which the next step's test finds anyway, and Bullet would run all three for every mesh triangle under a body
    // that hangs just above the ground. Where the plain test finds the pair's first point, the full test with its
    // passes follows on the same manifold.
    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override {
        auto* manifold = const_cast<btPersistentManifold*>(getManifold());
        if (!manifold) {
            btConvexConvexAlgorithm::processCollision(body0, body1, dispatchInfo, resultOut);
            return;
        }
        // A pair out of reach gets no point from the search; its own manifold is refreshed as after a search.
        if (PairOutOfReach(*body0, *body1, *manifold, *resultOut)) {
            resultOut->setPersistentManifold(manifold);
            if (_ownsManifold) resultOut->refreshContactPoints();
            return;
        }
        const bool first = manifold->getNumContacts() == 0 && !ContinuedContact::Active();
        btCollisionAlgorithmConstructionInfo info(m_dispatcher, 0);
        info.m_manifold = manifold;
        btConvexConvexAlgorithm plain(manifold, info, body0, body1, _pdSolver, 0, _minimumPoints);
        plain.processCollision(body0, body1, dispatchInfo, resultOut);
        if (first && manifold->getNumContacts() > 0) {
            btConvexConvexAlgorithm::processCollision(body0, body1, dispatchInfo, resultOut);
            return;
        }
        // The plain test borrows the manifold, so the refresh its owner does after a test is done here.
        if (_ownsManifold) resultOut->refreshContactPoints();
    }

private:
    btConvexPenetrationDepthSolver* _pdSolver;
    int _minimumPoints;
    bool _ownsManifold;  // created its own manifold (a pair of its own), rather than adding to a shared one
};

btDefaultCollisionConstructionInfo ConstructionInfo() {
    btDefaultCollisionConstructionInfo info;
    // Bullet's pool holds algorithms up to the size of its own largest one.
    info.m_customCollisionAlgorithmMaxElementSize =
        static_cast<int>(std::max(sizeof(FirstContactAlgorithm), sizeof(PartPairsAlgorithm)));
    // Bullet allocates and fills both pools whole when the world is made (4 096 entries each by default, 4.4 MB
    // and ~1 100 page faults before the first frame); past a pool's end it takes each one from the heap instead.
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

ContinuedContact::ContinuedContact(bool continued) : _saved(continuedContact) { continuedContact = continued; }
ContinuedContact::~ContinuedContact() { continuedContact = _saved; }
bool ContinuedContact::Active() { return continuedContact; }

class FirstContactCreateFunc : public btConvexConvexAlgorithm::CreateFunc {
public:
    using btConvexConvexAlgorithm::CreateFunc::CreateFunc;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(FirstContactAlgorithm));
        return new (memory) FirstContactAlgorithm(info.m_manifold, info, body0, body1, m_pdSolver,
                                                  m_numPerturbationIterations, m_minimumPointsPerturbationThreshold);
    }
};

CollisionConfiguration::CollisionConfiguration()
    : btDefaultCollisionConfiguration(ConstructionInfo()),
      _firstContact(std::make_unique<FirstContactCreateFunc>(m_pdSolver)),
      _partPairs(std::make_unique<PartPairsAlgorithm::CreateFunc>()) {}

CollisionConfiguration::~CollisionConfiguration() = default;

btCollisionAlgorithmCreateFunc* CollisionConfiguration::getCollisionAlgorithmCreateFunc(int proxyType0,
                                                                                        int proxyType1) {
    const bool compound0 = proxyType0 == COMPOUND_SHAPE_PROXYTYPE;
    const bool compound1 = proxyType1 == COMPOUND_SHAPE_PROXYTYPE;
    if (compound0 || compound1) return _partPairs.get();
    btCollisionAlgorithmCreateFunc* base =
        btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(proxyType0, proxyType1);
    return base == m_convexConvexCreateFunc ? _firstContact.get() : base;
}

void CollisionConfiguration::SetMultipointIterations(int iterations, int minimumPoints) {
    setConvexConvexMultipointIterations(iterations, minimumPoints);
    _firstContact->m_numPerturbationIterations = iterations;
    _firstContact->m_minimumPointsPerturbationThreshold = minimumPoints;
}

}  // namespace Engine::PhysicsDetail
