#include "engine/render/ParticleSimulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderLimits.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

namespace {

Color LerpColor(Color a, Color b, float t) { return a + (b - a) * t; }

// Two unit vectors at right angles to `axis` (unit), so a direction in a cone about it is easy to build.
void Perpendiculars(Vector3 axis, Vector3& u, Vector3& v) {
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    u = Vector3::Cross(axis, helper).Normalized();
    v = Vector3::Cross(axis, u);
}

// `uv` has v from the top of the texture, as the atlases are stored.
void AppendQuad(FrameDrawData& frame, Vector3 center, Vector3 right, Vector3 up, Color color, const Rect& uv) {
    const auto base = static_cast<std::uint32_t>(frame.particleVertices.size());
    const float u0 = uv.x, u1 = uv.x + uv.width, top = uv.y, bottom = uv.y + uv.height;
    frame.particleVertices.push_back({center - right - up, {u0, bottom}, color});
    frame.particleVertices.push_back({center + right - up, {u1, bottom}, color});
    frame.particleVertices.push_back({center + right + up, {u1, top}, color});
    frame.particleVertices.push_back({center - right + up, {u0, top}, color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) frame.particleIndices.push_back(base + i);
}

}  // namespace

ParticleSimulation::ParticleSimulation(std::uint64_t seed) : _state(seed ? seed : 1) {}

float ParticleSimulation::Random01() {
    // xorshift64*: fast, and the same sequence on every machine.
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    const std::uint64_t r = _state * 2685821657736338717ull;
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

int ParticleSimulation::LiveCount() const { return _live; }

void ParticleSimulation::Clear() {
    _emitters.clear();
    _bySystem.clear();
    _live = 0;
}

void ParticleSimulation::Update(const std::vector<Component*>& systems, float deltaTime) {
    for (auto& e : _emitters) e->seen = false;
    for (Component* c : systems) {
        if (c->IsDestroyed()) continue;
        const auto& system = static_cast<const ParticleSystem&>(*c);
        const bool emitting = system.IsActiveAndEnabled() && system.isPlaying();
        auto found = _bySystem.find(system.Life().get());
        if (!emitting && found == _bySystem.end()) continue;
        Emitter& emitter = found != _bySystem.end() ? *found->second : EmitterFor(system);
        emitter.seen = true;
        if (emitter.effect != system.effect) ResolveLook(emitter, system.effect);
        if (system.IsActiveAndEnabled()) Emit(emitter, deltaTime);
    }
    _live = 0;
    for (auto& e : _emitters) {
        if (!e->seen && e->life) {  // the system is gone: its particles fly on alone
            _bySystem.erase(e->life.get());
            e->life.reset();
            e->system = nullptr;
        }
        Advance(*e, deltaTime);
        _live += static_cast<int>(e->particles.size());
    }
    DropFinishedEmitters();
}

ParticleSimulation::Emitter& ParticleSimulation::EmitterFor(const ParticleSystem& system) {
    auto emitter = std::make_unique<Emitter>();
    emitter->life = system.Life();
    emitter->system = &system;
    ResolveLook(*emitter, system.effect);
    Emitter& ref = *emitter;
    _bySystem[emitter->life.get()] = &ref;
    _emitters.push_back(std::move(emitter));
    return ref;
}

void ParticleSimulation::ResolveLook(Emitter& emitter, const std::string& effect) {
    emitter.effect = effect;
    if (const ParticleLook* look = RenderResources::Global().particleLooks.Find(effect)) {
        emitter.look = *look;
        return;
    }
    // The game's own look named "default" when it has one, else the engine's.
    const ParticleLook* fallback = RenderResources::Global().particleLooks.Find(DefaultLookName);
    emitter.look = fallback ? *fallback : ParticleLook{};
    if (!_warnedEffects.emplace(effect, true).second) return;
    Log::Warning(Log::Format("renderer: no particle look named '", effect, "'; drawing the default look"));
}

void ParticleSimulation::Emit(Emitter& emitter, float deltaTime) {
    const ParticleSystem& system = *emitter.system;
    if (system.playCount() != emitter.playCount) {
        emitter.playCount = system.playCount();
        for (int i = 0; i < emitter.look.burst; ++i) Spawn(emitter);
    }
    if (!system.isPlaying()) {
        emitter.pending = 0;
        return;
    }
    emitter.pending += std::max(0.0f, system.emissionRate) * deltaTime;
    while (emitter.pending >= 1.0f) {
        emitter.pending -= 1.0f;
        Spawn(emitter);
    }
}

void ParticleSimulation::Spawn(Emitter& emitter) {
    if (static_cast<std::size_t>(_live) >= RenderLimits::MaxParticles) return;
    ++_live;
    const ParticleSystem& system = *emitter.system;
    const Transform& t = system.transform();
    const Vector3 axis = t.up();
    Vector3 u, v;
    Perpendiculars(axis, u, v);
    // Uniform over the cone's cap: cos θ uniform between cos(spread) and 1.
    const float spread = std::clamp(emitter.look.spreadDegrees, 0.0f, 180.0f) * Mathf::Deg2Rad;
    const float cosTheta = 1.0f - Random01() * (1.0f - std::cos(spread));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = 2.0f * std::numbers::pi_v<float> * Random01();
    const Vector3 direction = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    Particle p;
    p.position = t.position();
    p.velocity = direction * emitter.look.speed;
    p.startSize = system.startSize;
    p.startColor = system.startColor;
    emitter.particles.push_back(p);
}

void ParticleSimulation::Advance(Emitter& emitter, float deltaTime) {
    const ParticleLook& look = emitter.look;
    const float dragFactor = 1.0f / (1.0f + std::max(0.0f, look.drag) * deltaTime);
    for (Particle& p : emitter.particles) {
        p.velocity.y -= look.gravity * deltaTime;
        p.velocity *= dragFactor;
        p.position += p.velocity * deltaTime;
        p.age += deltaTime;
    }
    std::erase_if(emitter.particles, [&](const Particle& p) { return p.age >= look.lifetime; });
}

void ParticleSimulation::DropFinishedEmitters() {
    std::erase_if(_emitters, [](const std::unique_ptr<Emitter>& e) { return !e->life && e->particles.empty(); });
}

void ParticleSimulation::AppendQuads(const FrameCamera& camera, FrameDrawData& frame) {
    frame.particleCount = _live;
    SpriteAtlas& atlas = SpriteAtlas::Global();
    for (auto& e : _emitters)
        e->uv = e->look.sprite.empty() ? Rect{0, 0, 1, 1} : atlas.UvRect(e->look.sprite);  // the atlas may repack
    for (ParticleLook::Blend blend : {ParticleLook::Blend::Alpha, ParticleLook::Blend::Additive})
        for (bool sprite : {false, true}) AppendBatch(camera, frame, blend, sprite);
    if (std::any_of(frame.particleBatches.begin(), frame.particleBatches.end(),
                    [](const ParticleBatch& b) { return b.sprite; }))
        frame.spriteAtlas = {atlas.width(), atlas.height(), 4, atlas.pixels(), atlas.version()};
}

void ParticleSimulation::AppendBatch(const FrameCamera& camera, FrameDrawData& frame, ParticleLook::Blend blend,
                                     bool sprite) {
    _sortBuffer.clear();
    for (const auto& e : _emitters) {
        if (e->look.blend != blend || e->look.sprite.empty() == sprite) continue;
        for (const Particle& p : e->particles)
            _sortBuffer.push_back({Vector3::Dot(p.position - camera.position, camera.forward), &p, e.get()});
    }
    if (_sortBuffer.empty()) return;
    if (blend == ParticleLook::Blend::Alpha)
        std::sort(_sortBuffer.begin(), _sortBuffer.end(),
                  [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    ParticleBatch batch{blend, sprite, static_cast<std::uint32_t>(frame.particleIndices.size()), 0};
    for (const Sorted& s : _sortBuffer) {
        if (s.depth < camera.nearClip) continue;
        const ParticleLook& look = s.emitter->look;
        const float t = look.lifetime > 0 ? std::clamp(s.particle->age / look.lifetime, 0.0f, 1.0f) : 1.0f;
        const float half = 0.5f * s.particle->startSize * (1.0f + (look.sizeGrowth - 1.0f) * t);
        AppendQuad(frame, s.particle->position, camera.right * half, camera.up * half,
                   LerpColor(s.particle->startColor, look.endColor, t), s.emitter->uv);
    }
    batch.indexCount = static_cast<std::uint32_t>(frame.particleIndices.size()) - batch.firstIndex;
    if (batch.indexCount > 0) frame.particleBatches.push_back(batch);
}

}  // namespace Engine
