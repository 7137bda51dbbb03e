#include "engine/physics/detail/TileTrees.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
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

    const btOptimizedBvhNode* nodes() const { return m_curNodeIndex > 0 ? &m_contiguousNodes[0] : nullptr; }
    int nodeCount() const { return m_curNodeIndex; }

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
            const btVector3 &lmin = left.m_aabbMinOrg, &lmax = left.m_aabbMaxOrg;
            const btVector3 &rmin = right.m_aabbMinOrg, &rmax = right.m_aabbMaxOrg;
            node.m_aabbMinOrg.setValue(std::min(lmin.x(), rmin.x()), std::min(lmin.y(), rmin.y()),
                                       std::min(lmin.z(), rmin.z()));
            node.m_aabbMaxOrg.setValue(std::max(lmax.x(), rmax.x()), std::max(lmax.y(), rmax.y()),
                                       std::max(lmax.z(), rmax.z()));
            node.m_escapeIndex = value;
            node.m_triangleIndex = 0;
        }
        m_useQuantization = false;
        m_contiguousNodes.initializeFromBuffer(nodes, static_cast<int>(count), static_cast<int>(count));
        m_curNodeIndex = static_cast<int>(count);
    }

private:
    // A leaf's box as Bullet's build finds it: from a far box shrunk to the triangle's three corners in turn.
    static void SetTriangleBox(btOptimizedBvhNode& node, const btScalar* xyz, const int* corners) {
        const btScalar* a = xyz + 3 * static_cast<std::ptrdiff_t>(corners[0]);
        const btScalar* b = xyz + 3 * static_cast<std::ptrdiff_t>(corners[1]);
        const btScalar* c = xyz + 3 * static_cast<std::ptrdiff_t>(corners[2]);
        btScalar lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(std::min(std::min(btScalar(BT_LARGE_FLOAT), a[k]), b[k]), c[k]);
            hi[k] = std::max(std::max(std::max(btScalar(-BT_LARGE_FLOAT), a[k]), b[k]), c[k]);
        }
        node.m_aabbMinOrg.setValue(lo[0], lo[1], lo[2]);
        node.m_aabbMaxOrg.setValue(hi[0], hi[1], hi[2]);
    }

    struct Free {
        void operator()(btOptimizedBvhNode* nodes) const {
            ::operator delete(nodes, std::align_val_t{alignof(btOptimizedBvhNode)});
        }
    };
    std::unique_ptr<btOptimizedBvhNode, Free> _storage;
};

// A tile's shape that owns its tree, and the bins over the tree's leaves once a ray has asked for them. Its
// user pointer points at itself, which tells GridOf the shape is one of these.
class TileShape : public btBvhTriangleMeshShape {
public:
    TileShape(btTriangleIndexVertexArray& mesh, const btVector3& min, const btVector3& max,
              std::unique_ptr<TileBvh> tree)
        : btBvhTriangleMeshShape(&mesh, false, min, max, false), _tree(std::move(tree)) {
        setOptimizedBvh(_tree.get());
        setUserPointer(this);
    }

    const TileGrid* Grid() const {
        // Once built, one load answers (a full call_once costs more than a short ray's bins).
        if (!_gridReady.load(std::memory_order_acquire))
            std::call_once(_gridBuilt, [this] {
                _grid = TileGrid::Build(_tree->nodes(), _tree->nodeCount());
                _gridReady.store(true, std::memory_order_release);
            });
        return _grid.get();
    }

private:
    std::unique_ptr<TileBvh> _tree;
    mutable std::atomic<bool> _gridReady{false};
    mutable std::once_flag _gridBuilt;
    mutable std::unique_ptr<TileGrid> _grid;
};

}  // namespace

const TileGrid* GridOf(const btBvhTriangleMeshShape& shape) {
    const auto* tile = static_cast<const TileShape*>(shape.getUserPointer());
    return tile == &shape ? tile->Grid() : nullptr;
}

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
