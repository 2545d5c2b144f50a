#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Ref.h"

namespace engine {
namespace {

using Slot = detail::ObjectSlot;

struct ObjectTable {
  ObjectTable() { Publish(); }
  ~ObjectTable() {  // Refs resolved at exit, after the table went, find nothing
    detail::objectSlots = nullptr;
    detail::objectSlotCount = 0;
  }
  void Publish() const {
    detail::objectSlots = slots.data();
    detail::objectSlotCount = slots.size();
  }
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  uint32_t freeHead = 0;            // 0 = no free slot
  std::size_t live = 0;
  int nextInstanceId = 1;
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) : name_(std::move(name)) {
  ObjectTable& t = Table();
  instanceId_ = t.nextInstanceId++;
  if (t.freeHead != 0) {
    slot_ = t.freeHead;
    t.freeHead = t.slots[slot_].nextFree;
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
    t.Publish();
  }
  Slot& s = t.slots[slot_];
  s.object = this;
  generation_ = s.generation;
  ++t.live;
}

Object::~Object() {
  ObjectTable& t = Table();
  Slot& s = t.slots[slot_];
  SB_ASSERT(s.object == this, "object table slot does not hold this object");
  s.object = nullptr;
  // Skip generation 0 on wrap-around so an old Ref can never look empty-but-valid.
  s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
  s.nextFree = t.freeHead;
  t.freeHead = slot_;
  --t.live;
}

namespace detail {

std::size_t LiveObjectCount() { return Table().live; }

}  // namespace detail
void detail::ThrowNullReference(bool wasSet) {
  throw NullReferenceError(wasSet ? "the referenced object has been destroyed"
                                  : "the reference is empty");
}

}  // namespace engine
