// A large mesh's trees kept in a file: laid out from the file, they answer rays, sweeps and resting bodies
// exactly as freshly built trees do; a missing, stale, damaged or forged file is built anew (and rewritten),
// never followed.
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/detail/TreeLayoutFile.h"
#include "engine/platform/Files.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

constexpr int kCells = 60;  // 7 200 triangles: a few dozen tiles
constexpr float kHalf = kCells / 2.0f;

struct Terrain {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

// A jittered height grid, so that the trees' splits are not those of a regular grid.
Terrain MakeTerrain() {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f), bump(-0.4f, 0.4f);
    Terrain t;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            const float x = -kHalf + static_cast<float>(i) + jitter(random);
            const float z = -kHalf + static_cast<float>(j) + jitter(random);
            t.vertices.push_back({x, 2.5f * std::sin(x * 0.19f) + 1.5f * std::cos(z * 0.23f) + bump(random), z});
        }
    const auto at = [](int i, int j) { return j * (kCells + 1) + i; };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            t.indices.insert(t.indices.end(), {a, d, c, a, c, b});
        }
    return t;
}

void Put(std::vector<float>& out, Vector3 v) { out.insert(out.end(), {v.x, v.y, v.z}); }

// Builds the terrain in a fresh world (its trees kept in `file` unless empty) and returns everything a battle
// could see of it: ray hits, sweep hits, and where dropped balls and boxes lie after a second and a half.
// `meanwhile` runs after the collider is made and before anything queries it (to prepare its shape, and change it).
using Meanwhile = std::function<void(GameObject&, MeshCollider&)>;
std::vector<float> Play(const Terrain& terrain, const std::filesystem::path& file, TreeCacheStatus* status,
                        Vector3 scale = Vector3::one(), const Meanwhile& meanwhile = {}) {
    TestWorld world{1, 0.02f};
    world.runtime().AddService<PhysicsWorld>();
    DefineTestLayers();
    GameObject& ground = world.Create("terrain");
    ground.SetLayer(Layers::NameToLayer("Ground"));
    ground.transform().SetLocalScale(scale);
    auto& mesh = ground.AddComponent<MeshCollider>(terrain.vertices, terrain.indices);
    mesh.SetTreeCacheFile(file);
    if (meanwhile) meanwhile(ground, mesh);
    std::vector<GameObject*> bodies;
    for (int n = 0; n < 8; ++n) {
        GameObject& body = world.Create("body");
        body.SetLayer(Layers::NameToLayer("Enemy"));
        body.transform().SetPositionAndRotation({-20.0f + 5.5f * static_cast<float>(n), 7, 9.0f - 2.5f * static_cast<float>(n)},
                                                Quaternion::Euler(10.0f * static_cast<float>(n), 25, 0));
        body.AddComponent<Rigidbody>();
        if (n % 3 == 2)
            body.AddComponent<BoxCollider>(Vector3{1.2f, 0.6f, 0.9f});
        else
            body.AddComponent<SphereCollider>(0.5f);
        bodies.push_back(&body);
    }
    std::vector<float> seen;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-kHalf - 4, kHalf + 4), turn(-1, 1);
    for (int n = 0; n < 150; ++n) {
        const Vector3 origin{across(random), 9, across(random)};
        const Vector3 direction = Vector3{turn(random), -1.0f, turn(random)}.Normalized();
        if (auto hit = Physics::Raycast(origin, direction, 60)) {
            seen.push_back(hit->distance);
            Put(seen, hit->point);
            Put(seen, hit->normal);
        } else {
            seen.push_back(-1);
        }
    }
    for (int n = 0; n < 30; ++n) {
        const Vector3 from{across(random), 6, across(random)}, to{across(random), 1, across(random)};
        for (const RaycastHit& hit : Physics::SphereCastAll(from, 0.7f, (to - from).Normalized(), Vector3::Distance(from, to))) {
            seen.push_back(hit.distance);
            Put(seen, hit.point);
            Put(seen, hit.normal);
        }
    }
    world.Seconds(1.5f);
    for (GameObject* body : bodies) {
        Put(seen, body->transform().position());
        const Quaternion q = body->transform().rotation();
        seen.insert(seen.end(), {q.x, q.y, q.z, q.w});
    }
    if (status) *status = mesh.treeCacheStatus();
    return seen;
}

std::string ReadBytes(const std::filesystem::path& file) { return Files::ReadAllBytes(file).value_or(""); }

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Seals edited bytes with a checksum that matches them, as a forger would.
void Reseal(std::string& bytes) {
    PhysicsDetail::WordHash checksum;
    checksum.Add(bytes.data(), bytes.size() - sizeof(std::uint64_t));
    const std::uint64_t value = checksum.value();
    std::memcpy(bytes.data() + bytes.size() - sizeof value, &value, sizeof value);
}

// The first tile's nodes start after the header (magic, format, key, tile count) and its node count.
constexpr std::size_t kFirstNode = 4 + 4 + 8 + 4 + 4;
std::int32_t NodeAt(const std::string& bytes, std::size_t node) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + kFirstNode + 4 * node, 4);
    return value;
}
void SetNode(std::string& bytes, std::size_t node, std::int32_t value) {
    std::memcpy(bytes.data() + kFirstNode + 4 * node, &value, 4);
}

// After the layouts come the tiles (an index count and six bounds each), then the indices in tile order.
std::size_t FirstTileAt(const std::string& bytes) {
    std::uint32_t tiles = 0, nodes = 0;
    std::memcpy(&tiles, bytes.data() + 16, 4);
    std::size_t at = 20;
    for (std::uint32_t t = 0; t < tiles; ++t, at += 4 + 4 * static_cast<std::size_t>(nodes)) std::memcpy(&nodes, bytes.data() + at, 4);
    return at;
}
void SetWord(std::string& bytes, std::size_t at, std::int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

class TreeFileTest : public ::testing::Test {
protected:
    Terrain terrain = MakeTerrain();
    TempFolder folder;
    std::filesystem::path file = folder / "terrain-trees.cache";
    std::vector<float> built = Play(terrain, {}, nullptr);
};

TEST_F(TreeFileTest, TreesLaidOutFromTheFileAnswerExactlyAsBuiltOnes) {
    TreeCacheStatus status{};
    EXPECT_EQ(Play(terrain, file, &status), built);
    EXPECT_EQ(status, TreeCacheStatus::Missing);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Play(terrain, file, &status), built);
    EXPECT_EQ(status, TreeCacheStatus::Loaded);
}

TEST_F(TreeFileTest, ADamagedOrForgedFileIsBuiltAnewWithAWarningAndRewritten) {
    Play(terrain, file, nullptr);
    const std::string sound = ReadBytes(file);
    ASSERT_GT(sound.size(), kFirstNode + 16);
    const std::size_t nodes = (static_cast<std::size_t>(NodeAt(sound, 0)));
    std::size_t firstLeaf = 0, secondLeaf = 0;
    for (std::size_t n = 0; n < nodes && !secondLeaf; ++n)
        if (NodeAt(sound, n) < 0) (firstLeaf ? secondLeaf : firstLeaf) = n;
    ASSERT_GT(secondLeaf, 0u);
    const std::pair<const char*, std::function<void(std::string&)>> damages[] = {
        {"empty", [](std::string& b) { b.clear(); }},
        {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }},
        {"last byte cut", [](std::string& b) { b.pop_back(); }},
        {"a byte added", [](std::string& b) { b.push_back('x'); }},
        {"a node flipped", [](std::string& b) { b[kFirstNode + 9] ^= 0x40; }},
        {"checksum flipped", [](std::string& b) { b.back() ^= 1; }},
        {"forged: a triangle twice", [&](std::string& b) { SetNode(b, secondLeaf, NodeAt(b, firstLeaf)); Reseal(b); }},
        {"forged: a triangle out of range", [&](std::string& b) { SetNode(b, firstLeaf, -100000); Reseal(b); }},
        {"forged: the root spans too far", [&](std::string& b) { SetNode(b, 0, NodeAt(b, 0) + 2); Reseal(b); }},
        {"forged: a subtree spans too little", [&](std::string& b) { SetNode(b, 1, 3); Reseal(b); }},
        {"forged: the tiles do not cover the mesh", [](std::string& b) { SetWord(b, FirstTileAt(b), 6); Reseal(b); }},
        {"forged: an index names no vertex", [](std::string& b) { SetWord(b, b.size() - 12, 1 << 30); Reseal(b); }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        std::string bytes = sound;
        damage(bytes);
        WriteBytes(file, bytes);
        TreeCacheStatus status{};
        LogCapture log;
        EXPECT_EQ(Play(terrain, file, &status), built);
        EXPECT_EQ(status, TreeCacheStatus::Damaged);
        EXPECT_EQ(log.Count(LogLevel::Warning, "damaged"), 1);
        EXPECT_EQ(ReadBytes(file), sound);  // rewritten as it was built
    }
}

TEST_F(TreeFileTest, AFileOfOtherTrianglesOrAnotherScaleIsStaleAndReplaced) {
    Play(terrain, file, nullptr);
    Terrain raised = terrain;
    raised.vertices[1000].y += 0.5f;
    TreeCacheStatus status{};
    Play(raised, file, &status);
    EXPECT_EQ(status, TreeCacheStatus::Stale);
    EXPECT_EQ(Play(terrain, file, &status), built);
    EXPECT_EQ(status, TreeCacheStatus::Stale);
    const std::vector<float> scaled = Play(terrain, file, &status, {1, 1.5f, 1});
    EXPECT_EQ(status, TreeCacheStatus::Stale);
    EXPECT_EQ(Play(terrain, file, &status, {1, 1.5f, 1}), scaled);
    EXPECT_EQ(status, TreeCacheStatus::Loaded);
}

// A shape prepared on the other thread is used only while the mesh, its file and the scale are those it was
// prepared for; any change before the first query makes the build start over from what the collider holds now.
TEST_F(TreeFileTest, APreparedShapeIsUsedOnlyWhileNothingChangedSince) {
    Play(terrain, file, nullptr);  // the file now holds the trees
    Terrain raised = terrain;
    raised.vertices[1000].y += 0.5f;
    const auto prepare = [](GameObject&, MeshCollider& mesh) { MeshCollider::PrepareShapes({&mesh}); };
    const struct {
        const char* name;
        Meanwhile change;
        std::vector<float> expected;
        TreeCacheStatus status;
    } cases[] = {
        {"unchanged", prepare, built, TreeCacheStatus::Loaded},
        // Two in one batch: the worker begins with the last, the first build may find its own not yet begun.
        {"in a batch of two", [&](GameObject&, MeshCollider& m) {
             GameObject& below = GameObject::Create("below");
             below.transform().SetPosition({0, -100, 0});
             MeshCollider::PrepareShapes({&m, &below.AddComponent<MeshCollider>(terrain.vertices, terrain.indices)});
         }, built, TreeCacheStatus::Loaded},
        {"scaled after", [&](GameObject& o, MeshCollider& m) { prepare(o, m); o.transform().SetLocalScale({1, 1.5f, 1}); },
         Play(terrain, {}, nullptr, {1, 1.5f, 1}), TreeCacheStatus::Stale},
        {"mesh changed after", [&](GameObject& o, MeshCollider& m) { prepare(o, m); m.SetMesh(raised.vertices, raised.indices); },
         Play(raised, {}, nullptr), TreeCacheStatus::Stale},
        {"file dropped after", [&](GameObject& o, MeshCollider& m) { prepare(o, m); m.SetTreeCacheFile({}); }, built,
         TreeCacheStatus::NotUsed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(terrain, file, nullptr);  // the file back to the terrain's own trees
        TreeCacheStatus status{};
        EXPECT_EQ(Play(terrain, file, &status, Vector3::one(), c.change), c.expected);
        EXPECT_EQ(status, c.status);
    }
    // A collider that goes (with its world) before its prepared shape is taken waits for the preparation to end.
    TestWorld world{1, 0.02f};
    world.runtime().AddService<PhysicsWorld>();
    auto& mesh = world.Create("terrain").AddComponent<MeshCollider>(terrain.vertices, terrain.indices);
    mesh.SetTreeCacheFile(file);
    MeshCollider::PrepareShapes({&mesh});
}

TEST_F(TreeFileTest, AFileThatCannotBeWrittenCostsAWarningAndNothingElse) {
    WriteBytes(folder / "plain", "not a folder");
    TreeCacheStatus status{};
    LogCapture log;
    EXPECT_EQ(Play(terrain, folder / "plain" / "trees.cache", &status), built);
    EXPECT_EQ(status, TreeCacheStatus::Missing);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot keep"), 1);
}

TEST(TreeLayout, OnlyASoundTreeOverEveryTriangleOnceIsAccepted) {
    using PhysicsDetail::TreeLayout;
    // An inner node gives the size of its subtree; a leaf -1 - its triangle.
    const std::pair<TreeLayout, int> sound[] = {
        {{-1}, 1}, {{5, -1, 3, -2, -3}, 3}, {{5, 3, -3, -1, -2}, 3}, {{7, 3, -4, -2, 3, -1, -3}, 4}};
    for (const auto& [layout, triangles] : sound) EXPECT_TRUE(PhysicsDetail::CheckTreeLayout(layout, triangles, nullptr));
    const std::pair<TreeLayout, int> broken[] = {
        {{}, 0},                    // no triangles
        {{0}, 1},                   // an inner node spanning nothing
        {{-2}, 1},                  // a triangle beyond the tile
        {{5, -1, 3, -2, -2}, 3},    // a triangle twice
        {{5, -1, 4, -2, -3}, 3},    // a subtree past the end
        {{5, -1, -2, 3, -3}, 3},    // the root's subtrees do not add up
        {{3, -1, -2}, 3},           // too few nodes for the triangles
        {{7, 3, -1, -2, 2, -3, -4}, 4},  // an inner node with room for one child only
    };
    for (const auto& [layout, triangles] : broken) {
        SCOPED_TRACE(::testing::PrintToString(layout));
        std::string why;
        EXPECT_FALSE(PhysicsDetail::CheckTreeLayout(layout, triangles, &why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
}  // namespace Engine::Testing
