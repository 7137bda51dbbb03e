#pragma once
// The bay's meshes kept in a file between battles. They follow from this program's code alone (the height
// functions), so the file is keyed by the program's build: another build, a damaged or a cut file is refused
// with a reason and the meshes are built anew (and the file rewritten). Reading checks a checksum, every
// index against its mesh's vertices and every vertex for a finite value.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/scenes/BayTerrain.h"

namespace Quellfort::Scenes {

std::string EncodeBayMeshes(const BayTerrain::Meshes& meshes, std::string_view buildId);

// The meshes in `bytes` when they were written by the build `buildId` and pass every check; otherwise nullopt
// with the reason in `why`.
std::optional<BayTerrain::Meshes> DecodeBayMeshes(std::string_view bytes, std::string_view buildId, std::string* why);

// The meshes from `file` when it holds this build's, else BayTerrain::BuildMeshes() (written to `file` for the
// next time). Without a file, or in a program without a build id, the meshes are always built. It may run on
// any thread: what it has to say for the log comes back in `note` (empty when the file was read) and
// `warning` (a file that could not be written).
struct BayMeshLoad {
    BayTerrain::Meshes meshes;
    std::string note;
    std::string warning;
};
BayMeshLoad LoadOrBuildBayMeshes(const std::optional<std::filesystem::path>& file);

}  // namespace Quellfort::Scenes
