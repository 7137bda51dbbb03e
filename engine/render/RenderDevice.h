#pragma once
// The one seam between the renderer's CPU side (RenderService: what is visible, sorted into draw items) and a
// graphics API. The GL implementation lives in engine/render/gl (the only code that includes GL headers); the
// null device draws nothing and keeps headless runs free of GL. A device is created once a context is current
// and used only on that thread.
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

struct FrameDrawData;  // engine/render/FrameDrawData.h: the frame's passes, draw items and UI

// What the last frame cost the device.
struct RenderStats {
    int drawCalls = 0;
    std::int64_t triangles = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // Draws one frame into the default framebuffer of `width`×`height` pixels.
    virtual void DrawFrame(const FrameDrawData& frame, int width, int height) = 0;
    // The last drawn frame as RGBA8 rows from the top row down (empty from the null device).
    virtual std::vector<std::uint8_t> ReadPixels(int width, int height) = 0;
    virtual bool IsNull() const { return false; }
    virtual RenderStats LastStats() const { return {}; }
};

std::unique_ptr<RenderDevice> CreateNullRenderDevice();

}  // namespace Engine
