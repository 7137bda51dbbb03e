#pragma once
// What the GL device keeps on the GPU between frames: meshes uploaded once per (id, version), the terrain's
// triangles above the sea, and textures re-uploaded only when their version changes.
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "engine/math/Matrix4x4.h"
#include "engine/render/RenderResources.h"
#include "engine/ui/UiDrawList.h"

namespace Engine::Gl {

// Vertex attribute locations shared by the mesh programs.
enum Attribute : GLuint {
    PositionAttribute = 0,
    NormalAttribute = 1,
    ColorAttribute = 2,
    ModelAttribute = 3,  // four columns: 3, 4, 5, 6
    TintAttribute = 7,
};
inline constexpr GLsizei InstanceStride = 20 * sizeof(float);  // a column-major matrix and a tint

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    std::uint32_t version = 0;  // 0: never uploaded
    bool hasNormals = false;
    std::vector<Vector3> positions;        // kept for terrain culling
    std::vector<std::uint32_t> indices;    // kept for terrain culling
    // The triangles that reach above the sea for one placement and sea level (terrain only).
    GLuint aboveSeaBuffer = 0;
    GLsizei aboveSeaCount = 0;
    bool aboveSeaValid = false;
    float aboveSeaLevel = 0;
    Matrix4x4 aboveSeaWorld;
};

// Uploads `data` into `mesh` (creating its buffers on first use) with the instance attributes read from
// `instanceBuffer`.
void UploadMesh(GpuMesh& mesh, const MeshData& data, std::uint32_t version, GLuint instanceBuffer, bool keepCopy);
// Points the instance attributes of the bound VAO at instance `first` of the instance buffer.
void PointInstances(GLuint instanceBuffer, std::size_t first);
// The index buffer of the triangles with a corner above `seaLevel - margin` under `world` (built on change).
void UpdateAboveSea(GpuMesh& mesh, const Matrix4x4& world, float seaLevel, float margin);
void DestroyMesh(GpuMesh& mesh);

struct GpuTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::uint64_t version = 0;
    const std::uint8_t* pixels = nullptr;
};

// Creates or refreshes `texture` from a CPU texture when its size, pixels or version changed. One-channel
// textures read as white with the texel as alpha.
void SyncTexture(GpuTexture& texture, const UiTexture& source);
// An RGBA8 texture of the given pixels (rows from the top), linear filtering, clamped.
GLuint CreateRgbaTexture(int width, int height, const std::uint8_t* rgba);

}  // namespace Engine::Gl
