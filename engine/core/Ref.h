#pragma once
// Ref<T>: the one way to hold on to an engine object. Non-owning: a slot index into the
// object table plus the generation the slot had when the Ref was made, so a slot reused by a
// new object never revives an old Ref.
//
//   engine::Ref<Rigidbody> body = go.GetComponent<Rigidbody>();
//   if (body) body->AddForce(...);   // false once the object was destroyed
//   body.IsSet();                    // plain "was ever assigned" test, no liveness check
//   body->mass;                      // throws NullReferenceError when empty or dead

#include <compare>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Dereferencing an empty or dead Ref. The engine catches it at the callback boundary.
class NullReferenceError : public std::runtime_error {
 public:
  explicit NullReferenceError(const std::string& what) : std::runtime_error(what) {}
};

namespace detail {
// Throws the NullReferenceError of a dereference; out of line, so that a dereference inlines
// to a table look-up and a test.
[[noreturn]] void ThrowNullReference(bool wasSet);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* object) {        // NOLINT(google-explicit-constructor)
    if (object != nullptr) {
      const Object* base = object;
      slot_ = base->tableSlot();
      generation_ = base->tableGeneration();
    }
  }
  Ref(T& object) : Ref(&object) {}  // NOLINT(google-explicit-constructor)

  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : slot_(other.rawSlot()), generation_(other.rawGeneration()) {}

  // The object, or nullptr when empty or dead.
  T* Get() const {
    if (generation_ == 0) return nullptr;
    Object* object = detail::LookupObject(slot_, generation_);
    return object != nullptr ? static_cast<T*>(object) : nullptr;
  }

  // Liveness: set and still alive.
  explicit operator bool() const { return Get() != nullptr; }
  // Plain non-empty test: true once assigned, even after the object died.
  bool IsSet() const { return generation_ != 0; }

  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  // Checked cross-cast; empty when the object is dead or not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  void Reset() { slot_ = generation_ = 0; }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return slot_ == other.rawSlot() && generation_ == other.rawGeneration();
  }
  bool operator==(const T* other) const { return *this == Ref<T>(const_cast<T*>(other)); }

  uint32_t rawSlot() const { return slot_; }
  uint32_t rawGeneration() const { return generation_; }

 private:
  T& Checked() const {
    T* object = Get();
    if (object == nullptr) [[unlikely]]
      detail::ThrowNullReference(IsSet());
    return *object;
  }

  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 means empty
};

// Liveness test: true while the object the Ref names is not destroyed.
template <class T>
bool IsAlive(const Ref<T>& ref) {
  return static_cast<bool>(ref);
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  std::size_t operator()(const engine::Ref<T>& r) const noexcept {
    return (static_cast<std::size_t>(r.rawSlot()) << 32) ^ r.rawGeneration();
  }
};
