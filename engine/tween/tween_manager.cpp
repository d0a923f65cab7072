#include "engine/tween/tween_manager.hpp"

namespace engine {

void TweenManager::Tick(float) {}

}  // namespace engine
