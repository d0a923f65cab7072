#include "engine/ui/image.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Awake() {
  SetFillAmount(fillAmount_);  // a level file sets the field directly
}

void Image::OnEnable() {
  world().Ui().Register(*this);
}

void Image::OnDisable() {
  world().Ui().Unregister(*this);
}

}  // namespace engine
