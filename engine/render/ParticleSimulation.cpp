/*
 * Emits, moves and expires particles, then turns the live ones into sorted quads for a frame.
 * Update matches each system to an emitter through its life token, lets Emit spawn into the
 * emitter's current layers, advances all layers and drops emitters that have neither system nor
 * particles. AppendQuads reads the result, so it belongs after Update. The count in _live is
 * shared: Spawn raises it to enforce the particle limit, Update recounts it after expiry, and
 * AppendQuads reports it.
 */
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
    // Crossing with up would give a near-zero vector for an almost vertical axis, so such an axis
    // is crossed with right instead.
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    u = Vector3::Cross(axis, helper).Normalized();
    v = Vector3::Cross(axis, u);
}

// `uv` has v from the top of the texture, as the atlases are stored.
void AppendQuad(FrameDrawData& frame, Vector3 center, Vector3 right, Vector3 up, Color color, const Rect& uv) {
    // The indices are relative to the whole frame's vertex list, so the base must be read before
    // the four corners are pushed.
    const auto base = static_cast<std::uint32_t>(frame.particleVertices.size());
    const float u0 = uv.x, u1 = uv.x + uv.width, top = uv.y, bottom = uv.y + uv.height;
    frame.particleVertices.push_back({center - right - up, {u0, bottom}, color});
    frame.particleVertices.push_back({center + right - up, {u1, bottom}, color});
    frame.particleVertices.push_back({center + right + up, {u1, top}, color});
    frame.particleVertices.push_back({center - right + up, {u0, top}, color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) frame.particleIndices.push_back(base + i);
}

}  // namespace

// A xorshift state of 0 would stay 0 forever, so seed 0 becomes 1.
ParticleSimulation::ParticleSimulation(std::uint64_t seed) : _state(seed ? seed : 1) {}

float ParticleSimulation::Random01() {
    // xorshift64*: fast, and the same sequence on every machine.
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    const std::uint64_t r = _state * 2685821657736338717ull;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and rounding cannot lift
    // it to 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

int ParticleSimulation::LiveCount() const { return _live; }

// Both containers go together because _bySystem points into _emitters. A system still playing gets
// a new emitter at the next Update, and its burst fires again since the new play count starts at
// 0.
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
        // A system gets its emitter only once it plays. One that has stopped keeps its emitter and
        // still passes through Emit while enabled, so a later Play is noticed.
        if (!emitting && found == _bySystem.end()) continue;
        Emitter& emitter = found != _bySystem.end() ? *found->second : EmitterFor(system);
        emitter.seen = true;
        if (emitter.effect != system.effect) ResolveLook(emitter, system.effect);
        // A disabled system emits nothing, but its layers are still advanced below.
        if (system.IsActiveAndEnabled()) Emit(emitter, deltaTime);
    }
    _live = 0;
    for (auto& e : _emitters) {
        if (!e->seen && e->life) {  // the system is gone: its particles fly on alone
            // Erase first, as the key comes from the token. Until then the emitter's shared
            // pointer keeps the token allocated, so no new system's token can take the same
            // address.
            _bySystem.erase(e->life.get());
            e->life.reset();
            e->system = nullptr;
        }
        for (Layer& layer : e->layers) {
            Advance(layer, deltaTime);
            _live += static_cast<int>(layer.particles.size());
        }
    }
    DropFinishedEmitters();
}

bool ParticleSimulation::Emitter::Empty() const {
    return std::all_of(layers.begin(), layers.end(), [](const Layer& l) { return l.particles.empty(); });
}

// Emitters live on the heap, so this reference and the pointer in _bySystem stay valid when
// _emitters grows.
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

const ParticleLook* ParticleSimulation::FindLook(const std::string& effect) {
    if (const ParticleLook* look = RenderResources::Global().particleLooks.Find(effect)) return look;
    // The insertion succeeds only for a name not met before, which limits the warning to once per
    // effect name.
    if (_warnedEffects.emplace(effect, true).second)
        Log::Warning(Log::Format("renderer: no particle look named '", effect, "'; drawing the default look"));
    return nullptr;
}

void ParticleSimulation::ResolveLook(Emitter& emitter, const std::string& effect) {
    // The requested name is stored even when the fallback look is used; otherwise Update would see
    // a difference and resolve again every frame.
    emitter.effect = effect;
    const ParticleLook* look = FindLook(effect);
    // The game's own look named "default" when it has one, else the engine's.
    if (!look) look = RenderResources::Global().particleLooks.Find(DefaultLookName);
    const ParticleLook main = look ? *look : ParticleLook{};
    // Particles already out keep flying in their old layers; a changed effect starts new layers beside them.
    std::erase_if(emitter.layers, [](const Layer& l) { return l.particles.empty(); });
    // Layers before this index no longer emit. If one old layer still has particles, current is 1
    // and the new look's layers follow from there.
    emitter.current = emitter.layers.size();
    emitter.layers.emplace_back().look = main;
    for (const std::string& name : main.layers) {
        const ParticleLook* layer = FindLook(name);
        if (!layer) continue;
        emitter.layers.emplace_back().look = *layer;
        emitter.layers.back().look.layers.clear();  // one level: a layer's own layers are not played
    }
    // An effect changed in the middle of a play gives no burst; Emit sets the flag again when the
    // play count changes.
    for (Layer& layer : emitter.layers) layer.burstDue = false;
}

void ParticleSimulation::Emit(Emitter& emitter, float deltaTime) {
    const ParticleSystem& system = *emitter.system;
    // Comparing counts catches a restart of a system that was already playing. Several plays
    // between two updates count as one start.
    const bool started = system.playCount() != emitter.playCount;
    emitter.playCount = system.playCount();
    for (std::size_t i = emitter.current; i < emitter.layers.size(); ++i) {
        Layer& layer = emitter.layers[i];
        if (started) {
            layer.elapsed = 0;
            layer.burstDue = true;
            layer.pending = 0;
        } else {
            layer.elapsed += deltaTime;
        }
        // Tested before isPlaying, so a burst already due still comes out when the play ends
        // before the delay is over.
        if (layer.burstDue && layer.elapsed >= layer.look.delay) {
            layer.burstDue = false;
            for (int n = 0; n < layer.look.burst; ++n) Spawn(system, layer);
        }
        if (!system.isPlaying() || layer.elapsed < layer.look.delay) {
            layer.pending = 0;
            continue;
        }
        // The fraction carries over between frames: 30 per second at rateScale 1 and 1/60 s adds
        // 0.5, so one particle appears every second frame. Negative rates count as 0.
        layer.pending += std::max(0.0f, system.emissionRate * layer.look.rateScale) * deltaTime;
        while (layer.pending >= 1.0f) {
            layer.pending -= 1.0f;
            Spawn(system, layer);
        }
    }
}

void ParticleSimulation::Spawn(const ParticleSystem& system, Layer& layer) {
    // The limit spans all emitters. Particles over it are dropped, not owed, because Emit has
    // already taken them off pending.
    if (static_cast<std::size_t>(_live) >= RenderLimits::MaxParticles) return;
    ++_live;
    const ParticleLook& look = layer.look;
    const Transform& t = system.transform();
    const Vector3 axis = look.axis == ParticleLook::Axis::Forward ? t.forward() : t.up();
    const Vector3 lossy = t.lossyScale();
    const float scale = std::max({std::fabs(lossy.x), std::fabs(lossy.y), std::fabs(lossy.z)});
    Vector3 u, v;
    Perpendiculars(axis, u, v);
    // Uniform over the cone's cap: cos θ uniform between cos(spread) and 1.
    const float spread = std::clamp(look.spreadDegrees, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // Spread 0 always gives 1, straight along the axis; 90° with a draw of 0.5 gives 0.5, which is
    // 60° off it; 180° covers the full sphere.
    const float cosTheta = 1.0f - Random01() * (1.0f - std::cos(spread));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = 2.0f * std::numbers::pi_v<float> * Random01();
    const Vector3 direction = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    const float jitter = std::clamp(look.jitter, 0.0f, 0.95f);
    // Jitter 0.2 gives factors from 0.8 to 1.2. The cap of 0.95 keeps the factor above zero, so
    // sizes and lifetimes cannot change sign.
    auto vary = [&] { return jitter > 0 ? 1.0f + jitter * (2.0f * Random01() - 1.0f) : 1.0f; };
    Particle p;
    p.position = t.position() + direction * (look.offset * scale);
    p.velocity = direction * (look.speed * scale * vary());
    p.axis = axis;
    p.lifetime = look.lifetime * vary();
    p.startSize = system.startSize * look.sizeScale * scale * vary();
    p.scale = scale;
    p.startColor = look.ownColor ? look.startColor : system.startColor;
    layer.particles.push_back(p);
}

void ParticleSimulation::Advance(Layer& layer, float deltaTime) {
    const ParticleLook& look = layer.look;
    // This form stays positive for any step, so drag slows a particle but never reverses it: drag
    // 2 over 0.5 s halves the velocity. Particles spawned in this Update are advanced by the full
    // step too.
    const float dragFactor = 1.0f / (1.0f + std::max(0.0f, look.drag) * deltaTime);
    for (Particle& p : layer.particles) {
        p.velocity.y -= look.gravity * p.scale * deltaTime;
        p.velocity *= dragFactor;
        p.position += p.velocity * deltaTime;
        p.age += deltaTime;
    }
    std::erase_if(layer.particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSimulation::DropFinishedEmitters() {
    std::erase_if(_emitters, [](const std::unique_ptr<Emitter>& e) { return !e->life && e->Empty(); });
}

void ParticleSimulation::AppendQuads(const FrameCamera& camera, FrameDrawData& frame) {
    frame.particleCount = _live;
    SpriteAtlas& atlas = SpriteAtlas::Global();
    for (auto& e : _emitters)
        for (Layer& l : e->layers)  // the atlas may repack
            l.uv = l.look.sprite.empty() ? Rect{0, 0, 1, 1} : atlas.UvRect(l.look.sprite);
    // Depth order holds only within a batch: alpha dots come before alpha sprites, and both before
    // the additive batches.
    for (ParticleLook::Blend blend : {ParticleLook::Blend::Alpha, ParticleLook::Blend::Additive})
        for (bool sprite : {false, true}) AppendBatch(camera, frame, blend, sprite);
    if (std::any_of(frame.particleBatches.begin(), frame.particleBatches.end(),
                    [](const ParticleBatch& b) { return b.sprite; }))
        frame.spriteAtlas = {atlas.width(), atlas.height(), 4, atlas.pixels(), atlas.version()};
}

namespace {

// The quad's half axes for one particle of `look`, and its centre (a streak trails behind the particle).
void QuadAxes(const FrameCamera& camera, const ParticleLook& look, Vector3 position, Vector3 velocity, Vector3 axis,
              float half, Vector3& center, Vector3& right, Vector3& up) {
    // The camera-facing quad is set first, so the early returns below leave a valid result.
    center = position;
    right = camera.right * half;
    up = camera.up * half;
    if (look.facing == ParticleLook::Facing::Plane) {
        Vector3 u, v;
        Perpendiculars(axis, u, v);
        right = u * half;
        up = v * half;
        return;
    }
    if (look.facing != ParticleLook::Facing::Velocity) return;
    const float speed = velocity.Magnitude();
    const Vector3 toCamera = camera.position - position;
    if (speed < 1e-4f || toCamera.SqrMagnitude() < 1e-8f) return;
    const Vector3 along = velocity / speed;
    const Vector3 side = Vector3::Cross(along, toCamera);
    if (side.SqrMagnitude() < 1e-10f) return;  // flying straight at the camera: a round dot
    const float length = look.stretch * speed;
    // At speed 10, stretch 0.1 and half 0.2 the length is 1: the centre moves back 0.5 and the
    // half axis is 0.7, so the streak reaches from 0.2 ahead of the particle to 1.2 behind it.
    center = position - along * (0.5f * length);
    right = side.Normalized() * half;
    up = along * (half + 0.5f * length);
}

}  // namespace

void ParticleSimulation::AppendBatch(const FrameCamera& camera, FrameDrawData& frame, ParticleLook::Blend blend,
                                     bool sprite) {
    _sortBuffer.clear();
    for (const auto& e : _emitters)
        for (const Layer& l : e->layers) {
            if (l.look.blend != blend || l.look.sprite.empty() == sprite) continue;
            // The buffer holds pointers into the layers' vectors, which stay valid because nothing
            // spawns or expires until the batch is built.
            for (const Particle& p : l.particles)
                _sortBuffer.push_back({Vector3::Dot(p.position - camera.position, camera.forward), &p, &l});
        }
    if (_sortBuffer.empty()) return;
    // Additive blending gives the same sum in any order, so only alpha needs sorting.
    if (blend == ParticleLook::Blend::Alpha)
        std::sort(_sortBuffer.begin(), _sortBuffer.end(),
                  [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    ParticleBatch batch{blend, sprite, static_cast<std::uint32_t>(frame.particleIndices.size()), 0};
    for (const Sorted& s : _sortBuffer) {
        if (s.depth < camera.nearClip) continue;
        const ParticleLook& look = s.layer->look;
        const Particle& p = *s.particle;
        const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        // Start size 2 and sizeGrowth 3 at half the lifetime give a half size of 2, so the quad is
        // 4 across.
        const float half = 0.5f * p.startSize * (1.0f + (look.sizeGrowth - 1.0f) * t);
        Vector3 center, right, up;
        QuadAxes(camera, look, p.position, p.velocity, p.axis, half, center, right, up);
        Color color = LerpColor(p.startColor, look.endColor, t);
        // Fire and smoke right at the sight (a shell bursting on the position's armour) thin out instead of
        // blinding the player.
        color.a *= std::clamp((s.depth - camera.nearClip) / NearFadeDistance, 0.0f, 1.0f);
        AppendQuad(frame, center, right, up, color, s.layer->uv);
    }
    batch.indexCount = static_cast<std::uint32_t>(frame.particleIndices.size()) - batch.firstIndex;
    // When the near plane has culled every particle, no empty batch is left behind.
    if (batch.indexCount > 0) frame.particleBatches.push_back(batch);
}

}  // namespace Engine
