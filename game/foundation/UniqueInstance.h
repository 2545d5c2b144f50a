#pragma once
// UniqueInstance<T>: makes the component type T a scene singleton reachable through
// T::Instance(). The first T to wake registers; later ones warn, stay unregistered and still
// run their AwakeInstance. The stored reference is never cleared: once the registered
// instance is destroyed it reads as absent (a dead Ref), and the next T to wake takes over.
//
//   class PoolsManager : public UniqueInstance<PoolsManager> {
//     void AwakeInstance() override { ... }   // instead of Awake
//   };
//   if (auto pools = PoolsManager::Instance()) pools->...;

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace game {

template <class T>
class UniqueInstance : public engine::Behaviour {
 public:
  // The registered instance; tests false once it has been destroyed.
  static engine::Ref<T> Instance() { return instance; }

  void Awake() final {
    if (instance) {
      engine::Log::Warning("There is more than one instance of type " + engine::TypeOf<T>().name);
    } else {
      instance = static_cast<T*>(this);
    }
    AwakeInstance();
  }

  // The singleton's own start-up code.
  virtual void AwakeInstance() {}

 private:
  static inline engine::Ref<T> instance;
};

}  // namespace game
