#pragma once
// UISection: one marker of the section progression bar. Its animator's bools "Current" and
// "Complete" give its look (the section being played, the sections behind the player); a
// marker that closes a level shows that level's number in levelCont.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class TextWrapper;

class UISection : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<TextWrapper> levelTxt;
  engine::Ref<engine::GameObject> levelCont;  // inactive unless a level is set

  void SetLevel(int64_t level);
  void Refresh(bool current, bool complete);
  void Setup() {}

  static void Reflect(engine::Fields<UISection>& f);
};

}  // namespace game
