#pragma once
// UICoversWorld: on a screen whose opaque picture fills the whole screen (the shop), it tells
// the renderer that nothing of the world shows while the screen is up, so the course's camera
// is not drawn under it for nothing (a software renderer spends most of a frame there). A
// screen that is hiding, or fading under full opacity (its canvas group), uncovers; so does
// switching it off.
//
//   shop.gameObject().AddComponent<game::UICoversWorld>().menu = &shop;

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class UIMenuBase;

class UICoversWorld : public engine::Behaviour {
 public:
  engine::Ref<UIMenuBase> menu;  // may be empty: covers while active

  // Whether the screen hides the world this frame.
  bool Covers() const;

  void LateUpdate() override;
  void OnDisable() override;
  static void Reflect(engine::Fields<UICoversWorld>& f);

 private:
  void Tell(bool covered);
};

}  // namespace game
