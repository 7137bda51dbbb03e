#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/MeshTiles.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/TileTrees.h"
#include "engine/platform/Files.h"

namespace Engine {

// What a build needs before it makes any physics object: the scaled vertices, the indices grouped tile by tile,
// and, with a tree file, the key of these triangles and what the file held for them.
struct MeshCollider::Prepared {
    Vector3 scale;
    PhysicsDetail::ShapeBuild build;  // its vertices and tiled indices; its trees too once laid out
    bool laidOut = false;
    std::vector<PhysicsDetail::MeshTile> tiles;
    bool keyed = false;  // a tree file is named and every vertex is finite
    std::uint64_t key = 0;
    TreeCacheStatus status = TreeCacheStatus::NotUsed;
    std::string why;  // why the file was refused, when it was damaged
};

MeshCollider::MeshCollider(std::vector<Vector3> vertices, std::vector<int> indices) {
    Validate(vertices, indices);
    _vertices = std::move(vertices);
    _indices = std::move(indices);
}

// Preparations shared by one worker, which takes them from the last, and the game's thread, which does its own
// when it comes to a build the worker has not begun. Each collider of the batch holds it; the last one joins the
// worker, after every collider has claimed, waited for or given up its own job.
struct MeshCollider::PrepareBatch {
    enum class State { Waiting, Running, Done };
    struct Job {
        const MeshCollider* collider;
        Vector3 scale;
        State state = State::Waiting;
        std::optional<Prepared> result;
    };

    std::mutex lock;
    std::condition_variable finished;
    std::vector<Job> jobs;
    std::thread worker;

    ~PrepareBatch() {
        if (worker.joinable()) worker.join();
    }

    void Work() {
        std::unique_lock<std::mutex> held(lock);
        for (std::size_t i = jobs.size(); i-- > 0;) {
            Job& job = jobs[i];
            if (job.state != State::Waiting) continue;
            job.state = State::Running;
            held.unlock();
            Prepared prepared = job.collider->Prepare(job.scale);
            held.lock();
            job.result = std::move(prepared);
            job.state = State::Done;
            finished.notify_all();
        }
    }

    // The job's result once it is done; nullopt when it had not begun (then it never will).
    std::optional<Prepared> Claim(std::size_t index) {
        std::unique_lock<std::mutex> held(lock);
        Job& job = jobs[index];
        if (job.state == State::Waiting) {
            job.state = State::Done;
            return std::nullopt;
        }
        finished.wait(held, [&job] { return job.state == State::Done; });
        return std::move(job.result);
    }
};

MeshCollider::~MeshCollider() { DropPrepared(); }

void MeshCollider::DropPrepared() const {
    if (!_batch) return;
    _batch->Claim(_job);
    _batch.reset();
}

std::optional<MeshCollider::Prepared> MeshCollider::TakePrepared(Vector3 lossyScale) const {
    if (!_batch) return std::nullopt;
    std::optional<Prepared> prepared = _batch->Claim(_job);
    _batch.reset();
    // Only an exact match of the scale reuses it: the scaled vertices are what the trees are built over.
    if (prepared && prepared->scale != lossyScale) prepared.reset();
    return prepared;
}

void MeshCollider::PrepareShapes(const std::vector<MeshCollider*>& colliders) {
    auto batch = std::make_shared<PrepareBatch>();
    for (MeshCollider* collider : colliders) {
        collider->DropPrepared();
        if (collider->_indices.empty()) continue;
        collider->_batch = batch;
        collider->_job = batch->jobs.size();
        batch->jobs.push_back({collider, collider->transform().lossyScale(), PrepareBatch::State::Waiting, std::nullopt});
    }
    if (batch->jobs.empty()) return;
    batch->worker = std::thread([raw = batch.get()] { raw->Work(); });
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    Validate(vertices, indices);
    DropPrepared();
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
    DropPrepared();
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

// A single tree is the shape itself. Otherwise each tile's tree is a collision object of its own under this
// collider: the broadphase pairs a body only with the tiles it overlaps, and every hit and contact still names
// this one collider.
void PlaceTrees(PhysicsDetail::ShapeBuild& out, std::vector<std::unique_ptr<btCollisionShape>> trees) {
    out.volume = 0;
    if (trees.size() == 1)
        out.shape = std::move(trees.front());
    else
        out.meshParts = std::move(trees);
}

}  // namespace

MeshCollider::Prepared MeshCollider::Prepare(Vector3 lossyScale) const {
    Prepared prepared;
    prepared.scale = lossyScale;
    std::vector<btScalar>& vertices = prepared.build.meshVertices;
    std::vector<int>& indices = prepared.build.meshIndices;
    vertices.reserve(_vertices.size() * 3);
    for (Vector3 v : _vertices) {
        Vector3 s = Vector3::Scale(v, lossyScale);
        vertices.insert(vertices.end(), {s.x, s.y, s.z});
    }
    prepared.keyed = !_treeCacheFile.empty() && AllFinite(vertices);
    if (prepared.keyed) {
        // A tree file of these triangles holds their tiling too: read first, the mesh is not tiled again.
        prepared.key = PhysicsDetail::TreeSourceKey(vertices, _indices, kTrianglesPerTile);
        prepared.status = TreeCacheStatus::Missing;
        std::optional<PhysicsDetail::TreeFile> file;
        if (std::optional<std::string> bytes = Files::ReadAllBytes(_treeCacheFile, nullptr, kMaxTreeFileBytes))
            file = PhysicsDetail::DecodeTreeLayouts(*bytes, prepared.key, _vertices.size(), _indices.size(),
                                                    &prepared.status, &prepared.why);
        if (file) {
            indices = std::move(file->groupedIndices);
            prepared.tiles = std::move(file->tiles);
            PlaceTrees(prepared.build,
                       LayOutAll(prepared.build, prepared.tiles, static_cast<int>(_vertices.size()), file->layouts));
            prepared.laidOut = true;
            return prepared;
        }
    }
    indices = _indices;
    prepared.tiles = PhysicsDetail::GroupIntoTiles(vertices, indices, kTrianglesPerTile);
    return prepared;
}

std::vector<std::unique_ptr<btCollisionShape>> MeshCollider::BuildTrees(PhysicsDetail::ShapeBuild& out,
                                                                        Prepared& prepared) const {
    const int vertexCount = static_cast<int>(_vertices.size());
    const std::vector<PhysicsDetail::MeshTile>& tiles = prepared.tiles;
    _treeCacheStatus = TreeCacheStatus::NotUsed;
    if (!prepared.keyed) return BuildAll(out, tiles, vertexCount, nullptr);
    if (prepared.status == TreeCacheStatus::Damaged)
        Log::Warning(Log::Format("mesh tree file ", _treeCacheFile, " is damaged (", prepared.why, "); building anew"));
    else
        Log::Info(Log::Format("mesh tree file ", _treeCacheFile, " is ", TreeCacheStatusName(prepared.status),
                              "; building"));
    std::vector<PhysicsDetail::TreeLayout> layouts;
    std::vector<std::unique_ptr<btCollisionShape>> trees = BuildAll(out, tiles, vertexCount, &layouts);
    std::string writeError;
    if (!Files::WriteAllBytesAtomic(_treeCacheFile,
                                    PhysicsDetail::EncodeTreeLayouts(prepared.key, layouts, tiles, out.meshIndices),
                                    &writeError))
        Log::Warning(Log::Format("cannot keep the mesh tree file: ", writeError));
    _treeCacheStatus = prepared.status;
    return trees;
}

void MeshCollider::BuildShape(PhysicsDetail::ShapeBuild& out, Vector3 lossyScale) const {
    if (_indices.empty()) return;  // nothing to collide with
    std::optional<Prepared> prepared = TakePrepared(lossyScale);
    if (!prepared) prepared = Prepare(lossyScale);
    if (prepared->laidOut) {
        _treeCacheStatus = TreeCacheStatus::Loaded;
        out = std::move(prepared->build);  // the tiles' meshes point into its vertex and index buffers, which move
        return;
    }
    out.meshVertices = std::move(prepared->build.meshVertices);
    out.meshIndices = std::move(prepared->build.meshIndices);
    out.volume = 0;
    PlaceTrees(out, BuildTrees(out, *prepared));
}

}  // namespace Engine
