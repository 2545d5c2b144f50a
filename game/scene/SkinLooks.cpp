/*
 * Makes the looks of the runners' skins in code and stores them in the AssetDb: two shared
 * materials, a body and a head mesh for each skin that differs from the bare runner, and small
 * flag sprites. A skin's mesh starts from a scaled bare shape, to which its parts are appended as
 * coloured vertices in one of three sub-meshes. BuildSkinMaterials has to run before
 * BuildSkinMeshes, which looks the materials up by name; the flags depend on neither. Low-detail
 * meshes and flag pictures are made later by stored callbacks, which therefore own copies of what
 * they need.
 */
#include "game/scene/SkinLooks.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/AssetDb.h"
#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "game/meta/PlayerSkinDef.h"

namespace game {

namespace {
using engine::Color;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

// These numbers are the sub-mesh order of a skin mesh. BuildSkinMeshes lists partMaterials as
// parts, then glow, to match 1 and 2, so a change here must be made there and in the size of
// MeshBuilder's triangle array.
constexpr int kBareSubMesh = 0;
constexpr int kPartsSubMesh = 1;
constexpr int kGlowSubMesh = 2;

// The unit shape of a part, already at its size where scaling would spoil it (bevels, caps);
// `scale` is what is left to apply.
std::unique_ptr<Mesh> Shape(const SkinPart& part, Vector3& scale) {
  namespace MF = engine::MeshFactory;
  // Negative sizes lose their sign and zero becomes 0.001, because Append divides normals by the
  // scale and a zero would spoil them.
  const Vector3 s = glm::max(glm::abs(part.size), Vector3(0.001f));
  scale = s;
  switch (part.shape) {
    case SkinShape::Sphere: return MF::Sphere(0.5f, 12, 8);
    case SkinShape::Box: return MF::Box(Vector3(1.0f));
    case SkinShape::RoundedBox:
      scale = Vector3(1.0f);
      // The bevel is a quarter of the shortest side: a box of 0.4 by 0.2 by 0.1 gets 0.025.
      // Scaling a unit box instead would stretch the bevel differently along each axis.
      return MF::RoundedBox(s, 0.25f * std::min({s.x, s.y, s.z}), 1);
    case SkinShape::Cylinder: return MF::Cylinder(0.5f, 1.0f, 12);
    case SkinShape::Capsule: {
      // The radius comes from the thinner side and the rest is left to the scale. A size of 0.4,
      // 1.0, 0.2 gives radius 0.1 and scale 2, 1, 1, so the caps keep their height. The length is
      // never less than two radii, the room the caps need.
      const float r = 0.5f * std::min(s.x, s.z);
      scale = Vector3(s.x / (2.0f * r), 1.0f, s.z / (2.0f * r));
      return MF::Capsule(r, std::max(s.y, 2.0f * r), 10, 3);
    }
    case SkinShape::Cone:
      return MF::Lathe({{0.0f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}}, 12, true, "Cone");
    case SkinShape::Lathe:
      // A profile needs two points to span a surface. The caller leaves out a part for which this
      // returns null.
      if (part.profile.size() < 2) return nullptr;
      return MF::Lathe(part.profile, 14, true, "Lathe");
  }
  return nullptr;
}

// Gathers several shapes into one mesh. The four vertex lists grow together, one entry each per
// vertex, and the indices are kept apart by sub-mesh.
struct MeshBuilder {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::array<std::vector<uint32_t>, 3> triangles;

  // Appends `m` moved by (position, rotation, scale), in one colour; `mirror` reflects it
  // across x = 0 (and turns its triangles round so they still face out).
  void Append(const Mesh& m, const Vector3& position, const engine::Quaternion& rotation,
              const Vector3& scale, const Color& color, int subMesh, bool mirror) {
    // Taken before any vertex is added: the shape's own indices count from 0 and must be moved
    // past the vertices already here. After 100 vertices, its index 3 becomes 103.
    const auto base = static_cast<uint32_t>(positions.size());
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& uv = m.uv();
    for (std::size_t i = 0; i < v.size(); ++i) {
      Vector3 p = position + rotation * (v[i] * scale);
      // Normals are divided by the scale, not multiplied, to stay at right angles to a stretched
      // surface: scaled by 2 along x, a slanted normal leans away from x. A vertex without a
      // normal gets straight up.
      Vector3 normal = i < n.size() ? glm::normalize(rotation * (n[i] / scale)) : Vector3(0, 1, 0);
      if (mirror) {
        // The reflection comes after the part has been placed, so it is across the runner's middle
        // and not the part's own: a part at x = 0.2 gets its twin at -0.2.
        p.x = -p.x;
        normal.x = -normal.x;
      }
      positions.push_back(p);
      normals.push_back(normal);
      uvs.push_back(i < uv.size() ? uv[i] : Vector2(0.0f));
      colors.push_back(color);
    }
    const auto& indices = m.indices();
    auto& out = triangles.at(static_cast<std::size_t>(subMesh));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
      out.push_back(base + indices[t]);
      // Swapping the last two corners, 0 1 2 to 0 2 1, undoes the flip in winding that a
      // reflection causes.
      out.push_back(base + indices[mirror ? t + 2 : t + 1]);
      out.push_back(base + indices[mirror ? t + 1 : t + 2]);
    }
  }

  // Moves the vertex lists out, so a builder makes one mesh and is then spent. The three
  // sub-meshes are set even when empty, which keeps their numbers in line with the materials.
  std::unique_ptr<Mesh> Build(const std::string& name) {
    auto mesh = std::make_unique<Mesh>(name);
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(std::move(uvs));
    mesh->SetColors(std::move(colors));
    for (int sub = 0; sub < 3; ++sub) {
      mesh->SetTriangles(triangles.at(static_cast<std::size_t>(sub)), sub);
    }
    mesh->RecalculateBounds();
    return mesh;
  }
};

// A flag of horizontal or vertical bands, or a disc on a field.
struct FlagDesign {
  const char* code;
  bool vertical;
  std::vector<Color> bands;
  Color disc = Color(0, 0, 0, 0);  // alpha 0: none
};

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF8000 gives 1, 0.502, 0.
Color Hex(uint32_t rgb) {
  return Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
               static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
               static_cast<float>(rgb & 0xFF) / 255.0f);
}

}  // namespace

std::unique_ptr<Mesh> BareRunnerBody() { return engine::MeshFactory::RunnerBody(0.62f, 0.27f, 12); }
std::unique_ptr<Mesh> BareRunnerHead() { return engine::MeshFactory::Sphere(0.2f, 12, 8); }

// Adds the parts that belong to the head or to the rest, as `head` says, so the same full list can
// be passed for both meshes. `base` goes in first, unscaled and white; a mirrored part is appended
// twice. With lowDetail the parts are simplified here, but `base` is taken as given.
std::unique_ptr<Mesh> BuildSkinMesh(const Mesh& base, const std::vector<SkinPart>& parts, bool head,
                                    bool lowDetail) {
  MeshBuilder b;
  const engine::Quaternion none(1.0f, 0.0f, 0.0f, 0.0f);
  b.Append(base, Vector3(0.0f), none, Vector3(1.0f), Color::white, kBareSubMesh, false);
  for (const SkinPart& part : parts) {
    if ((part.on == SkinAnchor::Head) != head) continue;
    Vector3 scale(1.0f);
    std::unique_ptr<Mesh> shape = Shape(part, scale);
    if (shape == nullptr) continue;
    const int sub = part.glow ? kGlowSubMesh : kPartsSubMesh;
    const Mesh& drawn = lowDetail ? shape->LowDetail() : *shape;
    b.Append(drawn, part.position, part.rotation, scale, part.color, sub, false);
    if (part.mirror) b.Append(drawn, part.position, part.rotation, scale, part.color, sub, true);
  }
  return b.Build(head ? "SkinHead" : "SkinBody");
}

void BuildSkinMaterials(engine::AssetDb& assets) {
  // Parts keep their own colours: white times the vertex colour.
  auto parts = std::make_unique<engine::Material>("Skin/Parts", "Lit");
  parts->SetColor(Color::white);
  assets.Add("Skin/Parts", std::move(parts));
  auto glow = std::make_unique<engine::Material>("Skin/Glow", "Lit");
  glow->SetColor(Color::white);
  // The keyword goes with the emission colour set on the next line; glowing parts get this faint
  // light on top of their vertex colour.
  glow->EnableKeyword("_EMISSION");
  glow->SetColor("_EmissionColor", Color(0.32f, 0.30f, 0.24f));
  assets.Add("Skin/Glow", std::move(glow));
}

void BuildFlagSprites(engine::AssetDb& assets) {
  const Color white = Hex(0xFFFFFF), red = Hex(0xD52B1E), blue = Hex(0x0055A4);
  // Bands have equal width, so a wider stripe is written by repeating its colour: ES lists yellow
  // twice and it fills the middle half, CO lists it twice and it fills the top half. A single band
  // is a plain field for a disc.
  const std::vector<FlagDesign> flags = {
      {"FR", true, {blue, white, Hex(0xEF4135)}},
      {"IT", true, {Hex(0x009246), white, Hex(0xCE2B37)}},
      {"DE", false, {Hex(0x000000), Hex(0xDD0000), Hex(0xFFCE00)}},
      {"NL", false, {Hex(0xAE1C28), white, Hex(0x21468B)}},
      {"IE", true, {Hex(0x169B62), white, Hex(0xFF883E)}},
      {"BE", true, {Hex(0x000000), Hex(0xFAE042), Hex(0xED2939)}},
      {"RU", false, {white, Hex(0x0039A6), Hex(0xD52B1E)}},
      {"AT", false, {Hex(0xED2939), white, Hex(0xED2939)}},
      {"PL", false, {white, Hex(0xDC143C)}},
      {"UA", false, {Hex(0x0057B7), Hex(0xFFD700)}},
      {"ID", false, {Hex(0xFF0000), white}},
      {"NG", true, {Hex(0x008751), white, Hex(0x008751)}},
      {"JP", false, {white}, Hex(0xBC002D)},
      {"BD", false, {Hex(0x006A4E)}, Hex(0xF42A41)},
      {"ES", false, {Hex(0xAA151B), Hex(0xF1BF00), Hex(0xF1BF00), Hex(0xAA151B)}},
      {"CO", false, {Hex(0xFCD116), Hex(0xFCD116), Hex(0x003893), red}},
  };
  constexpr int kW = 48, kH = 32;
  for (const FlagDesign& design : flags) {
    const std::string name = std::string("Flag/") + design.code;
    if (assets.Find<engine::Sprite>(name) != nullptr) continue;
    // Painted when first drawn (or read): a run that draws no flag never paints one.
    auto texture = engine::Texture2D::Generated(kW, kH, name, [design](engine::Texture2D& tex) {
      const auto bands = static_cast<int>(design.bands.size());
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          // y runs up from the bottom: the first band is the top one.
          const int band = design.vertical ? x * bands / kW : (kH - 1 - y) * bands / kH;
          Color c = design.bands[static_cast<std::size_t>(band)];
          if (design.disc.a > 0.0f) {
            const float dx =
                static_cast<float>(x) + 0.5f - kW * (design.code[0] == 'B' ? 0.45f : 0.5f);
            const float dy = static_cast<float>(y) + 0.5f - kH * 0.5f;
            // The distance from the disc's edge, whose radius is 0.3 * 32 = 9.6 texels. At 9.1
            // from the centre the blend below is 1, at 9.6 it is a half and at 10.1 it is 0.
            const float d = std::sqrt(dx * dx + dy * dy) - kH * 0.3f;
            const float t = std::clamp(0.5f - d, 0.0f, 1.0f);  // one texel of anti-aliasing
            c = Color(c.r + (design.disc.r - c.r) * t, c.g + (design.disc.g - c.g) * t,
                      c.b + (design.disc.b - c.b) * t);
          }
          tex.SetPixel(x, y, c);
        }
      }
    });
    // The texture is stored first, under its own name with .png added, because the sprite is
    // created from the kept one.
    engine::Texture2D& kept = assets.Add(name + ".png", std::move(texture));
    assets.Add(name, engine::Sprite::Create(kept));
  }
}

// Gives skins their meshes and part materials and returns how many skins have looks of their own.
// Meshes or materials a skin already has are kept, and such a skin still counts.
int BuildSkinMeshes(engine::AssetDb& assets) {
  int built = 0;
  auto* partsMaterial = assets.Find<engine::Material>("Skin/Parts");
  auto* glowMaterial = assets.Find<engine::Material>("Skin/Glow");
  const std::unique_ptr<Mesh> body = BareRunnerBody();
  const std::unique_ptr<Mesh> head = BareRunnerHead();
  for (PlayerSkinDef* skin : assets.FindAll<PlayerSkinDef>()) {
    // A skin with no parts and unchanged proportions has nothing to build, so its fields are left
    // as they are and it is not counted.
    if (skin->parts.empty() && skin->bodyScale == Vector3(1.0f) && skin->headScale == 1.0f) {
      continue;
    }
    // A skin's proportions: the bare shapes scaled before the parts go on.
    auto dressed = [](const Mesh& bare, const Vector3& scale, const std::vector<SkinPart>& parts,
                      bool onHead, bool lowDetail) {
      MeshBuilder shape;
      const engine::Quaternion none(1.0f, 0.0f, 0.0f, 0.0f);
      // The scaled bare shape is built as a mesh of its own, since BuildSkinMesh takes its base
      // unscaled. Parts are placed afterwards and so are not stretched by the skin's proportions.
      shape.Append(lowDetail ? bare.LowDetail() : bare, Vector3(0.0f), none, scale, Color::white,
                   kBareSubMesh, false);
      return BuildSkinMesh(*shape.Build(onHead ? "Head" : "Body"), parts, onHead, lowDetail);
    };
    // The low-detail stand-in is made from the same description when a low-quality frame
    // first draws the skin.
    auto withLowDetail = [&dressed](std::unique_ptr<Mesh> mesh, const Vector3& scale,
                                    const std::vector<SkinPart>& parts, bool onHead) {
      // The callback runs later, so it copies the scale and the part list and makes a new bare
      // shape, as `body` and `head` end with this function. Changes made to the skin's parts after
      // this do not reach the low-detail mesh.
      mesh->SetLowDetail([dressed, scale, parts, onHead] {
        const std::unique_ptr<Mesh> bare = onHead ? BareRunnerHead() : BareRunnerBody();
        return dressed(*bare, scale, parts, onHead, true);
      });
      return mesh;
    };
    if (!skin->mesh) {
      const std::string name = "Skin/" + skin->name() + "/Body";
      skin->mesh = &assets.Add(
          name, withLowDetail(dressed(*body, skin->bodyScale, skin->parts, false, false),
                              skin->bodyScale, skin->parts, false));
      skin->mesh->SetName(name);
    }
    if (!skin->headMesh) {
      const std::string name = "Skin/" + skin->name() + "/Head";
      const Vector3 headScale(skin->headScale);
      skin->headMesh =
          &assets.Add(name, withLowDetail(dressed(*head, headScale, skin->parts, true, false),
                                          headScale, skin->parts, true));
      skin->headMesh->SetName(name);
    }
    // Needs both materials, so that the list is either complete and in sub-mesh order or left
    // empty.
    if (skin->partMaterials.empty() && partsMaterial != nullptr && glowMaterial != nullptr) {
      skin->partMaterials = {partsMaterial, glowMaterial};
    }
    ++built;
  }
  return built;
}

}  // namespace game
