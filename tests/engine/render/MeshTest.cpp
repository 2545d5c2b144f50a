#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureFactory.h"

namespace {

using engine::Mesh;
using engine::Vector3;

struct ShapeCase {
  const char* name;
  std::function<std::unique_ptr<Mesh>()> make;
  Vector3 size;    // expected bounds
  Vector3 centre;  // a point inside, for the outward test (all shapes are convex)
};

class GeneratedShape : public ::testing::TestWithParam<ShapeCase> {};

// Every generated shape is closed, faces outwards, has unit normals that agree with its faces,
// and fills the box it was asked for; so does its low-detail stand-in, where it has one, with
// fewer triangles.
void ExpectClosedOutwardAndSized(const Mesh* mesh, const ShapeCase& c) {
  ASSERT_GT(mesh->triangleCount(), 0);
  ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
  ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());

  const auto& v = mesh->vertices();
  const auto& n = mesh->normals();
  const auto& idx = mesh->indices();
  using Key = std::tuple<long, long, long>;
  auto key = [](const Vector3& p) {
    return Key{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
  };
  std::map<std::pair<Key, Key>, int> edges;  // directed edges by position
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const Vector3 a = v[idx[t]], b = v[idx[t + 1]], cc = v[idx[t + 2]];
    const Vector3 face = glm::cross(b - a, cc - a);
    if (glm::length(face) < 1e-9f) continue;
    const Vector3 centroid = (a + b + cc) / 3.0f;
    EXPECT_GT(glm::dot(face, centroid - c.centre), 0.0f) << "inward triangle " << t / 3;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(glm::length(n[idx[t + k]]), 1.0f, 1e-3f);
      EXPECT_GT(glm::dot(n[idx[t + k]], face), 0.0f) << "normal against its face";
    }
    ++edges[{key(a), key(b)}];
    ++edges[{key(b), key(cc)}];
    ++edges[{key(cc), key(a)}];
  }
  // Closed and consistently wound: each edge is met once in each direction.
  for (const auto& [edge, count] : edges) {
    if (edge.first == edge.second) continue;
    const auto back = edges.find({edge.second, edge.first});
    ASSERT_NE(back, edges.end()) << "open edge";
    EXPECT_EQ(count, back->second);
  }
  const Vector3 size = mesh->bounds().size();
  EXPECT_NEAR(size.x, c.size.x, 1e-3f);
  EXPECT_NEAR(size.y, c.size.y, 1e-3f);
  EXPECT_NEAR(size.z, c.size.z, 1e-3f);
}

TEST_P(GeneratedShape, IsClosedOutwardAndSized) {
  const ShapeCase& c = GetParam();
  auto mesh = c.make();
  ExpectClosedOutwardAndSized(mesh.get(), c);
  if (!mesh->hasLowDetail()) return;
  SCOPED_TRACE("low detail");
  const Mesh& low = mesh->LowDetail();
  ASSERT_NE(&low, mesh.get());
  EXPECT_LT(low.triangleCount(), mesh->triangleCount());
  EXPECT_EQ(low.subMeshCount(), mesh->subMeshCount());
  ExpectClosedOutwardAndSized(&low, c);
}

using engine::MeshFactory::Box;
using engine::MeshFactory::Capsule;
using engine::MeshFactory::Cylinder;
using engine::MeshFactory::Plank;
using engine::MeshFactory::RoundedBox;
using engine::MeshFactory::RunnerBody;
using engine::MeshFactory::Sphere;

INSTANTIATE_TEST_SUITE_P(
    Factory, GeneratedShape,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                    return Box({2, 1, 3});
                  },
                  {2, 1, 3},
                  {0, 0, 0}},
        ShapeCase{"Cylinder", [] { return Cylinder(0.5f, 2.0f, 12); }, {1, 2, 1}, {0, 0, 0}},
        ShapeCase{"Capsule", [] { return Capsule(0.5f, 2.0f, 12, 4); }, {1, 2, 1}, {0, 0, 0}},
        ShapeCase{"SmoothSphere", [] { return Sphere(1.0f, 12, 8); }, {2, 2, 2}, {0, 0, 0}},
        ShapeCase{"FlatSphere", [] { return Sphere(1.0f, 8, 6, true); }, {2, 2, 2}, {0, 0, 0}},
        ShapeCase{"Plank",
                  [] {
                    return Plank({1.2f, 0.12f, 0.45f}, 0.03f);
                  },
                  {1.2f, 0.12f, 0.45f},
                  {0, 0, 0}},
        ShapeCase{"SmoothRoundedBox",
                  [] {
                    return RoundedBox({1, 2, 3}, 0.3f, 3, false);
                  },
                  {1, 2, 3},
                  {0, 0, 0}},
        ShapeCase{"RunnerBody",
                  [] { return RunnerBody(1.0f, 0.3f, 12); },
                  {0.6f, 1.0f, 0.6f},
                  {0, 0.4f, 0}}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

// A bevelled board stands in as a plain box of twelve triangles with the board's uv mapping (u
// along its length on every long face), made once; round shapes keep fewer facets.
TEST(MeshTest, LowDetailStandInsAreCheaperShapesOfTheSameMapping) {
  auto plank = Plank({1.2f, 0.12f, 0.45f}, 0.03f);
  EXPECT_EQ(plank->triangleCount(), 108);
  const Mesh& box = plank->LowDetail();
  EXPECT_EQ(box.triangleCount(), 12);
  EXPECT_EQ(&plank->LowDetail(), &box);
  for (std::size_t i = 0; i < box.vertices().size(); ++i) {
    const Vector3 p = box.vertices()[i];
    if (std::abs(box.normals()[i].y) > 0.5f) {
      EXPECT_NEAR(box.uv()[i].x, p.x / 1.2f + 0.5f, 1e-4f);  // grain along the board
      EXPECT_NEAR(box.uv()[i].y, p.z / 0.45f + 0.5f, 1e-4f);
    }
  }
  EXPECT_EQ(Sphere(0.2f, 12, 8)->LowDetail().triangleCount(), 8 * 2 * 5);  // 8 facets, 6 rings
  EXPECT_FALSE(Box()->hasLowDetail());
  EXPECT_EQ(Capsule(0.075f, 0.32f, 8, 3)->LowDetail().triangleCount(), 4 * 2 * 4);  // a limb
  EXPECT_FALSE(Sphere(0.5f, 4, 4)->hasLowDetail());  // nothing left to drop
}

// A stand-in follows its mesh: an edit of the geometry drops it, a copy has none, and one
// that would draw other sub-meshes is refused (the full mesh draws, with a warning).
TEST(MeshTest, LowDetailStandInsGoWithEditsAndMustKeepTheSubMeshes) {
  auto plank = Plank();
  Mesh copy(*plank);
  EXPECT_FALSE(copy.hasLowDetail());
  plank->RecalculateNormals();
  EXPECT_FALSE(plank->hasLowDetail());
  EXPECT_EQ(&plank->LowDetail(), plank.get());

  Mesh two("Two");
  two.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  two.SetTriangles({0, 2, 1}, 0);
  two.SetTriangles({0, 2, 1}, 1);
  int made = 0;
  two.SetLowDetail([&made] {
    ++made;
    return Box();
  });
  engine::LogCapture log;
  EXPECT_EQ(&two.LowDetail(), &two);
  EXPECT_EQ(&two.LowDetail(), &two);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

TEST(MeshTest, PlaneFacesUpAndHasAVertexGridForWaves) {
  auto plane = engine::MeshFactory::Plane({10.0f, 20.0f}, 4, 8);
  EXPECT_EQ(plane->vertexCount(), 5 * 9);
  EXPECT_EQ(plane->triangleCount(), 4 * 8 * 2);
  const auto& v = plane->vertices();
  const auto& i = plane->indices();
  for (std::size_t t = 0; t < i.size(); t += 3) {
    EXPECT_GT(glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]).y, 0.0f);
  }
}

TEST(MeshTest, BadTrianglesAreRefusedWithAnError) {
  engine::LogCapture log;
  Mesh m("Bad");
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_FALSE(m.SetTriangles({0, 1}));
  EXPECT_FALSE(m.SetTriangles({0, 1, 3}));
  EXPECT_FALSE(m.SetNormals({{0, 0, 1}}));
  EXPECT_EQ(m.triangleCount(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "index 3 is past the 3 vertices"));
  EXPECT_TRUE(m.SetTriangles({0, 2, 1}));
  // Shrinking the vertices drops triangles that would point past them.
  m.SetVertices({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(m.triangleCount(), 0);
}

TEST(MeshTest, SubMeshesKeepTheirOwnTriangles) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  const uint64_t v0 = m.version();
  ASSERT_TRUE(m.SetTriangles({0, 1, 2}, 1));  // sub-mesh 0 stays empty
  ASSERT_TRUE(m.SetTriangles({0, 2, 3}, 0));
  EXPECT_GT(m.version(), v0);
  EXPECT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(m.GetTriangles(1), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(TextureTest, PngRoundTripKeepsPixelsAndTheBottomRowConvention) {
  engine::Texture2D t(3, 2, "Tiny");
  t.SetPixel(0, 0, engine::Color::red);   // bottom-left
  t.SetPixel(2, 1, engine::Color::blue);  // top-right
  t.SetPixel(1, 1, engine::Color(0, 1, 0, 0.5f));
  const auto file = std::filesystem::path(::testing::TempDir()) / "sb_texture_roundtrip.png";
  ASSERT_TRUE(t.SavePng(file));
  auto back = engine::Texture2D::LoadPng(file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  EXPECT_EQ(back->GetPixel(0, 0), engine::Color::red);
  EXPECT_EQ(back->GetPixel(2, 1), engine::Color::blue);
  EXPECT_NEAR(back->GetPixel(1, 1).a, 0.5f, 1.0f / 255.0f);
  std::filesystem::remove(file);
}

TEST(TextureTest, UnreadableFilesLogTheirNameAndGiveNothing) {
  engine::LogCapture log;
  EXPECT_EQ(engine::Texture2D::LoadPng("/nonexistent/sky.png"), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "/nonexistent/sky.png"));
  const auto junk = std::filesystem::path(::testing::TempDir()) / "sb_not_a.png";
  { std::ofstream(junk) << "not a picture"; }
  EXPECT_EQ(engine::Texture2D::LoadPng(junk), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "not a readable image"));
  std::filesystem::remove(junk);
}

// A FIFO in a texture's place would block the load forever and a link to a device never end;
// a huge file, or a small one whose header claims billions of pixels, would exhaust memory.
TEST(TextureTest, OnlyRegularFilesOfBoundedSizeAndPixelCountAreLoaded) {
  const auto dir = std::filesystem::path(::testing::TempDir()) /
                   ("sb_texture_bounds_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = dir / "huge.png";
  { std::ofstream(huge) << "x"; }
  std::filesystem::resize_file(huge, engine::Texture2D::kMaxImageFileBytes + 1);
  // A real 1x1 PNG whose header is rewritten to claim 10000x10000 pixels (IHDR at byte 16).
  const auto bomb = dir / "bomb.png";
  ASSERT_TRUE(engine::Texture2D(1, 1, "One").SavePng(bomb));
  {
    std::fstream f(bomb, std::ios::in | std::ios::out | std::ios::binary);
    const unsigned char size[8] = {0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10};
    f.seekp(16);
    f.write(reinterpret_cast<const char*>(size), sizeof size);
  }
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {fifo, "a FIFO"},
      {"/dev/zero", "a character device"},
      {dir, "a folder"},
      {huge, "larger than 64 MB"},
      {bomb, "10000x10000 pixels is more than an image may have"},
  };
  for (const auto& [file, why] : cases) {
    SCOPED_TRACE(file.string());
    engine::LogCapture log;
    EXPECT_EQ(engine::Texture2D::LoadPng(file), nullptr);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, file.string())) << why;
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, why)) << why;
  }
  std::filesystem::remove_all(dir);
}

TEST(TextureTest, GeneratedPixelsAreMadeOnceWhenFirstReadAndKeepTheVersion) {
  int fills = 0;
  auto gradient = [&fills](engine::Texture2D& t) {
    ++fills;
    for (int x = 0; x < t.width(); ++x) t.SetPixel(x, 0, engine::Color(x / 3.0f, 0, 0, 1));
  };
  auto t = engine::Texture2D::Generated(4, 1, "Ramp", gradient);
  const uint64_t version = t->version();
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 1);
  EXPECT_FALSE(t->pixelsMade());
  EXPECT_EQ(fills, 0);

  const engine::Texture2D copy(*t);  // still unmade: makes its own on first read
  EXPECT_EQ(t->pixels().size(), 16u);
  EXPECT_TRUE(t->pixelsMade());
  EXPECT_NEAR(t->GetPixel(3, 0).r, 1.0f, 1e-6f);
  EXPECT_EQ(t->version(), version);
  EXPECT_EQ(copy.pixels(), t->pixels());
  EXPECT_EQ(fills, 2);

  // An edit before the first read starts from the made pixels; a whole replacement or fill
  // never makes them.
  auto edited = engine::Texture2D::Generated(4, 1, "Ramp", gradient);
  edited->SetPixel(0, 0, engine::Color::blue);
  EXPECT_EQ(edited->GetPixel(0, 0), engine::Color::blue);
  EXPECT_NEAR(edited->GetPixel(3, 0).r, 1.0f, 1e-6f);
  EXPECT_EQ(fills, 3);
  auto replaced = engine::Texture2D::Generated(4, 1, "Ramp", gradient);
  replaced->Fill(engine::Color::green);
  EXPECT_EQ(replaced->GetPixel(2, 0), engine::Color::green);
  EXPECT_GT(replaced->version(), version);
  auto swapped = engine::Texture2D::Generated(4, 1, "Ramp", gradient);
  ASSERT_TRUE(swapped->SetPixels(1, 1, {9, 8, 7, 6}));
  EXPECT_EQ(swapped->pixels(), (std::vector<uint8_t>{9, 8, 7, 6}));
  EXPECT_EQ(fills, 3);
}

// Released pixels come back exactly as made on the next read; pixels that were edited, set
// or filled are the texture's own and are never dropped.
TEST(TextureTest, ReleasedPixelsAreMadeAgainAndEditedOnesAreKept) {
  int fills = 0;
  auto gradient = [&fills](engine::Texture2D& t) {
    ++fills;
    for (int x = 0; x < t.width(); ++x) t.SetPixel(x, 0, engine::Color(x / 3.0f, 0, 0, 1));
  };
  auto t = engine::Texture2D::Generated(4, 1, "Ramp", gradient);
  const std::vector<uint8_t> made = t->pixels();
  const uint64_t version = t->version();
  t->ReleasePixels();
  EXPECT_FALSE(t->pixelsMade());
  EXPECT_EQ(t->pixels(), made);
  EXPECT_EQ(t->version(), version);
  EXPECT_EQ(fills, 2);

  t->SetPixel(1, 0, engine::Color::blue);
  t->ReleasePixels();
  EXPECT_TRUE(t->pixelsMade());
  EXPECT_EQ(t->GetPixel(1, 0), engine::Color::blue);
  EXPECT_EQ(fills, 2);

  auto filled = engine::Texture2D::Generated(4, 1, "Ramp", gradient);
  EXPECT_EQ(filled->pixels(), made);
  filled->Fill(engine::Color::green);
  filled->ReleasePixels();
  EXPECT_EQ(filled->GetPixel(0, 0), engine::Color::green);
  engine::Texture2D own(2, 2);
  own.ReleasePixels();
  EXPECT_EQ(own.pixels().size(), 16u);
}

TEST(TextureTest, FactoryTexturesAreMadeOnFirstReadFromTheirOwnCopies) {
  engine::TextureFactory::SkyColors colors;
  auto faces = engine::TextureFactory::SkyFaces(8, colors, 7);
  colors.top = engine::Color::red;  // the faces hold their own colours
  for (const auto& face : faces) EXPECT_FALSE(face->pixelsMade());
  const engine::Color up = faces[4]->GetPixel(4, 4);
  EXPECT_GT(up.b, up.r);  // the default blue overhead, not the red set afterwards
  EXPECT_FALSE(faces[0]->pixelsMade());
  auto again = engine::TextureFactory::SkyFaces(8, engine::TextureFactory::SkyColors{}, 7);
  EXPECT_EQ(again[4]->pixels(), faces[4]->pixels());
}

// A label's glyphs: the fill colour where the font's cells are lit, the outline around them,
// transparent elsewhere; each character draws its own shape.
TEST(TextureTest, LabelsPaintTheirGlyphsFilledAndOutlinedOnClear) {
  const engine::Color fill = engine::Color::white;
  const engine::Color outline = engine::Color::black;
  // "1" is a vertical stroke: the middle column is lit, the corners are not.
  auto one = engine::TextureFactory::Label("1", 64, 64, fill, outline);
  EXPECT_FALSE(one->pixelsMade());
  EXPECT_EQ(one->GetPixel(32, 32), fill);
  EXPECT_EQ(one->GetPixel(1, 1).a, 0.0f);
  EXPECT_EQ(one->GetPixel(62, 62).a, 0.0f);
  int filled = 0, outlined = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const engine::Color c = one->GetPixel(x, y);
      if (c == fill) ++filled;
      if (c == outline) ++outlined;
    }
  }
  EXPECT_GT(filled, 100);
  EXPECT_GT(outlined, 100);
  auto five = engine::TextureFactory::Label("x5", 128, 64, fill, outline);
  auto four = engine::TextureFactory::Label("x4", 128, 64, fill, outline);
  EXPECT_NE(five->pixels(), four->pixels());
  EXPECT_EQ(five->pixels(), engine::TextureFactory::Label("x5", 128, 64, fill, outline)->pixels());
  EXPECT_EQ(engine::TextureFactory::Label("", 16, 16, fill, outline)->GetPixel(8, 8).a, 0.0f);
}

TEST(TextureTest, BilinearSamplingRepeatsOrClamps) {
  engine::Texture2D t(2, 1);
  t.SetPixel(0, 0, engine::Color::black);
  t.SetPixel(1, 0, engine::Color::white);
  t.wrapMode = engine::TextureWrapMode::Clamp;
  EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-5f);
  EXPECT_NEAR(t.GetPixelBilinear(1.5f, 0.5f).r, 1.0f, 1e-5f);
  t.wrapMode = engine::TextureWrapMode::Repeat;
  EXPECT_NEAR(t.GetPixelBilinear(1.25f, 0.5f).r, 0.0f, 1e-5f);
}

}  // namespace
