// A baked navigation mesh kept as bytes and in a cache file: read back it answers as the baked one; stale,
// cut, damaged or forged files are refused with a reason and the service bakes instead.
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavigationService.h"
#include "engine/platform/Files.h"
#include "tests/engine/nav/TriangleSoup.h"

namespace Engine::Testing {
namespace {

// With 1 m cells, the 36 cells whose centres lie in this square are left out of the ground, so the
// mesh has an inner edge and a straight line through the middle is blocked.
const Rect kHole{-3, -3, 3, 3};

TriangleSoup Ground() {
    TriangleSoup soup;
    // The plane rises from -2.1 at one corner to +2.1 at the opposite one, so heights differ from
    // place to place and a wrong y would show up when corners are compared.
    soup.AddGrid({-30, -30, 30, 30}, 1.0f, [](float x, float z) { return 0.05f * x + 0.02f * z; }, &kHole);
    return soup;
}

NavMeshBuildSettings SmallTiles() {
    NavMeshBuildSettings settings;
    settings.tileSize = 32;  // several tiles, so links across tile edges are part of what is read back
    return settings;
}

// A failed bake is reported with EXPECT_TRUE because the fatal ASSERT macros can only be used in
// functions returning void; the caller goes on with whatever Serialize gives.
std::string BakedBytes(const TriangleSoup& soup, const NavMeshBuildSettings& settings) {
    NavMesh mesh;
    std::string error;
    EXPECT_TRUE(mesh.Bake(soup.vertices, soup.indices, settings, &error)) << error;
    return mesh.Serialize();
}

// The trailing checksum written over the bytes before it (FNV-1a, 64 bits), so a test can forge a file whose
// checksum holds while its content lies.
void Reseal(std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    // Stops before the last 8 bytes, which hold the checksum itself: of 100 bytes, 0 to 91 are
    // hashed. Without the cast to unsigned char, bytes from 0x80 up could be sign-extended and
    // change the upper bits of the hash.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i)
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    // Copied in the machine's own byte order; the string must hold at least 8 bytes.
    std::memcpy(bytes.data() + bytes.size() - 8, &hash, 8);
}

// The offset of the first tile's data: where Detour's tile tag first appears.
std::size_t FirstTile(const std::string& bytes) {
    // Searching for the int as it lies in memory works because the tag is the first field of
    // dtMeshHeader, so the match is also the start of the header.
    const int magic = DT_NAVMESH_MAGIC;
    const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&magic), sizeof magic));
    EXPECT_NE(at, std::string::npos);
    return at;
}

NavCacheStatus LoadStatus(const std::string& bytes, const TriangleSoup& soup, const NavMeshBuildSettings& settings,
                          std::string* why = nullptr) {
    NavMesh mesh;
    NavCacheStatus status = NavCacheStatus::Missing;
    // Loads into a fresh mesh, so a refused file must leave it unbaked. The return value, the
    // status and IsBaked have to agree for whatever bytes a test passes in.
    const bool loaded = mesh.LoadBaked(bytes, soup.vertices, soup.indices, settings, &status, why);
    EXPECT_EQ(loaded, status == NavCacheStatus::Loaded);
    EXPECT_EQ(mesh.IsBaked(), loaded);
    return status;
}

TEST(NavMeshCache, TheMeshReadBackAnswersEveryQueryAsTheBakedOne) {
    const TriangleSoup soup = Ground();
    NavMesh baked;
    std::string error;
    ASSERT_TRUE(baked.Bake(soup.vertices, soup.indices, SmallTiles(), &error)) << error;
    NavMesh loaded;
    NavCacheStatus status = NavCacheStatus::Missing;
    ASSERT_TRUE(loaded.LoadBaked(baked.Serialize(), soup.vertices, soup.indices, SmallTiles(), &status, &error))
        << error;
    EXPECT_EQ(status, NavCacheStatus::Loaded);
    // With a single tile there would be no links across tile edges, and the comparison below would
    // not cover them.
    EXPECT_GT(baked.TileCount(), 1);
    EXPECT_EQ(loaded.TileCount(), baked.TileCount());
    EXPECT_EQ(loaded.PolygonCount(), baked.PolygonCount());
    // Six points give 36 ordered pairs, including each point to itself. Their y is 0 while the
    // ground at (-25, -25) lies at -1.75, so the queries start off the surface. Only agreement
    // between the two meshes is checked, not that a path is complete.
    const Vector3 points[] = {{-25, 0, -25}, {25, 0, 25}, {-25, 0, 20}, {20, 0, -24}, {0, 0, -10}, {-8, 0, 1}};
    for (const Vector3& from : points)
        for (const Vector3& to : points) {
            const NavPath a = baked.FindPath(from, to), b = loaded.FindPath(from, to);
            ASSERT_EQ(a.status, b.status);
            // Must be fatal: the loop below indexes both lists by the length of the first.
            ASSERT_EQ(a.corners.size(), b.corners.size());
            for (std::size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);
        }
    EXPECT_EQ(loaded.Serialize(), baked.Serialize());  // the polygon references are kept as well
}

TEST(NavMeshCache, AFileOfOtherGroundOrSettingsIsStale) {
    const TriangleSoup soup = Ground();
    const std::string bytes = BakedBytes(soup, SmallTiles());
    NavMeshBuildSettings wider = SmallTiles();
    wider.agentRadius = 0.8f;
    TriangleSoup moved = soup;
    // Raising one vertex by 1 cm leaves the vertex and index counts as they were, so a check of
    // the counts alone would not notice it.
    moved.vertices[0].y += 0.01f;
    EXPECT_EQ(LoadStatus(bytes, soup, wider), NavCacheStatus::Stale);
    EXPECT_EQ(LoadStatus(bytes, moved, SmallTiles()), NavCacheStatus::Stale);
}

TEST(NavMeshCache, CutOrFlippedBytesAreRefusedNeverUsed) {
    const TriangleSoup soup = Ground();
    const std::string bytes = BakedBytes(soup, SmallTiles());
    // Runs from an empty file to one that lacks just its last byte; each must come back as
    // Damaged, not as Stale or Missing.
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(LoadStatus(bytes.substr(0, length), soup, SmallTiles()), NavCacheStatus::Damaged);
    }
    EXPECT_EQ(LoadStatus(bytes + "x", soup, SmallTiles()), NavCacheStatus::Damaged);
    // Changes one byte per round, at 0, 53, 106 and so on. XOR with a nonzero value always alters
    // the byte. The exact status is left open, since it may depend on which part of the file was
    // hit.
    for (std::size_t at = 0; at < bytes.size(); at += 53) {
        SCOPED_TRACE(at);
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5a);
        EXPECT_NE(LoadStatus(flipped, soup, SmallTiles()), NavCacheStatus::Loaded);
    }
}

// Forged files whose checksum holds: every index Detour would follow blindly is checked on its own.
TEST(NavMeshCache, ForgedIndicesAreRefusedEvenWithAMatchingChecksum) {
    const TriangleSoup soup = Ground();
    const std::string bytes = BakedBytes(soup, SmallTiles());
    const std::size_t tile = FirstTile(bytes);
    dtMeshHeader header;
    // Copied out because a tile inside a string need not be aligned for the struct.
    std::memcpy(&header, bytes.data() + tile, sizeof header);
    // Walks the tile in Detour's order: header, vertices, polygons, links, detail meshes. Each
    // block is rounded up to 4 bytes, and a vertex takes 12 bytes, three floats. A change to this
    // order or to the tile format makes the offsets below point at the wrong fields.
    const std::size_t verts = tile + static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtMeshHeader))));
    const std::size_t polys = verts + static_cast<std::size_t>(dtAlign4(12 * header.vertCount));
    const std::size_t links = polys + static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * header.polyCount));
    const std::size_t details = links + static_cast<std::size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * header.maxLinkCount));
    // Each case overwrites two bytes. The neighbour value is 0x7ff0 because Detour reads the top
    // bit, 0x8000, as a link to another tile; without that bit it is an index inside the tile. The
    // vertex count is a wider field, so on a little-endian machine its low half becomes 65520.
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint16_t value;
        const char* reason;
    } cases[] = {
        {"corner", polys + offsetof(dtPoly, verts), 0xfff0, "corner"},
        {"neighbour", polys + offsetof(dtPoly, neis), 0x7ff0, "neighbour"},
        {"detail mesh", details + offsetof(dtPolyDetail, vertBase), 0xfff0, "detail mesh"},
        {"vertex count", tile + offsetof(dtMeshHeader, vertCount), 0xfff0, "exceed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string forged = bytes;
        std::memcpy(forged.data() + c.offset, &c.value, sizeof c.value);
        // Without a fresh checksum, the file could be refused for that alone and the index checks
        // would not be reached.
        Reseal(forged);
        std::string why;
        EXPECT_EQ(LoadStatus(forged, soup, SmallTiles(), &why), NavCacheStatus::Damaged);
        // The reason shows that the intended check refused the file, not some other one.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string untouched = bytes;
    Reseal(untouched);
    EXPECT_EQ(untouched, bytes);  // the forging reseals exactly as the writer seals
}

// Gives each test a new temporary folder and removes it with its content afterwards, so no cache
// file carries over from one test to the next.
class NavCacheFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string folder = (std::filesystem::temp_directory_path() / "quellfort-navcache-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own buffer. _folder
        // is set only once the folder exists.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        _folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    NavCacheStatus BakeCached(NavigationService& nav, const std::filesystem::path& file) {
        const TriangleSoup soup = Ground();
        // Starts as Loaded so that a call which leaves the status alone cannot pass for Missing or
        // Damaged.
        NavCacheStatus status = NavCacheStatus::Loaded;
        std::string error;
        // The lambda borrows the local soup, so it may only run during this call. Whatever the
        // status, the service must end up with a baked mesh.
        EXPECT_TRUE(nav.BakeFromCached([&soup](auto& v, auto& i) { v = soup.vertices, i = soup.indices; }, SmallTiles(),
                                       file, &status, &error))
            << error;
        EXPECT_TRUE(nav.navMesh().IsBaked());
        return status;
    }

    std::filesystem::path _folder;
};

TEST_F(NavCacheFile, TheServiceBakesOnceThenReadsAndBakesAgainOverADamagedFile) {
    NavigationService nav;
    // The "cache" folder does not exist yet, so the first bake has to create it as well as the
    // file.
    const std::filesystem::path file = _folder / "cache" / "ground.bin";
    EXPECT_EQ(BakeCached(nav, file), NavCacheStatus::Missing);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(BakeCached(nav, file), NavCacheStatus::Loaded);

    std::string bytes = *Files::ReadAllBytes(file);
    // Flips a single bit and keeps the length, so the size of the file gives nothing away.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    ASSERT_TRUE(Files::WriteAllBytesAtomic(file, bytes));
    {
        // The capture covers just the bake over the damaged file, which must warn exactly once.
        LogCapture log;
        EXPECT_EQ(BakeCached(nav, file), NavCacheStatus::Damaged);
        EXPECT_EQ(log.Count(LogLevel::Warning, "damaged"), 1);
    }
    EXPECT_EQ(BakeCached(nav, file), NavCacheStatus::Loaded);  // the bake wrote a sound file again
}

TEST_F(NavCacheFile, ACacheThatCannotBeWrittenOnlyCostsAWarning) {
    NavigationService nav;
    // A plain file takes the place of the parent folder, so nothing can be created below it.
    // BakeCached still expects success: failing to write the cache must not fail the bake.
    ASSERT_TRUE(Files::WriteAllBytesAtomic(_folder / "blocker", "a file where the cache folder should be"));
    LogCapture log;
    EXPECT_EQ(BakeCached(nav, _folder / "blocker" / "ground.bin"), NavCacheStatus::Missing);
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot keep the navigation mesh cache"), 1);
}

}  // namespace
}  // namespace Engine::Testing
