#pragma once
// Object: the base of everything a Ref can point at (game objects, components, assets).
// Every Object holds a slot in the process-wide object table; the slot's generation moves on
// when the object dies, which is how a Ref tells a live object from a dead one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // Copies into the name's own storage, which a name no longer than the old one reuses.
  virtual void SetName(std::string_view name) { name_.assign(name); }
  void SetName(const char* name) { SetName(std::string_view(name)); }

  // Identity in the object table (used by Ref).
  uint32_t tableSlot() const { return slot_; }
  uint32_t tableGeneration() const { return generation_; }

  // Objects made while a log is open take no instance id (it reads 0): they are appended to
  // the log in the order they were made, and a later GiveDeferredIds numbers them in that
  // order from the counter as it stands then, exactly as if they had been made at that
  // moment. This is how a clone built ahead of time (Scene::PrepareClones) enters the
  // game with the ids a clone built on the spot would have had. An object of the log that
  // is deleted while the log is open leaves a null entry, which still uses up its id.
  // One log at a time per thread; logs do not nest.
  static void OpenIdLog(std::vector<Object*>& log);
  static void CloseIdLog();
  static void GiveDeferredIds(const std::vector<Object*>& log);

 private:
  std::string name_;
  int instanceId_;
  uint32_t slot_;
  uint32_t generation_;
};

namespace detail {
// The object table: slot -> (object, generation). Main thread only.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;  // never 0: 0 marks an empty Ref
  uint32_t nextFree = 0;
};
// The table's storage as last grown, for the inline look-up every Ref resolution makes.
inline const ObjectSlot* objectSlots = nullptr;
inline std::size_t objectSlotCount = 0;
inline Object* LookupObject(uint32_t slot, uint32_t generation) {
  if (slot >= objectSlotCount) return nullptr;
  const ObjectSlot& s = objectSlots[slot];
  return s.generation == generation ? s.object : nullptr;
}
std::size_t LiveObjectCount();
}  // namespace detail

}  // namespace engine
