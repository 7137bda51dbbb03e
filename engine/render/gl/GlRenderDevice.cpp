// The GL device: draws a FrameDrawData pass by pass (see FrameDrawData.h for the order), the 3D passes into an
// offscreen target of renderScale × the window size when that is below 1, then scaled up into the window, and
// the screen UI on top at full resolution.
#include "engine/render/gl/GlRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/FrameDrawData.h"
#include "engine/render/RenderLimits.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaders.h"

namespace Engine {

namespace {

using namespace Gl;

static_assert(sizeof(UiVertex) == 9 * sizeof(float), "UiVertex is uploaded as it is");

// Meshes this large (terrain pieces, the seabed) are drawn without their triangles under an opaque sea.
constexpr std::size_t LargeMeshTriangles = 2000;

// Whole triangles count: 6000 indices make 2000 and are large, 5997 make 1999 and are not.
// DrawRunOf treats such a mesh as ground whatever its material.
bool IsLargeStatic(int meshId) { return MeshOf(meshId).indices.size() / 3 >= LargeMeshTriangles; }

constexpr int SkyColumns = 16;  // the sky's grid over the screen
constexpr int SkyRows = 24;     // finer vertically, where the gradient is
constexpr float AboveSeaMargin = 1.0f;  // terrain this far under the sea level still draws (the wave troughs)

// The uniforms a program may have; -1 where it has none.
struct ProgramInfo {
    GLuint id = 0;
    GLint viewProjection = -1, color = -1, mode = -1, emission = -1;
    GLint sunDir = -1, sunColor = -1, ambientSky = -1, ambientGround = -1, fogColor = -1, fog = -1, eye = -1;
    GLint seaLevel = -1, time = -1, seaShallow = -1, seaDeep = -1;
    GLint skyRight = -1, skyUp = -1, skyForward = -1, zenith = -1, horizon = -1;
    GLint matrix = -1, texture = -1, skyGrid = -1;

    // Needs a linked program in id. A uniform the program does not use yields -1, so one struct
    // and one set of setters serve all five programs.
    void Find() {
        auto at = [this](const char* name) { return glGetUniformLocation(id, name); };
        viewProjection = at("uViewProjection"), color = at("uColor"), mode = at("uMode"), emission = at("uEmission");
        sunDir = at("uSunDir"), sunColor = at("uSunColor"), ambientSky = at("uAmbientSky");
        ambientGround = at("uAmbientGround"), fogColor = at("uFogColor"), fog = at("uFog"), eye = at("uEye");
        seaLevel = at("uSeaLevel"), time = at("uTime"), seaShallow = at("uSeaShallow"), seaDeep = at("uSeaDeep");
        skyRight = at("uSkyRight"), skyUp = at("uSkyUp"), skyForward = at("uSkyForward");
        zenith = at("uZenith"), horizon = at("uHorizon");
        matrix = at("uMatrix"), texture = at("uTexture"), skyGrid = at("uSkyGrid");
    }
};

void SetColor3(GLint location, Color c) {
    if (location >= 0) glUniform3f(location, c.r, c.g, c.b);
}
void SetVector3(GLint location, Vector3 v) {
    if (location >= 0) glUniform3f(location, v.x, v.y, v.z);
}

// A soft round dot for particles without a sprite: white, alpha falling off smoothly to the rim.
std::vector<std::uint8_t> SoftDot(int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, mapped to -1..1. With a size of 32, pixel 16 lies at 0.03
            // and a pair of these gives alpha 254, while pixel 0 lies at -0.97.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            // Without the clamp the falloff would rise again beyond the rim: a corner has a
            // squared radius of about 1.88, and (1 - 1.88)² would leave it visibly opaque.
            const float r2 = std::min(1.0f, dx * dx + dy * dy);
            const float a = (1 - r2) * (1 - r2);
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] = static_cast<std::uint8_t>(a * 255 + 0.5f);
        }
    return rgba;
}

// Maps pixels with the origin at the bottom left to clip space: x = 0 goes to -1 and x = width to
// 2 - 1 = 1, and y likewise. Both sizes must be above zero.
Matrix4x4 PixelMatrix(int width, int height) {
    Matrix4x4 m;
    m.At(0, 0) = 2.0f / static_cast<float>(width);
    m.At(1, 1) = 2.0f / static_cast<float>(height);
    m.At(2, 2) = 1;
    m.At(0, 3) = -1;
    m.At(1, 3) = -1;
    return m;
}

// Draws frames with five programs, one instance buffer and one streamed quad buffer that
// particles, lines, UI and upscaling share. The passes rely on a common resting state set by
// ResetState (depth test and writes on, back faces culled, no blending); a pass that departs from
// it puts back what the next one needs. Meshes and textures are uploaded when a draw first needs
// them and again when their source changes.
class GlRenderDevice final : public RenderDevice {
public:
    GlRenderDevice();
    ~GlRenderDevice() override;

    void DrawFrame(const FrameDrawData& frame, int width, int height) override;
    std::vector<std::uint8_t> ReadPixels(int width, int height) override;
    RenderStats LastStats() const override { return _stats; }

private:
    void BuildPrograms();
    void WarmUp();
    void CreateBatchBuffers();
    void EnsureTarget(int width, int height);
    void DestroyTarget();
    void Upscale(int width, int height);
    void ResetState();

    void UploadInstances(const FrameDrawData& frame);
    void SetSceneUniforms(const ProgramInfo& p, const FrameDrawData& frame);
    GpuMesh& MeshFor(int meshId, bool terrain);
    const ProgramInfo& ProgramFor(const Material& material);
    void DrawRuns(const FrameDrawData& frame, const std::vector<DrawItem>& items, const std::vector<DrawRun>& runs,
                  std::size_t instanceBase, bool transparent);
    void DrawRunOf(const FrameDrawData& frame, const std::vector<DrawItem>& items, DrawRun run,
                   std::size_t instanceBase);
    void DrawSky(const FrameDrawData& frame);
    void DrawSea(const FrameDrawData& frame);

    void UploadQuads(const std::vector<UiVertex>& vertices, const std::vector<std::uint32_t>* indices);
    void UploadUi(const UiDrawList& ui);
    void UseQuadProgram(const Matrix4x4& matrix);
    void DrawQuadRange(GLuint texture, std::uint32_t firstIndex, std::uint32_t indexCount);
    void DrawParticles(const FrameDrawData& frame);
    void DrawLines(const FrameDrawData& frame);
    void DrawUiBatches(const UiDrawList& ui, const std::vector<UiBatch>& batches, const Matrix4x4& matrix);
    GLuint UiTextureId(const UiDrawList& ui, int texture);

    ProgramInfo _mesh, _terrain, _sea, _sky, _quad;
    GLuint _instanceBuffer = 0;
    std::vector<float> _instances;
    std::size_t _instanceCapacity = 0;
    // Where the sea and the transparent items begin in the instance buffer, counted in instances;
    // the opaque ones start at 0.
    std::size_t _seaBase = 0, _transparentBase = 0;
    std::vector<GpuMesh> _meshes;  // by mesh id
    GpuMesh _standIn;
    // Set by UploadInstances for each frame with a camera. It decides whether the sea goes before
    // the sky and whether ground below the water may be left out.
    bool _seaOpaque = true;

    GLuint _emptyVao = 0;
    GLuint _quadVao = 0, _quadVertices = 0, _quadIndices = 0;
    GLuint _white = 0, _softDot = 0;
    std::vector<GpuTexture> _uiTextures;
    const UiDrawList* _uploadedUi = nullptr;  // the list the quad buffers hold this frame, if any
    GpuTexture _spriteAtlas;  // particles' sprites
    // Quad draws so far this frame, over particles, upscaling and UI together; DrawQuadRange stops
    // at the limit.
    int _batchDraws = 0;

    GLuint _targetFramebuffer = 0, _targetColor = 0, _targetDepth = 0;
    int _targetWidth = 0, _targetHeight = 0;
    std::vector<UiVertex> _upscaleVertices;
    // The framebuffer bound when DrawFrame began, which need not be 0. The finished picture goes
    // there and ReadPixels reads it back.
    GLint _windowFramebuffer = 0;

    // The program in use, so runs sharing one do not bind it again. Every glUseProgram during a
    // frame must update it, or DrawRunOf would set uniforms on the wrong program.
    const ProgramInfo* _current = nullptr;
    RenderStats _stats;
};

// The order matters: the instance buffer exists before any mesh is uploaded against it, and the
// warm-up comes last because it draws with everything made before it.
GlRenderDevice::GlRenderDevice() {
    BuildPrograms();
    glGenBuffers(1, &_instanceBuffer);
    glGenVertexArrays(1, &_emptyVao);
    CreateBatchBuffers();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _white = CreateRgbaTexture(1, 1, white);
    const std::vector<std::uint8_t> dot = SoftDot(32);
    _softDot = CreateRgbaTexture(32, 32, dot.data());
    WarmUp();
}

// Software GL compiles a program's machine code at its first draw in each pipeline state, which would stall the
// first frames: draw a triangle with every program in the states a frame uses, into a tiny target, now.
void GlRenderDevice::WarmUp() {
    GLint previous = 0;
    // EnsureTarget binds its own framebuffer, so the caller's binding is saved here and put back
    // at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    EnsureTarget(8, 8);
    glBindFramebuffer(GL_FRAMEBUFFER, _targetFramebuffer);
    glViewport(0, 0, 8, 8);
    ResetState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One instance as UploadInstances lays it out: 16 matrix floats, column by column, with a
    // shift of 0.5 along z, then a white tint. That makes 80 bytes.
    const float identity[20] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f, 1, 1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof identity, identity, GL_STREAM_DRAW);
    _instanceCapacity = sizeof identity;
    GpuMesh& cube = MeshFor(StandInMeshId, false);
    const Matrix4x4 unit;
    for (const ProgramInfo* p : {&_mesh, &_terrain, &_sea})
        for (bool blended : {false, true}) {
            glUseProgram(p->id);
            glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, &unit.m[0][0]);
            if (blended) glEnable(GL_BLEND); else glDisable(GL_BLEND);
            glDepthMask(blended ? GL_FALSE : GL_TRUE);
            glBindVertexArray(cube.vao);
            PointInstances(_instanceBuffer, 0);
            glDrawElementsInstanced(GL_TRIANGLES, cube.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
    FrameDrawData frame;
    // DrawSky divides by the projection's first two diagonal entries, so they must not be zero.
    frame.camera.projection = unit;
    DrawSky(frame);
    const std::vector<UiVertex> quad = {{{0, 0, 0}, {0, 0}, Color::white()}, {{8, 0, 0}, {1, 0}, Color::white()},
                                        {{8, 8, 0}, {1, 1}, Color::white()}, {{0, 8, 0}, {0, 1}, Color::white()}};
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
    UploadQuads(quad, &indices);
    for (bool depthTest : {false, true}) {
        UseQuadProgram(PixelMatrix(8, 8));
        if (depthTest) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        DrawQuadRange(_softDot, 0, 6);
        // The quads are drawn alpha blended, additive and unblended, each with and without the
        // depth test, to cover the pipeline states that later frames use.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        DrawQuadRange(_softDot, 0, 6);
        glDisable(GL_BLEND);
        DrawQuadRange(_white, 0, 6);
    }
    // Waits until the draws are done, so their compile time is spent here and not in the first
    // frame.
    glFinish();
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // The warm-up draws went through the normal counters, which must not show up in the first
    // statistics or use up the batch limit.
    _stats = {};
    _batchDraws = 0;
}

// Needs the context the objects were made in to be current, as each call below deletes by name in
// the current context.
GlRenderDevice::~GlRenderDevice() {
    for (GpuMesh& m : _meshes) DestroyMesh(m);
    DestroyMesh(_standIn);
    for (GpuTexture& t : _uiTextures)
        if (t.id) glDeleteTextures(1, &t.id);
    if (_spriteAtlas.id) glDeleteTextures(1, &_spriteAtlas.id);
    for (GLuint t : {_white, _softDot}) glDeleteTextures(1, &t);
    for (GLuint b : {_instanceBuffer, _quadVertices, _quadIndices}) glDeleteBuffers(1, &b);
    for (GLuint v : {_emptyVao, _quadVao}) glDeleteVertexArrays(1, &v);
    DestroyTarget();
    for (const ProgramInfo* p : {&_mesh, &_terrain, &_sea, &_sky, &_quad}) glDeleteProgram(p->id);
}

void GlRenderDevice::BuildPrograms() {
    // The desktop dialect unless the context is OpenGL ES.
    const ShaderDialect dialect = epoxy_is_desktop_gl() ? ShaderDialect::Desktop330 : ShaderDialect::Es300;
    // The version is major × 10 + minor, so 33 stands for 3.3. It is checked before compiling, so
    // an old context fails with a clear message instead of a shader error.
    if (epoxy_gl_version() < (dialect == ShaderDialect::Es300 ? 30 : 33))
        throw std::runtime_error("renderer: needs OpenGL 3.3 or OpenGL ES 3.0, the context has " +
                                 std::to_string(epoxy_gl_version() / 10) + "." +
                                 std::to_string(epoxy_gl_version() % 10));
    _mesh.id = BuildProgram(dialect, "mesh", Sources::MeshVertex, Sources::MeshFragment);
    _terrain.id = BuildProgram(dialect, "terrain", Sources::MeshVertex, Sources::TerrainFragment);
    _sea.id = BuildProgram(dialect, "sea", Sources::SeaVertex, Sources::SeaFragment);
    _sky.id = BuildProgram(dialect, "sky", Sources::SkyVertex, Sources::SkyFragment);
    _quad.id = BuildProgram(dialect, "quad", Sources::QuadVertex, Sources::QuadFragment);
    for (ProgramInfo* p : {&_mesh, &_terrain, &_sea, &_sky, &_quad}) p->Find();
}

// The vertex array remembers the attribute layout, the vertex buffer behind it and the index
// buffer. UploadQuads can therefore refill both buffers without describing them again. Locations
// 0, 1 and 2 carry position, uv and colour in 36-byte steps.
void GlRenderDevice::CreateBatchBuffers() {
    glGenVertexArrays(1, &_quadVao);
    glGenBuffers(1, &_quadVertices);
    glGenBuffers(1, &_quadIndices);
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
}

void GlRenderDevice::EnsureTarget(int width, int height) {
    // The target is kept while its size stays the same; a change of window size or render scale
    // rebuilds it. On return from a rebuild it is the bound framebuffer, so callers bind the one
    // they want afterwards.
    if (_targetFramebuffer && _targetWidth == width && _targetHeight == height) return;
    DestroyTarget();
    glGenFramebuffers(1, &_targetFramebuffer);
    _targetColor = CreateRgbaTexture(width, height, nullptr);
    glGenRenderbuffers(1, &_targetDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _targetDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _targetFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _targetColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _targetDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("renderer: the offscreen render target is incomplete");
    // Recorded only once the target is complete. DestroyTarget has set the size to zero, so one
    // that failed the check is not taken for usable on the next call.
    _targetWidth = width;
    _targetHeight = height;
}

void GlRenderDevice::DestroyTarget() {
    if (_targetFramebuffer) glDeleteFramebuffers(1, &_targetFramebuffer);
    if (_targetColor) glDeleteTextures(1, &_targetColor);
    if (_targetDepth) glDeleteRenderbuffers(1, &_targetDepth);
    // Zeroing the names makes a second call harmless and tells EnsureTarget that nothing is there.
    _targetFramebuffer = _targetColor = _targetDepth = 0;
    _targetWidth = _targetHeight = 0;
}

// The scaled 3D picture onto the whole window: one textured quad through the quad batch, filtered bilinearly
// (llvmpipe's scaling framebuffer blit costs several times as much).
void GlRenderDevice::Upscale(int width, int height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const Color white = Color::white();
    // Texture and pixel coordinates both start at the bottom left, so (0, 0) meets (0, 0) and the
    // picture is not flipped.
    _upscaleVertices = {{{0, 0, 0}, {0, 0}, white}, {{w, 0, 0}, {1, 0}, white}, {{w, h, 0}, {1, 1}, white},
                        {{0, h, 0}, {0, 1}, white}};
    static const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
    // This overwrites the UI list if world UI put it in the quad buffers; UploadQuads forgets it,
    // and the screen UI then uploads it again.
    UploadQuads(_upscaleVertices, &indices);
    UseQuadProgram(PixelMatrix(width, height));
    // Must follow UseQuadProgram, which turns blending on; the scene has to replace the window's
    // pixels, not mix with them.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    DrawQuadRange(_targetColor, 0, 6);
    glEnable(GL_CULL_FACE);
}

// Sets each state the passes rely on instead of assuming it, since other code may use the same
// context between frames. Forgetting the current program makes the next draw bind its own.
void GlRenderDevice::ResetState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our meshes wind clockwise seen from outside, and the projection keeps that on screen
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    _current = nullptr;
}

// Draws the scene at the scaled size, brings it to the window if it was drawn offscreen, and puts
// the screen UI on top at window size. Without a camera the scene is just the fog colour. An empty
// window draws nothing but still resets the statistics.
void GlRenderDevice::DrawFrame(const FrameDrawData& frame, int width, int height) {
    _stats = {};
    _batchDraws = 0;
    // The same list object may come back next frame with new contents at the same address, so an
    // upload is trusted within one frame only.
    _uploadedUi = nullptr;
    if (width <= 0 || height <= 0) return;
    // Read before anything is bound, as EnsureTarget and the scene pass replace the binding.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &_windowFramebuffer);
    const float scale = std::clamp(frame.renderScale, 0.25f, 1.0f);
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    // Compares the rounded sizes, not the scale: at 0.9999 a 1280 × 720 window still rounds to
    // 1280 × 720 and is drawn directly, without a copy.
    const bool offscreen = sceneWidth != width || sceneHeight != height;
    if (offscreen) EnsureTarget(sceneWidth, sceneHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? _targetFramebuffer : static_cast<GLuint>(_windowFramebuffer));
    glViewport(0, 0, sceneWidth, sceneHeight);
    ResetState();
    const Color fog = frame.lighting.fogColor;
    glClearColor(fog.r, fog.g, fog.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.hasCamera) {
        // Has to come first: it fills the buffer the draws point into, sets the scene uniforms,
        // and decides _seaOpaque and the bases used below.
        UploadInstances(frame);
        DrawRuns(frame, frame.opaque, frame.opaqueRuns, 0, false);
        // An opaque sea goes before the sky, so the sky fills only what neither land nor water covers.
        if (_seaOpaque) {
            DrawSea(frame);
            DrawSky(frame);
        } else {
            DrawSky(frame);
            DrawSea(frame);
        }
        DrawRuns(frame, frame.transparent, frame.transparentRuns, _transparentBase, true);
        DrawParticles(frame);
        DrawLines(frame);
        if (frame.ui && !frame.ui->worldBatches.empty()) {
            UploadUi(*frame.ui);
            // World UI is hidden by nearer geometry but writes no depth, so its overlapping quads
            // layer in list order.
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            DrawUiBatches(*frame.ui, frame.ui->worldBatches, frame.camera.viewProjection);
        }
    }
    // The scene may have used a smaller viewport; both the upscaling quad and the screen UI cover
    // the full window.
    glViewport(0, 0, width, height);
    if (offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_windowFramebuffer));
        Upscale(width, height);
    }
    if (frame.ui && !frame.ui->screenBatches.empty()) {
        UploadUi(*frame.ui);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        DrawUiBatches(*frame.ui, frame.ui->screenBatches, PixelMatrix(width, height));
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

std::vector<std::uint8_t> GlRenderDevice::ReadPixels(int width, int height) {
    // Also guards the conversions to size_t below, where a negative size would become an enormous
    // one.
    if (width <= 0 || height <= 0) return {};
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(_windowFramebuffer));
    // Rows are packed without padding, as the buffer is sized. A larger alignment set elsewhere,
    // such as 8, would pad the rows of an odd width and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL returns the bottom row first. At a height of 720, output row 0 is taken from row 719.
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    return topDown;
}

// Every item's matrix and tint go up in one buffer per frame; each draw points its instance attributes into it.
void GlRenderDevice::UploadInstances(const FrameDrawData& frame) {
    _instances.clear();
    auto append = [this](const std::vector<DrawItem>& items) {
        for (const DrawItem& item : items) {
            const float* m = &item.world.m[0][0];
            // Twenty floats per instance: the 16 of the matrix as they lie in memory, then the
            // tint. PointInstances has to read the same layout.
            _instances.insert(_instances.end(), m, m + 16);
            _instances.insert(_instances.end(), {item.tint.r, item.tint.g, item.tint.b, item.tint.a});
        }
    };
    // The order fixes the bases: 300 opaque and 2 sea items put the sea at 300 and the transparent
    // items at 302.
    append(frame.opaque);
    _seaBase = frame.opaque.size();
    append(frame.sea);
    _transparentBase = _seaBase + frame.sea.size();
    append(frame.transparent);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    const std::size_t bytes = _instances.size() * sizeof(float);
    // Grows at least twofold, so a slowly rising count does not change the size each frame: 100
    // instances take 8000 bytes, and the 101st raises the capacity to 16000. The store never gets
    // smaller than one instance of 80 bytes, even for an empty frame.
    if (bytes > _instanceCapacity) _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
    // A fresh store every frame, so the driver never waits for the previous frame's draws to read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max<std::size_t>(_instanceCapacity, 80)), nullptr,
                 GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _instances.data());
    // An empty list passes all_of, hence the extra test: without any sea there is no water to hide
    // the ground. One translucent item is enough to make the answer false.
    _seaOpaque = std::all_of(frame.sea.begin(), frame.sea.end(), [](const DrawItem& item) {
        const Material& m = MaterialOf(item.material);
        return m.blend == Material::Blend::Opaque && m.color.a >= 1.0f;
    }) && !frame.sea.empty();
    // Uniforms stay with their program, so setting them once per frame lets DrawRunOf switch
    // programs without sending them again.
    for (const ProgramInfo* p : {&_mesh, &_terrain, &_sea}) SetSceneUniforms(*p, frame);
}

void GlRenderDevice::SetSceneUniforms(const ProgramInfo& p, const FrameDrawData& frame) {
    glUseProgram(p.id);
    _current = &p;
    const Lighting& l = frame.lighting;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &frame.camera.viewProjection.m[0][0]);
    SetVector3(p.sunDir, l.sunDirection.Normalized());
    SetColor3(p.sunColor, l.sunColor);
    SetColor3(p.ambientSky, l.ambientSky);
    SetColor3(p.ambientGround, l.ambientGround);
    SetColor3(p.fogColor, l.fogColor);
    // Sends the start and the inverse of the range, which saves a division per use: fog from 100
    // to 600 gives 1/500 = 0.002. The lower bound avoids dividing by zero when both ends coincide.
    if (p.fog >= 0) glUniform2f(p.fog, l.fogStart, 1.0f / std::max(1e-3f, l.fogEnd - l.fogStart));
    SetVector3(p.eye, frame.camera.position);
    if (p.seaLevel >= 0) glUniform1f(p.seaLevel, l.seaLevel);
    if (p.time >= 0) glUniform1f(p.time, frame.time);
    SetColor3(p.seaShallow, l.seaShallow);
    SetColor3(p.seaDeep, l.seaDeep);
}

// Returns the GPU copy, uploading it if the registry's version has moved on. The reference holds
// until the next call, because a higher id may grow the vector and move its elements.
GpuMesh& GlRenderDevice::MeshFor(int meshId, bool terrain) {
    GpuMesh* mesh = &_standIn;
    std::uint32_t version = 1;
    if (meshId != StandInMeshId) {
        if (static_cast<std::size_t>(meshId) >= _meshes.size()) _meshes.resize(static_cast<std::size_t>(meshId) + 1);
        mesh = &_meshes[static_cast<std::size_t>(meshId)];
        version = RenderResources::Global().meshes.Version(meshId);
    }
    // A mesh first drawn as ordinary geometry was uploaded without its positions kept. When it is
    // later drawn as ground it is uploaded again with them, although its version has not changed.
    const bool needsCopy = terrain && mesh->positions.empty() && mesh->indexCount > 0;
    if (mesh->version != version || needsCopy) UploadMesh(*mesh, MeshOf(meshId), version, _instanceBuffer, terrain);
    return *mesh;
}

const ProgramInfo& GlRenderDevice::ProgramFor(const Material& material) {
    switch (material.kind) {
        case Material::Kind::Terrain: return _terrain;
        case Material::Kind::Sea: return _sea;
        // Standard and Unlit share a program; DrawRunOf tells them apart through the mode uniform.
        default: return _mesh;
    }
}

void GlRenderDevice::DrawRuns(const FrameDrawData& frame, const std::vector<DrawItem>& items,
                              const std::vector<DrawRun>& runs, std::size_t instanceBase, bool transparent) {
    if (runs.empty()) return;
    if (transparent) {
        glEnable(GL_BLEND);
        // Transparent surfaces test depth but do not write it, or a near one would cut out others
        // drawn after it.
        glDepthMask(GL_FALSE);
    }
    for (const DrawRun& run : runs) {
        if (transparent) {
            // The first item speaks for the whole run, as all its items share one material. The
            // blend function can change from run to run because the list is ordered by depth, not
            // by material.
            const bool additive = MaterialOf(items[run.first].material).blend == Material::Blend::Additive;
            glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        DrawRunOf(frame, items, run, instanceBase);
    }
    // Done for both kinds of pass, so the sea, sky and particles that follow start from the
    // resting state.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderDevice::DrawRunOf(const FrameDrawData& frame, const std::vector<DrawItem>& items, DrawRun run,
                               std::size_t instanceBase) {
    const DrawItem& first = items[run.first];
    const Material& material = MaterialOf(first.material);
    const bool ground = material.kind == Material::Kind::Terrain || IsLargeStatic(first.mesh);
    GpuMesh& mesh = MeshFor(first.mesh, ground);
    // An empty mesh is skipped before any state changes and is not counted as a draw.
    if (mesh.indexCount == 0) return;
    const ProgramInfo& program = ProgramFor(material);
    // DrawSky and the quad batch bind programs of their own, and runs of one pass may alternate
    // between programs, so this is checked for each run.
    if (_current != &program) {
        glUseProgram(program.id);
        _current = &program;
    }
    if (program.color >= 0)
        glUniform4f(program.color, material.color.r, material.color.g, material.color.b, material.color.a);
    if (program.mode >= 0) {
        // The sea's normals come from its waves; other meshes need their own for smooth shading.
        const bool smooth = material.shading == Material::Shading::Smooth &&
                            (mesh.hasNormals || material.kind == Material::Kind::Sea);
        // The modes are 2 for unlit, 1 for smooth and 0 for flat. Unlit wins over the shading
        // setting, and a mesh without normals falls back to flat even if its material asks for
        // smooth.
        glUniform1i(program.mode, material.kind == Material::Kind::Unlit ? 2 : smooth ? 1 : 0);
    }
    SetColor3(program.emission, material.emission);
    glBindVertexArray(mesh.vao);
    // Points the attributes at this run's first instance: run 5 of the transparent list with a
    // base of 302 starts at instance 307. The offset is set on the mesh's vertex array, so that
    // must be bound first.
    PointInstances(_instanceBuffer, instanceBase + run.first);
    GLsizei count = mesh.indexCount;
    // Triangles under the water may be dropped only if an opaque sea hides them. The shortened
    // list is made for one world matrix, so it does not serve a run of several instances.
    if (ground && run.count == 1 && _seaOpaque && material.kind != Material::Kind::Sea) {
        UpdateAboveSea(mesh, first.world, frame.lighting.seaLevel, AboveSeaMargin);
        // The index buffer binding belongs to the bound vertex array, so the mesh's own is bound
        // again before its index list is swapped; otherwise the swap could land in another one.
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.aboveSeaBuffer);
        count = mesh.aboveSeaCount;
    } else if (ground) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    }
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
    if (ground) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);  // the VAO keeps its full index list
    ++_stats.drawCalls;
    // Counts what is submitted, not what is visible: 12 triangles drawn for 50 instances add 600,
    // and ground counts only its triangles above the sea.
    _stats.triangles += static_cast<std::int64_t>(count / 3) * run.count;
}

// After the opaque pass, at the far plane: only the pixels nothing covered pay for the sky.
void GlRenderDevice::DrawSky(const FrameDrawData& frame) {
    const FrameCamera& c = frame.camera;
    const Lighting& l = frame.lighting;
    glUseProgram(_sky.id);
    _current = &_sky;
    // Under a perspective projection the inverse of the first diagonal entry is the tangent of
    // half the horizontal view angle, so the scaled right and up vectors reach from the view's
    // centre to its edges.
    SetVector3(_sky.skyRight, c.right * (1.0f / c.projection.At(0, 0)));
    SetVector3(_sky.skyUp, c.up * (1.0f / c.projection.At(1, 1)));
    SetVector3(_sky.skyForward, c.forward);
    SetColor3(_sky.zenith, l.skyZenith);
    SetColor3(_sky.horizon, l.skyHorizon);
    SetVector3(_sky.sunDir, l.sunDirection.Normalized());
    SetColor3(_sky.sunColor, l.sunColor);
    // The cleared depth is the far plane itself, where the sky lies, so a strict less-than would
    // reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (_sky.skyGrid >= 0) glUniform2i(_sky.skyGrid, SkyColumns, SkyRows);
    // The sky supplies no vertex attributes, yet a core profile needs some vertex array bound to
    // draw. The 16 × 24 cells take six vertices each, 2304 in all, or 768 triangles.
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, SkyColumns * SkyRows * 6);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ++_stats.drawCalls;
    _stats.triangles += SkyColumns * SkyRows * 2;
}

void GlRenderDevice::DrawSea(const FrameDrawData& frame) {
    for (std::uint32_t i = 0; i < frame.sea.size(); ++i) {
        const Material& material = MaterialOf(frame.sea[i].material);
        // An opaque material whose colour has an alpha below 1 is blended as well. This matches
        // the test behind _seaOpaque, so a sea counted as opaque is never blended here.
        const bool blended = material.blend != Material::Blend::Opaque || material.color.a < 1.0f;
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        // Each item is a run of its own, offset by the sea's base, because its instance follows
        // the opaque ones in the buffer.
        DrawRunOf(frame, frame.sea, {i, 1}, _seaBase);
        glDisable(GL_BLEND);
    }
}

// The UI list goes up once a frame when nothing else used the quad buffers between its world and screen parts.
void GlRenderDevice::UploadUi(const UiDrawList& ui) {
    // The world and screen parts index the same vertices, so the second can reuse the first's
    // upload. The vertex array is still bound, as it would be after a real upload.
    if (_uploadedUi == &ui) {
        glBindVertexArray(_quadVao);
        return;
    }
    UploadQuads(ui.vertices, &ui.indices);
    _uploadedUi = &ui;
}

void GlRenderDevice::UploadQuads(const std::vector<UiVertex>& vertices, const std::vector<std::uint32_t>* indices) {
    // Whatever goes in replaces the UI list, so the note is cleared here; UploadUi sets it again
    // after its own upload.
    _uploadedUi = nullptr;
    glBindVertexArray(_quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, _quadVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    // The index target is part of the bound vertex array, so the data reaches _quadIndices only
    // because _quadVao was bound above. Lines pass no indices and leave the old ones in place.
    if (indices)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices->size() * sizeof(std::uint32_t)),
                     indices->data(), GL_STREAM_DRAW);
}

// Leaves culling off, since quads may face either way, and blending on. The caller picks the blend
// function, sets the depth state and has to restore culling afterwards.
void GlRenderDevice::UseQuadProgram(const Matrix4x4& matrix) {
    glUseProgram(_quad.id);
    _current = &_quad;
    glUniformMatrix4fv(_quad.matrix, 1, GL_FALSE, &matrix.m[0][0]);
    glUniform1i(_quad.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_quadVao);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
}

void GlRenderDevice::DrawQuadRange(GLuint texture, std::uint32_t firstIndex, std::uint32_t indexCount) {
    // Chunks are whole quads of six indices, 98304 at most, so no triangle is split. A range of
    // 100002 indices is drawn as 98304 and 1698.
    const std::uint32_t chunk = static_cast<std::uint32_t>(RenderLimits::MaxQuadsPerBatch * 6);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (std::uint32_t done = 0; done < indexCount; done += chunk) {
        // The limit is shared by the whole frame. Once it is reached, later ranges draw nothing
        // and are not counted.
        if (static_cast<std::size_t>(_batchDraws) >= RenderLimits::MaxBatchDrawsPerFrame) return;
        const std::uint32_t count = std::min(chunk, indexCount - done);
        // With an index buffer bound, the pointer argument is a byte offset: four bytes for each
        // index skipped.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstIndex + done) * 4));
        ++_batchDraws;
        ++_stats.drawCalls;
        _stats.triangles += count / 3;
    }
}

void GlRenderDevice::DrawParticles(const FrameDrawData& frame) {
    if (frame.particleBatches.empty()) return;
    UploadQuads(frame.particleVertices, &frame.particleIndices);
    UseQuadProgram(frame.camera.viewProjection);
    // Particles are hidden by the scene but not by each other; the blob shadows in the same
    // buffers come first and so lie beneath them.
    glDepthMask(GL_FALSE);
    for (const ParticleBatch& batch : frame.particleBatches) {
        const bool additive = batch.blend == ParticleLook::Blend::Additive;
        glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        GLuint texture = _softDot;
        if (batch.sprite) {
            SyncTexture(_spriteAtlas, frame.spriteAtlas);
            // Without an uploaded atlas a sprite batch falls back to the soft dot instead of
            // drawing with no texture.
            if (_spriteAtlas.id) texture = _spriteAtlas.id;
        }
        DrawQuadRange(texture, batch.firstIndex, batch.indexCount);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void GlRenderDevice::DrawLines(const FrameDrawData& frame) {
    if (frame.lineVertices.empty()) return;
    UploadQuads(frame.lineVertices, nullptr);
    UseQuadProgram(frame.camera.viewProjection);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, _white);
    // Vertices are taken in pairs straight from the buffer, without indices. This goes past
    // DrawQuadRange, so lines do not count towards the batch limit.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(frame.lineVertices.size()));
    ++_stats.drawCalls;
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

GLuint GlRenderDevice::UiTextureId(const UiDrawList& ui, int texture) {
    // Texture numbers start at 1, and 0 means untextured. With three textures, 3 picks the last
    // one and 4 falls back to plain white, as does a texture without a GL object.
    if (texture <= 0 || static_cast<std::size_t>(texture) > ui.textures.size()) return _white;
    const auto index = static_cast<std::size_t>(texture - 1);
    if (_uiTextures.size() <= index) _uiTextures.resize(index + 1);
    SyncTexture(_uiTextures[index], ui.textures[index]);
    return _uiTextures[index].id ? _uiTextures[index].id : _white;
}

void GlRenderDevice::DrawUiBatches(const UiDrawList& ui, const std::vector<UiBatch>& batches,
                                   const Matrix4x4& matrix) {
    UseQuadProgram(matrix);
    // Colour blends as usual; the window's alpha stays opaque so a screenshot shows what the window shows.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Batches are drawn in list order, since later UI covers earlier UI. The texture is brought up
    // to date just before its batch uses it.
    for (const UiBatch& batch : batches) DrawQuadRange(UiTextureId(ui, batch.texture), batch.firstIndex, batch.indexCount);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

}  // namespace

std::unique_ptr<RenderDevice> CreateGlRenderDevice() { return std::make_unique<GlRenderDevice>(); }

}  // namespace Engine
