#pragma once
// The shape of a mesh's tile trees as bytes, to keep them in a file between runs: building a tree sorts its
// triangles again and again, while laying out a known shape and computing its boxes from the triangles is one
// pass. A layout lists a tree's nodes in their stored order (depth first, left before right): an inner node
// as the number of nodes in its subtree, a leaf as -1 - the index of its triangle within the tile. The bytes
// carry a key of the mesh they were built from; reading checks the key, a checksum and the whole shape (every
// subtree's size adds up, every triangle of the tile is a leaf exactly once), so a stale, cut, damaged or
// forged file is refused with a reason and no tree ever follows a bad index. Engine-internal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
enum class TreeCacheStatus;
}

namespace Engine::PhysicsDetail {

using TreeLayout = std::vector<std::int32_t>;

// A running hash of raw words: quick over a whole mesh, and enough to tell another mesh or a damaged file.
class WordHash {
public:
    void Add(const void* data, std::size_t size);
    template <typename T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t value() const;

private:
    std::uint64_t _value = 0x9e3779b97f4a7c15ull;
};

// Identifies the trees of a mesh: its vertices (x, y, z per vertex), its indices grouped tile by tile, the
// number of indices in each tile, the tile size and the format.
std::uint64_t TreeSourceKey(const std::vector<float>& xyz, const std::vector<int>& indices,
                            const std::vector<int>& tileIndexCounts, int trianglesPerTile);

// Whether `layout` is a sound tree over `triangles` triangles; otherwise false with the reason in `why`.
bool CheckTreeLayout(const TreeLayout& layout, int triangles, std::string* why);

// The layouts of every tile under `key`.
std::string EncodeTreeLayouts(std::uint64_t key, const std::vector<TreeLayout>& layouts);

// The layouts in `bytes` when they were written under `key` for tiles of these triangle counts and pass every
// check; otherwise nullopt, with Stale or Damaged in `status` and the reason in `why`.
std::optional<std::vector<TreeLayout>> DecodeTreeLayouts(std::string_view bytes, std::uint64_t key,
                                                         const std::vector<int>& tileTriangles,
                                                         TreeCacheStatus* status, std::string* why);

}  // namespace Engine::PhysicsDetail
