#pragma once
// AmbianceSpecialBase: the base of the components that make an object follow the ambiance.
// Before its first frame OnStart() runs, which applies once when autoApply is set; Apply()
// is what each follower does with the current ambiance (nothing here).
//
// Followers that must hear of every change (hiding, particles) subscribe to the controller's
// OnAmbianceChange through Listen() and are taken off its list when they are destroyed.

#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class AmbianceController;

class AmbianceSpecialBase : public engine::Behaviour {
 public:
  bool autoApply = true;

  void Start() override { OnStart(); }
  void OnDestroy() override;

  virtual void OnStart();
  virtual void Apply() {}

  static void Reflect(engine::Fields<AmbianceSpecialBase>& f);

 protected:
  // Calls `handler` on every OnAmbianceChange of the scene's controller (if there is one)
  // while this component lives.
  void Listen(std::function<void()> handler);

 private:
  engine::Ref<AmbianceController> listened_;
  uint64_t listenerId_ = 0;
  bool listening_ = false;
};

}  // namespace game
