/*
 * Writes a baked Detour mesh to bytes and rebuilds it from them. The layout is a header, then for
 * each used tile its reference, size and raw data, and finally a checksum over everything before
 * it. Loading goes from cheap tests to costly ones: tag, version and source key, then checksum,
 * mesh parameters, and each tile's contents before Detour gets it. NavSourceKey ties the bytes to
 * the triangles and settings of the bake, so a changed source reads as stale rather than damaged.
 */
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/core/Log.h"

namespace Engine {

namespace {

constexpr std::uint32_t kMagic = 0x4d4e4651;  // "QFNM"
// Raise this when the layout of the header or tile records changes. It is tested on loading and
// also goes into the source key.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a over raw bytes: quick, and enough to tell a damaged file from a sound one.
class Hash {
public:
    // Each byte is mixed into the running value, so the result depends on the order of the calls
    // as well as on the data.
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) _value = (_value ^ bytes[i]) * kFnvPrime;
    }
    template <typename T>
    void Add(const T& value) {
        // Hashes the memory of the value itself, so a type with padding or pointers would give
        // different results for equal contents. Arrays are hashed as a whole.
        static_assert(std::is_trivially_copyable_v<T>, "hashing raw bytes needs a plain value");
        Add(&value, sizeof value);
    }
    std::uint64_t value() const { return _value; }

private:
    std::uint64_t _value = kFnvOffset;
};

// Written and read as raw memory, so field order, sizes and byte order are part of the format.
struct FileHeader {
    std::uint32_t magic;
    std::uint32_t formatVersion;
    std::uint64_t key;
    dtNavMeshParams params;
    std::int32_t tileCount;
};

struct TileHeader {
    std::uint32_t ref;
    std::int32_t size;
};

template <typename T>
void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads fixed-size records from the front of the bytes; false once they run out.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    // On failure neither `value` nor the position changes. The copy through memcpy is needed
    // because records can start at any offset in the bytes.
    template <typename T>
    bool Read(T& value) {
        if (_bytes.size() < sizeof value) return false;
        std::memcpy(&value, _bytes.data(), sizeof value);
        _bytes.remove_prefix(sizeof value);
        return true;
    }
    // `out` is a view into the original bytes, not a copy, and is valid only as long as they are.
    bool Take(std::size_t size, std::string_view& out) {
        if (_bytes.size() < size) return false;
        out = _bytes.substr(0, size);
        _bytes.remove_prefix(size);
        return true;
    }
    std::size_t left() const { return _bytes.size(); }

private:
    std::string_view _bytes;
};

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Same pattern as in the builder: records the reason if the caller wants one and returns false for
// a one-line exit.
bool Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

// The byte offsets of a tile's sections, as dtNavMesh::addTile lays them out.
struct TileLayout {
    std::size_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMesh, end;
};

bool LayoutOf(const dtMeshHeader& h, TileLayout& layout) {
    // The cap keeps the byte sizes within the int that dtAlign4 takes, and rejects negative counts
    // before they become huge sizes. At the cap, vertices of 12 bytes need 12 * 16777216 =
    // 201326592 bytes, well below the limit.
    const int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    const auto size = [](std::size_t unit, int count) {
        return static_cast<std::size_t>(dtAlign4(static_cast<int>(unit * static_cast<std::size_t>(count))));
    };
    // Each section starts where the previous one ends, rounded up to 4 bytes. The order must match
    // Detour's, as each offset depends on all the counts before it.
    layout.verts = static_cast<std::size_t>(dtAlign4(sizeof(dtMeshHeader)));
    layout.polys = layout.verts + size(sizeof(float) * 3, h.vertCount);
    layout.links = layout.polys + size(sizeof(dtPoly), h.polyCount);
    layout.detailMeshes = layout.links + size(sizeof(dtLink), h.maxLinkCount);
    layout.detailVerts = layout.detailMeshes + size(sizeof(dtPolyDetail), h.detailMeshCount);
    layout.detailTris = layout.detailVerts + size(sizeof(float) * 3, h.detailVertCount);
    layout.bvTree = layout.detailTris + size(4, h.detailTriCount);
    layout.offMesh = layout.bvTree + size(sizeof(dtBVNode), h.bvNodeCount);
    layout.end = layout.offMesh + size(sizeof(dtOffMeshConnection), h.offMeshConCount);
    return true;
}

template <typename T>
const T* At(std::string_view data, std::size_t offset) {
    return reinterpret_cast<const T*>(data.data() + offset);
}

// Every count, index and bound that Detour follows without checking: polygon corners and neighbours, the
// detail meshes and their triangles, the bounding-volume tree.
bool CheckTile(std::string_view data, const dtNavMeshParams& params, std::string* why) {
    // Everything below trusts the header, so its size and tag come first, then the section
    // offsets, and only after that the contents of the sections.
    if (data.size() < sizeof(dtMeshHeader)) return Refuse(why, "a tile is shorter than its header");
    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return Refuse(why, "a tile has a wrong tag");
    TileLayout layout{};
    if (!LayoutOf(h, layout) || layout.end > data.size()) return Refuse(why, "a tile's counts exceed its bytes");
    // These match what the builder produces: layer 0, no off-mesh links, and one detail mesh per
    // polygon. The loop below depends on the last, as it uses the polygon index for both arrays.
    if (h.layer != 0 || h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount || h.polyCount > params.maxPolys)
        return Refuse(why, "a tile's counts do not fit the mesh");
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor))
        return Refuse(why, "a tile's bounds are not finite");
    if (!Finite(At<float>(data, layout.verts), h.vertCount * 3) ||
        !Finite(At<float>(data, layout.detailVerts), h.detailVertCount * 3))
        return Refuse(why, "a tile has vertices that are not finite");
    const dtPoly* polys = At<dtPoly>(data, layout.polys);
    const dtPolyDetail* details = At<dtPolyDetail>(data, layout.detailMeshes);
    const unsigned char* tris = At<unsigned char>(data, layout.detailTris);
    for (int p = 0; p < h.polyCount; ++p) {
        const dtPoly& poly = polys[p];
        // The corner count is tested before the corner loop, since `verts` and `neis` have room
        // for DT_VERTS_PER_POLYGON entries only.
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND)
            return Refuse(why, "a polygon has a wrong shape");
        for (int v = 0; v < poly.vertCount; ++v) {
            if (poly.verts[v] >= h.vertCount) return Refuse(why, "a polygon corner lies outside the tile");
            const unsigned short n = poly.neis[v];
            // Neighbours are stored as index + 1, with 0 for none, so a value equal to polyCount
            // is still valid: in a tile of 10 polygons, 10 means polygon 9. Values with
            // DT_EXT_LINK name a tile side instead of a polygon.
            if (!(n & DT_EXT_LINK) && n > h.polyCount) return Refuse(why, "a polygon neighbour lies outside the tile");
        }
        const dtPolyDetail& d = details[p];
        // Widened to size_t before adding, so that a large base cannot wrap around and slip under
        // the limit.
        if (static_cast<std::size_t>(d.vertBase) + d.vertCount > static_cast<std::size_t>(h.detailVertCount) ||
            static_cast<std::size_t>(d.triBase) + d.triCount > static_cast<std::size_t>(h.detailTriCount))
            return Refuse(why, "a detail mesh lies outside the tile");
        // A detail triangle takes 4 bytes, three corners and one of flags. Corner numbers run
        // through the polygon's own corners first and then its extra detail vertices: with 5
        // corners and 2 extra, 0 to 6 are valid.
        for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[t * 4 + k] >= poly.vertCount + d.vertCount)
                    return Refuse(why, "a detail triangle has a corner outside its mesh");
    }
    const dtBVNode* nodes = At<dtBVNode>(data, layout.bvTree);
    for (int n = 0; n < h.bvNodeCount; ++n)
        if (nodes[n].i >= h.polyCount) return Refuse(why, "a bounding-volume node names a missing polygon");
    return true;
}

// Runs before dtNavMesh::init, which allocates by maxTiles, so a wild value cannot ask for an
// enormous block.
bool CheckParams(const dtNavMeshParams& p, int tileCount) {
    return Finite(p.orig, 3) && std::isfinite(p.tileWidth) && std::isfinite(p.tileHeight) && p.tileWidth > 0 &&
           p.tileHeight > 0 && p.maxTiles > 0 && p.maxTiles <= (1 << 22) && p.maxPolys > 0 &&
           p.maxPolys <= (1 << 22) && tileCount >= 0 && tileCount <= p.maxTiles;
}

// Adds one checked tile under its old reference (so polygon references stay what they were when baked).
bool AddTile(dtNavMesh& mesh, const TileHeader& tile, std::string_view data, std::string* why) {
    // The mesh keeps its tile data, while `data` is only a view into the caller's bytes. The copy
    // has to come from dtAlloc because Detour releases it with dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
    if (!copy) return Refuse(why, "out of memory for a tile");
    std::memcpy(copy, data.data(), data.size());
    // Ownership passes to the mesh only if this succeeds; otherwise the copy is freed here.
    if (dtStatusFailed(mesh.addTile(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA, tile.ref, nullptr))) {
        dtFree(copy);
        return Refuse(why, "a tile does not fit into the mesh");
    }
    return true;
}

}  // namespace

const char* NavCacheStatusName(NavCacheStatus status) {
    switch (status) {
        case NavCacheStatus::Loaded: return "loaded";
        case NavCacheStatus::Missing: return "missing";
        case NavCacheStatus::Stale: return "stale";
        case NavCacheStatus::Damaged: return "damaged";
    }
    // Reached only for a value outside the enum.
    return "unknown";
}

// Equal input gives an equal key, and any changed byte is expected to change it. Triangles in
// another order also count as a different source, even if they form the same surface.
std::uint64_t NavSourceKey(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                           const NavMeshBuildSettings& settings) {
    Hash hash;
    hash.Add(kFormatVersion);
    hash.Add(DT_NAVMESH_VERSION);
    // Hashing the sizes too keeps the boundary between the two arrays clear, so bytes moved from
    // one to the other do not look the same.
    hash.Add(vertices.size());
    if (!vertices.empty()) hash.Add(vertices.data(), vertices.size() * sizeof(Vector3));
    hash.Add(indices.size());
    if (!indices.empty()) hash.Add(indices.data(), indices.size() * sizeof(int));
    // Fields are listed one by one because the settings struct can contain padding bytes of
    // unspecified value. A new setting must be added here, or old bakes would still be accepted
    // after it changes.
    const float numbers[] = {settings.cellSize, settings.cellHeight, settings.agentRadius, settings.agentHeight,
                             settings.agentMaxClimb, settings.agentMaxSlope, settings.minRegionArea,
                             settings.maxEdgeLength, settings.maxSimplificationError, settings.detailSampleDistance,
                             settings.detailSampleMaxError};
    hash.Add(numbers);
    hash.Add(settings.tileSize);
    hash.Add(settings.twoSidedTriangles);
    return hash.value();
}

// Goes over the tiles twice, since the header with the tile count comes first. Both passes must
// skip the same slots, or the count would not match the records that follow.
std::string SerializeNavMesh(const dtNavMesh& mesh, std::uint64_t key) {
    FileHeader header{kMagic, kFormatVersion, key, *mesh.getParams(), 0};
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header && tile->dataSize > 0) ++header.tileCount;
    }
    std::string out;
    Append(out, header);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        // The reference is stored so that loading can put the tile back into the same slot.
        Append(out, TileHeader{mesh.getTileRef(tile), tile->dataSize});
        out.append(reinterpret_cast<const char*>(tile->data), static_cast<std::size_t>(tile->dataSize));
    }
    // Taken after the last tile and appended last, so it covers the header and all tiles but not
    // itself.
    Hash checksum;
    checksum.Add(out.data(), out.size());
    Append(out, checksum.value());
    return out;
}

DetourMeshPtr DeserializeNavMesh(std::string_view bytes, std::uint64_t key, NavCacheStatus* status, std::string* why) {
    NavCacheStatus result = NavCacheStatus::Damaged;
    auto refuse = [&](NavCacheStatus s, std::string reason) {
        result = s;
        if (why) *why = std::move(reason);
        if (status) *status = result;
        return nullptr;
    };
    FileHeader header{};
    // This temporary reader only fetches the header; the tiles are read further down by another
    // one that starts behind it.
    if (!Reader(bytes).Read(header)) return refuse(NavCacheStatus::Damaged, "the file is shorter than its header");
    if (header.magic != kMagic) return refuse(NavCacheStatus::Damaged, "the file is no navigation mesh");
    // Tested before the checksum, so bytes from another source are turned away without hashing the
    // whole file and are reported as stale.
    if (header.formatVersion != kFormatVersion || header.key != key)
        return refuse(NavCacheStatus::Stale, "the file was baked from other ground or settings");
    std::uint64_t stored = 0;
    // Without room for the checksum, the subtraction in the next line could cut into the header.
    if (bytes.size() < sizeof header + sizeof stored) return refuse(NavCacheStatus::Damaged, "the file is cut short");
    const std::string_view body = bytes.substr(0, bytes.size() - sizeof stored);
    std::memcpy(&stored, bytes.data() + body.size(), sizeof stored);
    Hash checksum;
    checksum.Add(body.data(), body.size());
    if (checksum.value() != stored) return refuse(NavCacheStatus::Damaged, "the checksum does not match");
    if (!CheckParams(header.params, header.tileCount))
        return refuse(NavCacheStatus::Damaged, "the mesh parameters are out of range");

    DetourMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&header.params)))
        return refuse(NavCacheStatus::Damaged, "the mesh cannot be set up from the file");
    Reader reader(body.substr(sizeof header));
    std::string reason;
    for (int t = 0; t < header.tileCount; ++t) {
        TileHeader tile{};
        std::string_view data;
        // The size must be positive before the cast, as a negative one would become a huge size_t.
        if (!reader.Read(tile) || tile.size <= 0 || !reader.Take(static_cast<std::size_t>(tile.size), data))
            return refuse(NavCacheStatus::Damaged, "a tile is cut short");
        // The tile is checked before it is added, because Detour follows its indices while linking
        // it. On refusal the tiles added so far go away with `mesh`.
        if (!CheckTile(data, header.params, &reason) || !AddTile(*mesh, tile, data, &reason))
            return refuse(NavCacheStatus::Damaged, Log::Format("tile ", t, ": ", reason));
    }
    // Leftover bytes mean that the tile count and the records disagree, even though the checksum
    // matched.
    if (reader.left() != 0) return refuse(NavCacheStatus::Damaged, "the file has bytes after its last tile");
    if (status) *status = NavCacheStatus::Loaded;
    return mesh;
}

}  // namespace Engine
