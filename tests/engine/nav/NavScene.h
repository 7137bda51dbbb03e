#pragma once
// A headless world with a navigation service baked from a triangle soup, and helpers to run agents.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationService.h"
#include "tests/engine/nav/TriangleSoup.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {

struct NavScene {
    TestWorld world{1, 1.0f / 60.0f};
    NavigationService& nav = world.runtime().AddService<NavigationService>();

    NavScene() = default;
    explicit NavScene(const TriangleSoup& soup, const NavMeshBuildSettings& settings = {}) { Bake(soup, settings); }

    void Bake(const TriangleSoup& soup, const NavMeshBuildSettings& settings = {}) {
        std::string error;
        EXPECT_TRUE(nav.Bake(soup.vertices, soup.indices, settings, &error)) << error;
    }

    NavAgent& Spawn(Vector3 at, const std::string& name = "agent") {
        GameObject& o = world.Create(name);
        o.transform().SetPosition(at);
        return o.AddComponent<NavAgent>();
    }

    // Runs frames until `done()` holds or `seconds` have passed, calling `each()` after every frame.
    // True when `done()` held.
    bool RunUntil(float seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
        const int frames = static_cast<int>(seconds / world.frameTime());
        for (int i = 0; i < frames; ++i) {
            world.Frame();
            if (each) each();
            if (done()) return true;
        }
        return false;
    }
};

inline float HorizontalDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace Engine::Testing
