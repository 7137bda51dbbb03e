// The real battle scene drawn by the real renderer at the start of basic stage 1: the position looks north over
// the bay, so the sky fills the top of the picture, the sea lies below the horizon, and no model is missing.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdlib>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/content/Content.h"
#include "tests/game/driver/BattleWorld.h"
#include "tests/visual/GlContext.h"
#include "tests/visual/VisualWorld.h"

namespace Quellfort::Testing {
namespace {

using Engine::Testing::Rgb;

constexpr int Width = 320;
constexpr int Height = 180;  // 16:9 inside the test window

class BattleVisual : public BattleWorld {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(Engine::Testing::GlContext::Get(Engine::Testing::VisualWorld::Width,
                                                  Engine::Testing::VisualWorld::Height, &error),
                  nullptr)
            << error;
        Content::RegisterContent();
        Engine::Screen::SetSize(Width, Height);
        Load(StageCategory::Basic, 1);
        render = &world->runtime().AddService<Engine::RenderService>(world->runtime());
        render->SetDevice(Engine::CreateGlRenderDevice());
        render->SetFramebufferSize(Width, Height);
        render->lighting = Content::BayLighting();
    }
    void TearDown() override {
        Engine::RenderResources::Global().meshes.Clear();
        Engine::RenderResources::Global().materials.Clear();
        Engine::RenderResources::Global().particleLooks.Clear();
    }

    void Draw() {
        world->Frame();
        pixels = render->ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(Width * Height * 4));
        if (const char* dir = std::getenv("QUELLFORT_VISUAL_DIR"))
            stbi_write_png((std::string(dir) + "/battle_start.png").c_str(), Width, Height, 4, pixels.data(),
                           Width * 4);
    }
    // Screen convention: y up from the bottom.
    Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(Height - 1 - y) * Width + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    Engine::RenderService* render = nullptr;
    std::vector<std::uint8_t> pixels;
};

TEST_F(BattleVisual, TheBayAtTheStartShowsSkyAboveSeaBelowTheHorizonAndNoMissingModel) {
    Draw();
    int magenta = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) magenta += Engine::Testing::IsMagenta(At(x, y)) ? 1 : 0;
    EXPECT_EQ(magenta, 0);
    const Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const float seaLevel = render->lighting.seaLevel;
    const Engine::Vector3 horizon = camera->WorldToScreenPoint({0, seaLevel, 1500});
    ASSERT_GT(horizon.y, 10);
    ASSERT_LT(horizon.y, Height - 10);
    // Left of the middle, where the HUD leaves the view open: sky high up, water a little below the horizon.
    const int x = Width / 3;
    const Rgb sky = At(x, Height - 50);
    const Rgb sea = At(x, static_cast<int>(horizon.y) - 6);
    EXPECT_GT(sky.b, sky.r + 30) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_GT(sea.b, sea.r) << sea.r << " " << sea.g << " " << sea.b;
    EXPECT_LT(sea.r + sea.g + sea.b, sky.r + sky.g + sky.b);
}

}  // namespace
}  // namespace Quellfort::Testing
