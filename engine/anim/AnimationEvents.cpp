/*
 * Keeps one process-wide table from function name to handlers and sends a fired event through it.
 * Send offers the event to each live component of the target, and each handler decides by its
 * return value whether the component was of its type.
 */
#include "engine/anim/AnimationEvents.h"

#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Ref.h"

namespace engine {

namespace {
// A local static is built on first call, so handlers can be registered during static
// initialisation.
std::unordered_map<std::string, std::vector<AnimationEvents::Handler>>& Handlers() {
  static std::unordered_map<std::string, std::vector<AnimationEvents::Handler>> handlers;
  return handlers;
}
}  // namespace

void AnimationEvents::RegisterHandler(std::string functionName, Handler handler) {
  Handlers()[std::move(functionName)].push_back(std::move(handler));
}

int AnimationEvents::Send(GameObject& target, const AnimationEvent& event) {
  const auto it = Handlers().find(event.functionName);
  if (it == Handlers().end()) return 0;
  const std::vector<Handler> handlers = it->second;  // a receiver may register more
  // The component list may change under a receiver: walk a snapshot of Refs.
  std::vector<Ref<Component>> components;
  for (const auto& c : target.components()) components.emplace_back(c.get());
  int received = 0;
  for (const Ref<Component>& ref : components) {
    Component* c = ref.Get();
    if (c == nullptr) continue;
    for (const Handler& h : handlers) {
      bool took = false;
      detail::Guarded(event.functionName.c_str(), c, [&] { took = h(*c, event); });
      if (took) {
        ++received;
        // One handler per component: the first registered that accepts it ends the search, so a
        // component counts once.
        break;
      }
    }
  }
  return received;
}

}  // namespace engine
