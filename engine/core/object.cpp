#include "engine/core/object.hpp"

#include <vector>

namespace engine {
namespace {

// Slot table shared by all worlds. Generation 0 is never live, so a default ObjectHandle is always empty.
struct SlotTable {
  std::vector<uint32_t> generations{0};  // slot 0 is reserved for the empty handle
  std::vector<uint32_t> free;
  uint32_t live = 0;
};

SlotTable& Slots() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object() {
  SlotTable& slots = Slots();
  if (slots.free.empty()) {
    slots.generations.push_back(1);
    handle_ = {static_cast<uint32_t>(slots.generations.size() - 1), 1};
  } else {
    uint32_t index = slots.free.back();
    slots.free.pop_back();
    handle_ = {index, slots.generations[index]};
  }
  ++slots.live;
}

Object::~Object() {
  SlotTable& slots = Slots();
  ++slots.generations[handle_.index];
  if (slots.generations[handle_.index] == 0) slots.generations[handle_.index] = 1;  // skip the never-live value
  slots.free.push_back(handle_.index);
  --slots.live;
}

bool Object::IsLive(ObjectHandle handle) {
  const SlotTable& slots = Slots();
  return handle.generation != 0 && handle.index < slots.generations.size() &&
         slots.generations[handle.index] == handle.generation;
}

uint32_t Object::LiveCount() {
  return Slots().live;
}

}  // namespace engine
