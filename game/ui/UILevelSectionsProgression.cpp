/*
 * Shows a round's progress through its level as a row of markers. Setup stores the controllers and
 * subscribes to the round, so it comes before InitSections, which rebuilds the row from the
 * level's prefabs. RefreshSections works out each marker's look from the round's current section
 * index, so no progress is stored here.
 */
#include "game/ui/UILevelSectionsProgression.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/ui/UISection.h"

namespace game {

void UILevelSectionsProgression::Reflect(engine::Fields<UILevelSectionsProgression>& f) {
  f("startSection", &UILevelSectionsProgression::startSection);
  f("sectionPrefab", &UILevelSectionsProgression::sectionPrefab);
  f("sectionsCont", &UILevelSectionsProgression::sectionsCont);
}

// Each call with a round adds two more listeners, so call it once per round object.
void UILevelSectionsProgression::Setup(AppController* app, CoreController* core) {
  appController = app;
  coreController = core;
  if (!core) return;
  engine::Ref<UILevelSectionsProgression> self(this);
  core->onSectionCompleted.AddListener([self] {
    // True also completes the marker at the current index; the change event passes false, leaving
    // the current one highlighted but not complete.
    if (self) self->RefreshSections(true);
  });
  core->onSectionChanged.AddListener([self] {
    if (self) self->RefreshSections(false);
  });
}

void UILevelSectionsProgression::InitSections() {
  // A round without the meta game (a look at one level): the level the round warmed up.
  const int64_t level = appController    ? appController->GetPlayerLevel()
                        : coreController ? coreController->CurrentLevelIdx()
                                         : 0;
  if (startSection) {
    // Level indices start at 0 and shown numbers at 1: index 4 opens the row with 5, and the last
    // marker carries 6.
    startSection->SetLevel(level + 1);
    startSection->Refresh(false, true);
  }
  if (sectionsCont) {
    // Collected first, so that destroying children cannot disturb the walk by index.
    std::vector<engine::Transform*> children;
    for (int i = 0; i < sectionsCont->childCount(); ++i) {
      children.push_back(&sectionsCont->GetChild(i));
    }
    for (engine::Transform* child : children) engine::Destroy(child->gameObject());
  }
  sections.clear();
  if (coreController && sectionPrefab) {
    const auto& prefabs = coreController->CurrentLevelPrefabs();
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
      UISection& marker = engine::Instantiate(*sectionPrefab, sectionsCont.Get());
      // Makes the copy visible even when the prefab itself is kept inactive.
      marker.gameObject().SetActive(true);
      sections.emplace_back(&marker);
      if (i + 1 == prefabs.size()) marker.SetLevel(level + 2);
    }
  }
  RefreshSections(false);
}

void UILevelSectionsProgression::RefreshSections(bool currentComplete) {
  // A current index past the end (the level's last section done) leaves every marker complete
  // and none highlighted; an empty list has nothing to refresh.
  const int64_t c = coreController ? coreController->CurrentSectionIndex() : 0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (!sections[i]) continue;
    const auto idx = static_cast<int64_t>(i);
    // With four sections and c = 2, markers 0 and 1 are complete, 2 is highlighted and 3 is
    // neither.
    sections[i]->Refresh(idx == c, idx < c || (idx == c && currentComplete));
  }
}

}  // namespace game
