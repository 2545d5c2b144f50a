/*
 * Builds the ordered section list of a level. GenerateLevel frames a forced or drawn list with the
 * initial and final sections; GetLevelSectionList makes the draws, calling DrawSection once per
 * free position with a pool that shrinks as templates are used. The draws share the caller's
 * generator, so adding, dropping or reordering one changes the sections that follow for the same
 * seed.
 */
#include "game/round/LevelGenerator.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/foundation/RandomExtensions.h"
#include "game/foundation/RandomPoolUtils.h"
#include "game/round/Section.h"

namespace game {

void LevelGenerator::GenerateLevel(const CoreDef& def, int64_t levelIdx, SeededRandom& random,
                                   const SectionList& forceLevel, SectionList& sections) {
  // `forceLevel` must not be the same list as `sections`, since this would empty it before it is
  // read.
  sections.clear();
  if (def.initialSection.IsSet()) sections.push_back(def.initialSection);
  const SectionList drawn =
      forceLevel.empty() ? GetLevelSectionList(def, levelIdx, random) : forceLevel;
  sections.insert(sections.end(), drawn.begin(), drawn.end());
  if (def.finalSection.IsSet()) sections.push_back(def.finalSection);
}

LevelGenerator::SectionList LevelGenerator::GetLevelSectionList(const CoreDef& def,
                                                                int64_t levelIdx,
                                                                SeededRandom& random) {
  const LevelDef& level = def.GetLevel(levelIdx);
  if (!level.forcedSections.empty()) return level.forcedSections;
  // A working copy: DrawSection erases from it and refills it, while the definition stays
  // untouched.
  SectionList pool = def.sections;
  SectionList result;
  // Positions count from the start of the whole level. With sectionCount 6 and both end sections
  // set, the loop draws positions 1 to 4; a sectionCount too small for the end sections draws
  // nothing.
  const int32_t first = def.initialSection.IsSet() ? 1 : 0;
  const int32_t end = level.sectionCount - (def.finalSection.IsSet() ? 1 : 0);
  for (int32_t index = first; index < end; ++index) {
    result.push_back(DrawSection(level, def, index, levelIdx, pool, random));
  }
  return result;
}

engine::Ref<Section> LevelGenerator::DrawSection(const LevelDef& level, const CoreDef& coreDef,
                                                 int32_t index, int64_t levelIdx,
                                                 SectionList& currentSectionsPool,
                                                 SeededRandom& random) {
  // With an initial section set, the first drawn position is 1, so the alternate pool comes first.
  const std::vector<DifficultyPoolElem>& diffPool =
      index % 2 == 1 && !level.randomDiffPoolAlt.empty() ? level.randomDiffPoolAlt
                                                         : level.randomDiffPool;
  const int32_t diff = RandomPoolUtils::DrawElementFromPool(random, diffPool);
  auto withDiff = [diff](const SectionList& list) {
    SectionList found;
    for (const auto& s : list) {
      if (s->difficulty == diff) found.push_back(s);
    }
    return found;
  };
  SectionList candidates = withDiff(currentSectionsPool);
  if (candidates.empty()) {
    engine::Log::Infof("No more section with diff {}", diff);
    candidates = withDiff(coreDef.sections);
    if (!candidates.empty()) {
      // Only the exhausted difficulty is put back, so the used templates of the others stay out.
      // The section just placed may be drawn again.
      currentSectionsPool.insert(currentSectionsPool.end(), candidates.begin(), candidates.end());
    } else {
      engine::Log::Warning(fmt::format(
          "No section with difficulty {} found, referenced in level {}. Will use random other "
          "difficulty",
          diff, levelIdx));
      candidates = coreDef.sections;
    }
  }
  engine::Ref<Section> picked = RandomExtensions::ListElem(random, candidates);
  // After the fallback to the whole catalogue the pick may already be gone from the pool, hence
  // the check. Only one copy is erased, so a template listed twice can be drawn twice.
  if (auto it = std::find(currentSectionsPool.begin(), currentSectionsPool.end(), picked);
      it != currentSectionsPool.end()) {
    currentSectionsPool.erase(it);
  }
  return picked;
}

}  // namespace game
