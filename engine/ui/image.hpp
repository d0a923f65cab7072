#pragma once

#include <string>

#include "engine/ui/graphic.hpp"

namespace engine {

// A picture stretched over its object's rect, or a plain rectangle of its colour when it has no sprite.
class Image final : public Graphic {
 public:
  // Name of the picture, resolved by the front end among the asset folder's sprites; empty by default.
  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  // Fraction of the image drawn, from its left edge: the left FillAmount() of both the rect and the picture, so a
  // progress bar fills from the left. Within [0, 1] (values outside are clamped); 1 by default.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // Fields in level files (see RegisterUiComponents): "color", "sprite" (a name) and "fillAmount".
  template <class B>
  static void Describe(B& b) {
    Graphic::Describe(b);
    b.Field("sprite", &Image::sprite_);
    b.Field("fillAmount", &Image::fillAmount_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string sprite_;
  float fillAmount_ = 1;
};

}  // namespace engine
