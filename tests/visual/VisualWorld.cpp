/*
 * Sets up a small world whose frames are rendered through OpenGL and read back as bytes, so that
 * tests can check single pixels. The constructor obtains the context, registers the shared meshes
 * and materials and creates the camera. A test then adds objects and calls Draw(), and only after
 * that may it read pixels, because At() indexes the buffer that Draw() fills. The resource
 * registries and the screen size are global, so the destructor resets them.
 */
#include "tests/visual/VisualWorld.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/FrameDrawData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResources.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "tests/visual/GlContext.h"

namespace Engine::Testing {

VisualWorld::VisualWorld() {
    std::string error;
    // The device created below needs a current context. A constructor cannot use gtest's fatal
    // assertions, so a failure is thrown with its reason.
    if (!GlContext::Get(Width, Height, &error)) throw std::runtime_error(error);
    Screen::SetSize(Width, Height);
    RegisterTestResources();
    render = &world.runtime().AddService<RenderService>(world.runtime());
    render->SetDevice(CreateGlRenderDevice());
    render->SetFramebufferSize(Width, Height);
    render->renderScale = 1.0f;
    camera = &world.Create("camera").AddComponent<Camera>();
}

VisualWorld::~VisualWorld() {
    ClearTestResources();
    Screen::SetSize(1920, 1080);
}

void VisualWorld::PlaceCamera(Vector3 position, Quaternion rotation, float fieldOfView) {
    camera->transform().SetPositionAndRotation(position, rotation);
    camera->fieldOfView = fieldOfView;
}

// The names are stored without a lookup, so a test can pass an unregistered mesh to see what is
// drawn in its place.
GameObject& VisualWorld::AddRenderer(const std::string& mesh, const std::string& material, Vector3 position,
                                     Quaternion rotation, Vector3 scale) {
    GameObject& o = world.Create(mesh);
    o.transform().SetPositionAndRotation(position, rotation);
    o.transform().SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.material = material;
    return o;
}

void VisualWorld::Draw() {
    world.Frame();
    _pixels = render->ReadPixels();
    if (_pixels.size() != static_cast<std::size_t>(Width * Height * 4))
        throw std::runtime_error("the frame has no pixels");
}

// Coordinates outside the picture read the nearest edge pixel. The buffer starts with the top row
// while y counts from the bottom, hence the flip: At(2, 2) reads row 237, at byte (237 * 320 + 2)
// * 4 = 303368.
Rgb VisualWorld::At(int x, int y) const {
    x = std::clamp(x, 0, Width - 1);
    y = std::clamp(y, 0, Height - 1);
    const std::size_t i = (static_cast<std::size_t>(Height - 1 - y) * Width + static_cast<std::size_t>(x)) * 4;
    return {_pixels[i], _pixels[i + 1], _pixels[i + 2]};
}

// Ignores z, so a caller must check for itself that the point lies in front of the camera.
Rgb VisualWorld::AtScreenPoint(Vector3 s) const {
    return At(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
}

void VisualWorld::Save(const std::string& name) const {
    const char* dir = std::getenv("QUELLFORT_VISUAL_DIR");
    if (!dir || _pixels.empty()) return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    stbi_write_png(path.c_str(), Width, Height, 4, _pixels.data(), Width * 4);
}

namespace {

Material Plain(Color c, Material::Kind kind = Material::Kind::Unlit) {
    Material m;
    m.color = c;
    m.kind = kind;
    return m;
}

// A flat square at y = 0, centred on the origin, with vertices shared between cells. Grid(2000,
// 40) has a step of 50 and 41 * 41 = 1681 vertices, running from -1000 to 1000 on both axes.
MeshData Grid(float size, int cells) {
    MeshData m;
    const float step = size / static_cast<float>(cells);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            m.positions.push_back({-size / 2 + step * static_cast<float>(i), 0, -size / 2 + step * static_cast<float>(j)});
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cells); ++j)
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cells); ++i) {
            // Corners go round the cell from a. With 41 vertices to a row, the cell at i = 0, j =
            // 1 has a = 41, b = 42, c = 83 and d = 82.
            const std::uint32_t a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
            m.indices.insert(m.indices.end(), {a, d, c, a, c, b});  // clockwise seen from above
        }
    return m;
}

}  // namespace

void RegisterTestResources() {
    RenderResources& r = RenderResources::Global();
    r.meshes.Register("vt_box", StandInCube());
    r.meshes.Register("vt_sea_grid", Grid(2000, 40));
    r.materials.Register("vt_red", Plain({1, 0, 0, 1}));
    r.materials.Register("vt_green", Plain({0, 1, 0, 1}));
    r.materials.Register("vt_blue", Plain({0, 0, 1, 1}));
    r.materials.Register("vt_white", Plain({1, 1, 1, 1}));
    r.materials.Register("vt_grey", Plain({0.6f, 0.6f, 0.6f, 1}, Material::Kind::Standard));
    r.materials.Register("vt_sea", Plain({1, 1, 1, 1}, Material::Kind::Sea));
}

void ClearTestResources() {
    RenderResources& r = RenderResources::Global();
    // Empties the registries completely, so resources a test registered itself go as well.
    r.meshes.Clear();
    r.materials.Clear();
    r.particleLooks.Clear();
}

bool IsMagenta(Rgb c) { return c.r > 200 && c.g < 60 && c.b > 200; }

}  // namespace Engine::Testing
