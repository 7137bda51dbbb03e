#include "engine/physics/detail/ShapeReach.h"

namespace Engine::PhysicsDetail {

namespace {

// The span of the triangle's corners along an axis.
void Span(const btVector3 corners[3], const btVector3& axis, btScalar& lo, btScalar& hi) {
    const btScalar a = axis.dot(corners[0]);
    const btScalar b = axis.dot(corners[1]);
    const btScalar c = axis.dot(corners[2]);
    lo = btMin(a, btMin(b, c));
    hi = btMax(a, btMax(b, c));
}

// Whether the triangle lies beyond the box's faces along one of its axes by more than `reach`, or beyond the box
// by more than that along an axis across one of the box's edges and one of the triangle's (the other axes that
// can part a box from a triangle). The box is taken whole with its margin, a little larger than the rounded box
// the convex search meets, so a pair kept apart here is apart there too.
bool BesideBox(const btBoxShape& box, const btTransform& pose, const btVector3 corners[3], btScalar reach) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3& centre = pose.getOrigin();
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 axes[3] = {basis.getColumn(0), basis.getColumn(1), basis.getColumn(2)};
    for (int i = 0; i < 3; ++i) {
        btScalar lo, hi;
        Span(corners, axes[i], lo, hi);
        const btScalar at = axes[i].dot(centre);
        if (lo > at + half[i] + reach || hi < at - half[i] - reach) return true;
    }
    const btVector3 edges[3] = {corners[1] - corners[0], corners[2] - corners[1], corners[0] - corners[2]};
    for (const btVector3& boxAxis : axes) {
        for (const btVector3& edge : edges) {
            btVector3 axis = boxAxis.cross(edge);
            const btScalar length2 = axis.length2();
            if (length2 < btScalar(1e-12) * edge.length2()) continue;  // the edge runs along the box's axis
            axis /= btSqrt(length2);
            btScalar lo, hi;
            Span(corners, axis, lo, hi);
            const btScalar at = axis.dot(centre);
            const btScalar radius = half[0] * btFabs(axis.dot(axes[0])) + half[1] * btFabs(axis.dot(axes[1])) +
                                    half[2] * btFabs(axis.dot(axes[2]));
            if (lo > at + radius + reach || hi < at - radius - reach) return true;
        }
    }
    return false;
}

// Whether the shape lies beyond the box's faces along one of its axes by more than `reach`.
bool ShapeBesideBox(const btBoxShape& box, const btTransform& boxPose, const btConvexShape& shape,
                    const btTransform& shapePose, btScalar reach) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3& centre = boxPose.getOrigin();
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = boxPose.getBasis().getColumn(i);
        const btVector3 localAxis = axis * shapePose.getBasis();
        const btScalar lo = axis.dot(shapePose(shape.localGetSupportingVertex(-localAxis)));
        const btScalar hi = axis.dot(shapePose(shape.localGetSupportingVertex(localAxis)));
        const btScalar at = axis.dot(centre);
        if (lo > at + half[i] + reach || hi < at - half[i] - reach) return true;
    }
    return false;
}

}  // namespace

bool BesideABox(const btConvexShape& shape0, const btTransform& pose0, const btConvexShape& shape1,
                const btTransform& pose1, btScalar reach) {
    if (shape0.getShapeType() == BOX_SHAPE_PROXYTYPE &&
        ShapeBesideBox(static_cast<const btBoxShape&>(shape0), pose0, shape1, pose1, reach))
        return true;
    return shape1.getShapeType() == BOX_SHAPE_PROXYTYPE &&
           ShapeBesideBox(static_cast<const btBoxShape&>(shape1), pose1, shape0, pose0, reach);
}

bool TriangleOutOfReach(const btConvexShape& shape, const btTransform& shapePose, const btTriangleShape& triangle,
                        const btTransform& trianglePose, btScalar reach) {
    const btVector3 corners[3] = {trianglePose(triangle.m_vertices1[0]), trianglePose(triangle.m_vertices1[1]),
                                  trianglePose(triangle.m_vertices1[2])};
    reach += triangle.getMargin();
    btVector3 normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
    const btScalar length2 = normal.length2();
    if (length2 > btScalar(1e-12)) {
        normal /= btSqrt(length2);
        // The shape's farthest points toward and away from the triangle's plane, margin included.
        const btVector3 localNormal = normal * shapePose.getBasis();
        const btScalar plane = normal.dot(corners[0]);
        const btScalar below = normal.dot(shapePose(shape.localGetSupportingVertex(-localNormal))) - plane;
        const btScalar above = normal.dot(shapePose(shape.localGetSupportingVertex(localNormal))) - plane;
        if (below > reach || above < -reach) return true;
    }
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return BesideBox(static_cast<const btBoxShape&>(shape), shapePose, corners, reach);
    return false;
}

}  // namespace Engine::PhysicsDetail
