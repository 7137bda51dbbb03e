/*
 * Turns the tile trees of a mesh into one byte string and back. Encoding writes a header, the tree
 * layouts, the tiles, the grouped indices and last a hash of all bytes before it. Decoding walks
 * the same sections in the same order through one Reader, whose position is the only link between
 * them, so a change to either side needs the matching change in the other. The header is tested
 * before the checksum, so bytes of another format or mesh count as stale, not damaged.
 */
#include "engine/physics/detail/TreeLayoutFile.h"

#include <LinearMath/btScalar.h>

#include <cstring>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/detail/MeshTiles.h"
#include "engine/platform/ProgramBuild.h"

namespace Engine::PhysicsDetail {

namespace {

constexpr std::uint32_t kMagic = 0x52544651;  // "QFTR"
// Raise this when the byte order of the sections changes. It stands in the header and also goes
// into TreeSourceKey, so old files fail either way.
constexpr std::uint32_t kFormatVersion = 2;  // 2: the tiling follows the layouts

// With either argument fixed, each step can be undone (xor, an odd multiplier, a folding shift),
// so two different words never lead to the same state from the same start.
std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h ^= word;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 29);
}

// Writes the object's bytes as they lie in memory, so T must be a plain type without padding.
// Callers cast counts and floats to a fixed width first, because Reader takes back exactly sizeof
// value bytes.
template <typename T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads plain values from the front of a byte string; false once it runs out.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    template <typename T>
    bool Get(T& value) {
        // _at never passes the size, so the subtraction cannot wrap. On failure neither the value
        // nor the position changes.
        if (_bytes.size() - _at < sizeof value) return false;
        std::memcpy(&value, _bytes.data() + _at, sizeof value);
        _at += sizeof value;
        return true;
    }
    bool GetArray(std::int32_t* values, std::size_t count) {
        // Dividing the bytes left, instead of multiplying count, keeps a huge count from
        // overflowing and slipping through.
        if ((_bytes.size() - _at) / sizeof(std::int32_t) < count) return false;
        std::memcpy(values, _bytes.data() + _at, count * sizeof(std::int32_t));
        _at += count * sizeof(std::int32_t);
        return true;
    }
    std::size_t left() const { return _bytes.size() - _at; }

private:
    std::string_view _bytes;
    std::size_t _at = 0;
};

bool Refuse(TreeCacheStatus status, const char* reason, TreeCacheStatus* statusOut, std::string* why) {
    if (statusOut) *statusOut = status;
    if (why) *why = reason;
    return false;
}

}  // namespace

// Takes eight bytes at a time, then one closing word of the length and up to seven leftover bytes.
// For 11 bytes that is one full word, then 11 xored with three bytes shifted by 8, 16 and 24. Each
// call closes with its own tail, so the same data split over two calls gives another hash.
void WordHash::Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        _value = Mix(_value, word);
    }
    std::uint64_t tail = size;  // the length too, so that trailing zero bytes count
    for (std::size_t k = 0; i < size; ++i, ++k) tail ^= static_cast<std::uint64_t>(bytes[i]) << (8 * (k + 1));
    _value = Mix(_value, tail);
}

// Leaves the running state as it is, so more data may be added after asking.
std::uint64_t WordHash::value() const { return Mix(_value, 0x2545f4914f6cdd1dull); }

std::uint64_t TreeSourceKey(const std::vector<float>& xyz, const std::vector<int>& indices, int trianglesPerTile) {
    WordHash hash;
    hash.AddValue(kFormatVersion);
    hash.AddValue(BT_BULLET_VERSION);  // another Bullet may build other trees: files of its build are stale
    const std::string& build = ProgramBuildId();  // and another build of ours may tile the mesh otherwise
    hash.Add(build.data(), build.size());
    hash.AddValue(trianglesPerTile);
    hash.Add(xyz.data(), xyz.size() * sizeof(float));
    hash.Add(indices.data(), indices.size() * sizeof(int));
    return hash.value();
}

// A binary tree with n leaves has 2n - 1 nodes, which the size test relies on. For two triangles
// {3, -1, -2} passes: the root spans 3 nodes, its left child at 1 is triangle 0, its right child
// at 2 is triangle 1, and 1 + 1 + 1 is 3.
bool CheckTreeLayout(const TreeLayout& layout, int triangles, std::string* why) {
    const auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (triangles < 1 || layout.size() != 2 * static_cast<std::size_t>(triangles) - 1)
        return fail("a tree's node count does not fit its triangles");
    const auto total = static_cast<std::int64_t>(layout.size());
    const auto size = [&layout](std::int64_t node) -> std::int64_t { return layout[node] < 0 ? 1 : layout[node]; };
    if (size(0) != total) return fail("a tree's root does not span its nodes");
    std::vector<char> seen(static_cast<std::size_t>(triangles), 0);
    // Every inner node spans itself and its two subtrees, which lie right after it: checked at every node, the
    // root's span covers each node exactly once.
    for (std::int64_t node = 0; node < total; ++node) {
        const std::int32_t value = layout[static_cast<std::size_t>(node)];
        if (value < 0) {
            const std::int64_t triangle = -1 - static_cast<std::int64_t>(value);
            if (triangle >= triangles || seen[static_cast<std::size_t>(triangle)])
                return fail("a tree's leaf names a wrong triangle");
            seen[static_cast<std::size_t>(triangle)] = 1;
            continue;
        }
        // The smallest inner node is itself and two leaves, hence 3; this also refuses 0. Since
        // the span ends within the layout, reading node + 1 below is in range.
        if (value < 3 || node + value > total) return fail("a tree's inner node spans too few or too many nodes");
        const std::int64_t right = node + 1 + size(node + 1);
        // The first test must come first: it proves that right lies inside the span before
        // size(right) reads it.
        if (right >= node + value || 1 + size(node + 1) + size(right) != value)
            return fail("a tree's subtrees do not add up");
    }
    return true;
}

// There must be as many tiles as layouts, because only the layout count is written and ReadTiles
// uses it for both. A tile's firstIndex is not written, since it is the sum of the counts before
// it.
std::string EncodeTreeLayouts(std::uint64_t key, const std::vector<TreeLayout>& layouts,
                              const std::vector<MeshTile>& tiles, const std::vector<int>& groupedIndices) {
    std::string out;
    Put(out, kMagic);
    Put(out, kFormatVersion);
    Put(out, key);
    Put(out, static_cast<std::uint32_t>(layouts.size()));
    for (const TreeLayout& layout : layouts) {
        Put(out, static_cast<std::uint32_t>(layout.size()));
        out.append(reinterpret_cast<const char*>(layout.data()), layout.size() * sizeof(std::int32_t));
    }
    for (const MeshTile& tile : tiles) {
        Put(out, static_cast<std::uint32_t>(tile.indexCount));
        for (const btVector3* corner : {&tile.min, &tile.max})
            for (int k = 0; k < 3; ++k) Put(out, static_cast<float>((*corner)[k]));
    }
    out.append(reinterpret_cast<const char*>(groupedIndices.data()), groupedIndices.size() * sizeof(int));
    WordHash checksum;
    checksum.Add(out.data(), out.size());
    Put(out, checksum.value());
    return out;
}

namespace {

// The tiles after the layouts: index counts that cover the mesh's indices exactly, in whole triangles.
bool ReadTiles(Reader& reader, std::uint32_t count, std::size_t indexCount, std::vector<MeshTile>& tiles,
               std::string* reason) {
    tiles.resize(count);
    std::size_t first = 0;
    for (MeshTile& tile : tiles) {
        std::uint32_t indices = 0;
        float corners[6];
        if (!reader.Get(indices) || !reader.Get(corners)) return (*reason = "cut short", false);
        // first never exceeds indexCount, so the difference cannot wrap. With 12 indices and a
        // first tile of 6, a second tile of 9 is refused here, while one of 3 passes and fails the
        // sum after the loop.
        if (indices == 0 || indices % 3 != 0 || indices > indexCount - first)
            return (*reason = "the tiles do not cover the mesh", false);
        tile.firstIndex = static_cast<int>(first);
        tile.indexCount = static_cast<int>(indices);
        tile.min.setValue(corners[0], corners[1], corners[2]);
        tile.max.setValue(corners[3], corners[4], corners[5]);
        first += indices;
    }
    if (first != indexCount) return (*reason = "the tiles do not cover the mesh", false);
    return true;
}

}  // namespace

std::optional<TreeFile> DecodeTreeLayouts(std::string_view bytes, std::uint64_t key, std::size_t vertexCount,
                                          std::size_t indexCount, TreeCacheStatus* status, std::string* why) {
    Reader reader(bytes);
    std::uint32_t magic = 0, version = 0, tiles = 0;
    std::uint64_t fileKey = 0;
    if (!reader.Get(magic) || magic != kMagic) {
        Refuse(TreeCacheStatus::Damaged, "not a tree file", status, why);
        return std::nullopt;
    }
    if (!reader.Get(version) || version != kFormatVersion) {
        Refuse(TreeCacheStatus::Stale, "written in another format", status, why);
        return std::nullopt;
    }
    if (!reader.Get(fileKey) || fileKey != key) {
        Refuse(TreeCacheStatus::Stale, "built from another mesh", status, why);
        return std::nullopt;
    }
    std::uint64_t stored = 0;
    WordHash checksum;
    if (bytes.size() < sizeof stored) {
        Refuse(TreeCacheStatus::Damaged, "cut short", status, why);
        return std::nullopt;
    }
    // Covers all but the last eight bytes, as the encoder does, and runs before any count from the
    // bytes sizes a vector.
    checksum.Add(bytes.data(), bytes.size() - sizeof stored);
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    if (checksum.value() != stored) {
        Refuse(TreeCacheStatus::Damaged, "the checksum does not match", status, why);
        return std::nullopt;
    }
    // Each tile holds at least one triangle, so there can be no more tiles than triangles.
    if (!reader.Get(tiles) || tiles == 0 || tiles > indexCount / 3) {
        Refuse(TreeCacheStatus::Damaged, "the tile count does not match", status, why);
        return std::nullopt;
    }
    TreeFile file;
    file.layouts.resize(tiles);
    for (std::uint32_t t = 0; t < tiles; ++t) {
        std::uint32_t nodes = 0;
        // The tile's own size comes later in the bytes, so this only bounds the allocation by the
        // whole mesh. For 12 indices it lets 8 nodes through, though four triangles make 7; the
        // exact test follows once the tiles are read.
        if (!reader.Get(nodes) || nodes == 0 || nodes > 2 * indexCount / 3) {
            Refuse(TreeCacheStatus::Damaged, "a tree's node count does not fit its triangles", status, why);
            return std::nullopt;
        }
        file.layouts[t].resize(nodes);
        if (!reader.GetArray(file.layouts[t].data(), nodes)) {
            Refuse(TreeCacheStatus::Damaged, "cut short", status, why);
            return std::nullopt;
        }
    }
    std::string reason;
    // Reads reason when called, so it must be set before each call.
    const auto damaged = [&] {
        if (status) *status = TreeCacheStatus::Damaged;
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!ReadTiles(reader, tiles, indexCount, file.tiles, &reason)) return damaged();
    // ReadTiles has made every count a positive multiple of three, so triangles is at least 1
    // here.
    for (std::uint32_t t = 0; t < tiles; ++t) {
        const int triangles = file.tiles[t].indexCount / 3;
        if (file.layouts[t].size() != 2 * static_cast<std::size_t>(triangles) - 1) {
            reason = "a tree's node count does not fit its triangles";
            return damaged();
        }
        if (!CheckTreeLayout(file.layouts[t], triangles, &reason)) return damaged();
    }
    file.groupedIndices.resize(indexCount);
    if (!reader.GetArray(file.groupedIndices.data(), indexCount)) {
        reason = "cut short";
        return damaged();
    }
    for (int i : file.groupedIndices)
        if (static_cast<std::size_t>(static_cast<unsigned>(i)) >= vertexCount) {
            reason = "an index names no vertex";
            return damaged();
        }
    // Exactly the checksum must remain. The reader spans those bytes too, so this also catches
    // sections that ran into them.
    if (reader.left() != sizeof stored) {
        Refuse(TreeCacheStatus::Damaged, "bytes left over", status, why);
        return std::nullopt;
    }
    if (status) *status = TreeCacheStatus::Loaded;
    return file;
}

}  // namespace Engine::PhysicsDetail
