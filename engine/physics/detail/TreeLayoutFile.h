#pragma once
// The shape of a mesh's tile trees as bytes, to keep them in a file between runs: building a tree sorts its
// triangles again and again, while laying out a known shape and computing its boxes from the triangles is one
// pass. A layout lists a tree's nodes in their stored order (depth first, left before right): an inner node
// as the number of nodes in its subtree, a leaf as -1 - the index of its triangle within the tile. The bytes
// carry a key of the mesh they were built from; reading checks the key, a checksum and the whole shape (every
// subtree's size adds up, every triangle of the tile is a leaf exactly once), so a stale, cut, damaged or
// forged file is refused with a reason and no tree ever follows a bad index. The file also keeps how the mesh
// was tiled (each tile's triangle count and bounds, and the indices in tile order), so that a mesh read from
// it is not tiled again. Engine-internal.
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
struct MeshTile;  // detail/MeshTiles.h (which needs Bullet's headers); complete wherever a TreeFile is used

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

// Identifies the trees of a mesh: its vertices (x, y, z per vertex), its indices as given (before tiling), the
// tile size, the format and the program's build (whose code tiles the mesh and builds the trees).
std::uint64_t TreeSourceKey(const std::vector<float>& xyz, const std::vector<int>& indices, int trianglesPerTile);

// Whether `layout` is a sound tree over `triangles` triangles; otherwise false with the reason in `why`.
bool CheckTreeLayout(const TreeLayout& layout, int triangles, std::string* why);

// What a tree file holds: the mesh's tiles (their index ranges and bounds), its indices grouped tile by tile,
// and every tile's tree layout. With it a mesh is laid out without being tiled again.
struct TreeFile {
    std::vector<MeshTile> tiles;
    std::vector<int> groupedIndices;
    std::vector<TreeLayout> layouts;
};

// The layouts of every tile under `key`, then the tiles and the grouped indices.
std::string EncodeTreeLayouts(std::uint64_t key, const std::vector<TreeLayout>& layouts,
                              const std::vector<MeshTile>& tiles, const std::vector<int>& groupedIndices);

// The file's content when it was written under `key` for a mesh of `vertexCount` vertices and `indexCount`
// indices and passes every check (the tiles cover the indices exactly, every grouped index names a vertex,
// every tree is sound over its tile); otherwise nullopt, with Stale or Damaged in `status` and the reason in
// `why`.
std::optional<TreeFile> DecodeTreeLayouts(std::string_view bytes, std::uint64_t key, std::size_t vertexCount,
                                          std::size_t indexCount, TreeCacheStatus* status, std::string* why);

}  // namespace Engine::PhysicsDetail
