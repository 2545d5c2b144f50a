#pragma once
// Event<Args...>: an observer list.
//
//   engine::Event<int> onScore;
//   auto id = onScore.AddListener([](int points) { ... });
//   onScore.Invoke(10);
//   onScore.RemoveListener(id);
//
// Invoke is safe when listeners add or remove listeners while it runs: a listener added during
// Invoke is first called by the next Invoke; one removed during Invoke is not called if it had
// not been reached yet. An exception escaping a listener is logged and the others still run.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Guard.h"

namespace engine {

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener listener) {
    const ListenerId id = nextId_++;
    entries_.push_back({id, std::move(listener)});
    return id;
  }

  bool RemoveListener(ListenerId id) {
    for (auto& e : entries_) {
      if (e.id == id && e.fn) {
        e.fn = nullptr;  // erased once no Invoke is walking the list
        removed_ = true;
        if (depth_ == 0) Compact();
        return true;
      }
    }
    return false;
  }

  void RemoveAllListeners() {
    for (auto& e : entries_) e.fn = nullptr;
    removed_ = true;
    if (depth_ == 0) Compact();
  }

  void Invoke(Args... args) {
    ++depth_;
    const std::size_t count = entries_.size();  // later additions wait for the next Invoke
    for (std::size_t i = 0; i < count; ++i) {
      if (!entries_[i].fn) continue;
      Listener fn = entries_[i].fn;  // a copy: the listener may remove itself
      detail::Guarded("an event listener", nullptr, [&] { fn(args...); });
    }
    if (--depth_ == 0 && removed_) Compact();
  }

  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.fn ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    removed_ = false;
  }

  std::vector<Entry> entries_;
  ListenerId nextId_ = 1;
  int depth_ = 0;
  bool removed_ = false;
};

}  // namespace engine
