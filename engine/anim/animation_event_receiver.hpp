#pragma once

#include <string_view>

namespace engine {

// A component that has methods animation events can call by name. An event naming a method that the receiver
// lacks is no error: the receiver ignores it.
class AnimationEventReceiver {
 public:
  // Runs the method named `method` if this component has one.
  virtual void InvokeAnimationMethod(std::string_view method) = 0;

 protected:
  ~AnimationEventReceiver() = default;
};

}  // namespace engine
