/*
 * Turns the bay's three meshes into one flat byte string and back, and decides at load time
 * whether a stored copy can stand in for building them. Loading reads the file and decodes it; a
 * refusal at any step leads to a fresh build, which is then encoded and written over the old file.
 * Encoding and decoding must agree on the order of fields, since nothing in the bytes names them.
 * Numbers are stored in the machine's own byte order.
 */
#include "game/scenes/BayMeshCache.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/ProgramBuild.h"

namespace Quellfort::Scenes {

namespace {

constexpr char kMagic[8] = {'Q', 'F', 'B', 'A', 'Y', 'M', 'S', '1'};
constexpr std::uint32_t kMaxBuildId = 64;
constexpr std::uint32_t kMaxCount = 1u << 24;  // far above the bay's ~27 000 vertices and ~160 000 indices
// By the counts above a real file is about 1 MB (27 000 × 12 + 160 000 × 4 bytes).
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Vertices are copied to and from the file as raw bytes, which needs a vertex to be exactly three
// floats without padding.
static_assert(std::is_trivially_copyable_v<Engine::Vector3> && sizeof(Engine::Vector3) == 3 * sizeof(float));

// The result depends on the order of the words as well as their values, so swapped words are
// noticed too.
std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h ^= word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

// A checksum of whole words (the file's body is a multiple of four bytes; a last short word counts its length).
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t h = 0x243f6a8885a308d3ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = Mix(h, word);
    }
    // Zeroed first, so the bytes a short tail leaves unfilled are the same on every run. A 20-byte
    // input mixes two whole words, then a tail holding the last 4 bytes.
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    return Mix(h, tail);
}

void PutWord(std::string& out, std::uint32_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

// Both counts come first so that the reader can size its lists: 4 vertices and 6 indices take 8 +
// 48 + 24 = 80 bytes.
void PutMesh(std::string& out, const BayTerrain::Mesh& mesh) {
    PutWord(out, static_cast<std::uint32_t>(mesh.vertices.size()));
    PutWord(out, static_cast<std::uint32_t>(mesh.indices.size()));
    out.append(reinterpret_cast<const char*>(mesh.vertices.data()), mesh.vertices.size() * sizeof(Engine::Vector3));
    out.append(reinterpret_cast<const char*>(mesh.indices.data()), mesh.indices.size() * sizeof(int));
}

// Reads the file front to back; any read past its end marks it cut short.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    bool Take(void* out, std::size_t size) {
        // _at never passes the end, so the subtraction cannot wrap; adding size to _at instead
        // could overflow.
        if (size > _bytes.size() - _at) return false;
        std::memcpy(out, _bytes.data() + _at, size);
        _at += size;
        return true;
    }
    bool Word(std::uint32_t& value) { return Take(&value, sizeof value); }
    bool AtEnd() const { return _at == _bytes.size(); }

private:
    std::string_view _bytes;
    std::size_t _at = 0;
};

bool Refuse(const char* reason, std::string* why) {
    if (why) *why = reason;
    return false;
}

bool TakeMesh(Reader& in, BayTerrain::Mesh& mesh, std::string* why) {
    std::uint32_t vertices = 0, indices = 0;
    if (!in.Word(vertices) || !in.Word(indices)) return Refuse("cut short", why);
    // Checked before the resizes, so that a damaged count cannot ask for an enormous allocation.
    // Indices come in whole triangles.
    if (vertices > kMaxCount || indices > kMaxCount || indices % 3 != 0) return Refuse("a mesh's counts are wrong", why);
    mesh.vertices.resize(vertices);
    mesh.indices.resize(indices);
    if (!in.Take(mesh.vertices.data(), vertices * sizeof(Engine::Vector3)) ||
        !in.Take(mesh.indices.data(), indices * sizeof(int)))
        return Refuse("cut short", why);
    for (const Engine::Vector3& v : mesh.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return Refuse("a vertex is not finite", why);
    // The cast turns a negative index into a huge one (-1 becomes 4294967295), so one comparison
    // covers both ends.
    for (int i : mesh.indices)
        if (static_cast<std::uint32_t>(i) >= vertices) return Refuse("an index is out of range", why);
    return true;
}

}  // namespace

std::string EncodeBayMeshes(const BayTerrain::Meshes& meshes, std::string_view buildId) {
    std::string out(kMagic, sizeof kMagic);
    PutWord(out, static_cast<std::uint32_t>(buildId.size()));
    out.append(buildId);
    for (const BayTerrain::Mesh* mesh : {&meshes.ground, &meshes.hills, &meshes.seabed}) PutMesh(out, *mesh);
    const std::uint64_t sum = Checksum(out);
    out.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    return out;
}

std::optional<BayTerrain::Meshes> DecodeBayMeshes(std::string_view bytes, std::string_view buildId, std::string* why) {
    // The length test comes first: it keeps the comparison and the subtraction below within the
    // bytes.
    if (bytes.size() < sizeof kMagic + sizeof(std::uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        Refuse("not a bay mesh file", why);
        return std::nullopt;
    }
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    const std::string_view body = bytes.substr(0, bytes.size() - sizeof stored);
    Reader in(body.substr(sizeof kMagic));
    std::uint32_t idSize = 0;
    std::string id;
    // The id is resized only once its length has passed the limit, and before Take writes into it.
    if (!in.Word(idSize) || idSize > kMaxBuildId || (id.resize(idSize), !in.Take(id.data(), idSize))) {
        Refuse("cut short", why);
        return std::nullopt;
    }
    // Compared before the checksum, so a file from another build is reported as such without
    // hashing all of it.
    if (id != buildId) {
        Refuse("written by another build", why);
        return std::nullopt;
    }
    if (Checksum(body) != stored) {
        Refuse("the checksum does not match", why);
        return std::nullopt;
    }
    BayTerrain::Meshes meshes;
    for (BayTerrain::Mesh* mesh : {&meshes.ground, &meshes.hills, &meshes.seabed})
        if (!TakeMesh(in, *mesh, why)) return std::nullopt;
    if (!in.AtEnd()) {
        Refuse("bytes after the last mesh", why);
        return std::nullopt;
    }
    return meshes;
}

BayMeshLoad LoadOrBuildBayMeshes(const std::optional<std::filesystem::path>& file) {
    const std::string& build = Engine::ProgramBuildId();
    if (!file || build.empty()) return {BayTerrain::BuildMeshes(), {}, {}};
    // Stays so if no bytes could be read, whatever the cause; a refused decode replaces it.
    std::string why = "missing";
    if (std::optional<std::string> bytes = Engine::Files::ReadAllBytes(*file, nullptr, kMaxFileBytes))
        if (std::optional<BayTerrain::Meshes> meshes = DecodeBayMeshes(*bytes, build, &why))
            return {std::move(*meshes), {}, {}};
    BayMeshLoad load{BayTerrain::BuildMeshes(), Engine::Log::Format("bay mesh file ", *file, ": ", why, "; building"), {}};
    std::string error;
    // A failed write costs only the next load's time: the built meshes are still returned.
    if (!Engine::Files::WriteAllBytesAtomic(*file, EncodeBayMeshes(load.meshes, build), &error))
        load.warning = "cannot keep the bay mesh file: " + error;
    return load;
}

}  // namespace Quellfort::Scenes
