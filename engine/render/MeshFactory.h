#pragma once
// MeshFactory: the generated shapes of the game's look (low-poly, soft edges). Sizes are in
// world units, centred on the origin unless a function says otherwise; all faces wind
// clockwise seen from outside. `flat` gives each face its own normal (the faceted look);
// otherwise normals are smooth.
//
//   auto plank = engine::MeshFactory::Plank({1.2f, 0.12f, 0.45f}, 0.03f);
//   auto body = engine::MeshFactory::RunnerBody(1.0f, 0.32f);

#include <memory>

#include "engine/math/Types.h"
#include "engine/render/Mesh.h"

namespace engine::MeshFactory {

// Axis-aligned box, one flat quad per face with its own 0..1 uvs.
std::unique_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));

// Horizontal plane facing +y, subdivided so vertex waves have vertices to move.
// uv spans 0..1 over the plane.
std::unique_ptr<Mesh> Plane(const Vector2& size, int segmentsX = 1, int segmentsZ = 1);

// Upright cylinder (height along y), faceted sides and flat caps.
std::unique_ptr<Mesh> Cylinder(float radius, float height, int segments = 12);

// Upright capsule; `height` is the whole length including both caps (at least 2 radius).
std::unique_ptr<Mesh> Capsule(float radius, float height, int segments = 12, int capRings = 4);

std::unique_ptr<Mesh> Sphere(float radius, int segments = 12, int rings = 8, bool flat = false);

// Box whose 12 edges and 8 corners are rounded with `radius`, in `bevelSegments` facets per
// side of each edge. Box-mapped uvs: u runs along the longest horizontal axis, so a stripe
// texture reads as grain along the plank.
std::unique_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int bevelSegments = 1,
                                 bool flat = true);

// A board: a rounded box with a small faceted bevel.
std::unique_ptr<Mesh> Plank(const Vector3& size = Vector3(1.2f, 0.12f, 0.45f), float bevel = 0.03f);

// The rounded body of a runner: a bean-shaped torso from y = 0 (hips) to y = height, widest
// at a third of its height, narrowing to the shoulders and rounded on top.
std::unique_ptr<Mesh> RunnerBody(float height = 1.0f, float radius = 0.32f, int segments = 12);

// Surface of revolution about +y. `profile` lists (radius, y) from the bottom up; a radius of
// 0 closes the surface at that end. Flat gives faceted bands.
std::unique_ptr<Mesh> Lathe(const std::vector<Vector2>& profile, int segments, bool flat,
                            std::string name = "Lathe");

}  // namespace engine::MeshFactory
