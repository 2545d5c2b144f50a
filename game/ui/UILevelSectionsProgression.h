#pragma once
// UILevelSectionsProgression: the current level's sections as a row of markers. startSection
// (the level's own number, always complete) opens the row; one sectionPrefab instance per
// section of the level follows under sectionsCont, the last one carrying the next level's
// number. Markers before the round's current section are complete, the current one is
// highlighted (and complete once the round reports it completed).
//
// Its owner calls Setup(app) once and InitSections() whenever a new level has been generated.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class AppController;
class CoreController;
class UISection;

class UILevelSectionsProgression : public engine::Behaviour {
 public:
  engine::Ref<UISection> startSection;
  engine::Ref<UISection> sectionPrefab;
  engine::Ref<engine::Transform> sectionsCont;
  std::vector<engine::Ref<UISection>> sections;
  engine::Ref<AppController> appController;
  engine::Ref<CoreController> coreController;  // the round whose level is shown

  void Setup(AppController* app, CoreController* core);
  void InitSections();
  void RefreshSections(bool currentComplete);

  static void Reflect(engine::Fields<UILevelSectionsProgression>& f);
};

}  // namespace game
