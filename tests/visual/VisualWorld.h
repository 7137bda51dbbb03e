#pragma once
// A headless world drawn by the real GL device into the test's offscreen window: place a camera and objects,
// draw a frame, read its pixels. Set QUELLFORT_VISUAL_DIR to a folder to have Save() write the frames as PNG
// files to look at.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "tests/support/TestHarness.h"

namespace Engine::Testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class VisualWorld {
public:
    static constexpr int Width = 320;
    static constexpr int Height = 240;

    VisualWorld();
    ~VisualWorld();

    TestWorld world;
    RenderService* render = nullptr;
    Camera* camera = nullptr;

    // Moves the camera (it exists from the start at the origin, looking north).
    void PlaceCamera(Vector3 position, Quaternion rotation, float fieldOfView = 60);
    // A mesh renderer of `mesh` and `material` at a pose.
    GameObject& AddRenderer(const std::string& mesh, const std::string& material, Vector3 position,
                            Quaternion rotation = Quaternion::identity(), Vector3 scale = Vector3::one());

    // Runs one frame (drawing it) and keeps its pixels.
    void Draw();
    // The last frame's pixel at a screen point (x right, y up from the bottom-left, the Screen convention).
    Rgb At(int x, int y) const;
    Rgb AtScreenPoint(Vector3 screen) const;
    // Pixels of the last frame inside [x0, x1) × [y0, y1) (screen convention) for which `match` holds.
    template <typename F>
    int Count(int x0, int y0, int x1, int y1, F match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(At(x, y)) ? 1 : 0;
        return n;
    }
    void Save(const std::string& name) const;

    const std::vector<std::uint8_t>& pixels() const { return _pixels; }

private:
    std::vector<std::uint8_t> _pixels;
};

// Test resources: a unit box mesh ("vt_box") and unlit materials of plain colours ("vt_red", "vt_green",
// "vt_blue", "vt_white"), a lit grey ("vt_grey") and a sea surface ("vt_sea" on mesh "vt_sea_grid"); removed
// again when the registries are cleared.
void RegisterTestResources();
void ClearTestResources();

bool IsMagenta(Rgb c);

}  // namespace Engine::Testing
