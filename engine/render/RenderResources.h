#pragma once
// The named resources the renderer draws with: meshes, materials and particle looks. The game registers its own
// at start-up (game/content); components refer to them by name (MeshRenderer::mesh, ::material,
// ParticleSystem::effect) and the renderer resolves a name to an id once, when a component first draws.
// An unknown name draws a magenta stand-in and logs one warning per name.
//
// Registering a name again replaces its data (the renderer re-uploads it); ids stay stable for the life of the
// process. Ids are indices into the registry, so a renderer can keep per-id GPU data in a plain vector.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {

// An indexed triangle mesh in the object's local space (left-handed: x right, y up, z forward). Triangles wind
// clockwise seen from outside (the front face), as the world is left-handed.
struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position; empty: the renderer shades flat from the faces
    std::vector<Color> colors;     // one per position, multiplied with the material colour; empty: white
    std::vector<std::uint32_t> indices;

    // Axis-aligned bounds of the positions (both zero for an empty mesh).
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;
};

struct Material {
    enum class Shading { Flat, Smooth };
    // Standard: lit by sun and ambient. Unlit: the colour as it is (tracers, flashes). Terrain: coloured by height
    // and slope (sand, grass, rock) times the colour. Sea: the animated water surface.
    enum class Kind { Standard, Unlit, Terrain, Sea };
    enum class Blend { Opaque, Alpha, Additive };

    Color color = Color::white();
    Kind kind = Kind::Standard;
    Shading shading = Shading::Flat;
    Blend blend = Blend::Opaque;
    Color emission = Color::clear();  // added after lighting (rgb), e.g. glowing engines
};

// How a ParticleSystem of a given effect name looks and moves; simulated on the renderer's side. A look may name
// `layers`: further looks played by the same system at the same time, so one effect can be a flash, an additive
// fireball, an alpha smoke column and debris at once (each layer keeps its own blend, sprite and motion).
struct ParticleLook {
    enum class Blend { Alpha, Additive };
    // Which of the system's axes the emission cone is about: Up for smoke and flames on a wreck, Forward for
    // effects placed looking along a direction (a hit placed along the surface normal, a muzzle along the shot).
    enum class Axis { Up, Forward };
    // Camera: a quad facing the camera. Velocity: a streak along the particle's motion, `stretch` seconds of it
    // long (sparks, debris, tracer-like spray). Plane: a quad lying across the emission axis (a shock ring).
    enum class Facing { Camera, Velocity, Plane };
    Blend blend = Blend::Alpha;
    Axis axis = Axis::Up;
    Facing facing = Facing::Camera;
    float lifetime = 1.0f;         // seconds a particle lives
    float speed = 1.0f;            // initial speed, m/s
    float spreadDegrees = 30.0f;   // cone half-angle around the emission axis (180: all directions)
    float gravity = 0.0f;          // m/s², positive pulls down (negative lifts smoke)
    float drag = 0.0f;             // velocity × 1/(1 + drag·Δ)
    float sizeGrowth = 1.0f;       // size at death as a multiple of the start size
    float jitter = 0.0f;           // each particle's lifetime, speed and size vary by up to ± this fraction
    float stretch = 0.0f;          // Velocity facing: the streak's extra length in seconds of motion
    float sizeScale = 1.0f;        // start size as a multiple of the system's startSize
    float rateScale = 1.0f;        // emission rate as a multiple of the system's emissionRate (0: burst only)
    float delay = 0.0f;            // seconds after a play starts before this look's burst and emission begin
    float offset = 0.0f;           // particles start this far out along their direction (× the system's scale)
    bool ownColor = false;         // start from `startColor` below instead of the system's start colour
    Color startColor = Color::white();
    Color endColor = Color::clear();  // colour at death, blended from the start colour
    std::string sprite;            // a sprite of the sprite atlas; empty: a soft round dot
    int burst = 0;                 // particles emitted at once when a play starts (after `delay`)
    std::vector<std::string> layers;  // looks played with this one by the same system (not nested further)
};

// A registry of values by name with stable integer ids.
template <typename T>
class NamedRegistry {
public:
    static constexpr int None = -1;

    // Adds or replaces; returns the id.
    int Register(std::string name, T value) {
        if (auto it = _ids.find(name); it != _ids.end()) {
            _values[it->second] = std::move(value);
            _versions[it->second] = ++_lastVersion;
            return it->second;
        }
        const int id = static_cast<int>(_values.size());
        _ids.emplace(std::move(name), id);
        _values.push_back(std::move(value));
        _versions.push_back(++_lastVersion);
        return id;
    }
    int IdOf(std::string_view name) const {
        auto it = _ids.find(std::string(name));
        return it == _ids.end() ? None : it->second;
    }
    const T* Find(std::string_view name) const {
        const int id = IdOf(name);
        return id == None ? nullptr : &_values[id];
    }
    const T& Get(int id) const { return _values.at(static_cast<std::size_t>(id)); }
    // Changes on every replacement, so a renderer knows to upload the value again; never repeats, not even
    // after Clear(), so a value registered afresh under an old id is never taken for the old one.
    std::uint32_t Version(int id) const { return _versions.at(static_cast<std::size_t>(id)); }
    // Changes on every Clear(): ids resolved before it mean nothing after it.
    std::uint32_t generation() const { return _generation; }
    int Count() const { return static_cast<int>(_values.size()); }
    void Clear() {
        _ids.clear();
        _values.clear();
        _versions.clear();
        ++_generation;
    }

private:
    std::unordered_map<std::string, int> _ids;
    std::vector<T> _values;
    std::vector<std::uint32_t> _versions;
    std::uint32_t _lastVersion = 0;
    std::uint32_t _generation = 0;
};

// The process's resources. Tests that register resources of their own clear them afterwards.
class RenderResources {
public:
    static RenderResources& Global();

    NamedRegistry<MeshData> meshes;
    NamedRegistry<Material> materials;
    NamedRegistry<ParticleLook> particleLooks;
};

}  // namespace Engine
