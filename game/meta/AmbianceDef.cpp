/*
 * Binds the theme data to its serialized keys, looks entries up by id and checks a whole rotation
 * for content errors. Lookups scan the authored lists in order and return pointers into those
 * vectors, so a result is good only while the list stays unchanged. Validate() collects problems
 * rather than stopping at the first, and Try() and TryFire() pass the definition to the scene's
 * controller when there is one.
 */
#include "game/meta/AmbianceDef.h"

#include <fmt/core.h>

#include <algorithm>
#include <set>

#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "game/meta/AmbianceController.h"

namespace game {

// The quoted names are the keys that authored JSON uses, here and in the Reflect functions below.
// Renaming one cuts existing content off from its member.
void SpecialMatDef::Reflect(engine::Fields<SpecialMatDef>& f) {
  f("id", &SpecialMatDef::id);
  f("materialRef", &SpecialMatDef::materialRef);
  f("flippable", &SpecialMatDef::flippable);
}

void SpecialColorDef::Reflect(engine::Fields<SpecialColorDef>& f) {
  f("id", &SpecialColorDef::id);
  f("color", &SpecialColorDef::color);
  f("colorAdd", &SpecialColorDef::colorAdd);
  f("colorEmission", &SpecialColorDef::colorEmission);
  f("texture", &SpecialColorDef::texture);
}

void SpecialPrefabDef::Reflect(engine::Fields<SpecialPrefabDef>& f) {
  f("id", &SpecialPrefabDef::id);
  f("prefab", &SpecialPrefabDef::prefab);
  f("offsetMin", &SpecialPrefabDef::offsetMin);
  f("offsetMax", &SpecialPrefabDef::offsetMax);
}

void AmbianceSkyDef::Reflect(engine::Fields<AmbianceSkyDef>& f) {
  f("top", &AmbianceSkyDef::top);
  f("horizon", &AmbianceSkyDef::horizon);
  f("bottom", &AmbianceSkyDef::bottom);
  f("clouds", &AmbianceSkyDef::clouds);
  f("cloudCover", &AmbianceSkyDef::cloudCover);
  f("stars", &AmbianceSkyDef::stars);
  f("seed", &AmbianceSkyDef::seed);
}

void AmbianceDef::Reflect(engine::Fields<AmbianceDef>& f) {
  f("thumb", &AmbianceDef::thumb);
  f("skyFront", &AmbianceDef::skyFront);
  f("skyBack", &AmbianceDef::skyBack);
  f("skyLeft", &AmbianceDef::skyLeft);
  f("skyRight", &AmbianceDef::skyRight);
  f("skyUp", &AmbianceDef::skyUp);
  f("skyDown", &AmbianceDef::skyDown);
  f("fogColor", &AmbianceDef::fogColor);
  f("specialColors", &AmbianceDef::specialColors);
  f("specialPrefabs", &AmbianceDef::specialPrefabs);
  f("hiddenElementsIds", &AmbianceDef::hiddenElementsIds);
  f("fireAmbiance", &AmbianceDef::fireAmbiance);
  f("group", &AmbianceDef::group);
  f("lightColor", &AmbianceDef::lightColor);
  f("lightIntensity", &AmbianceDef::lightIntensity);
  f("ambientLight", &AmbianceDef::ambientLight);
  f("sky", &AmbianceDef::sky);
}

// Ids compare exactly, case included, so "Ground" does not find "ground". When an id occurs twice,
// the later entry is never reached.
const SpecialColorDef* AmbianceDef::GetSpecialColor(std::string_view id) const {
  for (const SpecialColorDef& sc : specialColors) {
    if (sc.id == id) return &sc;
  }
  return nullptr;
}

const SpecialPrefabDef* AmbianceDef::GetSpecialPrefab(std::string_view id) const {
  for (const SpecialPrefabDef& sp : specialPrefabs) {
    if (sp.id == id) return &sp;
  }
  return nullptr;
}

// The cast is needed because SetAmbiance takes a non-const pointer while this method is const.
// Without a controller the call does nothing.
void AmbianceDef::Try() const {
  if (auto controller = AmbianceController::Instance())
    controller->SetAmbiance(const_cast<AmbianceDef*>(this), false);
}

void AmbianceDef::TryFire() const {
  if (auto controller = AmbianceController::Instance())
    controller->SetAmbiance(const_cast<AmbianceDef*>(this), true);
}

void AmbiancesDef::Reflect(engine::Fields<AmbiancesDef>& f) {
  f("ambiances", &AmbiancesDef::ambiances);
  f("specialsMatRef", &AmbiancesDef::specialsMatRef);
  f("changeAmbianceSectionCount", &AmbiancesDef::changeAmbianceSectionCount);
}

// Gives for example "Ambiance_Snow: /specialColors/0/id: expected ..."; a problem without a
// definition prints "?" for the name.
std::string AmbiancesDef::Problem::Text() const {
  return fmt::format("{}: {}: {}", in != nullptr ? in->name() : std::string("?"), path, message);
}

std::vector<AmbiancesDef::Problem> AmbiancesDef::Validate() const {
  std::vector<Problem> problems;
  if (ambiances.empty()) {
    problems.push_back(
        {this, "/ambiances", "expected at least one ambiance in the rotation, got an empty list"});
  }
  if (changeAmbianceSectionCount < 1) {
    problems.push_back({this, "/changeAmbianceSectionCount",
                        fmt::format("expected a number of levels per ambiance >= 1, got {}",
                                    changeAmbianceSectionCount)});
  }
  // An id is recorded even when its reference material is missing, so that mistake is reported
  // once here and not again for every colour that uses the id.
  std::set<std::string> ids;
  for (std::size_t i = 0; i < specialsMatRef.size(); ++i) {
    const SpecialMatDef& m = specialsMatRef[i];
    ids.insert(m.id);
    if (!m.materialRef) {
      problems.push_back({this, fmt::format("/specialsMatRef/{}/materialRef", i),
                          fmt::format("expected the reference material of special material "
                                      "\"{}\", got none",
                                      m.id)});
    }
  }
  // Every ambiance of the rotation and the fire variants they name, once each.
  std::vector<const AmbianceDef*> all;
  // The linear search keeps first-seen order, so problems come out in rotation order; a set of
  // pointers would order them by address. An ambiance listed twice, or a fire variant shared by
  // two ambiances, is checked once.
  auto add = [&](const AmbianceDef* a) {
    if (std::find(all.begin(), all.end(), a) == all.end()) all.push_back(a);
  };
  for (std::size_t i = 0; i < ambiances.size(); ++i) {
    // An empty entry must be skipped after it is reported, because the lines below dereference it.
    if (!ambiances[i]) {
      problems.push_back({this, fmt::format("/ambiances/{}", i), "expected an ambiance, got none"});
      continue;
    }
    add(ambiances[i].Get());
    // Variants are followed one step only, so a variant that names itself or its base cannot make
    // this loop endlessly.
    if (ambiances[i]->fireAmbiance) add(ambiances[i]->fireAmbiance.Get());
  }
  for (const AmbianceDef* amb : all) {
    for (std::size_t c = 0; c < amb->specialColors.size(); ++c) {
      const std::string& id = amb->specialColors[c].id;
      // With materials "ground" and "water", a second colour called "grond" is reported at
      // /specialColors/1/id. The problem belongs to the ambiance, while its message names this
      // definition, whose list the id was looked up in.
      if (ids.count(id) == 0) {
        problems.push_back({amb, fmt::format("/specialColors/{}/id", c),
                            fmt::format("expected a special material of {} /specialsMatRef, got "
                                        "\"{}\"",
                                        name(), id)});
      }
    }
  }
  return problems;
}

void AmbiancesDef::RegisterTypes() {
  engine::RegisterType<AmbianceDef>("AmbianceDef");
  engine::RegisterType<AmbiancesDef>("AmbiancesDef");
}

}  // namespace game
