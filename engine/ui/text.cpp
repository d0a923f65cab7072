/*
 * Keeps a label's string and line height, and enters the label in the world's UI system while it
 * is enabled, so that layout can list it for drawing.
 */
#include "engine/ui/text.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/core/world.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void Text::SetFontSize(float size) {
  fontSize_ = std::max(size, 1.0f);
}

void Text::SetText(std::initializer_list<std::string_view> parts) {
  // A part may view text_ itself, as in SetText({GetText(), "!"}); clearing first would lose it.
  // std::less also orders unrelated pointers, which a plain < does not guarantee.
  const auto viewsText = [this](std::string_view part) {
    return !part.empty() && std::less_equal<>()(text_.data(), part.data()) &&
           std::less<>()(part.data(), text_.data() + text_.capacity());
  };
  if (std::any_of(parts.begin(), parts.end(), viewsText)) {
    std::string joined;
    for (std::string_view part : parts) joined += part;
    text_ = std::move(joined);
    return;
  }
  text_.clear();
  for (std::string_view part : parts) text_ += part;
}

void Text::Awake() {
  SetFontSize(fontSize_);  // a level file sets the field directly
  text_.reserve(kRoomBytes);
}

void Text::OnEnable() {
  world().Ui().Register(*this);
}

void Text::OnDisable() {
  world().Ui().Unregister(*this);
}

}  // namespace engine
