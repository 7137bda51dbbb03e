#include "engine/physics/detail/SphereSweep.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/TileTrees.h"

namespace Engine::PhysicsDetail {

namespace {

// Bullet's continuous convex cast stops advancing once the gap is this small, and gives up after this many steps.
constexpr btScalar ContactGap = 0.001f;
constexpr int MaxAdvances = 64;

// The gap between the swept sphere at one place and a shape, in the shape's frame: its width (negative while
// they overlap), the unit normal from the shape toward the sphere's centre and the nearest point of the shape.
struct Gap {
    btScalar width;
    btVector3 normal;
    btVector3 point;
};

// The gap to a shape made of a core (point, segment, box, triangle) rounded by `rounding`, from the core's
// nearest point `q` to the sphere's centre `p`. A centre on the core itself has no direction of its own: it
// takes `fallback` (the cast's reverse, so that the sweep reports it where it starts).
Gap GapFromCore(const btVector3& p, const btVector3& q, btScalar radius, btScalar rounding, const btVector3& fallback) {
    const btVector3 offset = p - q;
    const btScalar length2 = offset.length2();
    if (length2 > SIMD_EPSILON * SIMD_EPSILON) {
        const btScalar length = std::sqrt(length2);
        const btVector3 normal = offset / length;
        return {length - radius - rounding, normal, q + normal * rounding};
    }
    return {-radius - rounding, fallback, q + fallback * rounding};
}

// Advances the sphere's centre from `start` along `motion` (a fraction 0..1 of it) as Bullet's continuous convex
// cast does. False when the path turns away from the shape, leaves the cast, or reaches `limit` (a hit there
// would not be reported).
template <class GapAt>
bool Advance(GapAt gapAt, const btVector3& start, const btVector3& motion, btScalar limit, Gap& gap,
             btScalar& fraction) {
    gap = gapAt(start);
    if (-motion.dot(gap.normal) <= SIMD_EPSILON) return false;  // moving away from (or along) the shape
    btScalar lambda = 0;
    for (int steps = 0; gap.width > ContactGap;) {
        const btScalar approach = -motion.dot(gap.normal);
        if (approach <= SIMD_EPSILON) return false;
        const btScalar next = lambda + gap.width / approach;
        if (next > 1 || next <= lambda || next >= limit) return false;
        lambda = next;
        gap = gapAt(start + motion * lambda);
        if (++steps > MaxAdvances) return false;
    }
    fraction = lambda;
    return true;
}

// How much of the motion the mesh's tree is walked along: up to the nearest hit so far (`limit`) and a stretch
// beyond it, for a sphere that stops short of the surface on a grazing path. Triangles further on could only
// give hits the query no longer takes.
btScalar Stop(const btVector3& motion, btScalar limit) {
    if (limit >= 1) return 1;
    const btScalar length = motion.length();
    return std::min<btScalar>(1, limit + (btScalar(0.5) + length * btScalar(1e-3)) / length);
}

btVector3 ClosestOnSegment(const btVector3& p, btScalar halfLength, int axis) {
    btVector3 q(0, 0, 0);
    q[axis] = std::clamp(p[axis], -halfLength, halfLength);
    return q;
}

// The gap to a box of half extents `core` rounded by `rounding`. A centre inside the core is inside the box
// whichever way it moves: its gap faces back along the cast (`facing`), so the sweep reports it where it starts.
Gap BoxGap(const btVector3& p, const btVector3& core, btScalar radius, btScalar rounding, const btVector3& facing) {
    const btVector3 q(std::clamp(p.x(), -core.x(), core.x()), std::clamp(p.y(), -core.y(), core.y()),
                      std::clamp(p.z(), -core.z(), core.z()));
    if (q != p) return GapFromCore(p, q, radius, rounding, facing);
    btScalar depth = core.x() - std::fabs(p.x());
    for (int a = 1; a < 3; ++a) depth = std::min(depth, core[a] - std::fabs(p[a]));
    return {-depth - radius - rounding, facing, p};
}

// The nearest point of triangle abc to p (by the triangle's regions: corners, edges, face).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denominator = btScalar(1) / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

// Reports a hit found in the shape's frame to the query's callback in world terms.
void Report(const btCollisionObject& object, const btTransform& pose, const Gap& gap, btScalar fraction,
            btCollisionWorld::LocalShapeInfo* info, btCollisionWorld::ConvexResultCallback& result) {
    btVector3 normal = pose.getBasis() * gap.normal;
    normal.normalize();
    btCollisionWorld::LocalConvexResult local(&object, info, normal, pose * gap.point, fraction);
    result.addSingleResult(local, true);
}

// Sweeps the sphere across each triangle a mesh's tree hands it, reporting each hit as the triangle's.
class TriangleSweep : public btTriangleCallback {
public:
    TriangleSweep(const btCollisionObject& object, const btTransform& pose, btScalar radius, const btVector3& start,
                  const btVector3& motion, const btVector3& facing, btCollisionWorld::ConvexResultCallback& result)
        : _object(object), _pose(pose), _radius(radius), _start(start), _motion(motion), _facing(facing),
          _result(result) {}

    void processTriangle(btVector3* t, int part, int index) override {
        const auto gapAt = [&](const btVector3& p) {
            return GapFromCore(p, ClosestOnTriangle(p, t[0], t[1], t[2]), _radius, 0, _facing);
        };
        Gap gap;
        btScalar fraction;
        if (!Advance(gapAt, _start, _motion, _result.m_closestHitFraction, gap, fraction)) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = index;
        Report(_object, _pose, gap, fraction, &info, _result);
    }

private:
    const btCollisionObject& _object;
    const btTransform& _pose;
    btScalar _radius;
    btVector3 _start, _motion, _facing;
    btCollisionWorld::ConvexResultCallback& _result;
};

}  // namespace

SphereSweep::SphereSweep(btScalar radius, const btVector3& from, const btVector3& to)
    : _radius(radius), _from(from), _to(to) {}

bool SphereSweep::Handles(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
        case BOX_SHAPE_PROXYTYPE:
        case TRIANGLE_MESH_SHAPE_PROXYTYPE:
            return true;
        default:
            return false;
    }
}

void SphereSweep::Against(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                          btCollisionWorld::LocalShapeInfo* info,
                          btCollisionWorld::ConvexResultCallback& result) const {
    const btVector3 start = pose.invXform(_from);
    const btVector3 motion = pose.getBasis().transpose() * (_to - _from);
    if (motion.length2() == 0) return;  // a sweep that goes nowhere reports nothing, as Bullet's
    const btScalar limit = result.m_closestHitFraction;
    const btVector3 facing = -motion.normalized();
    Gap gap;
    btScalar fraction = 0;
    bool hit = false;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar rounding = static_cast<const btSphereShape&>(shape).getRadius();
            const btVector3 centre(0, 0, 0);
            hit = Advance([&](const btVector3& p) { return GapFromCore(p, centre, _radius, rounding, facing); },
                          start, motion, limit, gap, fraction);
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const btScalar rounding = capsule.getRadius(), half = capsule.getHalfHeight();
            const int axis = capsule.getUpAxis();
            hit = Advance(
                [&](const btVector3& p) {
                    return GapFromCore(p, ClosestOnSegment(p, half, axis), _radius, rounding, facing);
                },
                start, motion, limit, gap, fraction);
            break;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(shape);
            const btVector3 core = box.getHalfExtentsWithoutMargin();
            const btScalar rounding = box.getMargin();
            hit = Advance([&](const btVector3& p) { return BoxGap(p, core, _radius, rounding, facing); }, start, motion,
                          limit, gap, fraction);
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            const auto& mesh = static_cast<const btBvhTriangleMeshShape&>(shape);
            TriangleSweep triangles(object, pose, _radius, start, motion, facing, result);
            const btVector3 reach(_radius, _radius, _radius);
            const btVector3 end = start + motion * Stop(motion, limit);
            // A tile's bins hand on the very triangles its tree's walk does, in the same order.
            const TileGrid* grid = GridOf(mesh);
            if (!grid || !grid->BoxCast(*mesh.getMeshInterface(), triangles, start, end, -reach, reach))
                const_cast<btBvhTriangleMeshShape&>(mesh).performConvexcast(&triangles, start, end, -reach, reach);
            return;
        }
        default:
            return;
    }
    if (hit) Report(object, pose, gap, fraction, info, result);
}

}  // namespace Engine::PhysicsDetail
