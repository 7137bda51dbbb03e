#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/MeshTiles.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/TileTrees.h"
#include "engine/platform/Files.h"

namespace Engine {

MeshCollider::MeshCollider(std::vector<Vector3> vertices, std::vector<int> indices) {
    Validate(vertices, indices);
    _vertices = std::move(vertices);
    _indices = std::move(indices);
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    Validate(vertices, indices);
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    ShapeChanged();
}

void MeshCollider::Validate(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("mesh index count is not a multiple of 3: " + std::to_string(indices.size()));
    // One unsigned comparison per index catches negative ones too; the message names the first bad one.
    const auto outOfRange = [&vertices](int i) { return static_cast<std::size_t>(static_cast<unsigned>(i)) >= vertices.size(); };
    if (auto bad = std::find_if(indices.begin(), indices.end(), outOfRange); bad != indices.end())
        throw std::invalid_argument("mesh index out of range: " + std::to_string(*bad));
}

void MeshCollider::CollectWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    const int base = static_cast<int>(vertices.size());
    for (Vector3 v : _vertices) vertices.push_back(m.MultiplyPoint3x4(v));
    for (int i : _indices) indices.push_back(base + i);
}

void MeshCollider::SetTreeCacheFile(std::filesystem::path file) {
    _treeCacheFile = std::move(file);
    ShapeChanged();
}

const char* TreeCacheStatusName(TreeCacheStatus status) {
    switch (status) {
        case TreeCacheStatus::NotUsed: return "not used";
        case TreeCacheStatus::Loaded: return "loaded";
        case TreeCacheStatus::Missing: return "missing";
        case TreeCacheStatus::Stale: return "stale";
        case TreeCacheStatus::Damaged: return "damaged";
    }
    return "unknown";
}

namespace {

// About this many triangles per tile of a large mesh: a body or cast over one tile walks a tree this small.
constexpr int kTrianglesPerTile = 256;

// A tree file is never larger than this (about 8 bytes per triangle are stored).
constexpr std::size_t kMaxTreeFileBytes = 256u << 20;

// The triangle list of one tile, its bounds given rather than found by walking the triangles.
btTriangleIndexVertexArray& TileMesh(PhysicsDetail::ShapeBuild& out, const PhysicsDetail::MeshTile& tile,
                                     int vertexCount) {
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        tile.indexCount / 3, out.meshIndices.data() + tile.firstIndex, static_cast<int>(3 * sizeof(int)),
        vertexCount, out.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    mesh->setPremadeAabb(tile.min, tile.max);
    out.meshInterfaces.push_back(std::move(mesh));
    return *out.meshInterfaces.back();
}

bool AllFinite(const std::vector<btScalar>& xyz) {
    return std::all_of(xyz.begin(), xyz.end(), [](btScalar v) { return std::isfinite(v); });
}

}  // namespace

namespace {

std::vector<std::unique_ptr<btCollisionShape>> BuildAll(PhysicsDetail::ShapeBuild& out,
                                                        const std::vector<PhysicsDetail::MeshTile>& tiles,
                                                        int vertexCount,
                                                        std::vector<PhysicsDetail::TreeLayout>* layouts) {
    std::vector<std::unique_ptr<btCollisionShape>> trees;
    if (layouts) layouts->resize(tiles.size());
    for (std::size_t t = 0; t < tiles.size(); ++t)
        trees.push_back(PhysicsDetail::BuildTileTree(TileMesh(out, tiles[t], vertexCount), tiles[t].min, tiles[t].max,
                                                     layouts ? &(*layouts)[t] : nullptr));
    return trees;
}

std::vector<std::unique_ptr<btCollisionShape>> LayOutAll(PhysicsDetail::ShapeBuild& out,
                                                         const std::vector<PhysicsDetail::MeshTile>& tiles,
                                                         int vertexCount,
                                                         const std::vector<PhysicsDetail::TreeLayout>& layouts) {
    std::vector<std::unique_ptr<btCollisionShape>> trees;
    for (std::size_t t = 0; t < tiles.size(); ++t)
        trees.push_back(PhysicsDetail::LayOutTileTree(TileMesh(out, tiles[t], vertexCount), tiles[t].min,
                                                      tiles[t].max, layouts[t], out.meshVertices.data(),
                                                      out.meshIndices.data() + tiles[t].firstIndex));
    return trees;
}

}  // namespace

std::vector<std::unique_ptr<btCollisionShape>> MeshCollider::BuildTrees(
    PhysicsDetail::ShapeBuild& out, const std::vector<PhysicsDetail::MeshTile>& tiles) const {
    const int vertexCount = static_cast<int>(_vertices.size());
    _treeCacheStatus = TreeCacheStatus::NotUsed;
    if (_treeCacheFile.empty() || !AllFinite(out.meshVertices)) return BuildAll(out, tiles, vertexCount, nullptr);
    std::vector<int> tileIndexCounts, tileTriangles;
    for (const PhysicsDetail::MeshTile& tile : tiles) {
        tileIndexCounts.push_back(tile.indexCount);
        tileTriangles.push_back(tile.indexCount / 3);
    }
    const std::uint64_t key =
        PhysicsDetail::TreeSourceKey(out.meshVertices, out.meshIndices, tileIndexCounts, kTrianglesPerTile);
    TreeCacheStatus status = TreeCacheStatus::Missing;
    std::string why;
    if (std::optional<std::string> bytes = Files::ReadAllBytes(_treeCacheFile, nullptr, kMaxTreeFileBytes))
        if (auto layouts = PhysicsDetail::DecodeTreeLayouts(*bytes, key, tileTriangles, &status, &why)) {
            _treeCacheStatus = TreeCacheStatus::Loaded;
            return LayOutAll(out, tiles, vertexCount, *layouts);
        }
    if (status == TreeCacheStatus::Damaged)
        Log::Warning(Log::Format("mesh tree file ", _treeCacheFile, " is damaged (", why, "); building anew"));
    else
        Log::Info(Log::Format("mesh tree file ", _treeCacheFile, " is ", TreeCacheStatusName(status), "; building"));
    std::vector<PhysicsDetail::TreeLayout> layouts;
    std::vector<std::unique_ptr<btCollisionShape>> trees = BuildAll(out, tiles, vertexCount, &layouts);
    std::string writeError;
    if (!Files::WriteAllBytesAtomic(_treeCacheFile, PhysicsDetail::EncodeTreeLayouts(key, layouts), &writeError))
        Log::Warning(Log::Format("cannot keep the mesh tree file: ", writeError));
    _treeCacheStatus = status;
    return trees;
}

void MeshCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const {
    if (_indices.empty()) return;  // nothing to collide with
    out.meshVertices.reserve(_vertices.size() * 3);
    for (Vector3 v : _vertices) {
        Vector3 s = Vector3::Scale(v, lossyScale);
        out.meshVertices.insert(out.meshVertices.end(), {s.x, s.y, s.z});
    }
    out.meshIndices = _indices;
    out.volume = 0;
    const std::vector<PhysicsDetail::MeshTile> tiles =
        PhysicsDetail::GroupIntoTiles(out.meshVertices, out.meshIndices, kTrianglesPerTile);
    std::vector<std::unique_ptr<btCollisionShape>> trees = BuildTrees(out, tiles);
    if (trees.size() == 1) {
        out.shape = std::move(trees.front());
        return;
    }
    // One tree per tile, each a collision object of its own under this collider: the broadphase pairs a body
    // only with the tiles it overlaps, and every hit and contact still names this one collider.
    out.meshParts = std::move(trees);
}

}  // namespace Engine
