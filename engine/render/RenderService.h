#pragma once
// The renderer's CPU side, a runtime service that draws in the frame's render phase. With a device it gathers
// what is visible — active MeshRenderers (at the interpolated pose of the rigid body moving them), playing
// ParticleSystems (simulated here), DebugLines and every Canvas through BuildUiDrawList — into a FrameDrawData,
// sorts it and hands it to the device. Without a device (headless runs) it does nothing at all.
//
//   auto& render = runtime.AddService<Engine::RenderService>(runtime);
//   render.SetDevice(Engine::CreateGlRenderDevice());  // once a GL context is current
//   render.SetFramebufferSize(1280, 720);              // and on every resize
//   runtime.Frame(dt);                                 // draws
//   auto rgba = render.ReadPixels();                   // before the window's buffers are swapped
//
// Names resolve to registry ids once per component (again when its name changes, so a material swap shows at
// once); an unknown mesh or material draws the magenta stand-in and logs one warning per name.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/FrameDrawData.h"
#include "engine/render/Lighting.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class Camera;
class MeshRenderer;
class Transform;

class RenderService : public RuntimeService {
public:
    // The 3D passes' resolution as a fraction of the window's; the UI always draws at full resolution. Chosen by
    // bench/render: on two llvmpipe threads at 1280×720 the peak battle draws fastest at full scale, because
    // scaling up an offscreen picture costs more (its pass waits for the whole 3D scene) than the pixels saved.
    static constexpr float DefaultRenderScale = 1.0f;

    explicit RenderService(Runtime& runtime);
    RenderService();  // for Runtime::Current()
    ~RenderService() override;

    void SetDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice* device() const { return _device.get(); }
    // The window's drawable size in pixels; 0 × 0 (the default) means the Screen's size.
    void SetFramebufferSize(int width, int height);
    int framebufferWidth() const;
    int framebufferHeight() const;

    float renderScale = DefaultRenderScale;  // clamped to [0.25, 1] when drawn
    // While false the render phase draws nothing and only moves the particles on, for frames that run faster than
    // they are shown (a replay at 4× shows every fourth). With a device, the runtime's framesDrawn() follows it.
    bool drawing = true;
    Lighting lighting;

    // The last drawn frame as RGBA8, top row first (empty without a device or before the first frame).
    std::vector<std::uint8_t> ReadPixels();

    void OnInput() override;  // tells the runtime whether this frame is drawn
    void OnRender() override;
    // Gathers the frame as OnRender does, without drawing it (tests and benchmarks look at it).
    const FrameDrawData& BuildFrame();
    const FrameDrawData& lastFrame() const { return _frame; }
    const ParticleSimulation& particles() const { return _particles; }

private:
    struct ResolvedNames {
        std::string mesh;
        std::string material;
        int meshId = StandInMeshId;
        int materialId = StandInMaterialId;
        int meshRegistryCount = -1;  // registry sizes when an unknown name was looked up, to retry after growth
        int materialRegistryCount = -1;
        std::uint32_t meshGeneration = 0;  // the registries' generations the ids belong to
        std::uint32_t materialGeneration = 0;
        std::int64_t lastFrame = 0;
    };
    struct Bounds {
        std::uint32_t version = 0;  // 0: not computed
        Vector3 center;
        float radius = 0;
    };

    void FillCamera(const Camera& camera);
    void FindInterpolatedBodies();
    Matrix4x4 WorldMatrixOf(const Transform& t) const;
    void GatherMeshes();
    void AddItem(const MeshRenderer& renderer);
    const ResolvedNames& Resolve(const MeshRenderer& renderer);
    void ResolveMesh(ResolvedNames& names);
    void ResolveMaterial(ResolvedNames& names);
    void PruneNames();
    const Bounds& BoundsOf(int meshId);
    bool InView(Vector3 center, float radius) const;
    void SortItems();
    void GatherLines();
    void GatherShadows();

    Runtime* _runtime;
    std::unique_ptr<RenderDevice> _device;
    int _width = 0;
    int _height = 0;
    bool _drawn = false;

    FrameDrawData _frame;
    UiDrawList _ui;
    ParticleSimulation _particles;
    Vector4 _planes[6];  // the view frustum's planes (inside: dot ≥ 0)

    std::unordered_map<const MeshRenderer*, ResolvedNames> _names;
    std::unordered_set<std::string> _warnedMeshes;
    std::unordered_set<std::string> _warnedMaterials;
    std::vector<Bounds> _bounds;  // by mesh id
    Bounds _standInBounds;
    // Objects of moving rigid bodies this frame: the correction from their pose after the last physics step to
    // the interpolated one, applied to them and their children.
    std::unordered_map<const Transform*, Matrix4x4> _interpolated;
};

}  // namespace Engine
