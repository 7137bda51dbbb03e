// Real frames from the GL device: where things land on screen, which side east is, the hues of sky and sea,
// the magenta stand-in, particles and the material swap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderResources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "tests/visual/VisualWorld.h"

namespace Engine::Testing {
namespace {

bool IsRed(Rgb c) { return c.r > 200 && c.g < 50 && c.b < 50; }

// The mean column of the pixels that match, or -1 when none do.
template <typename F>
float MeanColumn(const VisualWorld& v, F match) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < VisualWorld::Height; ++y)
        for (int x = 0; x < VisualWorld::Width; ++x)
            if (match(v.At(x, y))) {
                sum += x;
                ++n;
            }
    return n ? static_cast<float>(sum / n) : -1.0f;
}

TEST(SceneVisual, LookingNorthAnObjectEastOfTheCameraAppearsRightOfCentre) {
    VisualWorld v;
    v.AddRenderer("vt_box", "vt_red", {4, 0, 20});
    v.Draw();
    v.Save("east_right");
    const float column = MeanColumn(v, IsRed);
    ASSERT_GE(column, 0) << "the box is not drawn";
    EXPECT_GT(column, VisualWorld::Width / 2 + 20);
}

// A box at a known point covers the pixel WorldToScreenPoint gives for its centre, and the pixels WorldToScreenPoint
// gives for points just beside it are not the box: what is drawn and what is picked agree.
TEST(SceneVisual, ABoxCoversThePixelWorldToScreenPointGivesAndNoMore) {
    struct Case {
        Vector3 camera;
        Vector3 euler;
        float fieldOfView;
        Vector3 box;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, {0, 0, 15}},
        {{0, 5, 0}, {10, 30, 0}, 45, {12, 1, 25}},
        {{20, 15, -30}, {20, -40, 0}, 70, {-5, 4, 2}},
        {{-8, 2, 4}, {-5, 120, 0}, 60, {10, 4, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box at " << c.box);
        VisualWorld v;
        v.PlaceCamera(c.camera, Quaternion::Euler(c.euler), c.fieldOfView);
        v.AddRenderer("vt_box", "vt_red", c.box);
        v.Draw();
        const Vector3 centre = v.camera->WorldToScreenPoint(c.box);
        ASSERT_GT(centre.z, 0);
        EXPECT_TRUE(IsRed(v.AtScreenPoint(centre)));
        // Along the camera's right axis: just inside the box's half-width the pixel is red, well past it not.
        const Vector3 right = v.camera->transform().right();
        const Vector3 inside = v.camera->WorldToScreenPoint(c.box + right * 0.3f);
        const Vector3 outside = v.camera->WorldToScreenPoint(c.box + right * 1.2f);
        EXPECT_TRUE(IsRed(v.AtScreenPoint(inside)));
        EXPECT_FALSE(IsRed(v.AtScreenPoint(outside)));
    }
}

// At a lower render scale the 3D picture is drawn smaller and scaled up: things stay where they are picked, and
// the UI, drawn at full resolution over it, covers exactly the pixels it covers at full scale.
TEST(SceneVisual, ALowerRenderScaleKeepsThe3DPictureInPlaceAndTheUiSharp) {
    std::vector<bool> uiAtFullScale;
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        VisualWorld v;
        v.render->renderScale = scale;
        v.PlaceCamera({0, 2, 0}, Quaternion::Euler(5, 20, 0));
        v.AddRenderer("vt_box", "vt_red", {6, 1, 18}, Quaternion::identity(), {2, 2, 2});
        auto& canvas = v.world.Create("hud").AddComponent<Canvas>();
        auto& panel = v.world.Create("panel", &canvas.transform());
        auto& rect = panel.AddComponent<RectTransform>();
        rect.sizeDelta = {301, 157};
        rect.SetAnchoredPosition({-500, 330});  // up in the left corner, clear of the box
        panel.AddComponent<Image>().color = {0, 1, 0, 1};
        v.Draw();
        v.Save(scale < 1 ? "scale_half" : "scale_full");
        EXPECT_TRUE(IsRed(v.AtScreenPoint(v.camera->WorldToScreenPoint({6, 1, 18}))));
        EXPECT_TRUE(IsRed(v.AtScreenPoint(v.camera->WorldToScreenPoint({6.7f, 1.7f, 18}))));
        std::vector<bool> ui;
        for (int y = 0; y < VisualWorld::Height; ++y)
            for (int x = 0; x < VisualWorld::Width; ++x) {
                const Rgb c = v.At(x, y);
                ui.push_back(c.g > 250 && c.r < 5 && c.b < 5);
            }
        if (uiAtFullScale.empty())
            uiAtFullScale = ui;
        else
            EXPECT_TRUE(ui == uiAtFullScale);
    }
}

TEST(SceneVisual, SkyAboveTheHorizonAndSeaBelowHaveTheirHues) {
    VisualWorld v;
    v.PlaceCamera({0, 12, 0}, Quaternion::Euler(5, 0, 0));
    v.AddRenderer("vt_sea_grid", "vt_sea", {0, 0, 0});
    v.Draw();
    v.Save("sky_sea");
    const Lighting& l = v.render->lighting;
    // The horizon of a camera 12 m up, pitched 5° down, lies a little above the middle of the picture.
    const Vector3 horizon = v.camera->WorldToScreenPoint({0, 0, 1900});
    const Rgb sky = v.At(VisualWorld::Width / 2, VisualWorld::Height - 3);
    const Rgb sea = v.At(VisualWorld::Width / 2, static_cast<int>(horizon.y) - 30);
    auto distance = [](Rgb a, Color b) {
        const float dr = a.r / 255.0f - b.r, dg = a.g / 255.0f - b.g, db = a.b / 255.0f - b.b;
        return std::sqrt(dr * dr + dg * dg + db * db);
    };
    // Sky: blue over green over red, nearer the zenith colour than the sea's.
    EXPECT_GT(sky.b, sky.g);
    EXPECT_GT(sky.g, sky.r);
    EXPECT_LT(distance(sky, l.skyZenith), distance(sky, l.seaDeep));
    // Sea: blue-green water, darker than the sky and nearer the sea's colours than the sky's.
    EXPECT_GT(sea.b, sea.r);
    EXPECT_GT(sea.g, sea.r);
    EXPECT_LT(sea.r + sea.g + sea.b, sky.r + sky.g + sky.b);
    EXPECT_LT(std::min(distance(sea, l.seaDeep), distance(sea, l.seaShallow)), distance(sea, l.skyHorizon));
}

// Terrain takes its colour from height above the sea and slope: sand just above the water, grass higher up,
// rock on a steep face.
TEST(SceneVisual, TerrainIsSandByTheWaterGrassAboveAndRockOnSteepSlopes) {
    VisualWorld v;
    MeshData ground;
    auto quad = [&ground](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {  // clockwise seen from the camera
        const auto base = static_cast<std::uint32_t>(ground.positions.size());
        ground.positions.insert(ground.positions.end(), {a, b, c, d});
        ground.indices.insert(ground.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    quad({-10, 1, 0}, {-10, 1, 10}, {-4, 1, 10}, {-4, 1, 0});   // sand, 1 m above the sea
    quad({4, 6, 0}, {4, 6, 10}, {10, 6, 10}, {10, 6, 0});       // grass, 6 m up
    quad({-3, 8, 14}, {-3, 18, 14}, {3, 18, 14}, {3, 8, 14});   // a wall facing the camera
    RenderResources::Global().meshes.Register("vt_ground", ground);
    Material terrain;
    terrain.kind = Material::Kind::Terrain;
    RenderResources::Global().materials.Register("vt_terrain", terrain);
    v.PlaceCamera({0, 12, -14}, Quaternion::Euler(20, 0, 0));
    v.AddRenderer("vt_ground", "vt_terrain", {0, 0, 0});
    v.Draw();
    v.Save("terrain");
    const Rgb sand = v.AtScreenPoint(v.camera->WorldToScreenPoint({-7, 1, 5}));
    const Rgb grass = v.AtScreenPoint(v.camera->WorldToScreenPoint({7, 6, 5}));
    const Rgb rock = v.AtScreenPoint(v.camera->WorldToScreenPoint({0, 13, 14}));
    EXPECT_GT(sand.r, sand.g);
    EXPECT_GT(sand.g, sand.b + 20) << "yellow sand";
    EXPECT_GT(grass.g, grass.r + 20) << "green grass";
    EXPECT_GT(grass.g, grass.b + 20);
    EXPECT_LT(std::abs(rock.r - rock.g), 25) << "grey rock";
    EXPECT_LT(std::abs(rock.g - rock.b), 25);
    EXPECT_LT(rock.g, grass.g);
}

TEST(SceneVisual, AnUnknownMeshDrawsMagentaAndWarnsOnce) {
    LogCapture log;
    VisualWorld v;
    v.AddRenderer("vt_no_such_mesh", "vt_grey", {0, 0, 8});
    v.AddRenderer("vt_no_such_mesh", "vt_grey", {3, 0, 8});
    v.Draw();
    v.Draw();
    v.Save("magenta");
    EXPECT_TRUE(IsMagenta(v.AtScreenPoint(v.camera->WorldToScreenPoint({0, 0, 8}))));
    EXPECT_TRUE(IsMagenta(v.AtScreenPoint(v.camera->WorldToScreenPoint({3, 0, 8}))));
    EXPECT_EQ(log.Count(LogLevel::Warning, "vt_no_such_mesh"), 1);
}

TEST(SceneVisual, AMaterialSwapShowsAtOnce) {
    VisualWorld v;
    auto* box = v.AddRenderer("vt_box", "vt_red", {0, 0, 10}).GetComponent<MeshRenderer>();
    v.Draw();
    box->material = "vt_blue";
    v.Draw();
    const Rgb c = v.At(VisualWorld::Width / 2, VisualWorld::Height / 2);
    EXPECT_GT(c.b, 200);
    EXPECT_LT(c.r, 50);
}

TEST(SceneVisual, ParticlesDrawWhereTheirSystemIs) {
    VisualWorld v;
    ParticleLook look;
    look.blend = ParticleLook::Blend::Additive;
    look.lifetime = 2;
    look.speed = 0.5f;
    look.spreadDegrees = 180;
    look.burst = 40;
    look.endColor = Color{1, 1, 1, 1};
    RenderResources::Global().particleLooks.Register("vt_spark", look);
    auto& fx = v.world.Create("fx").AddComponent<ParticleSystem>();
    fx.transform().SetPosition({-3, 1, 12});
    fx.effect = "vt_spark";
    fx.startColor = Color{1, 1, 1, 1};
    fx.startSize = 0.8f;
    fx.Play();
    v.Draw();
    v.Save("particles");
    const Vector3 at = v.camera->WorldToScreenPoint({-3, 1, 12});
    auto bright = [](Rgb c) { return c.r > 245 && c.g > 245 && c.b > 245; };
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    EXPECT_GT(v.Count(x - 8, y - 8, x + 8, y + 8, bright), 100);
    // Nothing of them on the other half of the picture.
    EXPECT_EQ(v.Count(VisualWorld::Width / 2, 0, VisualWorld::Width, VisualWorld::Height, bright), 0);
}

TEST(SceneVisual, AParticleLooksSpriteComesFromTheSpriteAtlas) {
    VisualWorld v;
    std::vector<std::uint8_t> green(8 * 8 * 4, 0);
    for (std::size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    SpriteAtlas::Global().Register("vt_green_square", 8, 8, green);
    ParticleLook look;
    look.lifetime = 5;
    look.speed = 0;
    look.burst = 1;
    look.endColor = Color{1, 1, 1, 1};
    look.sprite = "vt_green_square";
    RenderResources::Global().particleLooks.Register("vt_green", look);
    auto& fx = v.world.Create("fx").AddComponent<ParticleSystem>();
    fx.transform().SetPosition({0, 0, 10});
    fx.effect = "vt_green";
    fx.startSize = 3;
    fx.emissionRate = 0;
    fx.Play();
    v.Draw();
    v.Save("sprite_particle");
    const Rgb c = v.At(VisualWorld::Width / 2, VisualWorld::Height / 2);
    EXPECT_GT(c.g, 240);
    EXPECT_LT(c.r, 20);
    EXPECT_LT(c.b, 20);
}

}  // namespace
}  // namespace Engine::Testing
