#include "engine/render/RenderDevice.h"

namespace Engine {

namespace {

// Draws nothing: headless runs keep the whole frame order with no GL at all.
class NullRenderDevice final : public RenderDevice {
public:
    void DrawFrame(const FrameDrawData&, int, int) override {}
    std::vector<std::uint8_t> ReadPixels(int, int) override { return {}; }
    bool IsNull() const override { return true; }
};

}  // namespace

std::unique_ptr<RenderDevice> CreateNullRenderDevice() { return std::make_unique<NullRenderDevice>(); }

}  // namespace Engine
