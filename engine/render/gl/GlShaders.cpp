#include "engine/render/gl/GlShaders.h"

#include <stdexcept>
#include <vector>

namespace Engine::Gl {

std::string ShaderHeader(ShaderDialect dialect) {
    if (dialect == ShaderDialect::Es300) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

namespace {

GLuint Compile(ShaderDialect dialect, const char* name, GLenum type, const char* source) {
    const std::string full = ShaderHeader(dialect) + source;
    GLuint shader = glCreateShader(type);
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("renderer: shader '") + name +
                             (type == GL_VERTEX_SHADER ? "' (vertex)" : "' (fragment)") +
                             " does not compile: " + log.data());
}

}  // namespace

GLuint BuildProgram(ShaderDialect dialect, const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(dialect, name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(dialect, name, GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    glDeleteProgram(program);
    throw std::runtime_error(std::string("renderer: shader '") + name + "' does not link: " + log.data());
}

namespace Sources {

// Lighting shared by the lit passes: one sun, hemispheric ambient, linear distance fog (its amount worked out
// per vertex, interpolated: one square root less per pixel), flat normals from the
// screen-space derivatives of the world position (turned toward the eye, whatever the winding).
#define QUELLFORT_LIGHTING                                                                                 \
    "uniform vec3 uSunDir;\n"                                                                              \
    "uniform vec3 uSunColor;\n"                                                                            \
    "uniform vec3 uAmbientSky;\n"                                                                          \
    "uniform vec3 uAmbientGround;\n"                                                                       \
    "uniform vec3 uFogColor;\n"                                                                            \
    "uniform vec2 uFog;\n"                                                                                 \
    "uniform vec3 uEye;\n"                                                                                 \
    "vec3 lit(vec3 base, vec3 n) {\n"                                                                      \
    "  float d = max(dot(n, -uSunDir), 0.0);\n"                                                            \
    "  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);\n"                                \
    "  return base * (ambient + uSunColor * d);\n"                                                         \
    "}\n"                                                                                                  \
    "in float vFog;\n"                                                                                     \
    "vec3 fogged(vec3 c) { return mix(c, uFogColor, vFog); }\n"                                            \
    "vec3 flatNormal(vec3 world) {\n"                                                                      \
    "  vec3 n = normalize(cross(dFdx(world), dFdy(world)));\n"                                             \
    "  return dot(n, uEye - world) < 0.0 ? -n : n;\n"                                                      \
    "}\n"

#define QUELLFORT_INSTANCE_INPUTS                                                                          \
    "layout(location = 0) in vec3 aPosition;\n"                                                            \
    "layout(location = 1) in vec3 aNormal;\n"                                                              \
    "layout(location = 2) in vec4 aColor;\n"                                                               \
    "layout(location = 3) in vec4 iModel0;\n"                                                              \
    "layout(location = 4) in vec4 iModel1;\n"                                                              \
    "layout(location = 5) in vec4 iModel2;\n"                                                              \
    "layout(location = 6) in vec4 iModel3;\n"                                                              \
    "layout(location = 7) in vec4 iTint;\n"                                                                \
    "uniform mat4 uViewProjection;\n"                                                                      \
    "uniform vec4 uColor;\n"                                                                               \
    "uniform vec3 uEye;\n"                                                                                 \
    "uniform vec2 uFog;\n"                                                                                 \
    "out vec3 vWorld;\n"                                                                                   \
    "out vec3 vNormal;\n"                                                                                  \
    "out vec4 vColor;\n"                                                                                   \
    "out float vFog;\n"                                                                                    \
    "float fogAt(vec3 world) { return clamp((length(world - uEye) - uFog.x) * uFog.y, 0.0, 1.0); }\n"

const char* const MeshVertex = QUELLFORT_INSTANCE_INPUTS R"(
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(model) * aNormal;
  vColor = aColor * uColor * iTint;
  vFog = fogAt(world.xyz);
  gl_Position = uViewProjection * world;
}
)";

// uMode: 0 lit with flat normals, 1 lit with the mesh's smooth normals, 2 unlit.
const char* const MeshFragment = QUELLFORT_LIGHTING R"(
uniform int uMode;
uniform vec3 uEmission;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec3 n = flatNormal(vWorld);
  if (uMode == 1) n = normalize(vNormal);
  vec3 c = uMode == 2 ? vColor.rgb : lit(vColor.rgb, n);
  fragColor = vec4(fogged(c + uEmission), vColor.a);
}
)";

// Sand near the water line, grass above it, rock on steep slopes and high up; a band of foam where the
// beach meets the sea, moving with the waves.
const char* const TerrainFragment = QUELLFORT_LIGHTING R"(
uniform float uSeaLevel;
uniform float uTime;
uniform int uMode;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec3 n = flatNormal(vWorld);
  if (uMode == 1) n = normalize(vNormal);
  float h = vWorld.y - uSeaLevel;
  vec3 sand = vec3(0.84, 0.77, 0.56);
  vec3 grass = vec3(0.34, 0.52, 0.22);
  vec3 rock = vec3(0.46, 0.43, 0.39);
  vec3 base = mix(sand, grass, smoothstep(1.4, 2.6, h));
  base = mix(base, rock, max(1.0 - smoothstep(0.62, 0.78, n.y), smoothstep(30.0, 45.0, h)));
  float swash = 0.25 * sin(uTime * 1.1 + vWorld.x * 0.15 + vWorld.z * 0.1);
  float foam = 1.0 - smoothstep(0.0, 0.35, abs(h - 0.2 - swash));
  base = mix(base, vec3(0.93, 0.95, 0.95), foam * 0.8);
  vec3 c = lit(base * vColor.rgb, n);
  fragColor = vec4(fogged(c), 1.0);
}
)";

// Three travelling sines lift the surface; the waves are part of the world position, so flat shading shows
// them, and their slopes give the normal for smooth shading.
const char* const SeaVertex = QUELLFORT_INSTANCE_INPUTS R"(
uniform float uTime;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  float a = world.x * 0.12 + uTime * 1.3;
  float b = world.z * 0.17 - uTime * 1.1;
  float c = (world.x + world.z) * 0.31 + uTime * 2.1;
  world.y += 0.30 * sin(a) + 0.22 * sin(b) + 0.12 * sin(c);
  float slopeX = 0.036 * cos(a) + 0.0372 * cos(c);
  float slopeZ = 0.0374 * cos(b) + 0.0372 * cos(c);
  vWorld = world.xyz;
  vNormal = vec3(-slopeX, 1.0, -slopeZ);
  vColor = aColor * uColor * iTint;
  vFog = fogAt(world.xyz);
  gl_Position = uViewProjection * world;
}
)";

// Shallow colour where one looks down into the water, deep colour toward the horizon, a glint of the sun.
const char* const SeaFragment = QUELLFORT_LIGHTING R"(
uniform vec3 uSeaShallow;
uniform vec3 uSeaDeep;
uniform int uMode;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec3 n = uMode == 1 ? normalize(vNormal) : flatNormal(vWorld);
  vec3 v = normalize(uEye - vWorld);
  float grazing = 1.0 - max(dot(n, v), 0.0);
  vec3 base = mix(uSeaShallow, uSeaDeep, clamp(grazing * grazing * 1.6, 0.0, 1.0)) * vColor.rgb;
  vec3 c = lit(base, n);
  vec3 h = normalize(v - uSunDir);
  float g = max(dot(n, h), 0.0);
  float g2 = g * g; float g4 = g2 * g2; float g8 = g4 * g4; float g16 = g8 * g8;
  c += uSunColor * (g16 * g16 * g16) * 0.5;
  fragColor = vec4(fogged(c), vColor.a);
}
)";

// A grid over the whole screen at the far plane, coloured per vertex: the gradient changes slowly enough that
// the fragments only pass the colour on (per-pixel sky shading cost a third of the frame on software GL).
// The vertex's cell comes from gl_VertexID: SkyColumns × SkyRows cells of two triangles.
const char* const SkyVertex = R"(
uniform vec3 uSkyRight;
uniform vec3 uSkyUp;
uniform vec3 uSkyForward;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform ivec2 uSkyGrid;
out vec3 vColor;
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  int cx = cell - (cell / uSkyGrid.x) * uSkyGrid.x + ((corner == 1 || corner == 2 || corner == 4) ? 1 : 0);
  int cy = cell / uSkyGrid.x + ((corner == 2 || corner == 4 || corner == 5) ? 1 : 0);
  vec2 p = vec2(float(cx) / float(uSkyGrid.x), float(cy) / float(uSkyGrid.y)) * 2.0 - 1.0;
  vec3 d = normalize(uSkyForward + uSkyRight * p.x + uSkyUp * p.y);
  float up = clamp(d.y, 0.0, 1.0);
  vec3 c = mix(uHorizon, uZenith, up * (2.0 - up));
  float s = max(dot(d, -uSunDir), 0.0);
  float s2 = s * s; float s4 = s2 * s2; float s8 = s4 * s4; float s16 = s8 * s8;
  vColor = c + uSunColor * (0.25 * s16 * s16 + 0.15 * s8);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const SkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// The one quad batch: screen UI (window pixels), world UI, particles and debug lines. A8 textures are bound
// with a swizzle that reads as white with the texel as alpha, so glyphs, sprites and plain rectangles (a white
// texel) share this shader.
const char* const QuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* const QuadFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

#undef QUELLFORT_LIGHTING
#undef QUELLFORT_INSTANCE_INPUTS

}  // namespace Sources

}  // namespace Engine::Gl
