#pragma once
// The one seam between the renderer's CPU side (RenderService: what is visible, sorted into draw items) and a
// graphics API. The GL implementation lives in engine/render/gl (the only code that includes GL headers); the
// null device draws nothing and keeps headless runs free of GL. A device is created once a context is current
// and used only on that thread.
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

struct FrameDrawData;  // defined by the render service: the frame's passes, draw items and UI

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    // Draws one frame into the default framebuffer of `width`×`height` pixels.
    virtual void DrawFrame(const FrameDrawData& frame, int width, int height) = 0;
    // The last drawn frame as RGBA8 rows from the top row down (empty from the null device).
    virtual std::vector<std::uint8_t> ReadPixels(int width, int height) = 0;
    virtual bool IsNull() const { return false; }
};

std::unique_ptr<RenderDevice> CreateNullRenderDevice();

}  // namespace Engine
