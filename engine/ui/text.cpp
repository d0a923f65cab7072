#include "engine/ui/text.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void Text::SetFontSize(float size) {
  fontSize_ = std::max(size, 1.0f);
}

void Text::Awake() {
  SetFontSize(fontSize_);  // a level file sets the field directly
}

void Text::OnEnable() {
  world().Ui().Register(*this);
}

void Text::OnDisable() {
  world().Ui().Unregister(*this);
}

}  // namespace engine
