#pragma once
// UISkinsSubPanelBase: what the shop knows of one of its panels, whatever kind of
// customization the panel sells (UISkinsSubPanel<Def, Data, Slot> is the working one), so the
// shop keeps every panel in one list and switches between them as tabs.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace game {

class AppController;

class UISkinsSubPanelBase : public engine::Behaviour {
 public:
  // True when the panel is shown, false when hidden.
  engine::Event<bool> onVisibilityChanged;

  virtual void Setup(AppController& app) = 0;
  // Rebuilds the slots first when `full`; nothing while the panel is not shown.
  virtual void Refresh(bool full) = 0;
  virtual void SelectCurrent() = 0;
  virtual void ReselectLast() = 0;
  virtual void OnShow() { onVisibilityChanged.Invoke(true); }
  virtual void OnHide() { onVisibilityChanged.Invoke(false); }
  virtual std::string GetTabTitle() = 0;
  // A draw is playing out: whatever spends coins or changes the worn skin waits for its end,
  // and so do the shop's tabs and its close button.
  virtual bool IsBusy() const { return false; }
};

}  // namespace game
