#pragma once

#include "engine/core/event.hpp"
#include "engine/core/world.hpp"

// A tappable object of a level that wins or loses it directly (see Level's winSampleObject / loseSampleObject).
// Needs a collider on its object.
class SampleLevelObject : public engine::Behaviour {
 public:
  // The pointer went down on the object's own collider.
  engine::Event<> OnClick;

  void OnMouseDown() override { OnClick.Raise(); }
};
