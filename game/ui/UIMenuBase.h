#pragma once
// UIMenuBase: the base of every screen. A menu is inactive, shown (active and on its
// controller's popup stack) or hiding (off the stack, still active while its "Hide"
// animation plays). Show() and Hide() drive the animator's "Show" and "Hide" triggers when
// its controller has them; without them a menu appears and disappears at once.
//
//   class UIVictory : public UIMenu {
//     void Show() override { UIMenu::Show(); ... }   // the base first, always
//   };
//
// A hiding menu takes no taps and keeps no finger from the game: its canvas group stops
// ray tests the moment Hide() starts the animation, and the menu deactivates itself when the
// hide clip has played to its end (or when the clip calls DisableNow, as an event).
// Showing it again during the clip turns it back, taking taps again.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace game {

class UIMenusController;

class UIMenuBase : public engine::Behaviour {
 public:
  // Listeners take the menu's object name (and an interaction id).
  using UIMenuEvent = engine::Event<const std::string&>;
  using UIMenuInteractionEvent = engine::Event<const std::string&, const std::string&>;

  engine::Ref<engine::Animator> animator;
  // Activated at every Show; the menu never deactivates it.
  engine::Ref<engine::GameObject> toEnableOnShow;
  bool hideOnBack = false;
  UIMenuEvent onShow;
  UIMenuEvent onHide;
  UIMenuInteractionEvent onInteraction;
  // Set by the controller that registered the menu.
  engine::Ref<UIMenusController> menuController;

  void SetMenuController(UIMenusController& controller);

  virtual void Show();
  virtual void Hide();
  // Hides the menu when hideOnBack is set; true when it did.
  virtual bool OnBack();
  // Deactivates the menu's object at once (the end of a hide clip).
  void DisableNow();

  // Playing its hide animation: active, off the stack, taking no taps.
  bool isHiding() const { return hiding_; }

  void Update() override;

  static void Reflect(engine::Fields<UIMenuBase>& f);

 protected:
  void ResetTrigger(std::string_view id);
  // The name hash of the animator's parameter `name`; none without an animator, when the
  // animator's own object is switched off, or when the controller has no such parameter.
  std::optional<int> GetAnimParameter(std::string_view name) const;
  void OnInteraction(const std::string& interactionId);

 private:
  engine::CanvasGroup& Group();
  void SetTakesTaps(bool on);

  bool hiding_ = false;
  engine::Ref<engine::CanvasGroup> group_;
};

}  // namespace game
