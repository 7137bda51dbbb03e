// Camera projections between world, viewport and screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {
namespace {

// The tolerance is absolute and applies to each component separately.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Camera, ProjectsEastToTheRightAndUpToTheTopWhenLookingNorth) {
    TestWorld world;
    // The screen size is shared by all tests and sets the picture's aspect, so each projection
    // test chooses its own.
    Screen::SetSize(1920, 1080);
    // The camera is left unmoved and unturned, so it looks along +z, and a point's z is its depth.
    auto& cam = world.Create("cam").AddComponent<Camera>();
    ExpectNear(cam.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10});
    Vector3 east = cam.WorldToViewportPoint({1, 0, 10});
    Vector3 up = cam.WorldToViewportPoint({0, 1, 10});
    EXPECT_GT(east.x, 0.5f);
    EXPECT_GT(up.y, 0.5f);
    // A point on the top edge of a 60° view: tan(30°) × distance above the axis.
    ExpectNear(cam.WorldToViewportPoint({0, 10 * std::tan(30 * Mathf::Deg2Rad), 10}), {0.5f, 1.0f, 10});
    // Behind the camera: negative depth.
    EXPECT_LT(cam.WorldToViewportPoint({0, 0, -5}).z, 0);
}

TEST(Camera, RoundTripsThroughViewportAndScreenWhenTurnedAndMoved) {
    TestWorld world;
    Screen::SetSize(1280, 720);
    auto& o = world.Create("cam");
    // Turned about two axes and moved off the origin, so a mix-up in the order of rotation and
    // translation would show.
    o.transform().SetPositionAndRotation({5, 15, -3}, Quaternion::Euler(10, 40, 0));
    auto& cam = o.AddComponent<Camera>();
    cam.fieldOfView = 45;
    for (Vector3 p : {Vector3{20, 10, 30}, Vector3{-4, 16, 8}, Vector3{12, 0, 50}}) {
        Vector3 s = cam.WorldToScreenPoint(p);
        ExpectNear(cam.ScreenToWorldPoint(s), p, 2e-3f);
        Ray r = cam.ScreenPointToRay(s);
        Vector3 toP = (p - r.origin).Normalized();
        // A dot product above 0.99999 keeps the ray within about a quarter of a degree of the
        // point.
        EXPECT_GT(Vector3::Dot(toP, r.direction), 0.99999f);
    }
    // The viewport's top-right corner becomes the full screen size, while the depth passes through
    // unchanged.
    ExpectNear(cam.ViewportToScreenPoint({1, 1, 3}), {1280, 720, 3});
    // Puts back the shared size for tests that run later.
    Screen::SetSize(1920, 1080);
}

TEST(Camera, MainIsTheEnabledCameraWithTheLowestDepth) {
    TestWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    auto& a = world.Create("a").AddComponent<Camera>();
    auto& b = world.Create("b").AddComponent<Camera>();
    a.depth = 1;
    b.depth = 0;
    // The second camera wins although it was created later, so depth goes before age.
    EXPECT_EQ(Camera::main(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &a);
}

TEST(Camera, MainFollowsCamerasComingAndGoingAndPrefersTheOlderOfEqualDepth) {
    TestWorld world;
    auto& older = world.Create("older").AddComponent<Camera>();
    auto& newer = world.Create("newer").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &older);
    older.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &newer);
    older.gameObject().SetActive(true);
    // Switching off and on does not cost the older camera its place: of equal depths, the one
    // created first wins, not the one active longest.
    EXPECT_EQ(Camera::main(), &older);
    // Removed at once, without waiting for a frame, so the next lookup must no longer find it.
    DestroyImmediate(&older.gameObject());
    EXPECT_EQ(Camera::main(), &newer);
    DestroyImmediate(&newer.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace Engine::Testing

#include "engine/render/ParticleSystem.h"

namespace Engine::Testing {
namespace {

TEST(ParticleSystem, PlaysForItsDurationInGameTimeUnlessLooping) {
    TestWorld world(1, 0.1f);
    auto& once = world.Create("flash").AddComponent<ParticleSystem>();
    auto& smoke = world.Create("smoke").AddComponent<ParticleSystem>();
    once.duration = 0.5f;
    smoke.duration = 0.5f;
    smoke.loop = true;
    once.Play();
    smoke.Play();
    // 0.4 s is short of the 0.5 s duration and 0.4 + 0.2 = 0.6 s is past it; neither check sits on
    // the edge, where rounding could decide.
    world.Seconds(0.4f);
    EXPECT_TRUE(once.isPlaying());
    world.Seconds(0.2f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(smoke.isPlaying());
    // A looping system does not end by itself, so Stop has to end it.
    smoke.Stop();
    EXPECT_FALSE(smoke.isPlaying());
    once.Play();
    // Counts calls to Play: running out does not clear the number, so the second start gives 2.
    EXPECT_EQ(once.playCount(), 2);
}

}  // namespace
}  // namespace Engine::Testing
