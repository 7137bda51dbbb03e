#pragma once
// The renderer's side of particle effects: for every playing ParticleSystem it emits particles at the system's
// rate (plus its look's burst when a play starts), for the look and each of the look's layers, and moves them by
// the look's speed, spread, gravity and drag, growing from the start size by sizeGrowth and fading from the start
// colour to the look's end colour over their lifetime. The system's scale scales sizes, speeds and gravity. Particles already out live on after Stop() and after their system is gone. It runs in game
// time (a pause freezes them) and draws its random numbers from its own seeded source, so a replayed battle
// shows the same particles.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Weak.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/FrameDrawData.h"
#include "engine/render/RenderResources.h"
#include "engine/ui/Rect.h"

namespace Engine {

class Component;
class ParticleSystem;

class ParticleSimulation {
public:
    // The look an unknown effect name falls back to, if registered (else a plain ParticleLook).
    static constexpr const char* DefaultLookName = "default";
    // Particles fade in over this many metres beyond the camera's near plane.
    static constexpr float NearFadeDistance = 6.0f;

    explicit ParticleSimulation(std::uint64_t seed = 0x5eed);

    // Emits for the playing systems of `systems` (the runtime's ParticleSystem list) and moves every particle
    // on by `deltaTime` seconds.
    void Update(const std::vector<Component*>& systems, float deltaTime);
    // Appends camera-facing quads of every live particle to `frame`: alpha ones back to front, then additive.
    void AppendQuads(const FrameCamera& camera, FrameDrawData& frame);

    int LiveCount() const;
    void Clear();

private:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Vector3 axis;  // the emission axis at birth (a Plane-facing quad lies across it)
        float age = 0;
        float lifetime = 1;
        float startSize = 1;
        float scale = 1;  // the system's scale at birth: gravity pulls in proportion, so a scaled effect keeps its shape
        Color startColor;
    };
    // One look of an effect: the effect's own look, then each of its layers.
    struct Layer {
        ParticleLook look;
        Rect uv{0, 0, 1, 1};  // the look's sprite in the atlas this frame
        float pending = 0;    // fractional particles owed by the emission rate
        float elapsed = 0;    // seconds since the current play started
        bool burstDue = false;
        std::vector<Particle> particles;
    };
    struct Emitter {
        std::shared_ptr<LifeToken> life;  // the system's; null once the system is gone
        const ParticleSystem* system = nullptr;
        std::string effect;
        int playCount = 0;
        bool seen = false;
        std::vector<Layer> layers;
        std::size_t current = 0;  // the first layer of the current effect's look; those before it fly out
        bool Empty() const;
    };

    Emitter& EmitterFor(const ParticleSystem& system);
    void ResolveLook(Emitter& emitter, const std::string& effect);
    const ParticleLook* FindLook(const std::string& effect);
    void Emit(Emitter& emitter, float deltaTime);
    void Spawn(const ParticleSystem& system, Layer& layer);
    void Advance(Layer& layer, float deltaTime);
    void DropFinishedEmitters();
    void AppendBatch(const FrameCamera& camera, FrameDrawData& frame, ParticleLook::Blend blend, bool sprite);
    float Random01();

    std::uint64_t _state;
    std::vector<std::unique_ptr<Emitter>> _emitters;  // in the order their systems first played
    std::unordered_map<const LifeToken*, Emitter*> _bySystem;
    std::unordered_map<std::string, bool> _warnedEffects;
    int _live = 0;
    struct Sorted {
        float depth;
        const Particle* particle;
        const Layer* layer;
    };
    std::vector<Sorted> _sortBuffer;
};

}  // namespace Engine
