/*
 * Loads the game's content into an engine and gathers what is wrong with it in one ContentReport,
 * which each step appends to. LoadAndCheck does the common part: it loads under a log capture,
 * turns logged errors into entries, then compares the loaded definitions, section files,
 * ambiances, skins and locale tables with each other. Loading has to come first, because the
 * checks look definitions and prefabs up in the AssetDb. LoadCheckedGameContent does this on the
 * caller's engine and stops there. ValidateContent makes its own engine without rendering and goes
 * on to search each section for a way across with planks, which it then confirms on a navigation
 * mesh.
 */
#include "game/scene/ContentCheck.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include "engine/app/Engine.h"
#include "engine/core/AssetDb.h"
#include "engine/core/FileRead.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesDef.h"
#include "game/meta/AmbianceDef.h"
#include "game/meta/AmbiancePrefabSpawner.h"
#include "game/meta/AmbianceSpecialColor.h"
#include "game/meta/AmbianceSpecialColorArray.h"
#include "game/meta/AmbiantParticleColor.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/round/CoreDef.h"
#include "game/round/EndZone.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/round/WinZone.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"
#include "game/services/LocaleFiles.h"

namespace game {

namespace fs = std::filesystem;

// Joins the parts that are not empty with ": ", so "a.json", "/x" and "bad" give "a.json: /x:
// bad", while an error with neither file nor path is its bare message.
std::string ContentError::Text() const {
  std::string text = file;
  if (!path.empty()) text += (text.empty() ? "" : ": ") + path;
  return text + (text.empty() ? "" : ": ") + message;
}

// Does the reverse of Text() for a logged line. "a.json: /x: bad" splits into file "a.json", path
// "/x" and message "bad". Text without ".json: " becomes the message whole, with file and path
// left empty.
ContentError ContentError::FromLogText(std::string_view text) {
  ContentError e;
  const std::size_t json = text.find(".json: ");
  if (json == std::string_view::npos) {
    e.message = std::string(text);
    return e;
  }
  // The marker ".json: " is 7 characters long: the first 5 belong to the file name, and the rest
  // of the text starts after all 7.
  e.file = std::string(text.substr(0, json + 5));
  std::string_view rest = text.substr(json + 7);
  // A JSON path is recognised by its leading slash and has to end in ": ". Without that ending the
  // text stays in the message, so nothing of the line is lost.
  if (!rest.empty() && rest.front() == '/') {
    const std::size_t end = rest.find(": ");
    if (end != std::string_view::npos) {
      e.path = std::string(rest.substr(0, end));
      rest = rest.substr(end + 2);
    }
  }
  e.message = std::string(rest);
  return e;
}

// A failed report gives just its error count and time. The totals appear when there are no errors,
// and the crossed sections and warnings are added to them when there are some.
std::string ContentReport::Summary(const fs::path& contentDir) const {
  if (!Ok()) {
    return fmt::format("{} error{} in the content of {} ({:.2f} s)", errors.size(),
                       errors.size() == 1 ? "" : "s", contentDir.string(), seconds);
  }
  std::string text = fmt::format(
      "content OK: {} definitions, {} sections over {} difficulties, {} levels, {} locales",
      definitions, sections, difficulties, levels, locales);
  if (!crossings.empty()) text += fmt::format(", {} sections crossed", crossings.size());
  if (!warnings.empty()) text += fmt::format(", {} warnings", warnings.size());
  return text + fmt::format(" ({:.2f} s)", seconds);
}

std::string ContentReport::ToJson(const fs::path& contentDir) const {
  // The ordered variant writes the keys in the order they are added here, which keeps the output
  // stable from run to run.
  nlohmann::ordered_json j;
  j["ok"] = Ok();
  j["content"] = contentDir.string();
  j["seconds"] = seconds;
  // Assigning an array first makes a report without errors write [] rather than null. The
  // reference must be used up before the next key is added: ordered_json keeps its members in a
  // vector, and growing it can move them.
  auto& errs = j["errors"] = nlohmann::ordered_json::array();
  for (const ContentError& e : errors) {
    errs.push_back({{"file", e.file}, {"path", e.path}, {"message", e.message}});
  }
  j["warnings"] = warnings;
  j["definitions"] = definitions;
  j["sections"] = sections;
  j["difficulties"] = difficulties;
  j["levels"] = levels;
  j["locales"] = locales;
  auto& cross = j["crossings"] = nlohmann::ordered_json::array();
  for (const SectionCrossing& c : crossings) {
    cross.push_back({{"section", c.section},
                     {"file", c.file},
                     {"difficulty", c.difficulty},
                     {"length", c.length},
                     {"crossable", c.crossable},
                     {"navigable", c.navigable},
                     {"planksPickedUp", c.planksPickedUp},
                     {"planksLaid", c.planksLaid}});
  }
  j["summary"] = Summary(contentDir);
  return j.dump(2);
}

namespace {

// Where a named definition is written: its file and the JSON path of its entry there.
struct Source {
  std::string file;
  std::string prefix;  // "" for a file of one entry, "/3" for entry 3 of a list
};

// Returns an empty list for a folder that does not exist, so callers need no check of their own.
std::vector<fs::path> JsonFiles(const fs::path& dir, bool recursive) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  auto add = [&](const fs::directory_entry& entry) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      files.push_back(entry.path());
    }
  };
  if (recursive) {
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) add(entry);
  } else {
    for (const auto& entry : fs::directory_iterator(dir, ec)) add(entry);
  }
  // Directory iteration has no defined order. Sorting makes errors, progress and crossings come
  // out in the same order each time.
  std::sort(files.begin(), files.end());
  return files;
}

// Read whole and bounded like the loaders read it (parsing text is several times faster than
// parsing a stream); a file the loaders refused is left to their report.
bool ReadJsonFile(const fs::path& file, engine::Json& out) {
  std::string text;
  if (!engine::ReadRegularFile(file, text)) return false;
  // With exceptions off, a syntax error yields a discarded value instead of a throw, which the
  // next line turns into false.
  out = engine::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  return !out.is_discarded();
}

// Where each named definition was read, as loading recorded it.
std::map<std::string, Source> DefinitionSources(const engine::AssetDb& assets) {
  std::map<std::string, Source> sources;
  for (const auto& [name, source] : assets.definitionSources()) {
    sources.emplace(name, Source{source.file, source.pointer});
  }
  return sources;
}

// Errors of one file, at paths under its entry.
class Checker {
 public:
  // The source is taken by value so that a temporary can be passed. The report is held by
  // reference and must outlive the checker.
  Checker(ContentReport& report, Source source) : report_(report), source_(std::move(source)) {}

  void Fail(const std::string& path, const std::string& message) {
    // The prefix places a path inside a list file: for entry 3 of a list, "/3" and "/purchaseCost"
    // give "/3/purchaseCost".
    report_.errors.push_back({source_.file, source_.prefix + path, message});
  }
  template <class T>
  void AtLeast(const std::string& path, T value, T min, const char* what) {
    // Written as a negated >= rather than as <, so that a NaN, which fails every ordered
    // comparison, is reported too. Above and Within are built the same way.
    if (!(value >= min)) Fail(path, fmt::format("expected {} >= {}, got {}", what, min, value));
  }
  template <class T>
  void Above(const std::string& path, T value, T min, const char* what) {
    if (!(value > min)) Fail(path, fmt::format("expected {} > {}, got {}", what, min, value));
  }
  template <class T>
  void Within(const std::string& path, T value, T min, T max, const char* what) {
    if (!(value >= min && value <= max)) {
      Fail(path, fmt::format("expected {} from {} to {}, got {}", what, min, max, value));
    }
  }
  template <class R>
  void Set(const std::string& path, const R& ref, const char* what) {
    if (!ref.IsSet()) Fail(path, fmt::format("expected {}, got none", what));
  }

 private:
  ContentReport& report_;
  Source source_;
};

// Builds one step of a JSON path with its leading slash, as in "/sections/4", so steps can be
// appended to each other directly.
std::string Idx(const char* list, std::size_t i) { return fmt::format("/{}/{}", list, i); }

// Runs on both player definitions of CoreDef; "at" is the JSON path of the one being checked and
// goes in front of each field.
void CheckPlayerDef(Checker& c, const std::string& at, const PlayerDef& p) {
  c.Set(at + "/prefab", p.prefab, "the player's runner template");
  c.Above(at + "/forwardSpeed", p.forwardSpeed, 0.0f, "a speed");
  c.Above(at + "/obstacleOvercomeSpeed", p.obstacleOvercomeSpeed, 0.0f, "a climbing speed");
  c.Above(at + "/maxRotationSpeed", p.maxRotationSpeed, 0.0f, "a turning speed");
  c.AtLeast(at + "/jumpStrength", p.jumpStrength, 0.0f, "a hop's velocity");
  c.AtLeast(at + "/onBridgeMaxSpeedRatio", p.onBridgeMaxSpeedRatio, 0.0f, "a speed ratio");
}

// The difficulties a pool can draw; errors for weights below 0 and for a pool that is drawn
// from but can't draw anything.
void CheckPool(Checker& c, const std::string& at, const std::vector<DifficultyPoolElem>& pool,
               bool drawn, const std::set<int32_t>& catalogue) {
  // Summed in 64 bits so that large weights cannot overflow it.
  int64_t drawable = 0;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    const std::string e = at + "/" + std::to_string(i);
    c.AtLeast(e + "/weight", pool[i].weight, 0, "a weight");
    // Weights below 1 add nothing: a negative one is reported above but does not cancel out a
    // positive one. Weights of -2 and 3 still leave 3 to draw.
    if (pool[i].weight >= 1) drawable += pool[i].weight;
    // An entry with weight 0 may name a difficulty that no section has, since it is not counted as
    // drawable.
    if (pool[i].weight >= 1 && catalogue.count(pool[i].element) == 0) {
      c.Fail(e + "/element",
             fmt::format("expected a difficulty of a section in \"sections\", got {} (none has it)",
                         pool[i].element));
    }
  }
  if (drawn && drawable == 0) {
    c.Fail(at, pool.empty() ? "expected a pool of difficulties to draw from, got an empty one"
                            : "expected a pool with a weight of 1 or more, got none to draw");
  }
}

// Checks CoreDef from its single values to its cross references. The start zone's slot count and
// the set of section difficulties are gathered on the way and used by later checks, so those parts
// have to keep their order.
void CheckCoreDef(ContentReport& report, const CoreDef& def, const Source& source,
                  engine::AssetDb& assets) {
  Checker c(report, source);
  CheckPlayerDef(c, "/player", def.player);
  CheckPlayerDef(c, "/playerAbTestBoostOnBridge", def.playerAbTestBoostOnBridge);
  c.Set("/ai/prefab", def.ai.prefab, "the AI runner template");
  c.AtLeast("/ai/aiCount", def.ai.aiCount, 0, "a count");
  c.AtLeast("/ai/minCheatCheckTime", def.ai.minCheatCheckTime, 0.0f, "a duration");
  if (def.ai.minMaxBehindDistance.x > def.ai.minMaxBehindDistance.y) {
    c.Fail("/ai/minMaxBehindDistance", "expected (min, max) with min <= max");
  }
  c.Set("/names", def.names, "the AI runners' names");
  c.AtLeast("/respawnPickupDelay", def.respawnPickupDelay, 0.0f, "a duration");
  c.Above("/maxRespawnDuration", def.maxRespawnDuration, 0.0f, "a duration");
  c.AtLeast("/respawnPlateformsCount", def.respawnPlateformsCount, 0, "a count");
  c.AtLeast("/maxRounds", def.maxRounds, 1, "a count of rounds");
  c.AtLeast("/currencies/currencyMultiplier", def.currencies.currencyMultiplier, 0, "a multiplier");
  c.AtLeast("/currencies/decrementMultMax", def.currencies.decrementMultMax, 0, "a multiplier");
  c.Above("/currencies/decrementMultDt", def.currencies.decrementMultDt, 0.0f, "a duration");
  c.AtLeast("/randomBoostMinDists", def.randomBoostMinDists, 0.0f, "a distance");
  c.Within("/optionalRatioMin", def.optionalRatioMin, 0.0f, 1.0f, "a ratio");
  // The lower bound is the other ratio: with optionalRatioMin at 0.4, the maximum must lie from
  // 0.4 to 1.
  c.Within("/optionalRatioMax", def.optionalRatioMax, def.optionalRatioMin, 1.0f, "a ratio");

  if (def.ranks.empty()) c.Fail("/ranks", "expected a reward for each rank, got an empty list");
  for (std::size_t i = 0; i < def.ranks.size(); ++i) {
    c.AtLeast(Idx("ranks", i) + "/coins", def.ranks[i].coins, 0, "a count of coins");
    c.Within(Idx("ranks", i) + "/uiSlotRatio", def.ranks[i].uiSlotRatio, 0.0f, 1.0f, "a ratio");
  }

  for (std::size_t i = 0; i < def.randomBoosts.size(); ++i) {
    const RandomlyPlacedObject& b = def.randomBoosts[i];
    const std::string at = Idx("randomBoosts", i);
    c.Set(at + "/prefab", b.prefab, "the template to scatter");
    c.AtLeast(at + "/count", b.count, 0, "a count");
    // The two distances are compared when the maximum is above 0; at 0 or less the minimum is not
    // held against it. Equal values are refused, so 2 and 2 is an error.
    if (b.maxDistFromGround > 0.0f && b.minDistFromGround >= b.maxDistFromGround) {
      c.Fail(at + "/minDistFromGround", "expected less than maxDistFromGround");
    }
  }

  // Zones: the section's finish and start, and the finish of the run-out.
  std::size_t startSlots = 0;
  c.Set("/startPrefab", def.startPrefab, "the start zone template");
  // Stays 0 when the start zone is missing. The checks that depend on slots are guarded by
  // startSlots > 0, so one missing template does not bring a series of errors about runner counts.
  if (def.startPrefab) startSlots = def.startPrefab->startPos.size();
  // Used for both finishes. A zone that is not set is reported once and left there, because the
  // remaining checks read its components and its finishing spots.
  auto checkEnd = [&](const std::string& at, const engine::Ref<EndZone>& zone) {
    c.Set(at, zone, "an end zone template");
    if (!zone) return;
    if (zone->gameObject().GetComponentInChildren<WinZone>(true) == nullptr) {
      c.Fail(at, "expected an end zone holding a WinZone, got " + zone->name() + " without one");
    }
    if (startSlots > 0 && zone->endPos.size() < startSlots) {
      c.Fail(at, fmt::format("expected a finishing spot per runner ({}), got {}", startSlots,
                             zone->endPos.size()));
    }
  };
  checkEnd("/endPrefab", def.endPrefab);
  checkEnd("/finalMoment/endPrefab", def.finalMoment.endPrefab);
  // One slot is the player's, so 8 slots leave room for 7 AI runners. Without a start zone this is
  // -1, which is why its uses test startSlots first.
  const int32_t maxAi = static_cast<int32_t>(startSlots) - 1;
  if (startSlots > 0 && def.ai.aiCount > maxAi) {
    c.Fail("/ai/aiCount", fmt::format("expected at most {} (start slots less the player's), got {}",
                                      maxAi, def.ai.aiCount));
  }

  // The run-out: every multiplier a stretch can draw has a tile look.
  const FinalMomentDef& fm = def.finalMoment;
  c.Set("/finalMoment/prefab", fm.prefab, "the multiplier tile template");
  if (fm.zones.empty()) c.Fail("/finalMoment/zones", "expected stretches of tiles, got none");
  // The multipliers that have a tile look, collected before the stretches are checked against
  // them.
  std::set<int32_t> looks;
  bool best = false;
  for (std::size_t i = 0; i < fm.multDef.size(); ++i) {
    looks.insert(fm.multDef[i].mult);
    best = best || fm.multDef[i].best;
    c.Above("/finalMoment" + Idx("multDef", i) + "/scale", fm.multDef[i].scale, 0.0f, "a scale");
  }
  if (!best) c.Fail("/finalMoment/multDef", "expected one look marked \"best\", got none");
  float lastZ = 0.0f;
  for (std::size_t i = 0; i < fm.zones.size(); ++i) {
    const FinalMomentZone& z = fm.zones[i];
    const std::string at = "/finalMoment" + Idx("zones", i);
    c.Above(at + "/dz", z.dz, 0.0f, "a spacing");
    c.AtLeast(at + "/maxDx", z.maxDx, 0.0f, "an offset");
    // The stretches follow one another, so each must end beyond the furthest end so far; the first
    // must end above 0.
    c.Above(at + "/maxZ", z.maxZ, lastZ, "the end of the stretch, past the last one's,");
    // Taking the maximum keeps one misplaced stretch from lowering the bar for the next. With ends
    // at 10, 8 and 9, both 8 and 9 are reported, because both are measured against 10.
    lastZ = std::max(lastZ, z.maxZ);
    if (z.multMin > z.multMax) {
      c.Fail(at + "/multMin",
             fmt::format("expected at most multMax ({}), got {}", z.multMax, z.multMin));
    }
    // A stretch from 2 to 5 needs looks for 2, 3, 4 and 5. The cap of 1000 values per stretch
    // bounds the time and the number of errors that a mistyped range can cause. When multMin is
    // above multMax, the loop does not run.
    for (int32_t m = z.multMin; m <= z.multMax && m - z.multMin < 1000; ++m) {
      if (looks.count(m) == 0) {
        c.Fail(at, fmt::format("expected a look in multDef for the multiplier {}, got none", m));
      }
    }
  }
  c.AtLeast("/finalMoment/playerMaxSpeedRatio", fm.playerMaxSpeedRatio, 1.0f, "a speed ratio");

  // The catalogue and the levels that draw from it.
  std::set<int32_t> difficulties;
  if (def.sections.empty()) c.Fail("/sections", "expected the sections levels draw, got none");
  for (std::size_t i = 0; i < def.sections.size(); ++i) {
    c.Set(Idx("sections", i), def.sections[i], "a section template");
    // An empty entry has been reported just above and has no section to read.
    if (!def.sections[i]) continue;
    const Section& s = *def.sections[i];
    // Collected over the whole catalogue before the levels are looked at, because CheckPool needs
    // the full set to tell whether a difficulty can be drawn.
    difficulties.insert(s.difficulty);
    // With 8 start slots maxAi is 7, so a section whose minMaxAICount goes up to 8 is an error.
    if (startSlots > 0 && s.minMaxAICount.y > static_cast<float>(maxAi)) {
      c.Fail(Idx("sections", i),
             fmt::format("expected {} to take at most {} AI runners (its minMaxAICount), got {}",
                         s.name(), maxAi, s.minMaxAICount.y));
    }
    if (s.minMaxAICount.y > static_cast<float>(def.characColors.size())) {
      c.Fail("/characColors", fmt::format("expected a colour per AI runner ({} for {}), got {}",
                                          s.minMaxAICount.y, s.name(), def.characColors.size()));
    }
  }
  // The clamp matters for the conversion: a negative aiCount cast to an unsigned size would become
  // huge and raise a second, misleading error about colours.
  if (static_cast<std::size_t>(std::max(def.ai.aiCount, 0)) > def.characColors.size()) {
    c.Fail("/characColors", fmt::format("expected a colour per AI runner ({}), got {}",
                                        def.ai.aiCount, def.characColors.size()));
  }
  report.difficulties = static_cast<int>(difficulties.size());

  if (def.levels.empty()) c.Fail("/levels", "expected the level list, got an empty one");
  // The number of fixed sections, 0 to 2, that sectionCount includes. With both an initial and a
  // final one, a drawn level needs a sectionCount of at least 3 to leave one to draw.
  const int32_t framing = (def.initialSection ? 1 : 0) + (def.finalSection ? 1 : 0);
  for (std::size_t i = 0; i < def.levels.size(); ++i) {
    const LevelDef& l = def.levels[i];
    const std::string at = Idx("levels", i);
    c.AtLeast(at + "/levelCount", l.levelCount, 0, "a count of levels");
    c.Within(at + "/obstaclesRatio", l.obstaclesRatio, 0.0f, 1.0f, "a ratio");
    for (std::size_t k = 0; k < l.forcedSections.size(); ++k) {
      c.Set(at + Idx("forcedSections", k), l.forcedSections[k], "a section template");
    }
    // A level that lists its sections draws none, so its sectionCount is not checked and its pool
    // may be empty.
    const bool drawn = l.forcedSections.empty();
    if (drawn) {
      c.AtLeast(at + "/sectionCount", l.sectionCount, framing + 1,
                "a count of sections (the initial and final ones included)");
    }
    // If sectionCount leaves nothing to draw, the error above has said so, and an empty pool is
    // not reported on top of it.
    const bool drawsEven = drawn && l.sectionCount > framing;
    CheckPool(c, at + "/randomDiffPool", l.randomDiffPool, drawsEven, difficulties);
    // Passing false lets the alternative pool be empty. The weights and difficulties it does hold
    // are still checked.
    CheckPool(c, at + "/randomDiffPoolAlt", l.randomDiffPoolAlt, false, difficulties);
  }
  report.levels = static_cast<int>(def.levels.size());

  if (assets.Find<ABFeaturesDef>("ABFeatures") == nullptr) {
    // There is no definition to point at, so file and path stay empty and Text() shows the message
    // alone.
    report.errors.push_back({"", "", "no ABFeaturesDef named \"ABFeatures\" in content/defs"});
  }
}

void CheckABFeatures(ContentReport& report, const ABFeaturesDef& def, const Source& source) {
  // The accepted ids. A feature added to ABFeatures must be added here as well, or content that
  // uses it is reported as an error.
  static const std::set<std::string> kKnown = {ABFeatures::FEAT_BOOST_ON_BRIDGE,
                                               ABFeatures::FEAT_FINAL_MOMENTUM,
                                               ABFeatures::FEAT_FINAL_MOMENTUM_1ST_ONLY,
                                               ABFeatures::VARIABLE_AI_COUNT,
                                               ABFeatures::RANDOM_PLANKS_SCALE,
                                               ABFeatures::BOOSTS,
                                               ABFeatures::TOURNAMENT,
                                               ABFeatures::FEAT_DECREMENT_RV_MULT,
                                               ABFeatures::FEAT_OBSTACLES};
  Checker c(report, source);
  for (std::size_t i = 0; i < def.features.size(); ++i) {
    if (kKnown.count(def.features[i].id) == 0) {
      c.Fail(Idx("features", i) + "/id",
             "expected one of the game's features (Boost_On_Bridge, Final_Momentum, ...), got \"" +
                 def.features[i].id + "\"");
    }
  }
}

}  // namespace

// Walks the prefabs of the database and gathers the ids they ask an ambiance for. The results are
// sets, so an id worn by many templates counts once. Content must be loaded before the call, since
// prefabs that are not there yet add no ids.
CourseThemeIds CourseThemeIdsOf(const engine::AssetDb& assets) {
  CourseThemeIds ids;
  for (engine::GameObject* prefab : assets.prefabs()) {
    for (auto* c : prefab->GetComponentsInChildren<AmbianceSpecialColor>(true))
      ids.materials.insert(c->id);
    for (auto* c : prefab->GetComponentsInChildren<AmbianceSpecialColorArray>(true)) {
      for (const MaterialOverride& o : c->ids) ids.materials.insert(o.specialMatId);
    }
    for (auto* c : prefab->GetComponentsInChildren<AmbiantParticleColor>(true))
      ids.materials.insert(c->id);
    for (auto* c : prefab->GetComponentsInChildren<AmbiancePrefabSpawner>(true))
      ids.decorSpots.insert(c->prefabId);
  }
  return ids;
}

namespace {

// The rotation is usable, and every ambiance of it themes all that the course's templates
// follow: each special material they wear (the fire variants too, or they would keep the last
// ambiance's colours) and each decor spot.
void CheckAmbiances(ContentReport& report, const engine::AssetDb& assets,
                    const std::map<std::string, Source>& sources, const fs::path& contentDir) {
  const auto* def = assets.Find<AmbiancesDef>("Ambiances");
  if (def == nullptr) {
    report.errors.push_back({(contentDir / "defs").string(), "",
                             "expected a definition {\"asset\": \"AmbiancesDef\", \"name\": "
                             "\"Ambiances\", ...}, got none"});
    return;
  }
  // Finds where an object was written by its name. A null object, or one with no recorded source,
  // falls back to the defs folder, so the error still names a place.
  auto sourceOf = [&](const engine::Object* in) {
    auto it = in != nullptr ? sources.find(in->name()) : sources.end();
    return it != sources.end() ? it->second : Source{(contentDir / "defs").string(), ""};
  };
  // The definition's own problems are reported first; the loop below then skips entries that are
  // not set.
  for (const AmbiancesDef::Problem& p : def->Validate()) {
    Checker(report, sourceOf(p.in)).Fail(p.path, p.message);
  }
  const CourseThemeIds used = CourseThemeIdsOf(assets);
  std::set<const AmbianceDef*> seen;
  for (const auto& ref : def->ambiances) {
    if (!ref) continue;
    for (const AmbianceDef* amb : {ref.Get(), ref->fireAmbiance.Get()}) {
      // An ambiance that is reached twice, such as a fire variant shared by two entries, has its
      // gaps reported once.
      if (amb == nullptr || !seen.insert(amb).second) continue;
      Checker c(report, sourceOf(amb));
      for (const std::string& id : used.materials) {
        if (amb->GetSpecialColor(id) == nullptr) {
          c.Fail("/specialColors", fmt::format("expected a colour for the special material "
                                               "\"{}\" that the course wears, got none",
                                               id));
        }
      }
      if (amb != ref.Get()) continue;  // a fire variant keeps the base's decorations
      for (const std::string& id : used.decorSpots) {
        if (amb->GetSpecialPrefab(id) == nullptr) {
          c.Fail("/specialPrefabs",
                 fmt::format("expected a decoration for the course's decor spot \"{}\", got none",
                             id));
        }
      }
    }
  }
}

// Section files read again for their authored numbers (the loader already reported those
// that don't read).
struct LayoutFile {
  fs::path file;
  SectionLayout layout;
};

// Reads the section files directly, not through the AssetDb, so it works without an engine.
// ValidateContent relies on that to know the number of steps before loading starts.
std::vector<LayoutFile> ReadLayouts(const fs::path& contentDir) {
  std::vector<LayoutFile> layouts;
  for (const fs::path& file : JsonFiles(contentDir / "sections", false)) {
    engine::Json j;
    if (!ReadJsonFile(file, j)) continue;
    LayoutFile lf{file, {}};
    try {
      engine::ReadContext ctx;
      engine::FromJson(j, lf.layout, ctx);
    } catch (const engine::JsonError&) {
      // One file that does not convert is left out and the others are still read.
      continue;
    }
    layouts.push_back(std::move(lf));
  }
  return layouts;
}

// The kinds a runner can stand on. CheckLayout counts them as covered length and FindCrossing as
// ground, so a new standing kind added here reaches both.
bool IsStanding(const CoursePiece& p) { return p.kind == "ground" || p.kind == "ledge"; }

// Checks one section file by its numbers alone. The definition may be null, in which case the last
// check, whether CoreDef lists the section, is skipped.
void CheckLayout(ContentReport& report, const LayoutFile& lf, const CoreDef* def) {
  const SectionLayout& l = lf.layout;
  Checker c(report, {lf.file.string(), ""});
  c.AtLeast("/difficulty", l.difficulty, 0, "a difficulty");
  if (l.minMaxAICount.x < 0.0f || l.minMaxAICount.x > l.minMaxAICount.y) {
    c.Fail("/minMaxAICount", "expected (min, max) AI counts with 0 <= min <= max");
  }
  // The z stretches of ground, ledge and water. Ramps and moving platforms do not count towards
  // them, so there must be ground or water along their stretch as well.
  std::vector<std::pair<float, float>> covered;
  for (std::size_t i = 0; i < l.pieces.size(); ++i) {
    const CoursePiece& p = l.pieces[i];
    const std::string at = Idx("pieces", i);
    // Decorations are exempt from all the checks below and may stick out of the section.
    if (p.kind == "decor") continue;
    if (p.z.x < 0.0f || p.z.y > l.length) {
      c.Fail(at + "/z", fmt::format("expected a stretch within the section, 0 to {}, got {} to {}",
                                    l.length, p.z.x, p.z.y));
    }
    if (p.kind == "ledge") {
      c.Within(at + "/height", p.height, 0.5f, 2.0f, "a climbable height");
    }
    if (p.kind == "ramp") c.AtLeast(at + "/height", p.height, 0.0f, "a height");
    if (p.kind == "movingPlatform") {
      c.Above(at + "/moveDuration", p.moveDuration, 0.0f, "a duration");
      c.AtLeast(at + "/delay", p.delay, 0.0f, "a delay");
    }
    if (p.kind == "ramp" || p.kind == "jumpPad") {
      c.AtLeast(at + "/velocity", p.velocity.y, 0.0f, "an upward velocity (y)");
    }
    if (IsStanding(p) || p.kind == "water") covered.emplace_back(p.z.x, p.z.y);
  }
  // Sorting by start lets a single pass find the holes. For a length of 20 and stretches 0 to 8, 6
  // to 12 and 13 to 20, reached goes to 8, then 12, and 13 lies beyond it: a gap from 12 to 13.
  std::sort(covered.begin(), covered.end());
  float reached = 0.0f;
  for (const auto& [z0, z1] : covered) {
    if (z0 > reached + 1e-3f) {
      c.Fail("/pieces",
             fmt::format("expected ground or water all along, got neither from z {} to {}", reached,
                         z0));
    }
    // A short stretch can lie inside a longer one: after 0 to 10, a stretch of 2 to 4 must not
    // pull reached back to 4.
    reached = std::max(reached, z1);
  }
  // The loop sees gaps in front of a stretch, not one after the last, so the tail is checked here.
  // This also catches a section with no ground or water at all.
  if (reached < l.length - 1e-3f) {
    c.Fail("/pieces", fmt::format("expected ground or water up to the length ({}), got it up to {}",
                                  l.length, reached));
  }
  if (def != nullptr) {
    const bool listed = std::any_of(def->sections.begin(), def->sections.end(),
                                    [&](const auto& s) { return s && s->name() == l.section; });
    if (!listed) {
      // A warning and not an error: Ok() and the checks of other sections are not meant to depend
      // on whether a section is in the catalogue.
      report.warnings.push_back(lf.file.string() + ": " + l.section +
                                " is not in CoreDef's \"sections\": only --section plays it");
    }
  }
}

// Skins: a price of 0 or more, and a name in the default language's table (the other tables
// then must have it too).
void CheckSkins(ContentReport& report, const engine::AssetDb& assets,
                const std::map<std::string, Source>& sources, const engine::Json* baseKeys,
                const std::string& baseFile) {
  for (const PlayerSkinDef* skin : assets.FindAll<PlayerSkinDef>()) {
    auto it = sources.find(skin->name());
    Checker c(report, it != sources.end() ? it->second : Source{});
    c.AtLeast("/purchaseCost", skin->purchaseCost, int64_t{0}, "a price");
    const std::string key = PlayerSkinDef::LocalizationKey(skin->name());
    // The keys are null when no locale table could be used; the prices are then checked without
    // the names.
    if (baseKeys != nullptr && !baseKeys->contains(key)) {
      c.Fail("/name", "expected the skin's name \"" + key + "\" in " + baseFile + ", got none");
    }
  }
}

void CheckLocales(ContentReport& report, const fs::path& contentDir, const engine::AssetDb& assets,
                  const std::map<std::string, Source>& sources) {
  const fs::path folder = contentDir / "locales";
  const fs::path listFile = folder / "LocalesList.json";
  engine::Json list;
  if (!ReadJsonFile(listFile, list) || !list.is_object() || !list.contains("locales") ||
      !list["locales"].is_array()) {
    return;  // the loader reported it
  }
  struct Table {
    std::string file;
    engine::Json keys;
  };
  std::map<std::string, Table> byName;
  for (const fs::path& file : JsonFiles(folder, false)) {
    engine::Json j;
    if (file.filename() == "LocalesList.json" || !ReadJsonFile(file, j) || !j.is_object()) continue;
    if (j.contains("name") && j["name"].is_string() && j.contains("keys") &&
        j["keys"].is_object()) {
      // Tables are keyed by the name written inside the file, not by the file name. If two files
      // carry the same name, the later one in sorted order replaces the earlier.
      byName[j["name"].get<std::string>()] = {file.string(), j["keys"]};
    }
  }
  // Keeps the order of LocalesList.json, with listed names that have no table left out; the first
  // one left serves as the default language. The pointers stay valid because byName is not changed
  // after this.
  std::vector<const Table*> tables;
  for (const auto& name : list["locales"]) {
    if (!name.is_string()) continue;
    auto it = byName.find(name.get<std::string>());
    if (it != byName.end()) tables.push_back(&it->second);
  }
  report.locales = static_cast<int>(tables.size());
  if (tables.empty()) {
    CheckSkins(report, assets, sources, nullptr, "");
    return;
  }
  // The default table is enough here, since the loop below requires the other tables to have the
  // same keys.
  CheckSkins(report, assets, sources, &tables.front()->keys,
             fs::path(tables.front()->file).filename().string());
  // The {0}-style arguments of a text: a brace, digits, a brace.
  auto placeholders = [](const std::string& text) {
    // Being a set, it ignores order and repeats: "{0} of {1}, {0}" gives {0} and {1}, so a
    // translation may move its arguments around. "{}" and "{a}" are not arguments.
    std::set<std::string> found;
    for (std::size_t open = text.find('{'); open != std::string::npos;
         open = text.find('{', open + 1)) {
      std::size_t end = open + 1;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      // At least one digit must stand between the braces, and the closing brace must follow
      // directly. The search then goes on from the character after the opening brace.
      if (end > open + 1 && end < text.size() && text[end] == '}') {
        found.insert(text.substr(open, end - open + 1));
      }
    }
    return found;
  };
  const Table& base = *tables.front();
  const std::string baseName = fs::path(base.file).filename().string();
  for (std::size_t t = 1; t < tables.size(); ++t) {
    const Table& table = *tables[t];
    for (const auto& [key, text] : base.keys.items()) {
      if (!table.keys.contains(key)) {
        report.errors.push_back(
            {table.file, "/keys", "expected the key \"" + key + "\" (" + baseName + " has it)"});
        // Without the key there is no text to compare arguments with.
        continue;
      }
      const auto& other = table.keys[key];
      if (text.is_string() && other.is_string() &&
          placeholders(text.get<std::string>()) != placeholders(other.get<std::string>())) {
        report.errors.push_back({table.file, "/keys/" + key,
                                 "expected the same {0}-style arguments as " + baseName + "'s \"" +
                                     text.get<std::string>() + "\""});
      }
    }
    // The opposite direction: keys the default table lacks. Together with the loop above, this
    // makes the key sets equal.
    for (const auto& [key, text] : table.keys.items()) {
      if (!base.keys.contains(key)) {
        report.errors.push_back(
            {table.file, "/keys/" + key,
             "expected only keys of the default language (" + baseName + "), got one it lacks"});
      }
    }
  }
}

// Loading under a quiet capture: every error logged while loading is a content error.
// `relogInfo`: what loading says at the information level still reaches the log afterwards.
ContentReport LoadAndCheck(engine::Engine& engine, const fs::path& contentDir, bool relogInfo) {
  ContentReport report;
  std::vector<std::string> info;
  {
    // The capture ends with this block. The information texts are kept in a list and logged again
    // after it, since logging them inside would put them back into the capture.
    engine::LogCapture capture(true);
    RegisterTypes();
    LoadGameContent(engine, contentDir);
    for (const engine::LogEntry& e : capture.entries()) {
      if (e.level == engine::LogLevel::Error) {
        report.errors.push_back(ContentError::FromLogText(e.text));
      } else if (e.level == engine::LogLevel::Warning) {
        report.warnings.push_back(e.text);
      } else if (e.level == engine::LogLevel::Info) {
        info.push_back(e.text);
      }
    }
  }
  if (relogInfo) {
    for (const std::string& text : info) engine::Log::Info(text);
  }
  engine::AssetDb& assets = engine.assets();
  // Taken after loading, when the database has recorded where its definitions came from.
  const auto sources = DefinitionSources(assets);
  report.files = static_cast<int>(JsonFiles(contentDir / "defs", true).size() +
                                  JsonFiles(contentDir / "sections", false).size());
  report.definitions = static_cast<int>(sources.size());
  auto sourceOf = [&](const std::string& name, const char* fallback) {
    auto it = sources.find(name);
    return it != sources.end() ? it->second : Source{(contentDir / fallback).string(), ""};
  };

  const CoreDef* def = assets.Find<CoreDef>("CoreDef");
  if (def != nullptr) {
    CheckCoreDef(report, *def, sourceOf("CoreDef", "defs/CoreDef.json"), assets);
  } else if (sources.count("CoreDef") == 0) {
    report.errors.push_back({(contentDir / "defs").string(), "",
                             "expected a definition {\"asset\": \"CoreDef\", \"name\": "
                             "\"CoreDef\", ...}, got none"});
  }
  if (const auto* ab = assets.Find<ABFeaturesDef>("ABFeatures")) {
    CheckABFeatures(report, *ab, sourceOf("ABFeatures", "defs/ABFeatures.json"));
  }
  const auto layouts = ReadLayouts(contentDir);
  std::set<int32_t> difficulties;
  for (const LayoutFile& lf : layouts) {
    CheckLayout(report, lf, def);
    // Counts the sections that became a prefab, not the files; a file whose section has no prefab
    // is checked but not counted.
    if (assets.FindPrefab(lf.layout.section) != nullptr) {
      ++report.sections;
      difficulties.insert(lf.layout.difficulty);
    }
  }
  // CheckCoreDef has set this from the catalogue when there is a CoreDef. Without one, the
  // difficulties of the section files are counted instead.
  if (def == nullptr) report.difficulties = static_cast<int>(difficulties.size());
  CheckAmbiances(report, assets, sources, contentDir);
  CheckLocales(report, contentDir, assets, sources);
  return report;
}

}  // namespace

// Mirrors the pieces along z. In a section of length 30, a piece from 5 to 12 comes to lie from 18
// to 25. The ends swap places so that the smaller z stays first, which the range tests in
// FindCrossing need.
SectionLayout Reversed(const SectionLayout& layout) {
  SectionLayout run = layout;
  for (CoursePiece& p : run.pieces) p.z = {layout.length - p.z.y, layout.length - p.z.x};
  return run;
}

// Splits the section into cells along z and lanes across, and works forward cell by cell, keeping
// for each lane the most planks a runner can have in hand there. One value per spot is enough:
// whoever arrives with more planks can do all that someone with fewer can. The way is then read
// back from the last cell.
SectionCrossing FindCrossing(const SectionLayout& layout) {
  constexpr float kStep = SectionCrossing::kStep;
  constexpr float kLaneStep = 0.25f;
  // A lane keeps this far inside the ground's edge: a plank laid there (1.4 wide) lies on the
  // ground where the bridge starts, as the navigation mesh needs it to join the two.
  constexpr float kEdge = 0.75f;
  constexpr int kMaxShift = 2;  // lanes sideways per cell: up to 45 degrees off the run
  SectionCrossing result;
  result.section = layout.section;
  result.difficulty = layout.difficulty;
  result.length = layout.length;
  const float half = layout.width * 0.5f;
  // Both edges are lanes: a width of 8 gives 32 steps of 0.25 and so 33 lanes, from -4 to 4.
  const int lanes = static_cast<int>(std::floor(layout.width / kLaneStep)) + 1;
  // At least one cell, so that cells - 1 is a valid index even for a section of length 0.
  const int cells = std::max(1, static_cast<int>(std::ceil(layout.length / kStep)));
  auto laneX = [&](int i) { return -half + kLaneStep * static_cast<float>(i); };
  auto range = [&](const CoursePiece& p) {
    // An x range of (0, 0) means that the piece spans the full width.
    const bool full = p.x.x == 0.0f && p.x.y == 0.0f;
    return full ? engine::Vector2(-half, half) : p.x;
  };
  // Ground under each cell's middle, per lane; the pickups within reach, per cell and lane.
  std::vector<char> ground(static_cast<std::size_t>(cells * lanes), 0);
  std::vector<float> pickups(static_cast<std::size_t>(cells * lanes), 0.0f);
  auto at = [&](int k, int i) { return static_cast<std::size_t>(k * lanes + i); };
  for (const CoursePiece& p : layout.pieces) {
    const engine::Vector2 xr = range(p);
    if (IsStanding(p)) {
      for (int k = 0; k < cells; ++k) {
        // A cell is judged by its middle, so a piece that covers less than half of a cell at its
        // end does not count there.
        const float z = (static_cast<float>(k) + 0.5f) * kStep;
        if (z < p.z.x || z > p.z.y) continue;
        for (int i = 0; i < lanes; ++i) {
          const float x = laneX(i);
          // Ground from -4 to 4 offers the lanes from -3.25 to 3.25, and a strip clearly narrower
          // than 1.5 offers none. The small tolerance keeps a lane exactly on the limit from being
          // lost to rounding.
          if (x >= xr.x + kEdge - 1e-4f && x <= xr.y - kEdge + 1e-4f) ground[at(k, i)] = 1;
        }
      }
    } else if (p.kind == "planks") {
      for (int32_t r = 0; r < p.rows; ++r) {
        // Three rows from z 10 to 14 lie at 10, 12 and 14. A single row goes to the middle, which
        // also avoids dividing by rows - 1 = 0.
        const float z = p.rows == 1 ? (p.z.x + p.z.y) * 0.5f
                                    : p.z.x + (p.z.y - p.z.x) * static_cast<float>(r) /
                                                  static_cast<float>(p.rows - 1);
        // A row at the very end of the section would fall into the cell after the last one; the
        // clamp keeps it inside the arrays.
        const int k = std::clamp(static_cast<int>(std::floor(z / kStep)), 0, cells - 1);
        for (int32_t col = 0; col < p.count; ++col) {
          // Columns sit in the middle of equal shares: 4 planks from -4 to 4 lie at -3, -1, 1 and
          // 3.
          const float px =
              xr.x + (xr.y - xr.x) * (static_cast<float>(col) + 0.5f) / static_cast<float>(p.count);
          for (int i = 0; i < lanes; ++i) {
            // A plank is entered for each lane within reach of it. It is still not collected
            // twice, because a way passes each cell in one lane and a row belongs to one cell.
            if (std::abs(px - laneX(i)) < CourseMetrics::kPickupReach) pickups[at(k, i)] += 1.0f;
          }
        }
      }
    }
  }
  // Most planks in hand at each cell and lane; -1: that spot can't be reached.
  constexpr float kNone = -1.0f;
  std::vector<float> best(static_cast<std::size_t>(cells * lanes), kNone);
  // The lane each best value came from in the cell before, or -1 at the start; the way is rebuilt
  // from these at the end.
  std::vector<int> from(static_cast<std::size_t>(cells * lanes), -1);
  std::vector<float> laid(static_cast<std::size_t>(cells * lanes), 0.0f);
  std::vector<float> picked(static_cast<std::size_t>(cells * lanes), 0.0f);
  int furthest = -1;
  // The cells must be taken in order, since each one reads the finished values of the one before.
  for (int k = 0; k < cells; ++k) {
    for (int i = 0; i < lanes; ++i) {
      const bool onGround = ground[at(k, i)] != 0;
      for (int d = -kMaxShift; d <= kMaxShift; ++d) {
        const int j = i + d;
        if (j < 0 || j >= lanes) continue;
        // The start zone before the section spans its width: any lane may begin with no planks.
        float stack = 0.0f, l = 0.0f, p = 0.0f;
        if (k > 0) {
          // A negative value marks a spot that cannot be reached, so nothing can continue from it.
          if (best[at(k - 1, j)] < 0.0f) continue;
          // A bridge ends straight onto the ground: its last plank lies on it.
          if (onGround && d != 0 && ground[at(k - 1, j)] == 0) continue;
          stack = best[at(k - 1, j)];
          l = laid[at(k - 1, j)];
          p = picked[at(k - 1, j)];
        } else if (d != 0) {
          continue;
        }
        if (onGround) {
          // Planks are picked up on ground cells alone. Pickups placed over water are not counted
          // towards the crossing.
          stack += pickups[at(k, i)];
          p += pickups[at(k, i)];
        } else {
          // The cost is the distance covered, in planks, so slanting costs more than going
          // straight. If kStep were 0.5, a straight cell would cover 0.5 and one shifted by two
          // lanes about 0.71.
          const float cost = std::hypot(kStep, kLaneStep * static_cast<float>(d)) /
                             CourseMetrics::kBridgePlankStep;
          if (stack + 1e-4f < cost) continue;
          // The tolerance above lets a stack slightly below the cost pass. Without the clamp the
          // result could fall just under 0 and the spot would read as unreachable.
          stack = std::max(0.0f, stack - cost);
          l += cost;
        }
        // Strictly greater, so among equal stacks the first one found stays, and an empty stack of
        // 0 still beats the -1 of an unreached spot. The four arrays must be written together, or
        // the way read back would not match its counts.
        if (stack > best[at(k, i)]) {
          best[at(k, i)] = stack;
          from[at(k, i)] = k > 0 ? j : -1;
          laid[at(k, i)] = l;
          picked[at(k, i)] = p;
          furthest = std::max(furthest, k);
        }
      }
    }
  }
  // The far edge of the last cell reached. If not even the first cell can be reached, furthest is
  // still -1 and this gives 0.
  result.furthestZ = static_cast<float>(furthest + 1) * kStep;
  int end = -1;
  // Of the lanes reached in the last cell, takes the one with the most planks left; on a tie, the
  // lowest lane.
  for (int i = 0; i < lanes; ++i) {
    if (best[at(cells - 1, i)] >= 0.0f &&
        (end < 0 || best[at(cells - 1, i)] > best[at(cells - 1, end)])) {
      end = i;
    }
  }
  // Not crossable: laneX and bridged stay empty, and furthestZ tells where the planks ran out.
  if (end < 0) return result;
  result.crossable = true;
  result.planksLaid = laid[at(cells - 1, end)];
  result.planksPickedUp = picked[at(cells - 1, end)];
  result.laneX.assign(static_cast<std::size_t>(cells), 0.0f);
  result.bridged.assign(static_cast<std::size_t>(cells), false);
  // Follows the stored lanes from the last cell to the first, where the -1 ends the walk. Each
  // cell gets its lane and whether it needed a bridge.
  for (int k = cells - 1, i = end; k >= 0 && i >= 0; --k) {
    result.laneX[static_cast<std::size_t>(k)] = laneX(i);
    result.bridged[static_cast<std::size_t>(k)] = ground[at(k, i)] == 0;
    i = from[at(k, i)];
  }
  return result;
}

namespace {

// Bridges the best lane of a built section with plank-sized colliders, builds its navigation
// mesh and asks for a path from the start to the end.
bool NavigableWhenBridged(engine::Engine& engine, const engine::GameObject& prefab,
                          const SectionCrossing& crossing, std::string& why) {
  engine::Scene& scene = engine.scene();
  // A temporary copy in the engine's scene. It must be removed again before returning, so the
  // failures below set "why" and fall through to the clean-up instead of returning early. The
  // points asked about later are world positions, which match the lanes as long as the copy stands
  // at the origin.
  engine::GameObject& section = engine::Instantiate(prefab, nullptr);
  // The navigation mesh is built from the layers in Section::kNavLayers, so the planks count only
  // while this layer is among them.
  const int bridge = engine::LayerMask::NameToLayer("Bridge");
  // Each laid plank lies across the runner's way from the lane's point at the cell's start to
  // the next: a diagonal stretch is a rotated band as wide as a plank, as runners lay them.
  constexpr float kStep = SectionCrossing::kStep;
  for (std::size_t k = 0; k < crossing.bridged.size(); ++k) {
    if (!crossing.bridged[k]) continue;
    // The first cell has no lane point before it, so its plank lies straight.
    const float x0 = k > 0 ? crossing.laneX[k - 1] : crossing.laneX[k];
    const float x1 = crossing.laneX[k];
    const float z0 = static_cast<float>(k) * kStep;
    engine::GameObject& plank = scene.CreateGameObject("CheckPlank", &section.transform());
    plank.SetLayer(bridge);
    // Centred at -0.1 with a height of 0.2, so the plank's top lies at y 0, the height at which
    // the start and goal are looked up.
    plank.transform().SetLocalPosition(engine::Vector3((x0 + x1) * 0.5f, -0.1f, z0 + kStep * 0.5f));
    // The turn follows the way from x0 to x1: a sideways move as long as kStep gives 45 degrees,
    // no move gives 0.
    plank.transform().SetLocalRotation(
        engine::Quat::Euler(0.0f, std::atan2(x1 - x0, kStep) * engine::Mathf::Rad2Deg, 0.0f));
    auto& box = plank.AddComponent<engine::BoxCollider>();
    // As long as the stretch it covers plus 0.1, so that neighbouring planks overlap slightly and
    // leave no seam in the mesh.
    box.size = engine::Vector3(1.4f, 0.2f, std::hypot(x1 - x0, kStep) + 0.1f);
  }
  auto& surface = section.AddComponent<engine::NavMeshSurface>();
  surface.agentTypeID = engine::NavMesh::GetSettingsByIndex(0).agentTypeID;
  surface.layerMask = engine::LayerMask::GetMask(
      {Section::kNavLayers[0], Section::kNavLayers[1], Section::kNavLayers[2]});
  bool ok = false;
  // Must come after the planks are in place, since the mesh is made from the colliders that exist
  // at this moment.
  if (!surface.BuildNavMesh()) {
    why = "no navigation mesh could be built over it";
  } else {
    const float lastZ = crossing.length - 0.5f;
    // The lane list is not empty here: the caller passes only crossable sections, and those have
    // at least one cell. Start and goal lie 0.5 inside the section's ends.
    const engine::Vector3 start(crossing.laneX.front(), 0.0f, 0.5f);
    const engine::Vector3 goal(crossing.laneX.back(), 0.0f, lastZ);
    engine::NavMeshHit a, b;
    // Looks for mesh within 2.0 of the point, because the point itself may lie slightly off it.
    if (!engine::NavMesh::SamplePosition(start, 2.0f, engine::NavMesh::AllAreas, a)) {
      why = fmt::format("no walkable ground near its start ({:.1f}, 0.5)", start.x);
    } else if (!engine::NavMesh::SamplePosition(goal, 2.0f, engine::NavMesh::AllAreas, b)) {
      why = fmt::format("no walkable ground near its end ({:.1f}, {:.1f})", goal.x, lastZ);
    } else {
      engine::NavMeshPath path;
      engine::NavMesh::CalculatePath(a.position, b.position, engine::NavMesh::AllAreas, path);
      // A partial path counts as a failure; its last corner then tells how far the way goes.
      ok = path.status() == engine::NavMeshPathStatus::PathComplete;
      if (!ok) {
        const auto& corners = path.corners();
        why = fmt::format("the path from the start stops at z {:.1f}",
                          corners.empty() ? 0.0f : corners.back().z);
      }
    }
  }
  // Mesh queries go to all navigation data at once, so a mesh left behind could answer for the
  // next section checked.
  surface.RemoveData();
  // Destroyed at once and not at the end of a frame, because the next section is built in the same
  // scene right after this.
  scene.DestroyImmediate(section);
  return ok;
}

}  // namespace

// For an engine that goes on running: the content stays loaded in it and the information messages
// reach the log. Crossings are not searched, so the report's list of them stays empty.
ContentReport LoadCheckedGameContent(engine::Engine& engine, const fs::path& contentDir) {
  const auto t0 = std::chrono::steady_clock::now();
  ContentReport report = LoadAndCheck(engine, contentDir, true);
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return report;
}

// Runs the complete check on an engine of its own that is gone on return. Content errors do not
// stop it: they are collected and the remaining sections are still examined.
ContentReport ValidateContent(const fs::path& contentDir, const ContentProgress& progress) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto layouts = ReadLayouts(contentDir);
  // One step for loading, one for the locales and one per section file. With 5 sections the total
  // is 7: the sections report steps 2 to 6, and "done" reports 7.
  const int total = 2 + static_cast<int>(layouts.size());
  if (progress) progress(0, total, "loading");
  engine::EngineConfig config;
  config.render = false;
  engine::Engine engine(config);
  ContentReport report = LoadAndCheck(engine, contentDir, false);
  if (progress) progress(1, total, "locales");
  {
    engine::LogCapture capture(true);
    // A database used just for this load. What counts are the errors logged on the way; the tables
    // themselves are dropped with the block.
    engine::AssetDb scratch;
    LoadLocales(contentDir / "locales", scratch);
    for (const engine::LogEntry& e : capture.entries()) {
      if (e.level == engine::LogLevel::Error) {
        report.errors.push_back(ContentError::FromLogText(e.text));
      }
    }
  }
  int done = 2;
  for (const LayoutFile& lf : layouts) {
    if (progress) progress(done, total, lf.layout.section);
    ++done;
    const engine::GameObject* prefab = engine.assets().FindPrefab(lf.layout.section);
    // Such a section gets no entry in crossings, so that list can be shorter than the list of
    // files.
    if (prefab == nullptr) continue;  // the loader said why
    SectionCrossing crossing = FindCrossing(lf.layout);
    crossing.file = lf.file.string();
    if (!crossing.crossable) {
      report.errors.push_back(
          {crossing.file, "/pieces",
           fmt::format("expected planks enough to bridge the water along some lane, got none: "
                       "every lane runs out of planks by z {:.1f}",
                       crossing.furthestZ)});
    } else {
      std::string why;
      // Keeps the log quiet while the section is built and its mesh made. What is captured is
      // dropped; the outcome comes back through the return value and "why".
      engine::LogCapture quiet(true);
      crossing.navigable = NavigableWhenBridged(engine, *prefab, crossing, why);
      if (!crossing.navigable) {
        report.errors.push_back(
            {crossing.file, "/pieces",
             "expected a walkable way from the start to the end once the best lane is "
             "bridged, got none: " +
                 why});
      }
    }
    // A section the round may lay reversed is run the other way too: it must not open on a
    // gap with no planks before it.
    if (lf.layout.allowMirrorZ) {
      // The reversed run is tested for planks alone, without a second navigation mesh, and its
      // result goes into an error and not into crossings.
      const SectionCrossing back = FindCrossing(Reversed(lf.layout));
      if (!back.crossable) {
        // The reversed search measures z from the section's end, so it is converted back for the
        // message: in a section of length 30, a run that stops at 8 is reported at z 22.
        report.errors.push_back(
            {crossing.file, "/allowMirrorZ",
             fmt::format("expected planks enough to bridge the water along some lane when the "
                         "section is laid reversed, got none: run from its end, every lane "
                         "runs out of planks by z {:.1f} (set allowMirrorZ false, or lay "
                         "planks before that gap)",
                         lf.layout.length - back.furthestZ)});
      }
    }
    // Added even when the section cannot be crossed, so the report shows both outcomes. It is
    // moved from, so it has to come after the errors that still read crossing.file.
    report.crossings.push_back(std::move(crossing));
  }
  if (progress) progress(total, total, "done");
  engine.Quit();
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return report;
}

}  // namespace game
