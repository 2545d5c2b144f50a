/*
 * Filters the authored names by sex and draws one at random. GetName picks from the list GetNames
 * builds, using a generator apart from the round's seeded ones.
 */
#include "game/meta/NamesDef.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace game {

namespace {
// The draw of GetName need not repeat between runs: a clock-seeded generator of its own.
std::mt19937& NameRandom() {
  // Seeded at the first call and kept for the run, so each draw continues the sequence instead of
  // restarting it.
  static std::mt19937 random(std::random_device{}());
  return random;
}
}  // namespace

const char* ToString(NameSex sex) {
  switch (sex) {
    case NameSex::Male: return "Male";
    case NameSex::Female: return "Female";
    case NameSex::Neutral: return "Neutral";
  }
  return "Neutral";
}

void NameDef::Reflect(engine::Fields<NameDef>& f) {
  f("name", &NameDef::name);
  f("sex", &NameDef::sex);
}

void NamesDef::Reflect(engine::Fields<NamesDef>& f) { f("names", &NamesDef::names); }

void NamesDef::RegisterTypes() {
  engine::RegisterEnum<NameSex>(
      {{"Male", NameSex::Male}, {"Female", NameSex::Female}, {"Neutral", NameSex::Neutral}});
  engine::RegisterType<NamesDef>("NamesDef");
}

std::vector<std::string> NamesDef::GetNames(NameSex skinSex) const {
  std::vector<std::string> out;
  for (const NameDef& n : names) {
    // With Ann (Female), Max (Male) and Sam (Neutral), asking for Male keeps Max and Sam.
    if (IsValidSkinForName(skinSex, n.sex)) out.push_back(n.name);
  }
  return out;
}

std::string NamesDef::GetName(NameSex skinSex) const {
  const std::vector<std::string> fitting = GetNames(skinSex);
  if (fitting.empty()) {
    engine::Log::Warning(std::string("No name for sex ") + ToString(skinSex) + " found", this);
    return "Ethan";
  }
  // Both bounds are inclusive, hence size() - 1; the empty check above keeps that from wrapping to
  // a huge index.
  std::uniform_int_distribution<std::size_t> pick(0, fitting.size() - 1);
  return fitting[pick(NameRandom())];
}

}  // namespace game
