/*
 * Encodes terrain meshes to bytes and decodes them again, asking for the same bits back, or for a
 * stated reason when the bytes are foreign or damaged. The first two tests work in memory with
 * build ids passed in as text. The last goes through a real file, where the first load must build
 * and store the meshes and the second must find them there.
 */
#include "game/scenes/BayMeshCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/ProgramBuild.h"

namespace Quellfort::Scenes {
namespace {

namespace fs = std::filesystem;

// Vertices are compared as raw bytes, so 0.0 and -0.0 count as different where == would accept
// them. The sizes must be compared first, since memcmp reads a.vertices.size() elements from both
// arrays.
bool SameMesh(const BayTerrain::Mesh& a, const BayTerrain::Mesh& b) {
    return a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Engine::Vector3)) == 0;
}

bool SameMeshes(const BayTerrain::Meshes& a, const BayTerrain::Meshes& b) {
    return SameMesh(a.ground, b.ground) && SameMesh(a.hills, b.hills) && SameMesh(a.seabed, b.seabed);
}

// One triangle per layer, enough to show each check.
BayTerrain::Meshes SmallBay() {
    BayTerrain::Meshes meshes;
    for (BayTerrain::Mesh* mesh : {&meshes.ground, &meshes.hills, &meshes.seabed}) {
        mesh->vertices = {{0, 1, 0}, {4, 1, 0}, {0, 2, 4}};
        mesh->indices = {0, 2, 1};
    }
    return meshes;
}

TEST(BayMeshCache, TheBayReadBackIsTheBayBuiltBitForBit) {
    const BayTerrain::Meshes built = BayTerrain::BuildMeshes();
    std::string why;
    const auto read = DecodeBayMeshes(EncodeBayMeshes(built, "build-a"), "build-a", &why);
    ASSERT_TRUE(read) << why;
    EXPECT_TRUE(SameMeshes(*read, built));
}

TEST(BayMeshCache, FilesFromAnotherBuildOrDamagedAreRefusedWithTheReason) {
    const std::string good = EncodeBayMeshes(SmallBay(), "build-a");
    BayTerrain::Meshes badIndex = SmallBay();
    // Each layer has three vertices, so valid indices are 0 to 2 and 3 is the first past the end.
    badIndex.hills.indices[1] = 3;
    BayTerrain::Meshes negativeIndex = SmallBay();
    negativeIndex.seabed.indices[0] = -1;
    BayTerrain::Meshes notFinite = SmallBay();
    notFinite.ground.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
    std::string flipped = good;
    // One bit changes in the middle and the length stays, so neither the opening bytes nor the
    // size shows the damage.
    flipped[flipped.size() / 2] ^= 0x10;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Bytes altered after encoding trip the checksum. Bad contents passed through EncodeBayMeshes
    // get a checksum that matches them, so they reach the index and vertex checks.
    const Case cases[] = {
        {"another build", good, "written by another build"},
        {"empty", "", "not a bay mesh file"},
        {"another kind of file", "QFTR" + good.substr(4), "not a bay mesh file"},
        {"a byte changed", flipped, "the checksum does not match"},
        {"cut short", good.substr(0, good.size() - 20), "the checksum does not match"},
        {"an index past the vertices", EncodeBayMeshes(badIndex, "build-a"), "an index is out of range"},
        {"a negative index", EncodeBayMeshes(negativeIndex, "build-a"), "an index is out of range"},
        {"a vertex not a number", EncodeBayMeshes(notFinite, "build-a"), "a vertex is not finite"},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::string_view reader = std::string_view(c.name) == "another build" ? "build-b" : "build-a";
        EXPECT_FALSE(DecodeBayMeshes(c.bytes, reader, &why)) << c.name;
        EXPECT_EQ(why, c.reason) << c.name;
    }
    std::string why;
    EXPECT_TRUE(DecodeBayMeshes(good, "build-a", &why)) << why;
}

TEST(BayMeshCache, ADamagedFileIsBuiltAnewAndRewrittenThenRead) {
    if (Engine::ProgramBuildId().empty()) GTEST_SKIP() << "this test program was linked without a build id";
    std::string folder = (fs::temp_directory_path() / "quellfort-bay-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string's own buffer, so folder names the real directory
    // from here on.
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const fs::path file = fs::path(folder) / "bay-meshes.cache";
    ASSERT_TRUE(Engine::Files::WriteAllBytesAtomic(file, "QFBAYMS1 not the bay"));

    const BayMeshLoad first = LoadOrBuildBayMeshes(file);
    EXPECT_NE(first.note.find("building"), std::string::npos) << first.note;
    EXPECT_TRUE(first.warning.empty()) << first.warning;
    EXPECT_TRUE(SameMeshes(first.meshes, BayTerrain::BuildMeshes()));

    // The empty note tells this load from the first: nothing had to be built, because the first
    // load replaced the bad file.
    const BayMeshLoad second = LoadOrBuildBayMeshes(file);
    EXPECT_TRUE(second.note.empty()) << second.note;
    EXPECT_TRUE(SameMeshes(second.meshes, first.meshes));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace Quellfort::Scenes
