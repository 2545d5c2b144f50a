#pragma once
// Checks of the game's content: what `stackbridge validate` reports, and what every start of
// the game refuses to run with.
//
//   game::ContentReport report = game::ValidateContent(contentDir, {});   // everything
//   for (const auto& e : report.errors) std::puts(e.Text().c_str());
//
//   engine::Engine engine;
//   game::ContentReport load = game::LoadCheckedGameContent(engine, contentDir);
//   if (!load.Ok()) ...   // the program prints the errors and exits 1
//
// Every error names the file, the JSON path inside it and what was expected:
//   content/defs/CoreDef.json: /levels/3/randomDiffPool/0/weight: expected a weight >= 0, got -1
//
// Loading checks (every start): every definition, prefab and section loads, every reference
// resolves, the numbers are in range, no pool that is drawn from is empty, every locale table
// has every key of the default language's (with the same {0} arguments) and every skin's name
// is among them; the ambiance rotation has an ambiance and 1 or more levels per ambiance, and
// every ambiance colours each special material the course wears and decorates each decor spot.
// Validation adds reading the locale tables as the game does and, per section, a crossing: along
// the best lane the planks that can be picked up cover the water (run both ways when the round may
// lay the section reversed), and once that lane is bridged a navigation path leads from the start
// to the end.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetDb;
class Engine;
}  // namespace engine

namespace game {

struct SectionLayout;

// What the course's templates follow of the ambiances: the special materials their renderers
// and particles take, and the decor spots they show decorations at.
struct CourseThemeIds {
  std::set<std::string> materials;
  std::set<std::string> decorSpots;
};
CourseThemeIds CourseThemeIdsOf(const engine::AssetDb& assets);

struct ContentError {
  std::string file;     // as found under the content folder; empty when no file is to blame
  std::string path;     // JSON path inside the file ("/levels/3/sectionCount"); may be empty
  std::string message;  // what was expected, and what was found

  // "file: /path: message", leaving out the empty parts.
  std::string Text() const;
  // A logged load error ("file: /path: message") split into its parts.
  static ContentError FromLogText(std::string_view text);
};

// The best way over one section, as the crossing check found it.
struct SectionCrossing {
  std::string section;
  std::string file;
  int32_t difficulty = 0;
  float length = 0.0f;
  bool crossable = false;       // the planks of the best lane cover its water
  bool navigable = false;       // bridged along that lane, a path leads from start to end
  float planksPickedUp = 0.0f;  // along the best lane
  float planksLaid = 0.0f;      // along the best lane
  float furthestZ = 0.0f;       // when not crossable: where the last lane runs out of planks
  std::vector<float> laneX;     // the best lane's x in each cell of kStep along z
  std::vector<bool> bridged;    // per cell: over the water, on laid planks
  static constexpr float kStep = 0.5f;  // along z, one laid plank per step over the water
};

struct ContentReport {
  std::vector<ContentError> errors;
  std::vector<std::string> warnings;
  int files = 0;
  int definitions = 0;
  int sections = 0;
  int difficulties = 0;
  int levels = 0;
  int locales = 0;
  std::vector<SectionCrossing> crossings;  // validation only
  double seconds = 0.0;

  bool Ok() const { return errors.empty(); }
  // "content OK: ..." or "N errors in ..."; one line.
  std::string Summary(const std::filesystem::path& contentDir) const;
  std::string ToJson(const std::filesystem::path& contentDir) const;
};

// Steps of a validation for a progress bar: `done` of `total` steps, what runs now.
using ContentProgress = std::function<void(int done, int total, std::string_view step)>;

// Loads the game's content into `engine` (as LoadGameContent does) and runs the loading
// checks. Load errors go into the report instead of the log.
ContentReport LoadCheckedGameContent(engine::Engine& engine,
                                     const std::filesystem::path& contentDir);

// Everything: loads the content into an engine of its own (no window), runs the loading
// checks, the locale checks and every section's crossing.
ContentReport ValidateContent(const std::filesystem::path& contentDir,
                              const ContentProgress& progress);

// The best lane over a layout: crossable when its planks cover the water it meets. Cells of
// SectionCrossing::kStep along z; a lane moves at most a quarter unit sideways per cell.
SectionCrossing FindCrossing(const SectionLayout& layout);

// The layout as a round lays it when it mirrors the section along z (allowMirrorZ): the far
// end first.
SectionLayout Reversed(const SectionLayout& layout);

}  // namespace game
