#include "engine/anim/animation_system.hpp"

namespace engine {

void AnimationSystem::Tick(float) {}

}  // namespace engine
