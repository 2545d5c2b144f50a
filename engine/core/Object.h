#pragma once
// Object: the base of everything a Ref can point at (game objects, components, assets).
// Every Object holds a slot in the process-wide object table; the slot's generation moves on
// when the object dies, which is how a Ref tells a live object from a dead one.

#include <cstdint>
#include <string>

namespace engine {

class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique per process, never reused, never 0.
  int GetInstanceID() const { return instanceId_; }

  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }

  // Identity in the object table (used by Ref).
  uint32_t tableSlot() const { return slot_; }
  uint32_t tableGeneration() const { return generation_; }

 private:
  std::string name_;
  int instanceId_;
  uint32_t slot_;
  uint32_t generation_;
};

namespace detail {
// The object table: slot -> (object, generation). Main thread only.
Object* LookupObject(uint32_t slot, uint32_t generation);
std::size_t LiveObjectCount();
}  // namespace detail

}  // namespace engine
