#pragma once

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace engine {

// Base of the UI components the front end draws (Image, Text): something coloured that fills its object's rect.
// A graphic is drawn while it is enabled on an active object under an enabled canvas; see UiSystem::DrawLists.
class Graphic : public Component {
 public:
  // Multiplies the picture or the letters; its alpha multiplies the canvas groups' alpha. White by default.
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }

  // Fields in level files: "color" ([r, g, b, a] or [r, g, b]).
  template <class B>
  static void Describe(B& b) {
    b.Field("color", &Graphic::color_);
  }

 protected:
  Graphic() = default;

 private:
  Color color_;
};

}  // namespace engine
