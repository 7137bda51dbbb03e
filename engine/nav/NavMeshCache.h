#pragma once
// A baked navigation mesh as bytes, to keep it in a file between runs: the mesh of unchanged ground need not be
// baked again. The bytes carry a key of the source triangles and the bake settings; reading checks the key, a
// checksum and every count and index Detour would follow, so a stale, cut or damaged file is refused with a
// reason instead of being handed to Detour. Engine-internal: game code goes through NavigationService.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshBuilder.h"

namespace Engine {

// What became of a cached mesh.
enum class NavCacheStatus {
    Loaded,   // the file held the mesh of these triangles and settings
    Missing,  // there was no file (or it could not be read)
    Stale,    // the file is sound but was baked from other triangles, settings or an older format
    Damaged,  // the file is cut short or its bytes do not add up
};
const char* NavCacheStatusName(NavCacheStatus status);

// Identifies the source of a bake: the triangles, every setting and the formats involved.
std::uint64_t NavSourceKey(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                           const NavMeshBuildSettings& settings);

// The mesh's tiles as bytes under `key`.
std::string SerializeNavMesh(const dtNavMesh& mesh, std::uint64_t key);

// The mesh in `bytes` when they were written under `key` and pass every check; otherwise null, with Stale or
// Damaged in `status` and the reason in `why`.
DetourMeshPtr DeserializeNavMesh(std::string_view bytes, std::uint64_t key, NavCacheStatus* status, std::string* why);

}  // namespace Engine
