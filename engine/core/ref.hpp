#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/object.hpp"

namespace engine {

// A weak reference to an engine object, or to an interface that an engine object implements. It reads empty once
// its target has been destroyed (when the destruction takes effect, not when it is requested). Copying is free and
// never allocates. Every link between objects that outlives a call is a Ref, never a raw pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  Ref(T& target) { Reset(&target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.Get()); }

  // The target, or null once it is gone.
  T* Get() const { return target_ && Object::IsLive(handle_) ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  void Reset(T* target) {
    target_ = target;
    if (!target) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      handle_ = static_cast<const Object*>(target)->Handle();
    } else {
      // An interface: the object that implements it carries the identity.
      const Object* object = dynamic_cast<const Object*>(target);
      handle_ = object ? object->Handle() : ObjectHandle{};
      if (!object) target_ = nullptr;
    }
  }

  T* target_ = nullptr;
  ObjectHandle handle_;
};

}  // namespace engine
