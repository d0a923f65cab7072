#pragma once

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace engine {

// A light source the front end shades the scene with. Switching it off is disabling the component (SetEnabled), which
// takes it out of RenderSystem::Lamps; deactivating its object does the same.
class Lamp final : public Component {
 public:
  enum class Kind {
    Directional,  // lights everything along the object's forward axis; range does not apply
    Point,        // lights all around the object's position, fading out at the range
    Spot,         // a cone along the object's forward axis, SpotAngle() wide, fading out at the range
  };

  Kind LampKind() const { return kind_; }
  void SetLampKind(Kind kind) { kind_ = kind; }
  // Colour of the light; white by default.
  Color LightColor() const { return color_; }
  void SetLightColor(Color color) { color_ = color; }
  // Brightness multiplier, 0 or more (negative values are taken as 0); 1 by default.
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity);
  // Distance in world units over which a point or spot lamp fades to nothing, 0 or more; 10 by default.
  float Range() const { return range_; }
  void SetRange(float range);
  // Full opening angle of a spot lamp's cone in degrees, within [1, 179]; 30 by default.
  float SpotAngle() const { return spotAngle_; }
  void SetSpotAngle(float degrees);

  // Level-file fields: "kind" ("Directional", "Point", "Spot"), "color", "intensity", "range", "spotAngle". The
  // component's "enabled" flag says whether the lamp is on.
  template <class B>
  static void Describe(B& b) {
    b.Field("kind", &Lamp::kind_);
    b.Field("color", &Lamp::color_);
    b.Field("intensity", &Lamp::intensity_);
    b.Field("range", &Lamp::range_);
    b.Field("spotAngle", &Lamp::spotAngle_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Kind kind_ = Kind::Point;
  Color color_;
  float intensity_ = 1;
  float range_ = 10;
  float spotAngle_ = 30;
};

}  // namespace engine
