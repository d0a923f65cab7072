#pragma once

#include <cstdint>

namespace engine {

// Identity of an engine object: a slot and the generation the slot had when the object took it. The slot's
// generation moves on when the object is destroyed, so every handle (and every Ref) to it reads as gone from then on,
// even if the slot is reused by a newer object.
struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

// Base of everything the world owns and other code may refer to weakly: game objects and their components.
// Objects are never copied or moved; the world creates and destroys them.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectHandle Handle() const { return handle_; }

  // Whether the object behind a handle still exists. O(1).
  static bool IsLive(ObjectHandle handle);
  // Number of objects alive right now (all worlds); used by leak checks in tests.
  static uint32_t LiveCount();

 protected:
  Object();

 private:
  ObjectHandle handle_;
};

}  // namespace engine
