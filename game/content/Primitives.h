#pragma once
// Low-poly primitive shapes as render meshes, and the one operation that builds models from them: append a
// shape placed (moved, turned, scaled) and coloured into a model.
//
// Every closed primitive fills the unit box [-0.5, 0.5]³ centred at the origin, so a part scaled to its size
// is its size. Faces are flat: each triangle has its own three vertices with the face's normal (SmoothNormals
// rounds them off where a shape should look round). Triangles wind clockwise seen from outside, the front face of
// the left-handed world: Cross(b - a, c - a) points outward.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderResources.h"

namespace Quellfort::Content {

struct Placement {
    Engine::Vector3 position = Engine::Vector3::zero();
    Engine::Quaternion rotation = Engine::Quaternion::identity();
    Engine::Vector3 scale = Engine::Vector3::one();
};

// Appends `part` to `model`: positions placed, normals turned with them, vertex colours times `color`. A mirroring
// scale (an odd number of negative axes) keeps the faces turned outward.
void Append(Engine::MeshData& model, const Engine::MeshData& part, const Placement& placement = {},
            Engine::Color color = Engine::Color::white());
// Appends one flat triangle / quad (corners clockwise seen from the front) in `color`.
void AddTriangle(Engine::MeshData& mesh, Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c,
                 Engine::Color color = Engine::Color::white());
void AddQuad(Engine::MeshData& mesh, Engine::Vector3 a, Engine::Vector3 b, Engine::Vector3 c, Engine::Vector3 d,
             Engine::Color color = Engine::Color::white());

// Replaces each vertex normal with the mean of the face normals at its position that lie within `creaseDegrees`
// of its own face's normal: round surfaces look round, sharp edges stay sharp.
void SmoothNormals(Engine::MeshData& mesh, float creaseDegrees);

Engine::MeshData Box();
// A convex outline in the (z, y) plane (x of each point: z, y: y), extruded along x across the unit box.
Engine::MeshData Prism(const std::vector<Engine::Vector2>& outline);
// The right-angled wedge: full height at the back (z = -0.5), sloping down to the front bottom edge.
Engine::MeshData Wedge();
// A surface of revolution about the y axis from an outline of (radius, y) points, bottom to top; an end point
// of radius 0 closes the shape there, a flat end is closed by a disc.
Engine::MeshData Lathe(const std::vector<Engine::Vector2>& outline, int segments);
Engine::MeshData Cylinder(int segments);  // along y
Engine::MeshData Cone(int segments);      // base at the bottom, apex at the top
// The upper half of an ellipsoid on a flat base: base at y = -0.5, top at y = 0.5 (helmets, canopies).
Engine::MeshData Dome(int segments, int rings);
// An icosahedron split `subdivisions` times, on the sphere of radius 0.5.
Engine::MeshData Icosphere(int subdivisions);
// An open square of cells on y = 0 facing up, with shared vertices (for surfaces the renderer moves per vertex).
Engine::MeshData GridPlane(int cellsX, int cellsZ);
// A square rod of `thickness` from `from` to `to` (not in the unit box; lines, struts, legs).
Engine::MeshData Beam(Engine::Vector3 from, Engine::Vector3 to, float thickness);

// The turn that lays a shape built along y along z instead (its top toward +z).
Engine::Quaternion AlongZ();
// The turn that lays a shape built along y along x instead (its top toward +x).
Engine::Quaternion AlongX();

}  // namespace Quellfort::Content
