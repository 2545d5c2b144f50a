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
//
// The first two listeners live in the event itself, so an object made in play can subscribe
// to a fresh event without asking the heap, and Invoke calls each listener where it is stored,
// never copying it: while an Invoke runs, a removed listener is only marked (it is destroyed
// once no Invoke is walking the list) and new ones wait on a side list.

#include <algorithm>
#include <array>
#include <cstddef>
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
    if (depth_ > 0) {
      added_.push_back({id, std::move(listener), false});
    } else {
      Append({id, std::move(listener), false});
    }
    return id;
  }

  bool RemoveListener(ListenerId id) {
    for (std::size_t i = 0; i < count(); ++i) {
      if (Entry& e = At(i); e.id == id && !e.removed) return Remove(e);
    }
    for (Entry& e : added_) {
      if (e.id == id && !e.removed) return Remove(e);
    }
    return false;
  }

  void RemoveAllListeners() {
    for (std::size_t i = 0; i < count(); ++i) Remove(At(i));
    for (Entry& e : added_) Remove(e);
  }

  void Invoke(Args... args) {
    ++depth_;
    const std::size_t n = count();  // later additions wait on added_ for the next Invoke
    for (std::size_t i = 0; i < n; ++i) {
      Entry& e = At(i);  // stays in place: nothing moves while an Invoke runs
      if (e.removed) continue;
      detail::Guarded("an event listener", nullptr, [&] { e.fn(args...); });
    }
    if (--depth_ == 0) Settle();
  }

  std::size_t listenerCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < count(); ++i) n += At(i).removed ? 0 : 1;
    for (const Entry& e : added_) n += e.removed ? 0 : 1;
    return n;
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Listener fn;
    bool removed = false;
  };
  static constexpr std::size_t kInPlace = 2;

  // Listeners in order: the ones in place, then the rest (only once those are full).
  std::size_t count() const { return inPlaceCount_ + more_.size(); }
  Entry& At(std::size_t i) { return i < kInPlace ? inPlace_[i] : more_[i - kInPlace]; }
  const Entry& At(std::size_t i) const {
    return i < kInPlace ? inPlace_[i] : more_[i - kInPlace];
  }
  void Append(Entry e) {
    if (inPlaceCount_ < kInPlace) {
      inPlace_[inPlaceCount_++] = std::move(e);
    } else {
      more_.push_back(std::move(e));
    }
  }

  bool Remove(Entry& e) {
    if (e.removed) return false;
    e.removed = true;
    removed_ = true;
    if (depth_ == 0) Settle();
    return true;
  }

  // With no Invoke running: drops removed listeners (keeping the order of the others) and
  // appends the ones added meanwhile.
  void Settle() {
    if (removed_) {
      std::size_t kept = 0;
      const std::size_t n = count();
      for (std::size_t i = 0; i < n; ++i) {
        if (At(i).removed) continue;
        if (kept != i) At(kept) = std::move(At(i));
        ++kept;
      }
      for (std::size_t i = kept; i < std::min(n, kInPlace); ++i) inPlace_[i] = Entry{};
      inPlaceCount_ = std::min(kept, kInPlace);
      more_.resize(kept > kInPlace ? kept - kInPlace : 0);
      removed_ = false;
    }
    if (!added_.empty()) {
      for (Entry& e : added_) {
        if (!e.removed) Append(std::move(e));
      }
      added_.clear();
    }
  }

  std::array<Entry, kInPlace> inPlace_{};
  std::size_t inPlaceCount_ = 0;
  std::vector<Entry> more_;
  std::vector<Entry> added_;  // added during an Invoke
  ListenerId nextId_ = 1;
  int depth_ = 0;
  bool removed_ = false;
};

}  // namespace engine
