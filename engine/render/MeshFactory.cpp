/*
 * Generates the basic shapes as meshes with normals and uvs. Box-like shapes are laid out face by
 * face, while round ones turn a profile of (radius, height) points about the y axis in LatheMesh;
 * both collect their data in a Builder, whose Build makes the mesh. The public functions for round
 * and rounded shapes also attach a maker for a coarser version, which reruns the same generator
 * with smaller counts when first asked. Triangles wind clockwise seen from outside, so profiles
 * must run from bottom to top.
 */
#include "engine/render/MeshFactory.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine::MeshFactory {

namespace {

// Collects vertices and triangles; quads are given clockwise as seen from their front.
struct Builder {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<uint32_t> indices;

  // The three arrays grow together, which keeps them the equal length that Mesh requires. The
  // returned index is what the triangles refer to.
  uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<uint32_t>(positions.size() - 1);
  }
  // Splits along the a-c diagonal: corners 0, 1, 2, 3 give triangles 0, 1, 2 and 0, 2, 3, both
  // with the quad's winding.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    indices.insert(indices.end(), {a, b, c, a, c, d});
  }
  // A faceted triangle: its own three vertices with the face normal. Degenerate ones are
  // dropped (they appear where rounded corners collapse a grid cell).
  void FlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& ua,
                    const Vector2& ub, const Vector2& uc) {
    const Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Also keeps the division below away from zero.
    if (len < 1e-10f) return;
    const Vector3 unit = n / len;
    const uint32_t i = Add(a, unit, ua);
    Add(b, unit, ub);
    Add(c, unit, uc);
    indices.insert(indices.end(), {i, i + 1, i + 2});
  }
  // Positions go in first because the other setters check against the vertex count. The arrays are
  // moved out, so a builder is good for one Build.
  std::unique_ptr<Mesh> Build(std::string name) {
    auto mesh = std::make_unique<Mesh>(std::move(name));
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(indices));
    return mesh;
  }
};

constexpr float kTau = 2.0f * Mathf::kPI;

}  // namespace

// Each face has four vertices of its own, 24 in total, because the three faces that meet at a
// corner need different normals and uvs.
std::unique_ptr<Mesh> Box(const Vector3& size) {
  Builder b;
  const Vector3 h = size * 0.5f;
  struct Face {
    Vector3 n, v;
  };
  // n is the outward normal and v the direction in which the texture's v coordinate rises on that
  // face.
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}};
  for (const Face& f : faces) {
    // Seen from outside (looking along -n) with v up, u = n x v points right.
    const Vector3 u = glm::cross(f.n, f.v);
    // Multiplying by the half size per component picks the extent along each axis. For size (4, 1,
    // 2) the +x face has c = (2, 0, 0), du = (0, 0, 1) and dv = (0, 0.5, 0), so its first corner
    // is (2, -0.5, -1).
    const Vector3 c = f.n * h, du = u * h, dv = f.v * h;
    const uint32_t a = b.Add(c - du - dv, f.n, {0, 0});
    b.Add(c - du + dv, f.n, {0, 1});
    b.Add(c + du + dv, f.n, {1, 1});
    b.Add(c + du - dv, f.n, {1, 0});
    b.Quad(a, a + 1, a + 2, a + 3);
  }
  return b.Build("Box");
}

// A flat grid centred on the origin and facing up; size.y is the extent along z. Counts below 1
// are raised to 1, which also keeps the uv division valid.
std::unique_ptr<Mesh> Plane(const Vector2& size, int segmentsX, int segmentsZ) {
  segmentsX = std::max(1, segmentsX);
  segmentsZ = std::max(1, segmentsZ);
  Builder b;
  for (int z = 0; z <= segmentsZ; ++z) {
    for (int x = 0; x <= segmentsX; ++x) {
      const float u = static_cast<float>(x) / segmentsX, v = static_cast<float>(z) / segmentsZ;
      b.Add({(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
    }
  }
  // Vertices per grid line, one more than the cells. With segmentsX = 2 a line has 3, so cell (1,
  // 1) starts at vertex 4 and uses 4, 7, 8, 5.
  const uint32_t row = static_cast<uint32_t>(segmentsX + 1);
  for (int z = 0; z < segmentsZ; ++z) {
    for (int x = 0; x < segmentsX; ++x) {
      const uint32_t a = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
      // From above (+z up the screen, +x right): (x,z) -> (x,z+1) -> (x+1,z+1) -> (x+1,z).
      b.Quad(a, a + row, a + row + 1, a + 1);
    }
  }
  return b.Build("Plane");
}

namespace {

// Segments around a round shape at the low quality level: about two thirds of them, in fours
// so that the shape still reaches its full width along both horizontal axes (a thin limb,
// a few pixels wide, keeps four), never more than the shape has.
int LowSegments(int segments) { return std::min(segments, std::max(4, segments * 2 / 3 / 4 * 4)); }
// Rings from pole to pole of a sphere: two fewer, kept even so that one lies on the equator.
int LowRings(int rings) { return std::min(rings, std::max(4, (rings - 2) / 2 * 2)); }

// Turns the profile about the y axis, with x as the radius and y as the height. Flat shading gives
// each triangle its own vertices; smooth shading shares them in a grid of rings and columns. Ends
// are closed only where the profile itself reaches radius 0.
std::unique_ptr<Mesh> LatheMesh(const std::vector<Vector2>& profile, int segments, bool flat,
                                std::string name) {
  segments = std::max(3, segments);
  Builder b;
  const int rings = static_cast<int>(profile.size());
  // Fewer than two rings enclose no surface, and uvOf would divide by zero for a single one.
  if (rings < 2) return b.Build(std::move(name));
  auto point = [&](int ring, int column) {
    const float a = kTau * static_cast<float>(column) / segments;
    const Vector2 p = profile[ring];
    return Vector3(p.x * std::cos(a), p.y, p.x * std::sin(a));
  };
  // u runs once around the shape, and v rises by ring number, not by distance along the profile.
  auto uvOf = [&](int ring, int column) {
    return Vector2(static_cast<float>(column) / segments, static_cast<float>(ring) / (rings - 1));
  };
  if (flat) {
    for (int r = 0; r + 1 < rings; ++r) {
      for (int c = 0; c < segments; ++c) {
        // Increasing angle moves right as seen from outside.
        const Vector3 p0 = point(r, c), p1 = point(r + 1, c), p2 = point(r + 1, c + 1),
                      p3 = point(r, c + 1);
        const Vector2 u0 = uvOf(r, c), u1 = uvOf(r + 1, c), u2 = uvOf(r + 1, c + 1),
                      u3 = uvOf(r, c + 1);
        // At a pole two of the cell's corners coincide, so one of these two triangles has no area
        // and FlatTriangle drops it.
        b.FlatTriangle(p0, p1, p2, u0, u1, u2);
        b.FlatTriangle(p0, p2, p3, u0, u2, u3);
      }
    }
    return b.Build(std::move(name));
  }
  // Smooth: the profile's outward normal, from its tangent by central differences.
  for (int r = 0; r < rings; ++r) {
    // The end rings have one neighbour, so the clamped index makes theirs a one-sided difference.
    const Vector2 prev = profile[std::max(0, r - 1)];
    const Vector2 next = profile[std::min(rings - 1, r + 1)];
    const Vector2 t = next - prev;
    // Turns the tangent a quarter turn clockwise: a wall going straight up, (0, 1), gives (1, 0),
    // which points outward. A profile listed from top to bottom would give inward normals.
    Vector2 n2(t.y, -t.x);
    // The surface closes to a point here, so its normal is set along the axis: down at the first
    // ring, up at a later one.
    if (profile[r].x <= 1e-6f) n2 = Vector2(0.0f, r == 0 ? -1.0f : 1.0f);  // a pole
    const float len = glm::length(n2);
    // Coinciding neighbours leave no tangent, so the normal points straight out from the axis.
    n2 = len > 1e-9f ? n2 / len : Vector2(1.0f, 0.0f);
    // The last column repeats the first one's position with u = 1. Without it the last cell would
    // run its texture backwards from nearly 1 to 0.
    for (int c = 0; c <= segments; ++c) {
      const float a = kTau * static_cast<float>(c) / segments;
      b.Add(point(r, c), {n2.x * std::cos(a), n2.y, n2.x * std::sin(a)}, uvOf(r, c));
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rings; ++r) {
    for (int c = 0; c < segments; ++c) {
      const uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(c);
      // Beside a pole a cell is a triangle, so one is emitted instead of a quad with a zero-area
      // half.
      const bool bottomPole = profile[r].x <= 1e-6f, topPole = profile[r + 1].x <= 1e-6f;
      if (bottomPole) {
        b.indices.insert(b.indices.end(), {a, a + row, a + row + 1});
      } else if (topPole) {
        b.indices.insert(b.indices.end(), {a, a + row, a + 1});
      } else {
        b.Quad(a, a + row, a + row + 1, a + 1);
      }
    }
  }
  return b.Build(std::move(name));
}

}  // namespace

// The maker holds copies of the arguments because it may run long after this call has returned.
std::unique_ptr<Mesh> Lathe(const std::vector<Vector2>& profile, int segments, bool flat,
                            std::string name) {
  auto mesh = LatheMesh(profile, segments, flat, name);
  if (LowSegments(segments) < segments) {
    mesh->SetLowDetail([profile, segments, flat, name] {
      return LatheMesh(profile, LowSegments(segments), flat, name + " (low)");
    });
  }
  return mesh;
}

namespace {
// Flat disk cap at height y facing up (+1) or down (-1), appended to the builder.
void Cap(Builder& b, float radius, float y, int segments, float facing) {
  // The cap has its own vertices, not the side's, so the edge between them stays sharp. Its uvs
  // map the disk onto the circle inside the unit square.
  const Vector3 n(0.0f, facing, 0.0f);
  const uint32_t centre = b.Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
  for (int c = 0; c <= segments; ++c) {
    const float a = kTau * static_cast<float>(c) / segments;
    b.Add({radius * std::cos(a), y, radius * std::sin(a)}, n,
          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  // The rim's first point is stored again at the end, so p + 1 needs no wrap. With 8 segments in
  // an empty builder the centre is 0, the rim 1 to 9, and the last triangle uses 8 and 9.
  for (int c = 0; c < segments; ++c) {
    const uint32_t p = centre + 1 + static_cast<uint32_t>(c);
    // Increasing angle runs counter-clockwise seen from above, clockwise from below.
    if (facing > 0.0f) {
      b.indices.insert(b.indices.end(), {centre, p + 1, p});
    } else {
      b.indices.insert(b.indices.end(), {centre, p, p + 1});
    }
  }
}

// Indices are shifted by the vertices already present, so base is read before the insert. The mesh
// must carry normals and uvs for its vertices, or the builder's arrays fall out of step.
void Append(Builder& into, const Mesh& mesh) {
  const uint32_t base = static_cast<uint32_t>(into.positions.size());
  into.positions.insert(into.positions.end(), mesh.vertices().begin(), mesh.vertices().end());
  into.normals.insert(into.normals.end(), mesh.normals().begin(), mesh.normals().end());
  into.uvs.insert(into.uvs.end(), mesh.uv().begin(), mesh.uv().end());
  for (uint32_t i : mesh.indices()) into.indices.push_back(base + i);
}
}  // namespace

namespace {
std::unique_ptr<Mesh> CylinderMesh(float radius, float height, int segments, std::string name) {
  // Clamped here as well as in LatheMesh, since Cap takes the count as given and the rims must
  // line up with the sides.
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  auto sides = LatheMesh({{radius, -h}, {radius, h}}, segments, true, "Lathe");
  Builder b;
  Append(b, *sides);
  Cap(b, radius, h, segments, 1.0f);
  Cap(b, radius, -h, segments, -1.0f);
  return b.Build(std::move(name));
}
}  // namespace

std::unique_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  auto mesh = CylinderMesh(radius, height, segments, "Cylinder");
  if (LowSegments(segments) < segments) {
    mesh->SetLowDetail(
        [=] { return CylinderMesh(radius, height, LowSegments(segments), "Cylinder (low)"); });
  }
  return mesh;
}

namespace {
// The height includes both caps. It is raised to at least twice the radius, so the straight part
// is never negative: radius 0.5 and height 2 leave 0.5 on each side of the centre, while height
// 0.6 becomes 1 and gives a sphere.
std::unique_ptr<Mesh> CapsuleMesh(float radius, float height, int segments, int capRings,
                                  std::string name) {
  capRings = std::max(2, capRings);
  height = std::max(height, 2.0f * radius);
  const float straight = height * 0.5f - radius;
  std::vector<Vector2> profile;
  for (int i = 0; i <= capRings; ++i) {  // bottom cap, from the pole up to the equator
    const float a = -0.5f * Mathf::kPI + 0.5f * Mathf::kPI * static_cast<float>(i) / capRings;
    profile.push_back({radius * std::cos(a), -straight + radius * std::sin(a)});
  }
  // The equator is added a second time at the upper height, and the wall between the two equal
  // rings is the capsule's straight part.
  for (int i = 0; i <= capRings; ++i) {  // top cap, from the equator up to the pole
    const float a = 0.5f * Mathf::kPI * static_cast<float>(i) / capRings;
    profile.push_back({radius * std::cos(a), straight + radius * std::sin(a)});
  }
  // The cosine of a rounded quarter turn is not exactly zero, and LatheMesh recognises a pole by
  // its radius.
  profile.front().x = 0.0f;
  profile.back().x = 0.0f;
  return LatheMesh(profile, segments, false, std::move(name));
}
}  // namespace

std::unique_ptr<Mesh> Capsule(float radius, float height, int segments, int capRings) {
  auto mesh = CapsuleMesh(radius, height, segments, capRings, "Capsule");
  // One ring fewer per cap but at least two, the same minimum CapsuleMesh applies.
  const int lowRings = std::max(2, capRings - 1);
  if (LowSegments(segments) < segments || lowRings < capRings) {
    mesh->SetLowDetail([=] {
      return CapsuleMesh(radius, height, LowSegments(segments), lowRings, "Capsule (low)");
    });
  }
  return mesh;
}

namespace {
// The profile is a half circle from the bottom pole to the top. An even ring count puts a profile
// point on the equator, so the sphere reaches its full radius there.
std::unique_ptr<Mesh> SphereMesh(float radius, int segments, int rings, bool flat,
                                 std::string name) {
  rings = std::max(2, rings);
  std::vector<Vector2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = -0.5f * Mathf::kPI + Mathf::kPI * static_cast<float>(i) / rings;
    profile.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  profile.front().x = 0.0f;
  profile.back().x = 0.0f;
  return LatheMesh(profile, segments, flat, std::move(name));
}
}  // namespace

std::unique_ptr<Mesh> Sphere(float radius, int segments, int rings, bool flat) {
  auto mesh = SphereMesh(radius, segments, rings, flat, "Sphere");
  // 12 rings become 10 and 5 become 4; a count of 4 or less is kept.
  const int lowRings = LowRings(rings);
  if (LowSegments(segments) < segments || lowRings < rings) {
    mesh->SetLowDetail(
        [=] { return SphereMesh(radius, LowSegments(segments), lowRings, flat, "Sphere (low)"); });
  }
  return mesh;
}

namespace {
// Lays a grid over each face of the sharp box, then pulls the points onto the rounded surface. The
// grid is dense only in the bevel bands, as the middle of a face is flat.
std::unique_ptr<Mesh> RoundedBoxMesh(const Vector3& size, float radius, int bevelSegments,
                                     bool flat, std::string name) {
  const Vector3 h = size * 0.5f;
  // A radius above the smallest half extent would make the inner box negative. Size (4, 1, 2) with
  // radius 0.8 is held to 0.5, which leaves inner = (1.5, 0, 0.5).
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  bevelSegments = std::max(1, bevelSegments);
  const Vector3 inner = h - Vector3(radius);
  // Grid coordinates along one axis: the bevel band at each end, nothing in between.
  auto coords = [&](float half) {
    // For half 2, radius 0.5 and two bevel segments this gives -2, -1.75, -1.5, 1.5, 1.75, 2; the
    // wide gap is the flat middle.
    std::vector<float> c;
    for (int k = 0; k <= bevelSegments; ++k)
      c.push_back(-half + radius * static_cast<float>(k) / bevelSegments);
    for (int k = 0; k <= bevelSegments; ++k)
      c.push_back(half - radius + radius * static_cast<float>(k) / bevelSegments);
    return c;
  };
  // A point of the outer box's surface pushed onto the rounded surface.
  auto round = [&](const Vector3& p) {
    // core is the nearest point of the inner box, and the result lies at distance radius from it.
    // Points in the flat middle are already there and stay put, while the corner (1, 1, 1) with
    // radius 0.5 moves to about 0.789 on each axis.
    const Vector3 core = glm::clamp(p, -inner, inner);
    const Vector3 d = p - core;
    const float len = glm::length(d);
    // With radius 0 the point is its own core and has no direction to move in.
    return len > 1e-9f ? core + d * (radius / len) : p;
  };
  // On the top and bottom u follows the longer horizontal side, so a box keeps its texture
  // direction along its length whichever way it lies.
  const bool xLongest = size.x >= size.z;
  auto uvOf = [&](const Vector3& p, const Vector3& n) {
    const Vector3 q = (p + h) / size;  // 0..1 per axis
    Vector2 uv;
    // The face's normal decides the projection, not the vertex's own, so a face's bevel stays on
    // the same mapping as its middle.
    if (std::abs(n.y) > 0.5f) {
      uv = xLongest ? Vector2(q.x, q.z) : Vector2(q.z, q.x);
    } else if (std::abs(n.x) > 0.5f) {
      uv = Vector2(q.z, q.y);
    } else {
      uv = Vector2(q.x, q.y);
    }
    return uv;
  };

  Builder b;
  struct Face {
    Vector3 n, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}};
  for (const Face& f : faces) {
    const Vector3 u = glm::cross(f.n, f.v);
    // The axes may be negative, so the absolute value turns each projection into a plain half
    // extent.
    const float hn = std::abs(glm::dot(h, f.n));
    const std::vector<float> cu = coords(std::abs(glm::dot(h, u)));
    const std::vector<float> cv = coords(std::abs(glm::dot(h, f.v)));
    const int nu = static_cast<int>(cu.size()), nv = static_cast<int>(cv.size());
    auto at = [&](int i, int j) { return round(f.n * hn + u * cu[i] + f.v * cv[j]); };
    if (flat) {
      for (int i = 0; i + 1 < nu; ++i) {
        for (int j = 0; j + 1 < nv; ++j) {
          const Vector3 p0 = at(i, j), p1 = at(i, j + 1), p2 = at(i + 1, j + 1), p3 = at(i + 1, j);
          // Cells in a band of zero width, as with radius 0, have no area and are dropped by
          // FlatTriangle.
          b.FlatTriangle(p0, p1, p2, uvOf(p0, f.n), uvOf(p1, f.n), uvOf(p2, f.n));
          b.FlatTriangle(p0, p2, p3, uvOf(p0, f.n), uvOf(p2, f.n), uvOf(p3, f.n));
        }
      }
    } else {
      // Vertices are shared within a face but not between faces, so each face's indices start
      // after those of the faces before it.
      const uint32_t base = static_cast<uint32_t>(b.positions.size());
      for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
          const Vector3 p = at(i, j);
          const Vector3 core = glm::clamp(p, -inner, inner);
          const Vector3 d = p - core;
          const float len = glm::length(d);
          // The normal points from the inner box to the surface. Neighbouring faces get the same
          // one along their common edge, so shading runs on smoothly there although the vertices
          // are separate.
          b.Add(p, len > 1e-9f ? d / len : f.n, uvOf(p, f.n));
        }
      }
      for (int i = 0; i + 1 < nu; ++i) {
        for (int j = 0; j + 1 < nv; ++j) {
          // Points are stored column by column, nv to a column. With one bevel segment nv is 4, so
          // cell i = 1, j = 2 starts at base + 6 and uses offsets 6, 7, 11, 10.
          const uint32_t a = base + static_cast<uint32_t>(i * nv + j);
          b.Quad(a, a + 1, a + 1 + static_cast<uint32_t>(nv), a + static_cast<uint32_t>(nv));
        }
      }
    }
  }
  return b.Build(std::move(name));
}
}  // namespace

std::unique_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int bevelSegments, bool flat) {
  auto mesh = RoundedBoxMesh(size, radius, bevelSegments, flat, "RoundedBox");
  // The stand-in is the plain box of the same size and uv mapping: with no rounding, every
  // face's bevel cells collapse and are dropped, leaving two triangles a face.
  if (radius > 0.0f) {
    // The plain box is flat-shaded even for a smooth original, and needs just the size.
    mesh->SetLowDetail([size] { return RoundedBoxMesh(size, 0.0f, 1, true, "RoundedBox (low)"); });
  }
  return mesh;
}

// One bevel segment gives each edge two flat strips, one from each adjoining face, meeting halfway
// round.
std::unique_ptr<Mesh> Plank(const Vector3& size, float bevel) {
  auto mesh = RoundedBox(size, bevel, 1, true);
  mesh->SetName("Plank");
  return mesh;
}

std::unique_ptr<Mesh> RunnerBody(float height, float radius, int segments) {
  // (radius factor, height factor) from the hips up: a bean that is widest low down.
  const Vector2 shape[] = {{0.00f, 0.00f}, {0.55f, 0.02f}, {0.85f, 0.10f}, {1.00f, 0.28f},
                           {0.98f, 0.45f}, {0.90f, 0.62f}, {0.82f, 0.78f}, {0.62f, 0.91f},
                           {0.32f, 0.98f}, {0.00f, 1.00f}};
  // The factors are scaled to the requested size with y = 0 at the base: height 1 and radius 0.3
  // put the widest ring, 0.3, at 0.28. The zero radii at both ends close the body.
  std::vector<Vector2> profile;
  for (const Vector2& s : shape) profile.push_back({s.x * radius, s.y * height});
  auto mesh = LatheMesh(profile, segments, false, "RunnerBody");
  if (LowSegments(segments) < segments) {
    mesh->SetLowDetail([profile, segments] {
      return LatheMesh(profile, LowSegments(segments), false, "RunnerBody (low)");
    });
  }
  return mesh;
}

}  // namespace engine::MeshFactory
