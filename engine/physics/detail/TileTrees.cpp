#include "engine/physics/detail/TileTrees.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

namespace Engine::PhysicsDetail {

namespace {

// A tree of plain float boxes that can report its layout, or take its nodes from one into storage of its own
// (Bullet's allocator zero-fills every array it hands out, which here would cost more than laying out).
class TileBvh : public btOptimizedBvh {
public:
    ~TileBvh() override { m_contiguousNodes.clear(); }  // lets go of storage of ours before it is freed

    void Build(btTriangleIndexVertexArray& mesh, const btVector3& min, const btVector3& max) {
        build(&mesh, false, min, max);
    }

    TreeLayout Layout() const {
        TreeLayout layout(static_cast<std::size_t>(m_curNodeIndex));
        for (int i = 0; i < m_curNodeIndex; ++i) {
            const btOptimizedBvhNode& node = m_contiguousNodes[i];
            layout[static_cast<std::size_t>(i)] = node.m_escapeIndex == -1 ? -1 - node.m_triangleIndex : node.m_escapeIndex;
        }
        return layout;
    }

    void LayOut(const TreeLayout& layout, const btScalar* xyz, const int* indices) {
        const std::size_t count = layout.size();
        _storage.reset(static_cast<btOptimizedBvhNode*>(
            ::operator new(count * sizeof(btOptimizedBvhNode), std::align_val_t{alignof(btOptimizedBvhNode)})));
        btOptimizedBvhNode* nodes = _storage.get();
        std::uninitialized_default_construct_n(nodes, count);
        // Children lie after their parent, so from the back every child's box is ready before its parent's.
        for (std::size_t i = count; i-- > 0;) {
            btOptimizedBvhNode& node = nodes[i];
            const std::int32_t value = layout[i];
            node.m_subPart = 0;
            if (value < 0) {
                const int triangle = -1 - value;
                SetTriangleBox(node, xyz, indices + 3 * static_cast<std::ptrdiff_t>(triangle));
                node.m_escapeIndex = -1;
                node.m_triangleIndex = triangle;
                continue;
            }
            const btOptimizedBvhNode& left = nodes[i + 1];
            const btOptimizedBvhNode& right = nodes[i + 1 + (layout[i + 1] < 0 ? 1 : static_cast<std::size_t>(layout[i + 1]))];
            node.m_aabbMinOrg = Min(left.m_aabbMinOrg, right.m_aabbMinOrg);
            node.m_aabbMaxOrg = Max(left.m_aabbMaxOrg, right.m_aabbMaxOrg);
            node.m_escapeIndex = value;
            node.m_triangleIndex = 0;
        }
        m_useQuantization = false;
        m_contiguousNodes.initializeFromBuffer(nodes, static_cast<int>(count), static_cast<int>(count));
        m_curNodeIndex = static_cast<int>(count);
    }

private:
    // Component-wise min and max as btVector3::setMin and setMax give them, without their branches.
    static btVector3 Min(const btVector3& a, const btVector3& b) {
        return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z())};
    }
    static btVector3 Max(const btVector3& a, const btVector3& b) {
        return {std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z())};
    }

    // A leaf's box as Bullet's build finds it: from a far box shrunk to the triangle's three corners.
    static void SetTriangleBox(btOptimizedBvhNode& node, const btScalar* xyz, const int* corners) {
        btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 max(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int k = 0; k < 3; ++k) {
            const btScalar* v = xyz + 3 * static_cast<std::ptrdiff_t>(corners[k]);
            const btVector3 corner(v[0], v[1], v[2]);
            min = Min(min, corner);
            max = Max(max, corner);
        }
        node.m_aabbMinOrg = min;
        node.m_aabbMaxOrg = max;
    }

    struct Free {
        void operator()(btOptimizedBvhNode* nodes) const {
            ::operator delete(nodes, std::align_val_t{alignof(btOptimizedBvhNode)});
        }
    };
    std::unique_ptr<btOptimizedBvhNode, Free> _storage;
};

// A tile's shape that owns its tree.
class TileShape : public btBvhTriangleMeshShape {
public:
    TileShape(btTriangleIndexVertexArray& mesh, const btVector3& min, const btVector3& max,
              std::unique_ptr<TileBvh> tree)
        : btBvhTriangleMeshShape(&mesh, false, min, max, false), _tree(std::move(tree)) {
        setOptimizedBvh(_tree.get());
    }

private:
    std::unique_ptr<TileBvh> _tree;
};

}  // namespace

std::unique_ptr<btCollisionShape> BuildTileTree(btTriangleIndexVertexArray& mesh, const btVector3& min,
                                                const btVector3& max, TreeLayout* layout) {
    auto tree = std::make_unique<TileBvh>();
    tree->Build(mesh, min, max);
    if (layout) *layout = tree->Layout();
    return std::make_unique<TileShape>(mesh, min, max, std::move(tree));
}

std::unique_ptr<btCollisionShape> LayOutTileTree(btTriangleIndexVertexArray& mesh, const btVector3& min,
                                                 const btVector3& max, const TreeLayout& layout,
                                                 const btScalar* xyz, const int* indices) {
    auto tree = std::make_unique<TileBvh>();
    tree->LayOut(layout, xyz, indices);
    return std::make_unique<TileShape>(mesh, min, max, std::move(tree));
}

}  // namespace Engine::PhysicsDetail
