#pragma once
// The renderer's side of particle effects: for every playing ParticleSystem it emits particles at the system's
// rate (plus its look's burst when a play starts) and moves them by the look's speed, spread, gravity and drag,
// growing from the start size by sizeGrowth and fading from the start colour to the look's end colour over
// their lifetime. Particles already out live on after Stop() and after their system is gone. It runs in game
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
        float age = 0;
        float startSize = 1;
        Color startColor;
    };
    struct Emitter {
        std::shared_ptr<LifeToken> life;  // the system's; null once the system is gone
        const ParticleSystem* system = nullptr;
        std::string effect;
        ParticleLook look;
        int playCount = 0;
        float pending = 0;  // fractional particles owed by the emission rate
        bool seen = false;
        Rect uv{0, 0, 1, 1};  // the look's sprite in the atlas this frame
        std::vector<Particle> particles;
    };

    Emitter& EmitterFor(const ParticleSystem& system);
    void ResolveLook(Emitter& emitter, const std::string& effect);
    void Emit(Emitter& emitter, float deltaTime);
    void Spawn(Emitter& emitter);
    void Advance(Emitter& emitter, float deltaTime);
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
        const Emitter* emitter;
    };
    std::vector<Sorted> _sortBuffer;
};

}  // namespace Engine
