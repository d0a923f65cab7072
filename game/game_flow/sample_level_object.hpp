#pragma once

#include "engine/core/event.hpp"
#include "engine/core/world.hpp"

// A tappable object of a level that wins or loses it directly (see Level's winSampleObject / loseSampleObject).
// Needs a collider on its object; a press counts when the ray from the main camera through the pointer meets that
// collider first (within the camera's far plane, on the layers it sees, "Ignore Raycast" excluded).
class SampleLevelObject : public engine::Behaviour {
 public:
  // The pointer went down on the object's own collider.
  engine::Event<> OnClick;

 protected:
  void Update() override;
};
