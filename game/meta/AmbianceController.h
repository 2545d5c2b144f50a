#pragma once
// AmbianceController: chooses the visual theme (ambiance) of the level and applies it.
//
// Themed objects do not own coloured materials: at start-up the controller makes one private
// instance per special material id of ambiancesDef (plus a mirrored one, id + "_f", for the
// flippable ones), the followers on the course put those shared instances on their renderers
// (AmbianceSpecialColor, AmbianceSpecialColorArray), and an ambiance change recolours the
// shared instances in place. Only what cannot follow a material (hidden elements, decorations,
// particle colours) listens to OnAmbianceChange.
//
//   auto amb = AmbianceController::Instance();
//   amb->SetLevelIdx(level, false, true);        // what the round does at every warm-up
//   amb->CurrentAmbianceToUse();                 // what is shown (the fire variant or not)
//   amb->OnAmbianceChange.AddListener([] { ... });
//   amb->OnAmbianceGroupChange.AddListener([](const std::string& group) { ... });  // music
//
// Rotation: with N = changeAmbianceSectionCount levels per ambiance and A ambiances, level L
// shows ambiance floor(L / N) mod A (both rounded down, so negative levels continue the
// cycle backwards). A count below 1 or an empty list is a content error: nothing is applied
// and one error says so.
//
// Decorations are placed with a generator of the looks' own, never one a round draws from.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/foundation/SeededRandom.h"
#include "game/foundation/UniqueInstance.h"
#include "game/meta/AmbianceDef.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace game {

class AmbianceController : public UniqueInstance<AmbianceController> {
 public:
  AmbianceController();
  ~AmbianceController() override;

  engine::Ref<AmbiancesDef> ambiancesDef;
  engine::Ref<engine::Material> skyMatRef;
  int32_t changeAmbianceSectionCount = 1;
  std::map<std::string, engine::Color> debugColors;
  std::string _debugSkyColorKey = "debug_sky_color";
  // Raised after every application of an ambiance.
  engine::Event<> OnAmbianceChange;
  // Raised after an application whose group differs from the last one applied (the first
  // application included): the music follows it.
  engine::Event<const std::string&> OnAmbianceGroupChange;
  engine::Ref<AmbianceDef> forcedAmbiance;
  bool currentlyOnFire = false;
  engine::Ref<engine::Camera> camera;
  // The level is mirrored along its length (set by the section that the round builds).
  bool Flip = false;

  AmbianceDef* CurrentAmbiance() const { return currentAmbiance_.Get(); }
  AmbianceDef* CurrentAmbianceToUse() const { return currentAmbianceToUse_.Get(); }
  // The music group of what is shown ("" before any ambiance).
  const std::string& CurrentAmbianceGroup() const { return currentGroup_; }
  int32_t CurrentLevelIdx() const { return currentLevelIdx_; }
  int32_t CurrentAmbianceIdx() const { return currentAmbianceIdx_; }
  int32_t CurrentAmbianceRealIdx() const { return currentAmbianceRealIdx_; }
  engine::Material* SkyMat() const { return skyMat_.get(); }
  const std::map<std::string, std::unique_ptr<engine::Material>>& SpecialMats() const {
    return specialMats_;
  }
  bool SpecialMatsMade() const { return specialMatsMade_; }

  void AwakeInstance() override;

  void SetLevelIdx(int32_t levelIdx, bool onFire, bool forceReload);
  void SetAmbiance(AmbianceDef* def, bool fire);
  void ForceAmbiance(AmbianceDef* amb);
  void TryAmbiance(AmbianceDef* ambianceDef, bool onFire);
  void UpdateCameraAmbiance(engine::Camera* cam);
  engine::Material* GetSpecialMat(std::string_view id, bool allowFlip) const;
  static std::string GetFlippedId(std::string_view id) { return std::string(id) + "_f"; }

  // The rotation's arithmetic: the cycle number of a level (rounded down) and the list
  // position of a cycle (never negative). Both need levelsPerAmbiance >= 1 and count >= 1.
  static int32_t AmbianceIdxOf(int32_t levelIdx, int32_t levelsPerAmbiance);
  static int32_t RealIdxOf(int32_t ambianceIdx, int32_t count);

  // The generator decorations are placed with; tests seed it.
  SeededRandom& LooksRandom() { return looksRandom_; }

  static void Reflect(engine::Fields<AmbianceController>& f);

 private:
  void ApplySpecialColor(const AmbianceDef& def);
  void ApplySpecialColorToMat(engine::Material& m, const SpecialColorDef& sc) const;
  void ApplyLight(const AmbianceDef& shown);

  engine::Ref<AmbianceDef> currentAmbiance_;
  engine::Ref<AmbianceDef> currentAmbianceToUse_;
  std::string currentGroup_;
  bool groupAnnounced_ = false;
  int32_t currentLevelIdx_ = 0;
  int32_t currentAmbianceIdx_ = 0;
  int32_t currentAmbianceRealIdx_ = 0;
  std::unique_ptr<engine::Material> skyMat_;
  std::map<std::string, std::unique_ptr<engine::Material>> specialMats_;
  bool specialMatsMade_ = false;
  SeededRandom looksRandom_;
};

}  // namespace game
