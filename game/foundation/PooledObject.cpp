#include "game/foundation/PooledObject.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/foundation/PooledObjectListener.h"

namespace game {
namespace {

struct Heard {
  engine::Ref<engine::Component> component;  // a listener may destroy another one
  PooledObjectListener* listener;
};

// Listeners are collected first (they may change the hierarchy, a spawner adds its clone) into
// one scratch list shared by nested calls, so a warm pool hands out and takes back without
// allocating.
std::vector<Heard>& Scratch() {
  static std::vector<Heard> scratch;
  return scratch;
}

template <class Call>
void Notify(engine::GameObject& root, bool includeInactive, Call&& call) {
  auto& scratch = Scratch();
  const std::size_t begin = scratch.size();
  root.ForEachComponentInChildren<engine::Component>(includeInactive, [&](engine::Component& c) {
    if (auto* l = dynamic_cast<PooledObjectListener*>(&c)) scratch.push_back({&c, l});
  });
  const std::size_t end = scratch.size();
  for (std::size_t i = begin; i < end; ++i) {
    Heard h = scratch[i];  // a copy: nested calls may grow the list
    if (h.component) call(*h.listener);
  }
  scratch.resize(begin);
}

}  // namespace

void PooledObject::Use() {
  used_ = true;
  Notify(gameObject(), false, [](PooledObjectListener& l) { l.OnReset(); });
}

void PooledObject::Release() {
  used_ = false;
  Notify(gameObject(), true, [](PooledObjectListener& l) { l.OnRelease(); });
}

void PooledObject::OnDestroy() {
  if (poolId_ != -1) {
    engine::Log::Warning("Pooled object " + name() +
                         "destroyed whereas not ready. You should not destroy a pooled , but use "
                         "the PoolsManager");
  }
}

}  // namespace game
