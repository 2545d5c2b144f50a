// NavMeshData on Recast and Detour.
//
// Build: each collider becomes Recast input once per change (an upright box as solid columns,
// anything else as triangles); each tile of tileSize x tileSize voxels is voxelised from the
// colliders near it (with a border of voxels beyond the tile, so that tiles meet seamlessly),
// eroded by the agent radius (two voxels with the default voxel size: ErodeTwoVoxels), split
// into monotone regions and turned into Detour polygons. A tile no collider reaches into (past
// its border) is not built, and a tile's voxel field covers only what its colliders cover.
// Polygon areas are the engine's (0 walkable) and their flags are the area's bit, so that an
// area mask is a Detour include-flags filter. The mesh's connected islands are labelled after
// every build and update: a path between two islands is known to be partial without a search.
// Update: colliders are matched by instance id with those of the last build; the tiles whose
// voxel border touches an added, removed or changed collider's bounds (before and after) are
// rebuilt and swapped in.
// Reuse (TileCache.h): a tile built before from the same inputs comes back whole; a tile whose
// voxel field holds the same spans as one made before (anywhere: the inside of a floor, the
// same bank elsewhere) takes that one's polygons and skips erosion, regions and contours.

#include "engine/nav/recast/NavMeshData.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <RecastAlloc.h>
#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/nav/NavMeshPath.h"
#include "engine/nav/recast/RecastMemory.h"
#include "engine/nav/recast/TileCache.h"

namespace engine::detail {
namespace {

// Recast and Detour allocate from the pools from the start (before any mesh exists).
[[maybe_unused]] const bool kPoolsInstalled = recast::InstallPools();

constexpr int kMaxPathPolys = 2048;  // a 200-unit course crossed by small polygons
constexpr int kMaxCorners = 256;
constexpr int kMaxSmoothingRays = 24;  // per path, for taking out needless corners
constexpr int kMaxSearchNodes = 8192;
constexpr int kMaxVertsPerPoly = 6;
constexpr float kMaxEdgeLength = 12.0f;   // world units, before polygon edges are split
constexpr float kMaxEdgeError = 0.9f;     // voxels a contour may stray from the region edge
constexpr float kMergeRegionArea = 4.0f;  // units^2 under which regions merge with neighbours
constexpr int kSphereSegments = 12;       // around a sphere or capsule
constexpr int kSphereRingsPerHalf = 3;    // from equator to pole
// How far from the mesh a path's ends may be. A target beyond this but within the far box is
// still aimed at (its nearest mesh point), and the path can then only be partial.
const float kPathExtents[3] = {2.0f, 4.0f, 2.0f};
const float kFarExtents[3] = {25.0f, 25.0f, 25.0f};

// A collider as Recast input: an upright box (turned about the vertical only: the ground,
// planks, most obstacles) goes in as solid columns, anything else as triangles.
struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  bool upright = false;
  float cx = 0, cz = 0;       // centre
  float ax = 1, az = 0;       // the box's x axis on the ground plane; its z axis is (-az, ax)
  float hx = 0, hz = 0;       // half extents along them
  float bottom = 0, top = 0;  // heights
  unsigned char area = 0;     // Recast area of the top face
};

struct TileKey {
  int x, z;
  bool operator<(const TileKey& o) const { return x != o.x ? x < o.x : z < o.z; }
  bool operator==(const TileKey& o) const = default;
};

template <class T>
void AppendBytes(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <class T, void (*Free)(T*)>
struct RecastDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield,
                    RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;

bool Near(float a, float b) { return std::abs(a - b) <= 1e-5f; }
bool Near(const Vector3& a, const Vector3& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

bool SameSource(const NavSource& a, const NavSource& b) {
  const WorldShape &s = a.shape, &t = b.shape;
  return a.area == b.area && s.type == t.type && Near(s.center, t.center) &&
         std::abs(std::abs(glm::dot(s.rotation, t.rotation)) - 1.0f) <= 1e-6f &&
         Near(s.halfExtents, t.halfExtents) && Near(s.radius, t.radius) &&
         Near(s.halfHeight, t.halfHeight);
}

// Appends a triangle, turned so that its Recast normal (cross(b - a, c - a)) points outwards.
void AddTriangle(Geometry& g, int a, int b, int c, const Vector3& outwards) {
  const float* v = g.verts.data();
  const Vector3 pa(v[a * 3], v[a * 3 + 1], v[a * 3 + 2]);
  const Vector3 pb(v[b * 3], v[b * 3 + 1], v[b * 3 + 2]);
  const Vector3 pc(v[c * 3], v[c * 3 + 1], v[c * 3 + 2]);
  const bool flip = glm::dot(glm::cross(pb - pa, pc - pa), outwards) < 0.0f;
  g.tris.insert(g.tris.end(), {a, flip ? c : b, flip ? b : c});
}

int AddVertex(Geometry& g, const Vector3& p) {
  g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
  return static_cast<int>(g.verts.size() / 3) - 1;
}

void TriangulateBox(const WorldShape& s, Geometry& g) {
  const glm::mat3 r = glm::mat3_cast(s.rotation);
  const Vector3 axes[3] = {r[0] * s.halfExtents.x, r[1] * s.halfExtents.y, r[2] * s.halfExtents.z};
  int corner[8];
  for (int i = 0; i < 8; ++i) {
    const Vector3 p = s.center + axes[0] * ((i & 1) ? 1.0f : -1.0f) +
                      axes[1] * ((i & 2) ? 1.0f : -1.0f) + axes[2] * ((i & 4) ? 1.0f : -1.0f);
    corner[i] = AddVertex(g, p);
  }
  // Each face: the axis bit that is fixed, and its sign.
  for (int axis = 0; axis < 3; ++axis) {
    const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), w = 1 << ((axis + 2) % 3);
    for (int side = 0; side < 2; ++side) {
      const int base = side != 0 ? bit : 0;
      const Vector3 out = axes[axis] * (side != 0 ? 1.0f : -1.0f);
      const int a = corner[base], b = corner[base | u], c = corner[base | u | w],
                d = corner[base | w];
      AddTriangle(g, a, b, c, out);
      AddTriangle(g, a, c, d, out);
    }
  }
}

// A sphere is a capsule with no segment: rings of latitude around the segment's axis.
void TriangulateRound(const WorldShape& s, Geometry& g) {
  const float h = s.type == ColliderType::Capsule ? s.halfHeight : 0.0f;
  const Vector3 up = s.rotation * Vector3(0, 1, 0);
  struct Ring {
    float y, radius;
  };
  std::vector<Ring> rings;
  for (int k = 1; k < kSphereRingsPerHalf; ++k) {
    const float a = glm::radians(-90.0f + 90.0f * static_cast<float>(k) / kSphereRingsPerHalf);
    rings.push_back({-h + s.radius * std::sin(a), s.radius * std::cos(a)});
  }
  rings.push_back({-h, s.radius});
  if (h > 0.0f) rings.push_back({h, s.radius});
  for (int k = 1; k < kSphereRingsPerHalf; ++k) {
    const float a = glm::radians(90.0f * static_cast<float>(k) / kSphereRingsPerHalf);
    rings.push_back({h + s.radius * std::sin(a), s.radius * std::cos(a)});
  }
  auto at = [&](float y, float radius, int segment) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(segment) / kSphereSegments;
    return s.center + s.rotation * Vector3(radius * std::cos(a), y, radius * std::sin(a));
  };
  auto outwards = [&](int a, int b, int c) {
    const float* v = g.verts.data();
    const Vector3 mid = (Vector3(v[a * 3], v[a * 3 + 1], v[a * 3 + 2]) +
                         Vector3(v[b * 3], v[b * 3 + 1], v[b * 3 + 2]) +
                         Vector3(v[c * 3], v[c * 3 + 1], v[c * 3 + 2])) /
                        3.0f;
    const float along = std::clamp(glm::dot(mid - s.center, up), -h, h);
    return mid - (s.center + up * along);
  };
  const int bottom = AddVertex(g, s.center - up * (h + s.radius));
  std::vector<int> first(rings.size());
  for (std::size_t r = 0; r < rings.size(); ++r) {
    first[r] = static_cast<int>(g.verts.size() / 3);
    for (int i = 0; i < kSphereSegments; ++i) AddVertex(g, at(rings[r].y, rings[r].radius, i));
  }
  const int top = AddVertex(g, s.center + up * (h + s.radius));
  for (int i = 0; i < kSphereSegments; ++i) {
    const int j = (i + 1) % kSphereSegments;
    AddTriangle(g, bottom, first.front() + i, first.front() + j,
                outwards(bottom, first.front() + i, first.front() + j));
    AddTriangle(g, top, first.back() + i, first.back() + j,
                outwards(top, first.back() + i, first.back() + j));
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
      const int a = first[r] + i, b = first[r] + j, c = first[r + 1] + j, d = first[r + 1] + i;
      AddTriangle(g, a, b, c, outwards(a, b, c));
      AddTriangle(g, a, c, d, outwards(a, c, d));
    }
  }
}

Geometry Triangulate(const NavSource& source, float walkableSlope) {
  Geometry g;
  const WorldShape& shape = source.shape;
  if (shape.type == ColliderType::Box) {
    const Vector3 up = shape.rotation * Vector3(0, 1, 0);
    if (up.y > 1.0f - 1e-5f) {
      const Vector3 x = shape.rotation * Vector3(1, 0, 0);
      const float len = std::sqrt(x.x * x.x + x.z * x.z);
      g.upright = true;
      g.cx = shape.center.x;
      g.cz = shape.center.z;
      g.ax = x.x / len;
      g.az = x.z / len;
      g.hx = shape.halfExtents.x;
      g.hz = shape.halfExtents.z;
      g.bottom = shape.center.y - shape.halfExtents.y;
      g.top = shape.center.y + shape.halfExtents.y;
      g.area = static_cast<unsigned char>(source.area + 1);
      return g;
    }
    TriangulateBox(shape, g);
  } else {
    TriangulateRound(shape, g);
  }
  const int triangles = static_cast<int>(g.tris.size() / 3);
  g.areas.assign(static_cast<std::size_t>(triangles), RC_NULL_AREA);
  rcContext ctx(false);
  rcMarkWalkableTriangles(&ctx, walkableSlope, g.verts.data(), static_cast<int>(g.verts.size() / 3),
                          g.tris.data(), triangles, g.areas.data());
  // Recast area 0 is "not walkable": walkable triangles carry the engine area plus one.
  for (unsigned char& a : g.areas) {
    if (a != RC_NULL_AREA) a = static_cast<unsigned char>(source.area + 1);
  }
  return g;
}

// A span from the heightfield's pools, taken as rcAddSpan takes its spans (a new pool of them
// when the free list is down to one), so that Recast frees it with the heightfield.
rcSpan* NewSpan(rcHeightfield& hf) {
  if (hf.freelist == nullptr || hf.freelist->next == nullptr) {
    auto* pool = static_cast<rcSpanPool*>(rcAlloc(sizeof(rcSpanPool), RC_ALLOC_PERM));
    if (pool == nullptr) return nullptr;
    pool->next = hf.pools;
    hf.pools = pool;
    rcSpan* free = hf.freelist;
    for (int i = RC_SPANS_PER_POOL - 1; i >= 0; --i) {
      pool->items[i].next = free;
      free = &pool->items[i];
    }
    hf.freelist = free;
  }
  rcSpan* span = hf.freelist;
  hf.freelist = span->next;
  return span;
}

// Adds an upright box as spans to the columns whose centre lies within its footprint grown by a
// quarter of a column: edges stay within half a column of where they are (a column partly
// covered counts only when it is mostly covered), while the small gaps between planks laid
// edge to edge are closed. A box thinner than a column grows as far as it takes to fill a row
// of columns (never beyond the columns it overlaps), so that thin walls have no holes.
// `recastOnly` (for tests) adds every span through rcAddSpan.
bool RasterizeUpright(rcContext& ctx, const Geometry& g, rcHeightfield& hf, int flagMergeThreshold,
                      bool recastOnly = false) {
  const float cs = hf.cs, ich = 1.0f / hf.ch;
  const float bx = -g.az, bz = g.ax;  // the box's z axis
  // A column's reach along each box axis: growing by it covers every column the box overlaps.
  const float reachU = 0.5f * cs * (std::abs(g.ax) + std::abs(g.az));
  const float reachV = 0.5f * cs * (std::abs(bx) + std::abs(bz));
  const float cellU = std::clamp(0.5f * cs - g.hx, 0.25f * cs, reachU);
  const float cellV = std::clamp(0.5f * cs - g.hz, 0.25f * cs, reachV);
  const float extentX = std::abs(g.ax) * (g.hx + cellU) + std::abs(bx) * (g.hz + cellV);
  const float extentZ = std::abs(g.az) * (g.hx + cellU) + std::abs(bz) * (g.hz + cellV);
  const int x0 = std::max(0, static_cast<int>(std::floor((g.cx - extentX - hf.bmin[0]) / cs)));
  const int x1 =
      std::min(hf.width - 1, static_cast<int>(std::floor((g.cx + extentX - hf.bmin[0]) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((g.cz - extentZ - hf.bmin[2]) / cs)));
  const int z1 =
      std::min(hf.height - 1, static_cast<int>(std::floor((g.cz + extentZ - hf.bmin[2]) / cs)));
  const float height = hf.bmax[1] - hf.bmin[1];
  const float lo = g.bottom - hf.bmin[1], hi = g.top - hf.bmin[1];
  if (hi < 0.0f || lo > height) return true;
  const int smin = std::clamp(static_cast<int>(std::floor(lo * ich)), 0, RC_SPAN_MAX_HEIGHT);
  const int smax = std::clamp(static_cast<int>(std::ceil(hi * ich)), smin + 1, RC_SPAN_MAX_HEIGHT);
  for (int z = z0; z <= z1; ++z) {
    const float dz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs - g.cz;
    for (int x = x0; x <= x1; ++x) {
      const float dx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs - g.cx;
      if (std::abs(dx * g.ax + dz * g.az) > g.hx + cellU) continue;
      if (std::abs(dx * bx + dz * bz) > g.hz + cellV) continue;
      // Into an empty column (most of them: the ground goes in first, planks over water) the
      // span goes as Recast would put it, without its search for spans to merge with.
      rcSpan*& column = hf.spans[x + z * hf.width];
      if (column == nullptr && !recastOnly) {
        rcSpan* span = NewSpan(hf);
        if (span == nullptr) return false;
        span->smin = static_cast<unsigned int>(smin);
        span->smax = static_cast<unsigned int>(smax);
        span->area = g.area;
        span->next = nullptr;
        column = span;
      } else if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                            static_cast<unsigned short>(smax), g.area, flagMergeThreshold)) {
        return false;
      }
    }
  }
  return true;
}

// rcBuildCompactHeightfield with the same result (every field and array alike), at about a
// third of the cost: each span's four connections are worked out in a register and stored
// once, and a neighbour column with one span (most of a course) needs no loop.
// Spans of the heightfield with an area (those the compact heightfield keeps).
int WalkableSpanCount(const rcHeightfield& hf) {
  int count = 0;
  for (int c = 0; c < hf.width * hf.height; ++c) {
    for (const rcSpan* s = hf.spans[c]; s != nullptr; s = s->next) {
      if (s->area != RC_NULL_AREA) ++count;
    }
  }
  return count;
}

// `spanCount` is WalkableSpanCount(hf); `firsts` and `counts` are kept for their capacity.
bool BuildCompactField(int walkableHeight, int walkableClimb, const rcHeightfield& hf,
                       int spanCount, rcCompactHeightfield& chf, std::vector<int>& firsts,
                       std::vector<int>& counts) {
  const int w = hf.width, h = hf.height, columns = w * h;
  chf.width = w;
  chf.height = h;
  chf.spanCount = spanCount;
  chf.walkableHeight = walkableHeight;
  chf.walkableClimb = walkableClimb;
  chf.maxRegions = 0;
  rcVcopy(chf.bmin, hf.bmin);
  rcVcopy(chf.bmax, hf.bmax);
  chf.bmax[1] += static_cast<float>(walkableHeight) * hf.ch;
  chf.cs = hf.cs;
  chf.ch = hf.ch;
  chf.cells = static_cast<rcCompactCell*>(
      rcAlloc(sizeof(rcCompactCell) * static_cast<std::size_t>(columns), RC_ALLOC_PERM));
  chf.spans = static_cast<rcCompactSpan*>(
      rcAlloc(sizeof(rcCompactSpan) * static_cast<std::size_t>(spanCount), RC_ALLOC_PERM));
  chf.areas =
      static_cast<unsigned char*>(rcAlloc(static_cast<std::size_t>(spanCount), RC_ALLOC_PERM));
  if (chf.cells == nullptr || (spanCount > 0 && (chf.spans == nullptr || chf.areas == nullptr)))
    return false;
  std::memset(chf.cells, 0, sizeof(rcCompactCell) * static_cast<std::size_t>(columns));
  std::memset(chf.spans, 0, sizeof(rcCompactSpan) * static_cast<std::size_t>(spanCount));
  std::memset(chf.areas, RC_NULL_AREA, static_cast<std::size_t>(spanCount));

  // Each walkable span's open space: from its top to the next span's bottom. The columns'
  // first spans and counts go into plain arrays too (the cells pack theirs in bit fields).
  constexpr int kMaxHeight = 0xffff;
  firsts.assign(static_cast<std::size_t>(columns), 0);
  counts.assign(static_cast<std::size_t>(columns), 0);
  int index = 0;
  for (int c = 0; c < columns; ++c) {
    const rcSpan* s = hf.spans[c];
    if (s == nullptr) continue;
    rcCompactCell& cell = chf.cells[c];
    cell.index = static_cast<unsigned int>(index);
    firsts[static_cast<std::size_t>(c)] = index;
    int count = 0;
    for (; s != nullptr; s = s->next) {
      if (s->area == RC_NULL_AREA) continue;
      if (index >= spanCount) return false;  // not the count it was given
      const int bottom = static_cast<int>(s->smax);
      const int top = s->next != nullptr ? static_cast<int>(s->next->smin) : kMaxHeight;
      chf.spans[index].y = static_cast<unsigned short>(std::clamp(bottom, 0, 0xffff));
      chf.spans[index].h = static_cast<unsigned char>(std::clamp(top - bottom, 0, 0xff));
      chf.areas[index] = static_cast<unsigned char>(s->area);
      ++index;
      ++count;
    }
    cell.count = static_cast<unsigned int>(count) & 0xffu;
    counts[static_cast<std::size_t>(c)] = count & 0xff;
  }
  if (index != spanCount) return false;

  // Connections: in each direction, the first span of the neighbour column whose open space
  // shares the walkable height with this one's and whose floor is within the climb. The
  // columns of the field's edge, which have neighbours outside it, are told apart once per
  // column.
  constexpr int kMaxLayers = RC_NOT_CONNECTED - 1;
  rcCompactSpan* spans = chf.spans;
  const int* firstOf = firsts.data();
  const int* countOf = counts.data();
  // Directions as Recast numbers them: -x, +z, +x, -z.
  const int step[4] = {-1, w, 1, -w};
  auto layerOf = [&](int neighbour, int y, int top) -> unsigned int {
    const int from = firstOf[neighbour], n = countOf[neighbour];
    if (n == 1) {  // most columns
      const rcCompactSpan& ns = spans[from];
      const int ny = ns.y;
      const int gap = std::min(top, ny + static_cast<int>(ns.h)) - std::max(y, ny);
      return gap >= walkableHeight && std::abs(ny - y) <= walkableClimb ? 0u : RC_NOT_CONNECTED;
    }
    for (int k = 0; k < n; ++k) {
      const rcCompactSpan& ns = spans[from + k];
      const int ny = ns.y;
      const int gap = std::min(top, ny + static_cast<int>(ns.h)) - std::max(y, ny);
      if (gap >= walkableHeight && std::abs(ny - y) <= walkableClimb) {
        if (k > kMaxLayers) continue;  // Recast leaves it unconnected too
        return static_cast<unsigned int>(k);
      }
    }
    return RC_NOT_CONNECTED;
  };
  for (int z = 0; z < h; ++z) {
    for (int x = 0; x < w; ++x) {
      const int c = x + z * w;
      const int from = firstOf[c], n = countOf[c];
      if (n == 0) continue;
      const bool inside = x > 0 && z > 0 && x < w - 1 && z < h - 1;
      const bool has[4] = {x > 0, z + 1 < h, x + 1 < w, z > 0};
      for (int i = from; i < from + n; ++i) {
        const int y = spans[i].y, top = y + static_cast<int>(spans[i].h);
        unsigned int con = 0;
        for (int dir = 0; dir < 4; ++dir) {
          const unsigned int layer =
              inside || has[dir] ? layerOf(c + step[dir], y, top) : RC_NOT_CONNECTED;
          con |= layer << (dir * 6);
        }
        spans[i].con = con;
      }
    }
  }
  return true;
}

// The span reached from span `i` of column (x, z) in direction `dir`, or -1; (x, z) become
// the neighbour's column.
inline int Neighbour(const rcCompactHeightfield& chf, int& x, int& z, int i, int dir) {
  const int con = rcGetCon(chf.spans[i], dir);
  if (con == RC_NOT_CONNECTED) return -1;
  x += rcGetDirOffsetX(dir);
  z += rcGetDirOffsetY(dir);
  return static_cast<int>(chf.cells[x + z * chf.width].index) + con;
}

// rcErodeWalkableArea for a radius of two voxels, with the same result at a fraction of the
// cost. Recast marks the spans at an edge (unwalkable, or missing a walkable neighbour), runs a
// chamfer distance (2 per straight step, 3 per diagonal one) over every span in two passes and
// erodes what lies nearer than 4: the edge spans and those one straight or diagonal step from
// one, diagonals taken by the routes Recast's passes take. Here the spans that see an edge span
// along one of those routes are found from the edge spans themselves, walking each route
// backwards (connections go both ways) and checking it forwards.
void ErodeTwoVoxels(rcCompactHeightfield& chf, std::vector<unsigned char>& edge,
                    std::vector<int>& eroded, std::vector<int>& edges) {
  const int w = chf.width, h = chf.height;
  edge.assign(static_cast<std::size_t>(chf.spanCount), 0);
  eroded.clear();
  edges.clear();  // span, column, per edge span
  // The edge test runs over every span: column offsets of the four directions, no calls.
  const int step[4] = {-1, w, 1, -w};
  const rcCompactCell* cells = chf.cells;
  const unsigned char* areas = chf.areas;
  for (int column = 0; column < w * h; ++column) {
    const rcCompactCell& c = cells[column];
    for (int i = static_cast<int>(c.index), end = static_cast<int>(c.index + c.count); i < end;
         ++i) {
      const unsigned int con = chf.spans[i].con;
      bool atEdge = areas[i] == RC_NULL_AREA;
      for (int dir = 0; dir < 4 && !atEdge; ++dir) {
        const unsigned int layer = (con >> (dir * 6)) & 0x3f;
        atEdge = layer == RC_NOT_CONNECTED ||
                 areas[cells[column + step[dir]].index + layer] == RC_NULL_AREA;
      }
      if (atEdge) {
        edge[static_cast<std::size_t>(i)] = 1;
        edges.push_back(i);
        edges.push_back(column);
      }
    }
  }
  // The routes of a span C, as (first step, second step or -1); direction d's opposite is
  // (d + 2) % 4. Recast: (-1,0) then (0,-1); (0,-1) then (+1,0); (+1,0) then (0,+1); (0,+1)
  // then (-1,0); and the four straight steps.
  static constexpr int kRoutes[8][2] = {{0, -1}, {3, -1}, {2, -1}, {1, -1},
                                        {0, 3},  {3, 2},  {2, 1},  {1, 0}};
  auto back = [](int dir) { return (dir + 2) % 4; };
  for (std::size_t e = 0; e < edges.size(); e += 2) {
    const int b = edges[e], x = edges[e + 1] % w, z = edges[e + 1] / w;
    eroded.push_back(b);
    for (const auto& route : kRoutes) {
      const int first = route[0], second = route[1];
      // From the edge span back to where the route would start.
      int cx = x, cz = z, n = b;
      if (second >= 0) n = Neighbour(chf, cx, cz, n, back(second));
      const int mid = n;
      if (n >= 0) n = Neighbour(chf, cx, cz, n, back(first));
      if (n < 0 || edge[static_cast<std::size_t>(n)] != 0) continue;
      // And forwards along it from there.
      int fx = cx, fz = cz;
      int f = Neighbour(chf, fx, fz, n, first);
      if (second >= 0 && f >= 0) f = f == mid ? Neighbour(chf, fx, fz, f, second) : -1;
      if (f == b) eroded.push_back(n);
    }
  }
  for (int i : eroded) chf.areas[i] = RC_NULL_AREA;
}

// A tile's polygons in voxels, as Detour's tile builder takes them, and the world bounds that
// place them.
struct TilePolygons {
  const unsigned short* verts = nullptr;  // x, y, z per vertex
  const unsigned short* polys = nullptr;  // nvp vertex indices, then nvp neighbours, per polygon
  const unsigned short* flags = nullptr;
  const unsigned char* areas = nullptr;
  int vertCount = 0, polyCount = 0, nvp = 0;
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};

  // As bytes: the three counts, then the arrays (no bounds: they belong to the tile).
  void Encode(std::vector<unsigned char>& out) const {
    out.clear();
    auto put = [&out](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      out.insert(out.end(), b, b + n);
    };
    const int counts[3] = {vertCount, polyCount, nvp};
    put(counts, sizeof(counts));
    if (polyCount == 0) return;
    put(verts, sizeof(unsigned short) * static_cast<std::size_t>(vertCount) * 3);
    put(polys, sizeof(unsigned short) * static_cast<std::size_t>(polyCount * nvp) * 2);
    put(flags, sizeof(unsigned short) * static_cast<std::size_t>(polyCount));
    put(areas, static_cast<std::size_t>(polyCount));
  }
};

// The arrays of polygons read back from bytes (TilePolygons::Encode), kept for their capacity.
struct PolygonStore {
  std::vector<unsigned short> verts, polys, flags;
  std::vector<unsigned char> areas;

  // Points `tp` at the arrays read from `bytes` (its bounds are left alone); false when the
  // bytes are not a whole polygon set.
  bool Decode(const std::vector<unsigned char>& bytes, TilePolygons& tp) {
    int counts[3];
    if (bytes.size() < sizeof(counts)) return false;
    std::memcpy(counts, bytes.data(), sizeof(counts));
    const auto nv = static_cast<std::size_t>(counts[0]), np = static_cast<std::size_t>(counts[1]),
               nvp = static_cast<std::size_t>(counts[2]);
    if (counts[0] < 0 || counts[1] < 0 || counts[2] < 0) return false;
    tp.vertCount = counts[0];
    tp.polyCount = counts[1];
    tp.nvp = counts[2];
    if (np == 0) return bytes.size() == sizeof(counts);
    std::size_t at = sizeof(counts);
    auto take = [&](auto& v, std::size_t n) {
      using T = typename std::remove_reference_t<decltype(v)>::value_type;
      if (bytes.size() - at < n * sizeof(T)) return false;
      v.resize(n);
      std::memcpy(v.data(), bytes.data() + at, n * sizeof(T));
      at += n * sizeof(T);
      return true;
    };
    if (!take(verts, nv * 3) || !take(polys, np * nvp * 2) || !take(flags, np) ||
        !take(areas, np) || at != bytes.size()) {
      return false;
    }
    tp.verts = verts.data();
    tp.polys = polys.data();
    tp.flags = flags.data();
    tp.areas = areas.data();
    return true;
  }
};

// The voxel field of a tile as bytes, with the settings of every step after rasterisation:
// the key of TileCache::Polygons. Columns go in row by row, each as its spans (bottom, top and
// area packed in 32 bits, as Recast keeps them); a run of equal columns (the inside of a
// floor) is written once with its length.
// Returns the field's spans with an area (WalkableSpanCount), found on the way.
int FieldKey(const rcConfig& cfg, const rcHeightfield& hf, std::string& out,
             std::vector<uint32_t>& column, std::vector<uint32_t>& previous) {
  out.clear();
  int walkable = 0;
  for (int v : {cfg.width, cfg.height, cfg.walkableHeight, cfg.walkableClimb, cfg.walkableRadius,
                cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea, cfg.maxEdgeLen,
                cfg.maxVertsPerPoly, hf.width, hf.height}) {
    AppendBytes(out, v);
  }
  for (float v : {cfg.maxSimplificationError, hf.cs, hf.ch}) AppendBytes(out, v);
  uint32_t run = 0;
  auto flush = [&] {
    if (run == 0) return;
    AppendBytes(out, run);
    AppendBytes(out, static_cast<uint32_t>(previous.size()));
    out.append(reinterpret_cast<const char*>(previous.data()), previous.size() * sizeof(uint32_t));
  };
  previous.clear();
  const int columns = hf.width * hf.height;
  for (int c = 0; c < columns; ++c) {
    column.clear();
    for (const rcSpan* span = hf.spans[c]; span != nullptr; span = span->next) {
      walkable += span->area != RC_NULL_AREA ? 1 : 0;
      column.push_back(static_cast<uint32_t>(span->smin) |
                       static_cast<uint32_t>(span->smax) << RC_SPAN_HEIGHT_BITS |
                       static_cast<uint32_t>(span->area) << (2 * RC_SPAN_HEIGHT_BITS));
    }
    if (run > 0 && column == previous) {
      ++run;
      continue;
    }
    flush();
    std::swap(column, previous);
    run = 1;
  }
  flush();
  return walkable;
}

dtQueryFilter FilterFor(int areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(static_cast<unsigned short>(static_cast<uint32_t>(areaMask) & 0xffffu));
  filter.setExcludeFlags(0);
  return filter;
}

Vector3 FromDt(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

struct NavMeshData::Impl {
  explicit Impl(const NavMeshBuildSettings& s) : settings(s) {
    cs = std::max(s.EffectiveVoxelSize(), 1e-3f);  // CheckSettings refuses a non-positive one
    // Heights need no coarser steps with coarser voxels: a finer height costs nothing and keeps
    // the climb and the polygons' heights as authored.
    ch = std::min(cs * 0.5f, 0.05f);
    tileCells = s.tileSize;
    tileWorld = static_cast<float>(tileCells) * cs;
    // In whole voxels, forgiving float error (0.45 / 0.225 may come out as 2.0000002).
    walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch - 1e-3f));
    walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch + 1e-3f));
    walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs - 1e-3f));
    // Voxels a tile looks beyond its edge: erosion needs the agent radius of them to match its
    // neighbours at the seam, and region filtering a few more (with less, thin strips along a
    // tile edge, such as a bridge, can be taken for small islands and dropped).
    border = walkableRadius + 1;
    borderWorld = static_cast<float>(border) * cs;
  }
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }

  std::string CheckSettings() const {
    const NavMeshBuildSettings& s = settings;
    if (!(s.EffectiveVoxelSize() > 0.0f) || s.tileSize < 8 || s.tileSize > 1024 ||
        !(s.agentRadius >= 0.0f) || !(s.agentHeight > 0.0f) || !(s.agentClimb >= 0.0f) ||
        !(s.agentSlope > 0.0f) || !(s.agentSlope < 90.0f) || !(s.minRegionArea >= 0.0f)) {
      return fmt::format(
          "invalid build settings for agent type {} (voxel size {}, tile size {}, radius {}, "
          "height {}, climb {}, slope {})",
          s.agentTypeID, s.EffectiveVoxelSize(), s.tileSize, s.agentRadius, s.agentHeight,
          s.agentClimb, s.agentSlope);
    }
    return {};
  }

  // Tiles whose voxel border reaches into the box.
  void TilesTouching(const Bounds& b, std::vector<TileKey>& out) const {
    const int x0 = static_cast<int>(std::floor((b.min().x - borderWorld - originX) / tileWorld));
    const int x1 = static_cast<int>(std::floor((b.max().x + borderWorld - originX) / tileWorld));
    const int z0 = static_cast<int>(std::floor((b.min().z - borderWorld - originZ) / tileWorld));
    const int z1 = static_cast<int>(std::floor((b.max().z + borderWorld - originZ) / tileWorld));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) out.push_back({x, z});
    }
  }

  // Builds one tile's Detour data from the given sources, or nothing when it has no polygon;
  // a tile built before from the same inputs comes from the cache.
  bool BuildTile(TileKey tile, const std::vector<int>& candidates, unsigned char*& data,
                 int& size) {
    data = nullptr;
    size = 0;
    std::string& inputs = inputsScratch;
    TileInputs(tile, candidates, inputs);
    // A kept tile is copied straight into memory of Detour's, which the mesh frees.
    bool allocated = true;
    if (TileCache::Tiles().Find(inputs, [&](std::span<const unsigned char> kept) {
          if (kept.empty()) return true;
          data = static_cast<unsigned char*>(dtAlloc(kept.size(), DT_ALLOC_PERM));
          allocated = data != nullptr;
          if (allocated) std::memcpy(data, kept.data(), kept.size());
          size = static_cast<int>(kept.size());
          return true;
        })) {
      return allocated;
    }
    if (!BuildTileData(tile, candidates, data, size)) return false;
    TileCache::Tiles().Keep(
        inputs,
        std::span<const unsigned char>(data, data != nullptr ? static_cast<std::size_t>(size) : 0));
    return true;
  }

  // Everything BuildTileData reads, as bytes: the builder's settings, where the tile lies, and
  // each candidate source's shape and area in order (its triangles follow from those and the
  // slope).
  void TileInputs(TileKey tile, const std::vector<int>& candidates, std::string& out) const {
    out.clear();
    for (float v :
         {cs, ch, tileWorld, borderWorld, originX, originZ, settings.agentRadius,
          settings.agentHeight, settings.agentClimb, settings.agentSlope, settings.minRegionArea}) {
      AppendBytes(out, v);
    }
    for (int v :
         {tileCells, border, walkableHeight, walkableClimb, walkableRadius, tile.x, tile.z}) {
      AppendBytes(out, v);
    }
    for (int i : candidates) {
      const NavSource& s = sources[static_cast<std::size_t>(i)];
      AppendBytes(out, s.area);
      AppendBytes(out, s.shape.type);
      AppendBytes(out, s.shape.center);
      AppendBytes(out, s.shape.rotation);
      AppendBytes(out, s.shape.halfExtents);
      AppendBytes(out, s.shape.radius);
      AppendBytes(out, s.shape.halfHeight);
      AppendBytes(out, s.bounds.center);
      AppendBytes(out, s.bounds.extents);
    }
  }

  bool BuildTileData(TileKey tile, const std::vector<int>& candidates, unsigned char*& data,
                     int& size) {
    data = nullptr;
    size = 0;
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = settings.agentSlope;
    cfg.walkableHeight = walkableHeight;
    cfg.walkableClimb = walkableClimb;
    cfg.walkableRadius = walkableRadius;
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cs);
    cfg.maxSimplificationError = kMaxEdgeError;
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = static_cast<int>(kMergeRegionArea / (cs * cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.tileSize = tileCells;
    cfg.borderSize = border;
    cfg.width = cfg.height = tileCells + 2 * border;
    cfg.bmin[0] = originX + static_cast<float>(tile.x) * tileWorld - borderWorld;
    cfg.bmin[2] = originZ + static_cast<float>(tile.z) * tileWorld - borderWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld + 2.0f * borderWorld;
    cfg.bmax[2] = cfg.bmin[2] + tileWorld + 2.0f * borderWorld;

    std::vector<int>& used = usedScratch;
    used.clear();
    Vector3 lo(0.0f), hi(0.0f);  // of the geometry used
    bool reachesCore = false;    // geometry only in the border leaves the tile itself empty
    for (int i : candidates) {
      const Bounds& b = sources[static_cast<std::size_t>(i)].bounds;
      if (b.max().x < cfg.bmin[0] || b.min().x > cfg.bmax[0] || b.max().z < cfg.bmin[2] ||
          b.min().z > cfg.bmax[2]) {
        continue;
      }
      reachesCore =
          reachesCore ||
          (b.max().x > cfg.bmin[0] + borderWorld && b.min().x < cfg.bmax[0] - borderWorld &&
           b.max().z > cfg.bmin[2] + borderWorld && b.min().z < cfg.bmax[2] - borderWorld);
      lo = used.empty() ? b.min() : glm::min(lo, b.min());
      hi = used.empty() ? b.max() : glm::max(hi, b.max());
      used.push_back(i);
    }
    if (!reachesCore) return true;
    cfg.bmin[1] = lo.y - ch;
    cfg.bmax[1] = hi.y + settings.agentHeight;
    // Where the geometry covers part of the tile (a course's sides, the banks of water), the
    // voxel field shrinks to it: a border's width beyond it (and a voxel for the rasterisers'
    // reach) keeps every polygon where it was, and no polygon comes near the field's cropped
    // edge, which Detour would otherwise take for the tile's. In whole voxels, on the tile's
    // grid.
    {
      const int full = cfg.width;
      auto cells = [&](float world, int axis) { return (world - cfg.bmin[axis]) / cs; };
      const int x0 = std::clamp(static_cast<int>(std::floor(cells(lo.x, 0))) - border - 1, 0, full);
      const int x1 = std::clamp(static_cast<int>(std::ceil(cells(hi.x, 0))) + border + 1, 0, full);
      const int z0 = std::clamp(static_cast<int>(std::floor(cells(lo.z, 2))) - border - 1, 0, full);
      const int z1 = std::clamp(static_cast<int>(std::ceil(cells(hi.z, 2))) + border + 1, 0, full);
      if (x1 - x0 <= 2 * border || z1 - z0 <= 2 * border) return true;
      cfg.width = x1 - x0;
      cfg.height = z1 - z0;
      cfg.bmin[0] += static_cast<float>(x0) * cs;
      cfg.bmin[2] += static_cast<float>(z0) * cs;
      cfg.bmax[0] = cfg.bmin[0] + static_cast<float>(cfg.width) * cs;
      cfg.bmax[2] = cfg.bmin[2] + static_cast<float>(cfg.height) * cs;
    }

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
      return false;
    }
    for (int i : used) {
      const Geometry& g = geometry[static_cast<std::size_t>(i)];
      const bool ok = g.upright ? RasterizeUpright(ctx, g, *solid, cfg.walkableClimb)
                                : rcRasterizeTriangles(
                                      &ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3),
                                      g.tris.data(), g.areas.data(),
                                      static_cast<int>(g.areas.size()), *solid, cfg.walkableClimb);
      if (!ok) return false;
    }
    // No ledge filter (rcFilterLedgeSpans): erosion already keeps the agent radius from every
    // drop, the filter would take one voxel more (narrowing one-plank bridges) and costs about a
    // sixth of a tile's build.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // From here on every step works in voxels from the field's corner: a field with the same
    // spans, wherever it lies, gives the same polygons (TileCache::Polygons). The corner only
    // places them, by the bounds each step passes on: the field's, grown by the clearance
    // above it and less the border.
    TilePolygons tp;
    const float pad = static_cast<float>(cfg.borderSize) * solid->cs;
    tp.bmin[0] = solid->bmin[0] + pad;
    tp.bmin[1] = solid->bmin[1];
    tp.bmin[2] = solid->bmin[2] + pad;
    tp.bmax[0] = solid->bmax[0] - pad;
    tp.bmax[1] = solid->bmax[1] + static_cast<float>(cfg.walkableHeight) * solid->ch;
    tp.bmax[2] = solid->bmax[2] - pad;
    std::string& field = fieldScratch;
    const int walkableSpans = FieldKey(cfg, *solid, field, columnScratch, previousColumnScratch);
    std::vector<unsigned char>& kept = keptScratch;
    if (TileCache::Polygons().Find(field, kept)) {
      solid.reset();
      return storeScratch.Decode(kept, tp) && CreateTileData(tile, tp, data, size);
    }

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !BuildCompactField(cfg.walkableHeight, cfg.walkableClimb, *solid, walkableSpans,
                                   *chf, firstScratch, countScratch)) {
      return false;
    }
    solid.reset();
    if (cfg.walkableRadius == 2) {
      ErodeTwoVoxels(*chf, edgeScratch, erodedScratch, edgeListScratch);
    } else if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
      return false;
    }
    // Monotone partitioning: it needs no distance field, which makes a tile about a third
    // cheaper to build than with watershed; paths over its longer polygons came out the same.
    if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                cfg.mergeRegionArea)) {
      return false;
    }
    ContourSet contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
      return false;
    }
    if (contours->nconts == 0) {
      KeepPolygons(field, tp);
      return true;
    }
    PolyMesh polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return false;
    if (polys->npolys == 0) {
      KeepPolygons(field, tp);
      return true;
    }
    for (int i = 0; i < polys->npolys; ++i) {
      const int area = polys->areas[i] == RC_NULL_AREA ? 0 : polys->areas[i] - 1;
      polys->areas[i] = static_cast<unsigned char>(area);
      polys->flags[i] = static_cast<unsigned short>(1u << area);
    }
    // The bounds Recast passed on are the ones worked out above, or the polygons are not
    // kept: a polygon set from the cache is placed by those.
    const bool placed = std::memcmp(tp.bmin, polys->bmin, sizeof(tp.bmin)) == 0 &&
                        std::memcmp(tp.bmax, polys->bmax, sizeof(tp.bmax)) == 0;
    tp.verts = polys->verts;
    tp.vertCount = polys->nverts;
    tp.polys = polys->polys;
    tp.polyCount = polys->npolys;
    tp.nvp = polys->nvp;
    tp.flags = polys->flags;
    tp.areas = polys->areas;
    rcVcopy(tp.bmin, polys->bmin);
    rcVcopy(tp.bmax, polys->bmax);
    if (placed) KeepPolygons(field, tp);
    return CreateTileData(tile, tp, data, size);
  }

  void KeepPolygons(const std::string& field, const TilePolygons& tp) {
    std::vector<unsigned char>& bytes = keptScratch;
    tp.Encode(bytes);
    TileCache::Polygons().Keep(field, bytes);
  }

  // Detour's data for the tile from its polygons; nothing for a tile without any.
  bool CreateTileData(TileKey tile, const TilePolygons& tp, unsigned char*& data, int& size) const {
    data = nullptr;
    size = 0;
    if (tp.polyCount == 0) return true;
    dtNavMeshCreateParams params{};
    params.verts = tp.verts;
    params.vertCount = tp.vertCount;
    params.polys = tp.polys;
    params.polyAreas = tp.areas;
    params.polyFlags = tp.flags;
    params.polyCount = tp.polyCount;
    params.nvp = tp.nvp;
    // No detail mesh: Detour then triangulates each polygon from its own vertices, which carry
    // the heights (the course is flat; polygons follow slopes at voxel-height precision).
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    params.tileX = tile.x;
    params.tileY = tile.z;
    params.tileLayer = 0;
    rcVcopy(params.bmin, tp.bmin);
    rcVcopy(params.bmax, tp.bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    return dtCreateNavMeshData(&params, &data, &size);
  }

  // Replaces a tile with freshly built data (or with nothing). False when Detour refuses it.
  bool StoreTile(TileKey tile, unsigned char* data, int size) {
    const dtTileRef old = mesh->getTileRefAt(tile.x, tile.z, 0);
    if (old != 0) mesh->removeTile(old, nullptr, nullptr);
    if (data == nullptr) return true;
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return false;
    }
    return true;
  }

  bool Rebuild(TileKey tile, const std::vector<int>& candidates, std::string& problem) {
    unsigned char* data = nullptr;
    int size = 0;
    if (!BuildTile(tile, candidates, data, size)) {
      problem = fmt::format("Recast could not build tile ({}, {})", tile.x, tile.z);
      return false;
    }
    if (!StoreTile(tile, data, size)) {
      problem = fmt::format(
          "the navigation mesh has no room for tile ({}, {}): its geometry grew too far since "
          "it was built; call BuildNavMesh",
          tile.x, tile.z);
      return false;
    }
    return true;
  }

  const std::vector<int>& SourcesNear(TileKey tile) {
    const float x0 = originX + static_cast<float>(tile.x) * tileWorld - borderWorld;
    const float z0 = originZ + static_cast<float>(tile.z) * tileWorld - borderWorld;
    const float x1 = x0 + tileWorld + 2.0f * borderWorld, z1 = z0 + tileWorld + 2.0f * borderWorld;
    std::vector<int>& near = nearScratch;
    near.clear();
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Bounds& b = sources[i].bounds;
      if (b.max().x >= x0 && b.min().x <= x1 && b.max().z >= z0 && b.min().z <= z1) {
        near.push_back(static_cast<int>(i));
      }
    }
    return near;
  }

  NavMeshBuildSettings settings;
  float cs = 0.1f, ch = 0.05f, tileWorld = 3.2f, borderWorld = 0.6f;
  int tileCells = 32, border = 6, walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
  float originX = 0.0f, originZ = 0.0f;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;  // lives as long as the mesh
  std::vector<NavSource> sources;   // sorted by id
  std::vector<Geometry> geometry;   // geometry[i] is sources[i]'s triangles
  // Connected parts of the mesh, over all areas: island[tile index][polygon index], and each
  // island's bounds. Kept up to date by every build and update.
  std::vector<std::vector<int>> island;
  std::vector<Bounds> islandBounds;
  rcContext ctx{false};
  // BuildTile's, kept for their capacity.
  std::string inputsScratch;
  std::string fieldScratch;
  std::vector<unsigned char> keptScratch;
  PolygonStore storeScratch;
  std::vector<int> firstScratch, countScratch;
  std::vector<uint32_t> columnScratch, previousColumnScratch;
  std::vector<int> usedScratch;
  std::vector<unsigned char> edgeScratch;
  std::vector<int> erodedScratch;
  std::vector<int> edgeListScratch;
  // Update's and LabelIslands', kept for their capacity (an update runs after every few planks
  // laid): the buffers of the sources and geometry before the last update, the tiles to
  // rebuild, the sources near one, the search stack.
  std::vector<NavSource> spareSources;
  std::vector<Geometry> spareGeometry;
  std::vector<TileKey> dirtyScratch;
  std::vector<int> nearScratch;
  std::vector<dtPolyRef> stackScratch;

  int IslandOf(dtPolyRef ref) const {
    unsigned int salt = 0, it = 0, ip = 0;
    mesh->decodePolyId(ref, salt, it, ip);
    if (it >= island.size() || ip >= island[it].size()) return -1;
    return island[it][ip];
  }

  void LabelIslands() {
    const dtNavMesh* mesh = this->mesh;  // the public, const tile accessors
    // Each tile's list is refilled in place, keeping what it held before.
    island.resize(static_cast<std::size_t>(mesh->getMaxTiles()));
    islandBounds.clear();
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
      const dtMeshTile* tile = mesh->getTile(t);
      std::vector<int>& labels = island[static_cast<std::size_t>(t)];
      labels.clear();
      if (tile->header != nullptr)
        labels.assign(static_cast<std::size_t>(tile->header->polyCount), -1);
    }
    std::vector<dtPolyRef>& stack = stackScratch;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
      const dtMeshTile* first = mesh->getTile(t);
      if (first->header == nullptr) continue;
      const dtPolyRef base = mesh->getPolyRefBase(first);
      for (int p = 0; p < first->header->polyCount; ++p) {
        if (island[static_cast<std::size_t>(t)][static_cast<std::size_t>(p)] >= 0) continue;
        const int label = static_cast<int>(islandBounds.size());
        Bounds bounds(FromDt(&first->verts[first->polys[p].verts[0] * 3]), Vector3(0.0f));
        island[static_cast<std::size_t>(t)][static_cast<std::size_t>(p)] = label;
        stack.assign(1, base | static_cast<dtPolyRef>(p));
        while (!stack.empty()) {
          const dtPolyRef ref = stack.back();
          stack.pop_back();
          const dtMeshTile* tile = nullptr;
          const dtPoly* poly = nullptr;
          mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
          for (int v = 0; v < poly->vertCount; ++v)
            bounds.Encapsulate(FromDt(&tile->verts[poly->verts[v] * 3]));
          for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            const dtPolyRef next = tile->links[k].ref;
            unsigned int salt = 0, it = 0, ip = 0;
            mesh->decodePolyId(next, salt, it, ip);
            int& mark = island[it][ip];
            if (mark >= 0) continue;
            mark = label;
            stack.push_back(next);
          }
        }
        islandBounds.push_back(bounds);
      }
    }
  }

  // The point of an island nearest `target`: polygons are searched in the part of the island's
  // bounds within a box around the target, grown until the best point found is nearer than
  // anything outside the box can be.
  bool NearestOnIsland(int label, const float* target, const dtQueryFilter& filter, dtPolyRef& ref,
                       float* point) const {
    const Bounds& b = islandBounds[static_cast<std::size_t>(label)];
    const Vector3 t = FromDt(target);
    const Vector3 gap = glm::max(glm::max(b.min() - t, t - b.max()), Vector3(0.0f));
    struct Nearest : dtPolyQuery {
      const Impl* self;
      int label;
      const float* target;
      dtPolyRef best = 0;
      float bestDistanceSq = 0.0f;
      float bestPoint[3] = {0, 0, 0};
      void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
          if (self->IslandOf(refs[i]) != label) continue;
          float closest[3];
          self->query->closestPointOnPoly(refs[i], target, closest, nullptr);
          const float d = dtVdistSqr(closest, target);
          if (best == 0 || d < bestDistanceSq) {
            best = refs[i];
            bestDistanceSq = d;
            dtVcopy(bestPoint, closest);
          }
        }
      }
    } nearest;
    nearest.self = this;
    nearest.label = label;
    nearest.target = target;
    const float span = glm::length(b.size()) + 1.0f;
    for (float reach = glm::length(gap) + 1.0f;; reach *= 2.0f) {
      // The island's bounds clipped to the box of half-size `reach` around the target.
      const Vector3 lo = glm::max(b.min(), t - reach), hi = glm::min(b.max(), t + reach);
      if (glm::all(glm::lessThanEqual(lo, hi))) {
        const Vector3 center = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f + 0.01f;
        query->queryPolygons(&center.x, &half.x, &filter, &nearest);
      }
      if (nearest.best != 0 && nearest.bestDistanceSq <= reach * reach) break;
      if (reach > glm::length(gap) + span) break;  // the whole island was searched
    }
    if (nearest.best == 0) return false;
    ref = nearest.best;
    dtVcopy(point, nearest.bestPoint);
    return true;
  }
};

NavMeshData::NavMeshData(const NavMeshBuildSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}
NavMeshData::~NavMeshData() = default;

const NavMeshBuildSettings& NavMeshData::settings() const { return impl_->settings; }

bool NavMeshData::Build(std::vector<NavSource> sources, std::string& problem) {
  Impl& m = *impl_;
  problem = m.CheckSettings();
  if (!problem.empty()) return false;
  if (sources.empty()) {
    problem = "no geometry to build from";
    return false;
  }
  std::sort(sources.begin(), sources.end(),
            [](const NavSource& a, const NavSource& b) { return a.id < b.id; });
  m.sources = std::move(sources);
  m.geometry.clear();
  Bounds all = m.sources.front().bounds;
  for (const NavSource& s : m.sources) {
    m.geometry.push_back(Triangulate(s, m.settings.agentSlope));
    all.Encapsulate(s.bounds);
  }
  m.originX = all.min().x;
  m.originZ = all.min().z;
  const int tilesX =
      std::max(1, static_cast<int>(std::ceil((all.max().x - m.originX) / m.tileWorld)));
  const int tilesZ =
      std::max(1, static_cast<int>(std::ceil((all.max().z - m.originZ) / m.tileWorld)));

  // Room for four times the tiles it has now (geometry may grow around it before the next
  // full build); what is left of a 32-bit polygon reference goes to polygons per tile, keeping
  // the 10 salt bits Detour needs.
  const int wanted = std::max(16, tilesX * tilesZ * 4);
  const int tileBits =
      std::min(14, static_cast<int>(std::ceil(std::log2(static_cast<double>(wanted)))));
  const int polyBits = 22 - tileBits;
  dtNavMeshParams params{};
  params.orig[0] = m.originX;
  params.orig[1] = all.min().y;
  params.orig[2] = m.originZ;
  params.tileWidth = m.tileWorld;
  params.tileHeight = m.tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  dtFreeNavMeshQuery(m.query);
  dtFreeNavMesh(m.mesh);
  m.query = nullptr;
  m.mesh = dtAllocNavMesh();
  if (m.mesh == nullptr || dtStatusFailed(m.mesh->init(&params))) {
    problem = "Detour could not create a mesh of " + std::to_string(params.maxTiles) + " tiles";
    return false;
  }
  m.query = dtAllocNavMeshQuery();
  if (m.query == nullptr || dtStatusFailed(m.query->init(m.mesh, kMaxSearchNodes))) {
    problem = "Detour could not create its query";
    return false;
  }

  // Which sources each tile sees, in one pass over the sources.
  std::vector<std::vector<int>> buckets(static_cast<std::size_t>(tilesX * tilesZ));
  std::vector<TileKey> touched;
  for (std::size_t i = 0; i < m.sources.size(); ++i) {
    touched.clear();
    m.TilesTouching(m.sources[i].bounds, touched);
    for (TileKey t : touched) {
      if (t.x < 0 || t.z < 0 || t.x >= tilesX || t.z >= tilesZ) continue;
      buckets[static_cast<std::size_t>(t.z * tilesX + t.x)].push_back(static_cast<int>(i));
    }
  }
  for (int z = 0; z < tilesZ; ++z) {
    for (int x = 0; x < tilesX; ++x) {
      if (!m.Rebuild({x, z}, buckets[static_cast<std::size_t>(z * tilesX + x)], problem))
        return false;
    }
  }
  m.LabelIslands();
  if (tileCount() == 0) {
    problem = "its colliders leave nothing walkable for agent type " +
              std::to_string(m.settings.agentTypeID);
    return false;
  }
  return true;
}

std::vector<NavSource> NavMeshData::TakeSourceBuffer() {
  std::vector<NavSource> buffer = std::move(impl_->spareSources);
  buffer.clear();
  return buffer;
}

int NavMeshData::Update(std::vector<NavSource> sources, std::string& problem) {
  Impl& m = *impl_;
  if (m.mesh == nullptr) {
    problem = "there is no mesh to update";
    return -1;
  }
  std::sort(sources.begin(), sources.end(),
            [](const NavSource& a, const NavSource& b) { return a.id < b.id; });
  std::vector<Geometry> geometry = std::move(m.spareGeometry);
  geometry.clear();
  geometry.reserve(sources.size());
  std::vector<TileKey>& dirty = m.dirtyScratch;
  dirty.clear();
  std::size_t i = 0, j = 0;  // old, new
  while (i < m.sources.size() || j < sources.size()) {
    const bool oldOnly =
        j == sources.size() || (i < m.sources.size() && m.sources[i].id < sources[j].id);
    const bool newOnly =
        i == m.sources.size() || (j < sources.size() && sources[j].id < m.sources[i].id);
    if (oldOnly) {
      m.TilesTouching(m.sources[i++].bounds, dirty);
    } else if (newOnly) {
      m.TilesTouching(sources[j].bounds, dirty);
      geometry.push_back(Triangulate(sources[j++], m.settings.agentSlope));
    } else {
      if (SameSource(m.sources[i], sources[j])) {
        sources[j].shape = m.sources[i].shape;  // no drift from tiny differences
        geometry.push_back(std::move(m.geometry[i]));
      } else {
        m.TilesTouching(m.sources[i].bounds, dirty);
        m.TilesTouching(sources[j].bounds, dirty);
        geometry.push_back(Triangulate(sources[j], m.settings.agentSlope));
      }
      ++i;
      ++j;
    }
  }
  std::swap(m.sources, sources);
  std::swap(m.geometry, geometry);
  // The previous buffers are kept for the next update (their elements go now).
  sources.clear();
  geometry.clear();
  m.spareSources = std::move(sources);
  m.spareGeometry = std::move(geometry);
  std::sort(dirty.begin(), dirty.end());
  dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
  for (TileKey tile : dirty) {
    if (!m.Rebuild(tile, m.SourcesNear(tile), problem)) {
      m.LabelIslands();
      return -1;
    }
  }
  if (!dirty.empty()) m.LabelIslands();
  return static_cast<int>(dirty.size());
}

int NavMeshData::tileCount() const {
  const dtNavMesh* mesh = impl_->mesh;
  if (mesh == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile != nullptr && tile->header != nullptr) ++count;
  }
  return count;
}

float NavMeshData::NearestDistanceSq(const Vector3& position, const Vector3& halfExtents,
                                     int areaMask) const {
  const dtNavMeshQuery* query = impl_->query;
  if (query == nullptr) return -1.0f;
  const dtQueryFilter filter = FilterFor(areaMask);
  dtPolyRef ref = 0;
  float point[3];
  query->findNearestPoly(&position.x, &halfExtents.x, &filter, &ref, point);
  if (ref == 0) return -1.0f;
  const Vector3 d = FromDt(point) - position;
  return glm::dot(d, d);
}

void NavMeshData::CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                                NavMeshPath& path) const {
  path.ClearCorners();
  dtNavMeshQuery* query = impl_->query;
  if (query == nullptr) return;
  const dtQueryFilter filter = FilterFor(areaMask);
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  auto findPath = [&](dtPolyRef from, dtPolyRef to, const float* fromPos, const float* toPos,
                      int& n) {
    return dtStatusSucceed(
               query->findPath(from, to, fromPos, toPos, &filter, polys, &n, kMaxPathPolys)) &&
           n > 0;
  };
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  query->findNearestPoly(&source.x, kPathExtents, &filter, &startRef, start);
  query->findNearestPoly(&target.x, kPathExtents, &filter, &endRef, end);
  bool targetOffMesh = false;
  if (endRef == 0) {
    query->findNearestPoly(&target.x, kFarExtents, &filter, &endRef, end);
    targetOffMesh = true;
  }
  if (startRef == 0 || endRef == 0) return;

  float goal[3] = {end[0], end[1], end[2]};
  bool reached = false;
  const int startIsland = impl_->IslandOf(startRef);
  if (startIsland >= 0 && startIsland != impl_->IslandOf(endRef)) {
    // Unreachable whatever the search: aim at the start's island point nearest the target.
    dtPolyRef goalRef = 0;
    if (!impl_->NearestOnIsland(startIsland, end, filter, goalRef, goal)) return;
    if (!findPath(startRef, goalRef, start, goal, count)) return;
    if (polys[count - 1] != goalRef) {
      const float aim[3] = {goal[0], goal[1], goal[2]};
      query->closestPointOnPoly(polys[count - 1], aim, goal, nullptr);
    }
  } else {
    if (!findPath(startRef, endRef, start, end, count)) return;
    reached = polys[count - 1] == endRef;
    // Not reached on one island: the mask excludes a way through, or the search ran out of
    // nodes. End at the point of the last polygon nearest the target.
    if (!reached) query->closestPointOnPoly(polys[count - 1], end, goal, nullptr);
  }
  float corners[kMaxCorners * 3];
  dtPolyRef cornerRefs[kMaxCorners];
  int cornerCount = 0;
  if (dtStatusFailed(query->findStraightPath(start, goal, polys, count, corners, nullptr,
                                             cornerRefs, &cornerCount, kMaxCorners))) {
    return;
  }
  // Detour's A* measures between polygon edge midpoints; over the large polygons of an open
  // floor it may pick a staircase of tiles that bends the path at tile corners. Walk the
  // corners and jump to the farthest one in plain view on the mesh (a ray cast along it).
  path.corners_.push_back(FromDt(corners));
  int raycasts = 0;
  for (int i = 0; i + 1 < cornerCount;) {
    int next = i + 1;
    for (int j = cornerCount - 1; j > i + 1 && raycasts < kMaxSmoothingRays; --j) {
      float t = 0.0f, normal[3];
      int visited = 0;
      ++raycasts;
      if (dtStatusSucceed(query->raycast(cornerRefs[i], &corners[i * 3], &corners[j * 3], &filter,
                                         &t, normal, polys, &visited, kMaxPathPolys)) &&
          t == FLT_MAX) {
        next = j;
        break;
      }
    }
    path.corners_.push_back(FromDt(&corners[next * 3]));
    i = next;
  }
  path.status_ =
      reached && !targetOffMesh ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

bool NavMeshData::SamplePosition(const Vector3& source, float maxDistance, int areaMask,
                                 NavMeshHit& hit) const {
  const dtNavMeshQuery* query = impl_->query;
  if (query == nullptr) return false;
  const dtQueryFilter filter = FilterFor(areaMask);
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float point[3];
  query->findNearestPoly(&source.x, extents, &filter, &ref, point);
  if (ref == 0) return false;
  const float distance = glm::length(FromDt(point) - source);
  if (distance > maxDistance) return false;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  impl_->mesh->getTileAndPolyByRef(ref, &tile, &poly);
  hit.position = FromDt(point);
  hit.distance = distance;
  hit.normal = Vector3(0, 1, 0);
  hit.mask = poly != nullptr ? 1 << poly->getArea() : 0;
  hit.hit = true;
  return true;
}

void NavMeshData::AppendTriangulation(NavMeshTriangulation& out) const {
  const dtNavMesh* mesh = impl_->mesh;
  if (mesh == nullptr) return;
  // Vertices shared by polygons and tiles are welded (they coincide on the voxel grid).
  struct Key {
    int64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<int64_t>()(k.x * 73856093 ^ k.y * 19349663 ^ k.z * 83492791);
    }
  };
  std::unordered_map<Key, int, KeyHash> welded;
  auto indexOf = [&](const float* v) {
    const Key key{std::llround(v[0] * 1000.0), std::llround(v[1] * 1000.0),
                  std::llround(v[2] * 1000.0)};
    auto [it, added] = welded.try_emplace(key, static_cast<int>(out.vertices.size()));
    if (added) out.vertices.push_back(FromDt(v));
    return it->second;
  };
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    if (tile == nullptr || tile->header == nullptr) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& pd = tile->detailMeshes[p];
      for (int k = 0; k < pd.triCount; ++k) {
        const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned>(k)) * 4];
        for (int c = 0; c < 3; ++c) {
          const float* v = tri[c] < poly.vertCount
                               ? &tile->verts[poly.verts[tri[c]] * 3]
                               : &tile->detailVerts[(pd.vertBase + tri[c] - poly.vertCount) * 3];
          out.indices.push_back(indexOf(v));
        }
        out.areas.push_back(poly.getArea());
      }
    }
  }
}

std::vector<std::vector<unsigned char>> NavMeshData::TileData() const {
  std::vector<std::vector<unsigned char>> tiles;
  const dtNavMesh* mesh = impl_->mesh;
  if (mesh == nullptr) return tiles;
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    if (tile == nullptr || tile->header == nullptr) continue;
    tiles.emplace_back(tile->data, tile->data + tile->dataSize);
  }
  return tiles;
}

namespace {

// Blocks of random footprints, bottoms and tops on a 48 x 48 field: overhangs, steps within
// and beyond the climb, low ceilings, stacked floors, and unwalkable tops.
Heightfield RandomBlocks(rcContext& ctx, unsigned seed) {
  constexpr int kSize = 48;
  const float bmin[3] = {0, 0, 0}, bmax[3] = {kSize * 0.2f, 20.0f, kSize * 0.2f};
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, kSize, kSize, bmin, bmax, 0.2f, 0.1f)) return {};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> at(0, kSize - 1), size(1, 14), low(0, 40), tall(1, 30),
      area(0, 5);
  for (int k = 0; k < 60; ++k) {
    const int x0 = at(rng), z0 = at(rng), x1 = std::min(kSize, x0 + size(rng)),
              z1 = std::min(kSize, z0 + size(rng));
    const int bottom = low(rng), top = bottom + tall(rng);
    const auto a = static_cast<unsigned char>(area(rng) == 0 ? RC_NULL_AREA : 1 + area(rng) % 3);
    for (int z = z0; z < z1; ++z) {
      for (int x = x0; x < x1; ++x) {
        if (!rcAddSpan(&ctx, *solid, x, z, static_cast<unsigned short>(bottom),
                       static_cast<unsigned short>(top), a, 4)) {
          return {};
        }
      }
    }
  }
  return solid;
}

}  // namespace

int CompareTwoVoxelErosion(unsigned seed, int& spans) {
  rcContext ctx(false);
  Heightfield solid = RandomBlocks(ctx, seed);
  if (!solid) return -1;
  CompactHeightfield mine(rcAllocCompactHeightfield()), recast(rcAllocCompactHeightfield());
  if (!mine || !recast || !rcBuildCompactHeightfield(&ctx, 12, 4, *solid, *mine) ||
      !rcBuildCompactHeightfield(&ctx, 12, 4, *solid, *recast)) {
    return -1;
  }
  std::vector<unsigned char> edge;
  std::vector<int> eroded, edges;
  ErodeTwoVoxels(*mine, edge, eroded, edges);
  if (!rcErodeWalkableArea(&ctx, 2, *recast)) return -1;
  spans = mine->spanCount;
  int differ = 0;
  for (int i = 0; i < mine->spanCount; ++i) differ += mine->areas[i] != recast->areas[i] ? 1 : 0;
  return differ;
}

int CompareUprightSpans(unsigned seed, int& spans) {
  // Upright boxes of random sizes, turns and heights over a 40 x 40 field, some overlapping
  // (merged spans), some apart, some thinner than a voxel.
  rcContext ctx(false);
  const float bmin[3] = {0, 0, 0}, bmax[3] = {8, 10, 8};
  Heightfield mine(rcAllocHeightfield()), recast(rcAllocHeightfield());
  if (!mine || !recast || !rcCreateHeightfield(&ctx, *mine, 40, 40, bmin, bmax, 0.2f, 0.05f) ||
      !rcCreateHeightfield(&ctx, *recast, 40, 40, bmin, bmax, 0.2f, 0.05f)) {
    return -1;
  }
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> at(0.0f, 8.0f), half(0.05f, 2.0f), turn(0.0f, 6.2831853f),
      low(0.0f, 6.0f), tall(0.05f, 3.0f);
  for (int k = 0; k < 40; ++k) {
    Geometry g;
    g.upright = true;
    g.cx = at(rng);
    g.cz = at(rng);
    const float a = turn(rng);
    g.ax = std::cos(a);
    g.az = std::sin(a);
    g.hx = half(rng);
    g.hz = half(rng);
    g.bottom = low(rng);
    g.top = g.bottom + tall(rng);
    g.area = static_cast<unsigned char>(1 + k % 3);
    if (!RasterizeUpright(ctx, g, *mine, 4) || !RasterizeUpright(ctx, g, *recast, 4, true))
      return -1;
  }
  spans = 0;
  int differ = 0;
  for (int c = 0; c < 40 * 40; ++c) {
    const rcSpan *p = mine->spans[c], *q = recast->spans[c];
    for (; p != nullptr && q != nullptr; p = p->next, q = q->next, ++spans) {
      differ += p->smin != q->smin || p->smax != q->smax || p->area != q->area;
    }
    differ += p != nullptr || q != nullptr;
  }
  return differ;
}

int CompareCompactField(unsigned seed, int walkableHeight, int walkableClimb, int& spans) {
  rcContext ctx(false);
  Heightfield solid = RandomBlocks(ctx, seed);
  if (!solid) return -1;
  CompactHeightfield mine(rcAllocCompactHeightfield()), recast(rcAllocCompactHeightfield());
  std::vector<int> first, count;
  if (!mine || !recast ||
      !BuildCompactField(walkableHeight, walkableClimb, *solid, WalkableSpanCount(*solid), *mine,
                         first, count) ||
      !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *recast)) {
    return -1;
  }
  spans = recast->spanCount;
  const rcCompactHeightfield &a = *mine, &b = *recast;
  if (a.width != b.width || a.height != b.height || a.spanCount != b.spanCount ||
      a.walkableHeight != b.walkableHeight || a.walkableClimb != b.walkableClimb ||
      a.borderSize != b.borderSize || a.maxDistance != b.maxDistance ||
      a.maxRegions != b.maxRegions || std::memcmp(a.bmin, b.bmin, sizeof(a.bmin)) != 0 ||
      std::memcmp(a.bmax, b.bmax, sizeof(a.bmax)) != 0 || a.cs != b.cs || a.ch != b.ch ||
      (a.dist == nullptr) != (b.dist == nullptr)) {
    return spans + 1;
  }
  int differ = 0;
  for (int c = 0; c < a.width * a.height; ++c) {
    differ += a.cells[c].index != b.cells[c].index || a.cells[c].count != b.cells[c].count;
  }
  for (int i = 0; i < a.spanCount; ++i) {
    const rcCompactSpan &p = a.spans[i], &q = b.spans[i];
    differ +=
        p.y != q.y || p.reg != q.reg || p.con != q.con || p.h != q.h || a.areas[i] != b.areas[i];
  }
  return differ;
}

}  // namespace engine::detail
