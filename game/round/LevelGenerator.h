#pragma once
// LevelGenerator: the ordered list of section templates of a level, drawn from the catalogue
// CoreDef.sections with the level's weighted difficulty pools and the round's seeded
// generator. A template does not repeat within a level until its difficulty is exhausted.
//
//   std::vector<engine::Ref<Section>> sections;
//   LevelGenerator::GenerateLevel(coreDef, levelIdx, random, forcedOrEmpty, sections);

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "game/foundation/SeededRandom.h"
#include "game/round/CoreDef.h"

namespace game {

class Section;

class LevelGenerator {
 public:
  using SectionList = std::vector<engine::Ref<Section>>;

  // initialSection (if set), then `forceLevel` or the drawn list, then finalSection (if set).
  static void GenerateLevel(const CoreDef& def, int64_t levelIdx, SeededRandom& random,
                            const SectionList& forceLevel, SectionList& sections);
  // The level's forced sections (no draw), or sectionCount entries drawn minus the initial and
  // final ones.
  static SectionList GetLevelSectionList(const CoreDef& def, int64_t levelIdx,
                                         SeededRandom& random);
  // One template for list position `index`; removed from `currentSectionsPool`.
  static engine::Ref<Section> DrawSection(const LevelDef& level, const CoreDef& coreDef,
                                          int32_t index, int64_t levelIdx,
                                          SectionList& currentSectionsPool, SeededRandom& random);
};

}  // namespace game
