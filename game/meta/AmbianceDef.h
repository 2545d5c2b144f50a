#pragma once
// The visual themes of the course (ambiances) as authored data.
//
// AmbiancesDef holds the ambiances in rotation order and the shared "special" materials they
// recolour. An AmbianceDef gives the six sky faces, the fog colour, how each special material
// looks, which decoration each decor spot shows, which scene elements it hides, the colour of
// the light, and optionally a variant shown while the fire state is on.
//
//   {"asset": "AmbianceDef", "name": "Ambiance_Snow", "group": "cold",
//    "fogColor": "#DCE8F4",
//    "sky": {"top": "#7FA8D8", "horizon": "#EEF4FA", "bottom": "#C8D8E8", "cloudCover": 0.6},
//    "specialColors": [{"id": "ground", "color": "#F4F8FF", "texture": "Ambiance/SnowTiles"}],
//    "specialPrefabs": [{"id": "decor", "prefab": "Decor/SnowPine",
//                        "offsetMin": [-0.3, 0, -0.3], "offsetMax": [0.3, 0, 0.3]}],
//    "hiddenElementsIds": ["buoy"]}
//
// Sky faces and the thumbnail may be named textures and sprites; those an ambiance leaves out
// the game generates at start-up from its "sky" colours (their pixels are only made when
// something draws them).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"

namespace engine {
class Material;
class Sprite;
class Texture2D;
class Transform;
}  // namespace engine

namespace game {

// A shared material that ambiances recolour: the controller makes one instance per id (and a
// mirrored one, id + "_f", for a flippable one) copied from materialRef.
struct SpecialMatDef {
  std::string id;
  engine::Ref<engine::Material> materialRef;
  bool flippable = false;

  static void Reflect(engine::Fields<SpecialMatDef>& f);
};

// How one special material looks in an ambiance.
struct SpecialColorDef {
  std::string id;
  engine::Color color = engine::Color::white;
  engine::Color colorAdd = engine::Color::clear;
  engine::Color colorEmission = engine::Color::black;  // may exceed 1
  engine::Ref<engine::Texture2D> texture;              // optional: the main texture

  static void Reflect(engine::Fields<SpecialColorDef>& f);
};

// Which decoration a decor spot shows, placed at offsetMin + r x (offsetMax - offsetMin).
struct SpecialPrefabDef {
  std::string id;
  engine::Ref<engine::Transform> prefab;
  engine::Vector3 offsetMin{0.0f};
  engine::Vector3 offsetMax{0.0f};

  static void Reflect(engine::Fields<SpecialPrefabDef>& f);
};

// The colours the game generates an ambiance's sky faces and thumbnail from.
struct AmbianceSkyDef {
  engine::Color top{0.30f, 0.58f, 0.95f, 1.0f};
  engine::Color horizon{0.80f, 0.91f, 1.0f, 1.0f};
  engine::Color bottom{0.62f, 0.78f, 0.92f, 1.0f};
  engine::Color clouds = engine::Color::white;
  float cloudCover = 0.45f;
  float stars = 0.0f;  // 0..1: how many stars show above the horizon (night skies)
  int32_t seed = 1;

  static void Reflect(engine::Fields<AmbianceSkyDef>& f);
};

class AmbianceDef : public engine::Object {
 public:
  engine::Ref<engine::Sprite> thumb;
  engine::Ref<engine::Texture2D> skyFront, skyBack, skyLeft, skyRight, skyUp, skyDown;
  engine::Color fogColor = engine::Color::white;
  std::vector<SpecialColorDef> specialColors;
  std::vector<SpecialPrefabDef> specialPrefabs;
  std::vector<std::string> hiddenElementsIds;
  engine::Ref<AmbianceDef> fireAmbiance;

  // The music group: ambiances of one group share a music loop (empty: no preference).
  std::string group;
  // The sun's colour and the ambient light; a zero alpha leaves the scene's as they are.
  engine::Color lightColor = engine::Color::clear;
  float lightIntensity = 1.0f;
  engine::Color ambientLight = engine::Color::clear;
  // The look the unnamed sky faces and thumbnail are generated from (see the file comment).
  AmbianceSkyDef sky;

  // The first entry with that id, or nullptr.
  const SpecialColorDef* GetSpecialColor(std::string_view id) const;
  const SpecialPrefabDef* GetSpecialPrefab(std::string_view id) const;

  // For the authoring tools and the debug menu: applies this ambiance now (or its fire
  // variant) on the scene's controller, without touching the level index.
  void Try() const;
  void TryFire() const;

  static void Reflect(engine::Fields<AmbianceDef>& f);
};

class AmbiancesDef : public engine::Object {
 public:
  std::vector<engine::Ref<AmbianceDef>> ambiances;
  std::vector<SpecialMatDef> specialsMatRef;
  // Consecutive levels that share one ambiance (copied onto the scene's controller).
  int32_t changeAmbianceSectionCount = 1;

  const std::vector<engine::Ref<AmbianceDef>>& GetAmbiancesList() const { return ambiances; }

  // What makes the rotation unusable or an ambiance wrong: an empty list, a missing
  // ambiance, a level count per ambiance below 1, a special material without a reference
  // material, a special colour naming no special material. Each problem names the
  // definition it is in (this one, or an ambiance of the list or its fire variant) and the
  // JSON path inside that definition.
  struct Problem {
    const engine::Object* in = nullptr;
    std::string path;
    std::string message;
    std::string Text() const;  // "<definition>: <path>: <message>"
  };
  std::vector<Problem> Validate() const;

  static void Reflect(engine::Fields<AmbiancesDef>& f);
  static void RegisterTypes();
};

}  // namespace game
