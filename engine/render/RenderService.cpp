/*
 * Turns the runtime's live components into one frame's draw lists and hands them to the device.
 * BuildFrame fills one shared frame in a fixed order: the camera first, because the view test
 * reads its planes, then the interpolated bodies, because mesh and shadow poses look them up, then
 * the items, which are sorted before they are cut into runs. Resolved names and mesh bounds are
 * cached across frames and checked against the registries' versions and generations. The frame,
 * the UI list and the caches are members, so what BuildFrame returns holds only until it runs
 * again.
 */
#include "engine/render/RenderService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderLimits.h"

namespace Engine {

namespace {

constexpr float PoseTolerance = 1e-4f;  // a body whose Transform moved further since its step is not interpolated

bool Near(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() <= PoseTolerance * PoseTolerance; }
bool Near(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) >= 1.0f - PoseTolerance; }

// The inverse of a rotation and translation.
Matrix4x4 RigidInverse(Vector3 position, Quaternion rotation) {
    // A point goes through the pose as R·p + t, so the way back is R⁻¹·p' + R⁻¹·(-t): the inverse
    // rotation also has to turn the negated position.
    const Quaternion inverse = Quaternion::Inverse(rotation);
    return Matrix4x4::TRS(inverse * -position, inverse, Vector3::one());
}

// The length of the longest of the three basis columns, with one square root at the end. Scales of
// 1, 2 and 3 give squares 1, 4 and 9, and so 3.
float MaxAxisScale(const Matrix4x4& m) {
    float largest = 0;
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]);
    return std::sqrt(largest);
}

// Clip space keeps -w ≤ x ≤ w, so w + x ≥ 0 and w - x ≥ 0 are two planes in world space, read
// straight from the matrix rows. Dividing by the normal's length turns the plane's dot product
// into a distance, which InView needs to compare it with a radius.
Vector4 Plane(const Matrix4x4& m, int row, float sign) {
    Vector4 p{m.At(3, 0) + sign * m.At(row, 0), m.At(3, 1) + sign * m.At(row, 1), m.At(3, 2) + sign * m.At(row, 2),
              m.At(3, 3) + sign * m.At(row, 3)};
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (length > 0) p = {p.x / length, p.y / length, p.z / length, p.w / length};
    return p;
}

// Splits a sorted list into runs of one mesh and material, each at most one instanced draw long.
void BuildRuns(const std::vector<DrawItem>& items, std::vector<DrawRun>& runs) {
    runs.clear();
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        // Only neighbours are joined, so the list's order is kept and the runs cover it without
        // gaps. 2500 equal items become runs of 1024, 1024 and 452.
        const bool extends = !runs.empty() && items[runs.back().first].mesh == items[i].mesh &&
                             items[runs.back().first].material == items[i].material &&
                             runs.back().count < RenderLimits::MaxInstancesPerDraw;
        if (extends)
            ++runs.back().count;
        else
            runs.push_back({i, 1});
    }
}

}  // namespace

RenderService::RenderService(Runtime& runtime) : _runtime(&runtime) {}
RenderService::RenderService() : RenderService(Runtime::Current()) {}
RenderService::~RenderService() = default;

void RenderService::SetDevice(std::unique_ptr<RenderDevice> device) {
    _device = std::move(device);
    // A new device has no picture yet, so ReadPixels returns nothing until OnRender has drawn with
    // it.
    _drawn = false;
    _runtime->SetFramesDrawn(_device && drawing);
}

// Before anything of the frame runs, so what is skipped while nothing is drawn catches up in this frame's Update.
void RenderService::OnInput() {
    if (_device) _runtime->SetFramesDrawn(drawing);
}

void RenderService::SetFramebufferSize(int width, int height) {
    _width = std::max(0, width);
    _height = std::max(0, height);
}

// Each dimension falls back on its own: a size of 1280 × 0 takes its height from the Screen.
int RenderService::framebufferWidth() const { return _width > 0 ? _width : Screen::width(); }
int RenderService::framebufferHeight() const { return _height > 0 ? _height : Screen::height(); }

std::vector<std::uint8_t> RenderService::ReadPixels() {
    if (!_device || !_drawn) return {};
    return _device->ReadPixels(framebufferWidth(), framebufferHeight());
}

void RenderService::OnRender() {
    if (!_device) return;
    if (!drawing) {
        // Effects keep their timing through frames that are not shown; without this they would
        // stand still and then lag behind the game.
        _particles.Update(_runtime->ComponentsOf<ParticleSystem>(), _runtime->clock.deltaTime);
        return;
    }
    BuildFrame();
    _device->DrawFrame(_frame, framebufferWidth(), framebufferHeight());
    _drawn = true;
}

const FrameDrawData& RenderService::BuildFrame() {
    _frame.Clear();
    _frame.lighting = lighting;
    _frame.renderScale = std::clamp(renderScale, 0.25f, 1.0f);
    _frame.time = static_cast<float>(_runtime->clock.unscaledTime);
    // Ahead of the camera test, so particles age even while there is no camera to draw them.
    _particles.Update(_runtime->ComponentsOf<ParticleSystem>(), _runtime->clock.deltaTime);
    if (const Camera* camera = Camera::MainOf(*_runtime)) {
        FillCamera(*camera);
        FindInterpolatedBodies();
        GatherMeshes();
        SortItems();
        GatherShadows();  // first among the blended quads: everything else draws over them
        _particles.AppendQuads(_frame.camera, _frame);
        GatherLines();
    }
    BuildUiDrawList(*_runtime, _ui);
    // The frame holds only a pointer, which is why the list is a member and not a local: the
    // device reads it after this method has returned.
    _frame.ui = &_ui;
    return _frame;
}

void RenderService::FillCamera(const Camera& camera) {
    FrameCamera& c = _frame.camera;
    const Transform& t = camera.transform();
    c.view = camera.worldToCameraMatrix();
    c.projection = camera.projectionMatrix();
    // The view is applied first, then the projection. The planes below are taken from this product
    // and are therefore in world space.
    c.viewProjection = c.projection * c.view;
    c.position = t.position();
    c.right = t.right();
    c.up = t.up();
    c.forward = t.forward();
    c.nearClip = camera.nearClipPlane;
    c.farClip = camera.farClipPlane;
    _frame.hasCamera = true;
    int i = 0;
    // Three rows times two signs fill the six planes; for each row the plus sign gives the lower
    // bound and the minus sign the upper one.
    for (int row = 0; row < 3; ++row)
        for (float sign : {1.0f, -1.0f}) _planes[i++] = Plane(c.viewProjection, row, sign);
}

// Bodies moved by the physics step are drawn between their poses before and after the last step, so motion
// stays smooth when the display rate is not a multiple of the step rate.
void RenderService::FindInterpolatedBodies() {
    // The keys are raw pointers and the corrections hold for one frame only, so nothing may be
    // carried over.
    _interpolated.clear();
    const float fraction = _runtime->clock.fixedStepFraction;
    for (Component* c : _runtime->ComponentsOf<Rigidbody>()) {
        const auto& body = static_cast<const Rigidbody&>(*c);
        if (!body.IsActiveAndEnabled() || body.isKinematic()) continue;
        const Rigidbody::StepPoses& poses = body.stepPoses();
        // A resting body needs no correction. Leaving it out keeps the map small, and
        // WorldMatrixOf skips its walk up the parents when the map is empty.
        if (Near(poses.fromPosition, poses.toPosition) && Near(poses.fromRotation, poses.toRotation)) continue;
        const Transform& t = body.transform();
        // Something moved the object after the step, for example a teleport. Blending would pull
        // it back towards the old path, so it is drawn where it stands.
        if (!Near(t.position(), poses.toPosition) || !Near(t.rotation(), poses.toRotation)) continue;
        const Vector3 position = Vector3::LerpUnclamped(poses.fromPosition, poses.toPosition, fraction);
        const Quaternion rotation = Quaternion::Lerp(poses.fromRotation, poses.toRotation, fraction);
        // Multiplied from the left, this takes the pose after the step to the blended one and
        // leaves scale and children's offsets alone. With x going from 0 to 1 and a fraction of
        // 0.25 it shifts by -0.75, so a child at x = 3 is drawn at 2.25.
        _interpolated[&t] = Matrix4x4::TRS(position, rotation, Vector3::one()) *
                            RigidInverse(poses.toPosition, poses.toRotation);
    }
}

// Walks up from the object itself and stops at the first corrected transform, so a body nested
// under another body gets its own correction and not both.
Matrix4x4 RenderService::WorldMatrixOf(const Transform& t) const {
    if (!_interpolated.empty())
        for (const Transform* a = &t; a; a = a->parent())
            if (auto it = _interpolated.find(a); it != _interpolated.end())
                return it->second * t.localToWorldMatrix();
    return t.localToWorldMatrix();
}

void RenderService::GatherMeshes() {
    for (Component* c : _runtime->ComponentsOf<MeshRenderer>()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (_frame.opaque.size() + _frame.sea.size() + _frame.transparent.size() >= RenderLimits::MaxDrawItems) break;
        AddItem(static_cast<const MeshRenderer&>(*c));
    }
    PruneNames();
}

void RenderService::AddItem(const MeshRenderer& renderer) {
    const ResolvedNames& names = Resolve(renderer);
    DrawItem item;
    item.mesh = names.meshId;
    // The stand-in cube is always magenta, so a missing model cannot pass for a real one.
    item.material = names.meshId == StandInMeshId ? StandInMaterialId : names.materialId;
    item.world = WorldMatrixOf(renderer.transform());
    item.tint = renderer.tint;
    const Bounds& bounds = BoundsOf(item.mesh);
    const Vector3 center = item.world.MultiplyPoint3x4(bounds.center);
    // The sphere grows by the largest axis scale, so an unevenly scaled mesh is not culled too
    // early.
    if (!InView(center, bounds.radius * MaxAxisScale(item.world))) return;
    item.depth = Vector3::Dot(center - _frame.camera.position, _frame.camera.forward);
    const Material& material = MaterialOf(item.material);
    // The kind is tested before the blend mode: a translucent sea still goes to the sea list and
    // not among the transparent items.
    if (material.kind == Material::Kind::Sea)
        _frame.sea.push_back(item);
    else if (material.blend != Material::Blend::Opaque)
        _frame.transparent.push_back(item);
    else
        _frame.opaque.push_back(item);
}

const RenderService::ResolvedNames& RenderService::Resolve(const MeshRenderer& renderer) {
    // The key is only an address, and a new renderer may get that of a destroyed one. Comparing
    // the stored names with the renderer's own catches this, as do the counts of -1 that force a
    // fresh entry to resolve.
    ResolvedNames& names = _names[&renderer];
    names.lastFrame = _runtime->clock.frameCount;
    const RenderResources& resources = RenderResources::Global();
    if (names.mesh != renderer.mesh || names.meshRegistryCount < 0 ||
        names.meshGeneration != resources.meshes.generation() ||
        (names.meshId == StandInMeshId && names.meshRegistryCount != resources.meshes.Count())) {
        names.mesh = renderer.mesh;
        ResolveMesh(names);
    }
    if (names.material != renderer.material || names.materialRegistryCount < 0 ||
        names.materialGeneration != resources.materials.generation() ||
        (names.materialId == StandInMaterialId && names.materialRegistryCount != resources.materials.Count())) {
        names.material = renderer.material;
        ResolveMaterial(names);
    }
    return names;
}

void RenderService::ResolveMesh(ResolvedNames& names) {
    const auto& meshes = RenderResources::Global().meshes;
    names.meshRegistryCount = meshes.Count();
    names.meshGeneration = meshes.generation();
    const int id = meshes.IdOf(names.mesh);
    names.meshId = id == NamedRegistry<MeshData>::None ? StandInMeshId : id;
    // The insert succeeds only the first time, so later retries of the same name stay silent.
    if (names.meshId == StandInMeshId && _warnedMeshes.insert(names.mesh).second)
        Log::Warning(Log::Format("renderer: no mesh named '", names.mesh, "'; drawing a magenta stand-in"));
}

void RenderService::ResolveMaterial(ResolvedNames& names) {
    const auto& materials = RenderResources::Global().materials;
    names.materialRegistryCount = materials.Count();
    names.materialGeneration = materials.generation();
    const int id = materials.IdOf(names.material);
    names.materialId = id == NamedRegistry<Material>::None ? StandInMaterialId : id;
    if (names.materialId == StandInMaterialId && _warnedMaterials.insert(names.material).second)
        Log::Warning(Log::Format("renderer: no material named '", names.material, "'; drawing magenta"));
}

// Forgets the names of renderers not drawn for a while, so the cache does not grow with every wreck ever made.
void RenderService::PruneNames() {
    constexpr std::int64_t KeepFrames = 120;
    // Resolve stamps every active renderer it is given, in view or not, so only those no longer
    // gathered grow old. At frame 1200 an entry last used at 1079 goes and one from 1080 stays; a
    // dropped renderer simply resolves again.
    if (_names.size() < 256 || _runtime->clock.frameCount % KeepFrames != 0) return;
    const std::int64_t now = _runtime->clock.frameCount;
    std::erase_if(_names, [now](const auto& entry) { return now - entry.second.lastFrame > KeepFrames; });
}

const RenderService::Bounds& RenderService::BoundsOf(int meshId) {
    Bounds* bounds = &_standInBounds;
    std::uint32_t version = 1;
    if (meshId != StandInMeshId) {
        if (static_cast<std::size_t>(meshId) >= _bounds.size()) _bounds.resize(static_cast<std::size_t>(meshId) + 1);
        bounds = &_bounds[static_cast<std::size_t>(meshId)];
        version = RenderResources::Global().meshes.Version(meshId);
    }
    if (bounds->version != version) {
        const MeshData& mesh = MeshOf(meshId);
        const Vector3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
        bounds->center = (lo + hi) * 0.5f;
        // Half the box's diagonal: a box of 2 × 2 × 1 has a diagonal of 3 and a radius of 1.5.
        bounds->radius = (hi - lo).Magnitude() * 0.5f;
        bounds->version = version;
    }
    return *bounds;
}

bool RenderService::InView(Vector3 center, float radius) const {
    // Only a sphere wholly behind one plane is rejected. One near a corner of the frustum may pass
    // though it is out of sight, which costs a draw but loses nothing.
    for (const Vector4& p : _planes)
        if (p.x * center.x + p.y * center.y + p.z * center.z + p.w < -radius) return false;
    return true;
}

void RenderService::SortItems() {
    // Grouping by material and mesh makes the instanced runs long; within a group the near items
    // come first, so the depth test can reject what they hide.
    std::sort(_frame.opaque.begin(), _frame.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.depth < b.depth;
    });
    // Blending needs far before near. Equal meshes therefore share a run only where they happen to
    // be neighbours in depth.
    std::sort(_frame.transparent.begin(), _frame.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    std::sort(_frame.sea.begin(), _frame.sea.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    // Runs refer to positions in the lists and must be built after sorting. The sea has none, as
    // the device draws its items one at a time.
    BuildRuns(_frame.opaque, _frame.opaqueRuns);
    BuildRuns(_frame.transparent, _frame.transparentRuns);
}

void RenderService::GatherLines() {
    const DebugLines* lines = _runtime->GetService<DebugLines>();
    if (!lines) return;
    for (const DebugLine& line : lines->Lines()) {
        if (_frame.lineVertices.size() >= 2 * RenderLimits::MaxDebugLines) break;
        _frame.lineVertices.push_back({line.start, {0, 0}, line.color});
        _frame.lineVertices.push_back({line.end, {0, 0}, line.color});
    }
}

void RenderService::GatherShadows() {
    auto* physics = _runtime->GetService<PhysicsWorld>();
    if (!physics) return;
    constexpr float Lift = 0.08f;  // above the ground, so the patch does not flicker into it
    const auto firstIndex = static_cast<std::uint32_t>(_frame.particleIndices.size());
    for (Component* c : _runtime->ComponentsOf<BlobShadow>()) {
        if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        const auto& shadow = static_cast<const BlobShadow&>(*c);
        if (shadow.radius <= 0 || shadow.opacity <= 0 || shadow.fadeHeight <= 0) continue;
        const Matrix4x4 world = WorldMatrixOf(shadow.transform());
        const Vector3 at{world.At(0, 3), world.At(1, 3), world.At(2, 3)};
        // The sphere is centred halfway down the fade range and reaches past both ends of it, so a
        // shadow on visible ground is kept when its object is above the picture.
        if (!InView(at - Vector3{0, shadow.fadeHeight * 0.5f, 0}, shadow.fadeHeight + shadow.radius)) continue;
        // Leaves out the object's own layer, or the ray would stop at its own collider.
        const std::uint32_t mask = shadow.groundMask & ~(1u << shadow.gameObject().layer());
        // Starts half a metre up, so an object resting in or on the ground still finds it; the
        // extra length keeps the reach at fadeHeight below the object.
        auto hit = physics->Raycast(at + Vector3{0, 0.5f, 0}, Vector3::down(), shadow.fadeHeight + 0.5f, mask,
                                    QueryTriggers::Ignore);
        if (!hit || hit->point.y < lighting.seaLevel) continue;
        const float height = std::max(0.0f, at.y - hit->point.y);
        // With a fadeHeight of 10 and a height of 4 the fade is 0.6: the patch has 60% of its
        // opacity and, below, 1.2 times its radius.
        const float fade = 1.0f - height / shadow.fadeHeight;
        if (fade <= 0) continue;
        Vector3 u, v;
        const Vector3 n = hit->normal.SqrMagnitude() > 0.5f ? hit->normal : Vector3::up();
        // Crossing with an axis nearly parallel to the normal would give almost no length to
        // normalise, so a normal close to z uses the right axis instead.
        u = Vector3::Cross(n, std::fabs(n.z) < 0.9f ? Vector3::forward() : Vector3::right()).Normalized();
        v = Vector3::Cross(u, n);
        const float r = shadow.radius * (1.0f + 0.5f * (1.0f - fade));  // a higher object's shadow spreads
        const Vector3 centre = hit->point + n * Lift;
        const Color color{0, 0, 0, shadow.opacity * fade};
        const auto base = static_cast<std::uint32_t>(_frame.particleVertices.size());
        _frame.particleVertices.push_back({centre - u * r - v * r, {0, 1}, color});
        _frame.particleVertices.push_back({centre + u * r - v * r, {1, 1}, color});
        _frame.particleVertices.push_back({centre + u * r + v * r, {1, 0}, color});
        _frame.particleVertices.push_back({centre - u * r + v * r, {0, 0}, color});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) _frame.particleIndices.push_back(base + i);
    }
    // All shadows form one batch that starts where the index list stood on entry. None is added
    // when every object was skipped.
    const auto count = static_cast<std::uint32_t>(_frame.particleIndices.size()) - firstIndex;
    if (count > 0) _frame.particleBatches.push_back({ParticleLook::Blend::Alpha, false, firstIndex, count});
}

}  // namespace Engine
