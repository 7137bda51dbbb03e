#pragma once
// The GL device's shader programs. The sources are written in the common subset of GLSL 3.30 core and
// GLSL ES 3.00 (explicit precision, no features beyond ES 3.0), so the phone build differs only in the
// `#version` line the device puts in front.
#include <string>

#include <epoxy/gl.h>

namespace Engine::Gl {

enum class ShaderDialect { Desktop330, Es300 };

// The line(s) in front of every source for the dialect.
std::string ShaderHeader(ShaderDialect dialect);

// Compiles and links a program; throws std::runtime_error with the driver's log when that fails.
GLuint BuildProgram(ShaderDialect dialect, const char* name, const char* vertexSource, const char* fragmentSource);

namespace Sources {
extern const char* const MeshVertex;
extern const char* const MeshFragment;
extern const char* const TerrainFragment;
extern const char* const SeaVertex;
extern const char* const SeaFragment;
extern const char* const SkyVertex;
extern const char* const SkyFragment;
extern const char* const QuadVertex;
extern const char* const QuadFragment;
}  // namespace Sources

}  // namespace Engine::Gl
