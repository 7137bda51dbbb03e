/*
 * Moves mesh and texture data from CPU memory into OpenGL objects, and rebuilds or frees those
 * objects later. A mesh is packed into one interleaved vertex buffer, and its vertex array records
 * that layout together with attributes read per instance from a buffer shared between meshes.
 * UploadMesh has to run with keepCopy set before UpdateAboveSea can filter triangles, because the
 * filter reads the CPU copy. The functions change global GL bindings, so they need a current
 * context, and callers cannot count on earlier bindings surviving.
 */
#include "engine/render/gl/GlResources.h"

#include <algorithm>
#include <cstring>

namespace Engine::Gl {

namespace {

struct PackedVertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};
// The stride and attribute offsets come from this struct, so it must stay free of padding: 12 + 12
// + 4 bytes.
static_assert(sizeof(PackedVertex) == 28);

// Adding 0.5 before truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Clamping first
// keeps out-of-range colours from wrapping.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::vector<PackedVertex> Pack(const MeshData& data) {
    std::vector<PackedVertex> out(data.positions.size());
    // An array whose length differs from the positions is ignored as a whole; every vertex then
    // gets an upward normal or white.
    const bool normals = data.normals.size() == data.positions.size();
    const bool colors = data.colors.size() == data.positions.size();
    for (std::size_t i = 0; i < out.size(); ++i) {
        PackedVertex& v = out[i];
        const Vector3 p = data.positions[i];
        const Vector3 n = normals ? data.normals[i] : Vector3{0, 1, 0};
        const Color c = colors ? data.colors[i] : Color::white();
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    return out;
}

void SetupVertexArray(GpuMesh& mesh, GLuint instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    const GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(PositionAttribute);
    glVertexAttribPointer(PositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(NormalAttribute);
    glVertexAttribPointer(NormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(ColorAttribute);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(ColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, color)));
    // Relies on the model columns and the tint having consecutive locations. A divisor of 1
    // advances them once per instance instead of once per vertex.
    for (GLuint a = ModelAttribute; a <= TintAttribute; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstances(instanceBuffer, 0);
}

}  // namespace

// Uploads unconditionally and only records the version. Existing GL names are reused, so a
// repeated call replaces the contents.
void UploadMesh(GpuMesh& mesh, const MeshData& data, std::uint32_t version, GLuint instanceBuffer, bool keepCopy) {
    if (!mesh.vao) {
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vertexBuffer);
        glGenBuffers(1, &mesh.indexBuffer);
    }
    glBindVertexArray(mesh.vao);
    const std::vector<PackedVertex> packed = Pack(data);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)), packed.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so this must happen while mesh.vao
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    SetupVertexArray(mesh, instanceBuffer);
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    mesh.version = version;
    // The empty check matters because two empty arrays also have equal lengths.
    mesh.hasNormals = data.normals.size() == data.positions.size() && !data.positions.empty();
    // The filtered index list was built from the old geometry.
    mesh.aboveSeaValid = false;
    if (keepCopy) {
        mesh.positions = data.positions;
        mesh.indices = data.indices;
    } else {
        mesh.positions.clear();
        mesh.indices.clear();
    }
}

// Writes into the currently bound vertex array, so bind the mesh's own first. Shifting the
// pointers lets a draw start at instance `first` without a base-instance draw call, which 3.3 core
// lacks. Within an instance the columns start at bytes 0, 16, 32 and 48, and the tint at 64.
void PointInstances(GLuint instanceBuffer, std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = first * static_cast<std::size_t>(InstanceStride);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(ModelAttribute + column, 4, GL_FLOAT, GL_FALSE, InstanceStride,
                              reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
    glVertexAttribPointer(TintAttribute, 4, GL_FLOAT, GL_FALSE, InstanceStride,
                          reinterpret_cast<const void*>(base + 16 * sizeof(float)));
}

// Builds an index list without the triangles lying wholly below the sea. One result is cached per
// mesh, so alternating between two world matrices rebuilds it on each call.
void UpdateAboveSea(GpuMesh& mesh, const Matrix4x4& world, float seaLevel, float margin) {
    if (mesh.aboveSeaValid && mesh.aboveSeaLevel == seaLevel &&
        std::memcmp(&mesh.aboveSeaWorld, &world, sizeof(Matrix4x4)) == 0)
        return;
    std::vector<float> heights(mesh.positions.size());
    for (std::size_t i = 0; i < heights.size(); ++i) heights[i] = world.MultiplyPoint3x4(mesh.positions[i]).y;
    std::vector<std::uint32_t> kept;
    kept.reserve(mesh.indices.size());
    const float floor = seaLevel - margin;
    // The bound also skips an incomplete triple at the end.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= heights.size() || b >= heights.size() || c >= heights.size()) continue;
        // Tests the highest corner, so triangles crossing the surface survive. With sea level 10
        // and margin 2 the floor is 8: heights 3, 5, 7 are dropped, while 3, 5, 8 are kept.
        if (std::max({heights[a], heights[b], heights[c]}) < floor) continue;
        kept.insert(kept.end(), {a, b, c});
    }
    if (!mesh.aboveSeaBuffer) glGenBuffers(1, &mesh.aboveSeaBuffer);
    // Unbinding first keeps the next bind from replacing the index buffer recorded in whichever
    // vertex array is current.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.aboveSeaBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(kept.size() * sizeof(std::uint32_t)), kept.data(),
                 GL_STATIC_DRAW);
    mesh.aboveSeaCount = static_cast<GLsizei>(kept.size());
    mesh.aboveSeaValid = true;
    mesh.aboveSeaLevel = seaLevel;
    mesh.aboveSeaWorld = world;
}

void DestroyMesh(GpuMesh& mesh) {
    if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
    for (GLuint* b : {&mesh.vertexBuffer, &mesh.indexBuffer, &mesh.aboveSeaBuffer})
        if (*b) glDeleteBuffers(1, b);
    // Zeroed names make a second destroy harmless and let UploadMesh create new objects.
    mesh = GpuMesh{};
}

// The caller owns the returned name. The texture stays bound.
GLuint CreateRgbaTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Change is detected by size, channels, version and pixel address, not by content. Pixels edited
// in place therefore need a new version to be uploaded.
void SyncTexture(GpuTexture& texture, const UiTexture& source) {
    const bool same = texture.id && texture.width == source.width && texture.height == source.height &&
                      texture.channels == source.channels && texture.version == source.version &&
                      texture.pixels == source.pixels;
    if (same || !source.pixels || source.width <= 0 || source.height <= 0) return;
    // Matching size and channels allow the existing storage to be overwritten instead of
    // reallocated.
    const bool sized = texture.id && texture.width == source.width && texture.height == source.height &&
                       texture.channels == source.channels;
    if (!texture.id) glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // Rows are tightly packed. With the default alignment of 4, a single-channel row 5 pixels wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alphaOnly = source.channels == 1;
    const GLenum format = alphaOnly ? GL_RED : GL_RGBA;
    if (sized) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, source.width, source.height, format, GL_UNSIGNED_BYTE, source.pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, source.width, source.height, 0, format,
                     GL_UNSIGNED_BYTE, source.pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (alphaOnly) {
            // A single-channel texture samples as white with the stored value as alpha, so it can
            // share a shader with RGBA images.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
        }
    }
    texture.width = source.width;
    texture.height = source.height;
    texture.channels = source.channels;
    texture.version = source.version;
    texture.pixels = source.pixels;
}

}  // namespace Engine::Gl
