#pragma once

#include "engine/core/object.hpp"

namespace engine {

class TaskRunner {
 public:
  void Tick(double clock);
  void StopRoutinesOf(const Object& owner);
};

}  // namespace engine
