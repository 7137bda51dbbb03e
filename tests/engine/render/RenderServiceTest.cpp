// The render service's CPU side through a device that keeps each frame it is handed: what is gathered, how it
// is sorted, names resolved once with the magenta stand-in, bodies drawn between their physics steps, and
// particles simulated on the renderer's side.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameDrawData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderResources.h"
#include "engine/render/RenderService.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// Keeps a copy of the last frame's draw items and particle quads.
class RecordingDevice final : public RenderDevice {
public:
    struct Shared {
        std::vector<DrawItem> opaque, sea, transparent;
        std::vector<UiVertex> particles;
        std::vector<ParticleBatch> batches;
        int frames = 0;
    };
    explicit RecordingDevice(Shared& shared) : _shared(shared) {}
    void DrawFrame(const FrameDrawData& frame, int, int) override {
        _shared.opaque = frame.opaque;
        _shared.sea = frame.sea;
        _shared.transparent = frame.transparent;
        _shared.particles = frame.particleVertices;
        _shared.batches = frame.particleBatches;
        ++_shared.frames;
    }
    std::vector<std::uint8_t> ReadPixels(int, int) override { return {}; }

private:
    Shared& _shared;
};

Material Blended(Material::Blend blend) {
    Material m;
    m.blend = blend;
    return m;
}

class RenderServiceTest : public ::testing::Test {
protected:
    RenderServiceTest() {
        RenderResources& r = RenderResources::Global();
        r.meshes.Register("cube", StandInCube());
        r.materials.Register("a", Material{});
        r.materials.Register("b", Material{});
        r.materials.Register("glass", Blended(Material::Blend::Alpha));
        render.SetDevice(std::make_unique<RecordingDevice>(drawn));
        world.Create("camera").AddComponent<Camera>();  // at the origin, looking north
    }
    ~RenderServiceTest() override {
        RenderResources& r = RenderResources::Global();
        r.meshes.Clear();
        r.materials.Clear();
        r.particleLooks.Clear();
    }

    MeshRenderer& Add(const std::string& mesh, const std::string& material, Vector3 position,
                      Transform* parent = nullptr) {
        GameObject& o = world.Create(mesh + "/" + material, parent);
        o.transform().SetPosition(position);
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.material = material;
        return r;
    }
    static float Z(const DrawItem& item) { return item.world.At(2, 3); }

    TestWorld world;
    RenderService& render = world.runtime().AddService<RenderService>(world.runtime());
    RecordingDevice::Shared drawn;
};

TEST_F(RenderServiceTest, SortsOpaqueByMaterialThenFrontToBackAndTransparentBackToFront) {
    Add("cube", "b", {0, 0, 10});
    Add("cube", "a", {0, 0, 30});
    Add("cube", "glass", {0, 0, 12});
    Add("cube", "a", {0, 0, 20});
    Add("cube", "glass", {0, 0, 40});
    Add("cube", "b", {0, 0, 5});
    Add("cube", "a", {0, 0, -20});  // behind the camera: not drawn
    world.Frame();
    ASSERT_EQ(drawn.opaque.size(), 4u);
    const int a = RenderResources::Global().materials.IdOf("a");
    const int b = RenderResources::Global().materials.IdOf("b");
    const std::vector<std::pair<int, float>> expected = {{a, 20}, {a, 30}, {b, 5}, {b, 10}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drawn.opaque[i].material, expected[i].first) << i;
        EXPECT_FLOAT_EQ(Z(drawn.opaque[i]), expected[i].second) << i;
    }
    ASSERT_EQ(drawn.transparent.size(), 2u);
    EXPECT_FLOAT_EQ(Z(drawn.transparent[0]), 40);
    EXPECT_FLOAT_EQ(Z(drawn.transparent[1]), 12);
    // Runs of one mesh and material are what a device draws instanced.
    const FrameDrawData& frame = render.lastFrame();
    ASSERT_EQ(frame.opaqueRuns.size(), 2u);
    EXPECT_EQ(frame.opaqueRuns[0].count, 2u);
}

TEST_F(RenderServiceTest, UnknownNamesDrawTheMagentaStandInAndWarnOncePerName) {
    LogCapture log;
    Add("no_such_mesh", "a", {0, 0, 10});
    Add("no_such_mesh", "a", {1, 0, 10});
    MeshRenderer& r = Add("cube", "no_such_material", {2, 0, 10});
    world.Frames(3);
    ASSERT_EQ(drawn.opaque.size(), 3u);
    int standInMeshes = 0, standInMaterials = 0;
    for (const DrawItem& item : drawn.opaque) {
        standInMeshes += item.mesh == StandInMeshId;
        standInMaterials += item.material == StandInMaterialId;
    }
    EXPECT_EQ(standInMeshes, 2);
    EXPECT_EQ(standInMaterials, 3);  // an unknown mesh is drawn magenta whatever its material
    EXPECT_EQ(MaterialOf(StandInMaterialId).color, StandInColor);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no_such_mesh"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no_such_material"), 1);
    // A name registered later is found once it exists.
    RenderResources::Global().materials.Register("no_such_material", Material{});
    world.Frame();
    for (const DrawItem& item : drawn.opaque) {
        if (item.mesh != StandInMeshId) {
            EXPECT_NE(item.material, StandInMaterialId);
        }
    }
    (void)r;
}

TEST_F(RenderServiceTest, NamesResolveAgainAfterTheRegistriesAreFilledAfresh) {
    Add("cube", "b", {0, 0, 10});
    world.Frame();
    RenderResources& r = RenderResources::Global();
    const std::uint32_t oldVersion = r.meshes.Version(r.meshes.IdOf("cube"));
    r.meshes.Clear();
    r.materials.Clear();
    r.materials.Register("b", Material{});  // id 0 now, 1 before
    r.meshes.Register("cube", StandInCube());
    world.Frame();
    ASSERT_EQ(drawn.opaque.size(), 1u);
    EXPECT_EQ(drawn.opaque[0].material, r.materials.IdOf("b"));
    EXPECT_EQ(drawn.opaque[0].mesh, r.meshes.IdOf("cube"));
    EXPECT_NE(r.meshes.Version(r.meshes.IdOf("cube")), oldVersion) << "a device must upload it again";
}

TEST_F(RenderServiceTest, AMaterialSwapShowsInTheNextFrame) {
    MeshRenderer& wreck = Add("cube", "a", {0, 0, 10});
    world.Frame();
    ASSERT_EQ(drawn.opaque.size(), 1u);
    wreck.material = "b";
    world.Frame();
    EXPECT_EQ(drawn.opaque[0].material, RenderResources::Global().materials.IdOf("b"));
}

// A falling body: physics at 50 Hz, frames at 60 Hz. The game sees the pose of the last step, the renderer
// draws the body (and what hangs under it) between the poses before and after that step by the step fraction.
TEST_F(RenderServiceTest, BodiesMovedByPhysicsDrawAtTheInterpolatedPoseAndOnlyTheRendererSeesIt) {
    world.runtime().AddService<PhysicsWorld>();
    MeshRenderer& body = Add("cube", "a", {0, 10, 20});
    body.gameObject().AddComponent<BoxCollider>();
    auto& rb = body.gameObject().AddComponent<Rigidbody>();
    MeshRenderer& child = Add("cube", "b", {0, 12, 20}, &body.transform());
    MeshRenderer& still = Add("cube", "a", {3, 0, 20});
    int checked = 0;
    for (int frame = 0; frame < 30; ++frame) {
        world.Frame();
        const float fraction = world.runtime().clock.fixedStepFraction;
        EXPECT_GE(fraction, 0.0f);
        EXPECT_LT(fraction, 1.0f);
        const Rigidbody::StepPoses& poses = rb.stepPoses();
        if (poses.fromPosition == poses.toPosition) continue;
        EXPECT_EQ(body.transform().position(), poses.toPosition);  // the game's view
        const float expected = poses.fromPosition.y + (poses.toPosition.y - poses.fromPosition.y) * fraction;
        for (const DrawItem& item : drawn.opaque) {
            const float x = item.world.At(0, 3), y = item.world.At(1, 3);
            if (x == 3) {
                EXPECT_FLOAT_EQ(y, still.transform().position().y);
            } else if (item.material == RenderResources::Global().materials.IdOf("b")) {
                EXPECT_NEAR(y, expected + 2, 1e-4f);
            } else {
                EXPECT_NEAR(y, expected, 1e-4f);
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 20);
    (void)child;
}

// What a component's Update sees of Runtime::framesDrawn() in the frame it runs in.
class DrawnProbe final : public Component {
public:
    void Update() override { seen = Runtime::Current().framesDrawn(); }
    bool seen = true;
};

// The fact is set before Update runs, so visual work skipped in undrawn frames catches up in the first drawn one.
TEST_F(RenderServiceTest, TheFrameIsKnownAsDrawnBeforeUpdateRunsWhileADeviceDraws) {
    auto& probe = world.Create("probe").AddComponent<DrawnProbe>();
    struct Step {
        bool drawing;
        bool device;
        bool drawn;
    } steps[] = {{true, true, true}, {false, true, false}, {true, true, true}, {true, false, false}};
    for (const Step& step : steps) {
        render.drawing = step.drawing;
        if (!step.device) render.SetDevice(nullptr);
        world.Frame();
        EXPECT_EQ(probe.seen, step.drawn) << "drawing " << step.drawing << ", device " << step.device;
        EXPECT_EQ(world.runtime().framesDrawn(), step.drawn);
    }
    TestWorld headless;  // no renderer at all
    auto& unseen = headless.Create("probe").AddComponent<DrawnProbe>();
    headless.Frame();
    EXPECT_FALSE(unseen.seen);
}

TEST(RenderServiceClock, TheStepFractionIsTheAccumulatedTimeIntoTheNextStep) {
    TestWorld world;
    const float expected[] = {50.0f / 60, 100.0f / 60 - 1, 150.0f / 60 - 2};
    for (float e : expected) {
        world.Frame();
        EXPECT_NEAR(world.runtime().clock.fixedStepFraction, e, 1e-4f);
    }
}

class ParticleTest : public RenderServiceTest {
protected:
    ParticleTest() {
        ParticleLook look;
        look.lifetime = 1.0f;
        look.speed = 2.0f;
        look.spreadDegrees = 20;
        look.burst = 5;
        RenderResources::Global().particleLooks.Register("puff", look);
    }
    ParticleSystem& System(Vector3 at, float rate) {
        auto& ps = world.Create("fx").AddComponent<ParticleSystem>();
        ps.transform().SetPosition(at);
        ps.effect = "puff";
        ps.emissionRate = rate;
        ps.loop = true;
        return ps;
    }
};

TEST_F(ParticleTest, EmitsTheBurstAndTheRateAndParticlesOutliveStopAndTheirSystem) {
    ParticleSystem& ps = System({0, 0, 20}, 30);
    ps.Play();
    world.Frame();
    EXPECT_EQ(render.particles().LiveCount(), 5);  // the burst; the rate owes half a particle
    world.Seconds(0.5f);
    EXPECT_NEAR(render.particles().LiveCount(), 5 + 15, 1);
    ps.Stop();
    world.Frame();
    const int afterStop = render.particles().LiveCount();
    EXPECT_GT(afterStop, 15);
    world.runtime().Destroy(&ps.gameObject());
    world.Frames(2);
    EXPECT_GT(render.particles().LiveCount(), 0);  // flying on alone
    world.Seconds(1.1f);
    EXPECT_EQ(render.particles().LiveCount(), 0);
    EXPECT_TRUE(drawn.particles.empty());
}

std::vector<Vector3> Positions(const RecordingDevice::Shared& d) {
    std::vector<Vector3> out;
    for (const UiVertex& v : d.particles) out.push_back(v.position);
    return out;
}

TEST_F(ParticleTest, AreTheSameInEveryRunAndStandStillInAPause) {
    System({0, 0, 20}, 40).Play();
    world.Seconds(0.5f);
    const std::vector<Vector3> first = Positions(drawn);
    ASSERT_FALSE(first.empty());
    {
        // A second world of its own, played the same way.
        TestWorld other;
        RecordingDevice::Shared otherDrawn;
        auto& otherRender = other.runtime().AddService<RenderService>(other.runtime());
        otherRender.SetDevice(std::make_unique<RecordingDevice>(otherDrawn));
        other.Create("camera").AddComponent<Camera>();
        auto& ps = other.Create("fx").AddComponent<ParticleSystem>();
        ps.transform().SetPosition({0, 0, 20});
        ps.effect = "puff";
        ps.emissionRate = 40;
        ps.loop = true;
        ps.Play();
        other.Seconds(0.5f);
        EXPECT_EQ(Positions(otherDrawn), first);
    }
    world.runtime().clock.timeScale = 0;
    world.Frames(10);
    EXPECT_EQ(Positions(drawn), first);
}

TEST_F(ParticleTest, AnUnknownEffectUsesTheDefaultLookAndWarnsOnce) {
    LogCapture log;
    ParticleSystem& a = System({0, 0, 20}, 30);
    ParticleSystem& b = System({2, 0, 20}, 30);
    a.effect = b.effect = "no_such_effect";
    a.Play();
    b.Play();
    world.Seconds(0.2f);
    EXPECT_GT(render.particles().LiveCount(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no_such_effect"), 1);
}

// An effect made of several looks: each layer emits with its own blend, after its own delay, and a layer's own
// layers are not played (one level, so looks naming each other cannot loop).
TEST_F(ParticleTest, ALookWithLayersPlaysEveryLayerWithItsOwnBlendAndDelay) {
    ParticleLook flash;
    flash.blend = ParticleLook::Blend::Additive;
    flash.burst = 1;
    flash.rateScale = 0;
    flash.layers = {"boom"};
    ParticleLook smoke;
    smoke.burst = 3;
    smoke.delay = 0.2f;
    smoke.rateScale = 0;
    ParticleLook boom;
    boom.burst = 2;
    boom.rateScale = 0;
    boom.layers = {"flash", "smoke", "no_such_layer"};
    auto& looks = RenderResources::Global().particleLooks;
    looks.Register("flash", flash);
    looks.Register("smoke", smoke);
    looks.Register("boom", boom);
    LogCapture log;
    ParticleSystem& ps = System({0, 0, 20}, 30);
    ps.effect = "boom";
    ps.loop = false;
    ps.duration = 0.05f;
    ps.Play();
    world.Frame();
    EXPECT_EQ(render.particles().LiveCount(), 2 + 1);  // the smoke waits for its delay
    ASSERT_EQ(drawn.batches.size(), 2u);
    EXPECT_EQ(drawn.batches[0].blend, ParticleLook::Blend::Alpha);
    EXPECT_EQ(drawn.batches[0].indexCount, 2u * 6);
    EXPECT_EQ(drawn.batches[1].blend, ParticleLook::Blend::Additive);
    EXPECT_EQ(drawn.batches[1].indexCount, 1u * 6);
    world.Seconds(0.25f);  // the system stopped playing at 0.05 s: a delayed burst still comes
    EXPECT_EQ(render.particles().LiveCount(), 2 + 1 + 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no_such_layer"), 1);
    ps.Play();  // every layer again
    world.Frame();
    EXPECT_EQ(render.particles().LiveCount(), 2 * (2 + 1) + 3);
}

// Hits are placed looking along the surface normal: their particles must leave along it, whichever way it points;
// smoke keeps rising about the system's up axis.
TEST_F(ParticleTest, EmissionFollowsTheSystemsForwardOrUpAxis) {
    ParticleLook spray;
    spray.axis = ParticleLook::Axis::Forward;
    spray.spreadDegrees = 0;
    spray.speed = 30;
    spray.burst = 4;
    spray.lifetime = 0.15f;
    RenderResources::Global().particleLooks.Register("spray", spray);
    spray.axis = ParticleLook::Axis::Up;
    RenderResources::Global().particleLooks.Register("rise", spray);
    const Vector3 origin{0, 0, 20};
    for (Vector3 normal : {Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3{0, 1, 0}, Vector3{-0.6f, 0.8f, 0}}) {
        for (const char* effect : {"spray", "rise"}) {
            SCOPED_TRACE(std::string(effect) + " along " + std::to_string(normal.x) + "," +
                         std::to_string(normal.y) + "," + std::to_string(normal.z));
            ParticleSystem& ps = System(origin, 0);
            ps.effect = effect;
            ps.transform().SetRotation(Quaternion::LookRotation(normal));
            ps.Play();
            world.Seconds(0.1f);
            const Vector3 axis = effect == std::string("spray") ? normal : ps.transform().up();
            ASSERT_EQ(render.particles().LiveCount(), 4);
            for (const Vector3& p : Positions(drawn)) EXPECT_GT(Vector3::Dot(p - origin, axis), 0.5f);
            world.runtime().Destroy(&ps.gameObject());
            world.Seconds(0.1f);  // gone before the next case
        }
    }
}

// An explosion placed with a scale (a troopship's is 5.5 times a tank's) is that much bigger and faster.
TEST_F(ParticleTest, TheSystemsScaleScalesSizeAndSpeed) {
    ParticleLook dot;
    dot.spreadDegrees = 0;
    dot.speed = 2;
    dot.burst = 1;
    dot.lifetime = 0.6f;
    RenderResources::Global().particleLooks.Register("dot", dot);
    float width[2] = {}, rise[2] = {};
    for (int i = 0; i < 2; ++i) {
        ParticleSystem& ps = System({0, 0, 20}, 0);
        ps.effect = "dot";
        ps.transform().SetLocalScale(Vector3::one() * (i == 0 ? 1.0f : 3.0f));
        ps.Play();
        world.Seconds(0.5f);
        ASSERT_EQ(drawn.particles.size(), 4u);
        width[i] = Vector3::Distance(drawn.particles[0].position, drawn.particles[1].position);
        rise[i] = 0.25f * (drawn.particles[0].position.y + drawn.particles[1].position.y +
                           drawn.particles[2].position.y + drawn.particles[3].position.y);
        world.runtime().Destroy(&ps.gameObject());
        world.Seconds(0.2f);  // gone before the next size
    }
    EXPECT_NEAR(width[1], 3 * width[0], 1e-3f);
    EXPECT_NEAR(rise[1], 3 * rise[0], 1e-3f);
}

// A unit's shadow lies on the ground under it, fades as it climbs, and is not drawn over water or too high.
TEST_F(RenderServiceTest, ABlobShadowLiesOnTheGroundUnderItsObjectAndFadesWithHeight) {
    world.runtime().AddService<PhysicsWorld>();
    GameObject& ground = world.Create("ground");
    ground.transform().SetPosition({0, -0.5f, 20});
    ground.AddComponent<BoxCollider>(Vector3{40, 1, 40});
    ground.SetLayer(3);  // the unit's own layer (0) never takes its shadow
    struct Case {
        float height;        // of the object above the ground's top (y 0)
        float seaLevel;
        float expectedAlpha;  // 0: no shadow
    };
    for (const Case& c : {Case{0, -5, 0.5f}, Case{10, -5, 0.3f}, Case{30, -5, 0}, Case{0, 1, 0}}) {
        SCOPED_TRACE(c.height);
        render.lighting.seaLevel = c.seaLevel;
        GameObject& unit = world.Create("unit");
        unit.transform().SetPosition({2, c.height, 20});
        auto& shadow = unit.AddComponent<BlobShadow>();
        shadow.radius = 2;
        shadow.opacity = 0.5f;
        shadow.fadeHeight = 25;
        Physics::SyncTransforms();
        world.Frame();
        if (c.expectedAlpha == 0) {
            EXPECT_TRUE(drawn.particles.empty());
        } else {
            ASSERT_EQ(drawn.particles.size(), 4u);
            EXPECT_NEAR(drawn.particles[0].color.a, c.expectedAlpha, 1e-3f);
            for (const UiVertex& v : drawn.particles) EXPECT_NEAR(v.position.y, 0.08f, 1e-3f);  // on the ground
            EXPECT_GE(Vector3::Distance(drawn.particles[0].position, drawn.particles[2].position), 2 * 2 * 1.41f);
        }
        world.runtime().Destroy(&unit);
        world.Frame();
    }
}

}  // namespace
}  // namespace Engine::Testing
