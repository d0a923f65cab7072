#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace DevTools {

// The level picker. Its button ("Dev Panel Button") opens and closes the panel ("Dev Panel"), which has one button
// per catalogue level ("Dev Level N", N from 1), "Dev Next" and "Dev Reset Progress". Picking a level stores it as the
// catalogue position and reloads the game scene, so the level starts exactly as after any level change (no
// interstitial is asked for). Resetting asks for a second tap first, then puts the progression back to a fresh
// install's (money stays) and plays position 0.
class Panel : public engine::Behaviour {
 public:
  // What the canvas builder hands over: the panel's parts and the catalogue's size.
  struct Parts {
    engine::Ref<engine::Button> toggle;
    engine::Ref<engine::GameObject> panel;
    std::vector<engine::Ref<engine::Button>> levels;  // position i is "Dev Level i+1"
    engine::Ref<engine::Button> next;
    engine::Ref<engine::Button> reset;
    engine::Ref<engine::Text> resetLabel;
  };
  void Wire(Parts parts);

  void Toggle();
  // Stores `position` [0, catalogue size) as the catalogue position and reloads the game scene.
  void Play(int position);
  // The catalogue position after the stored one, wrapping to 0.
  void PlayNext();
  // The first tap arms, the second resets the progression and plays position 0.
  void ResetProgress();

 protected:
  void OnDestroy() override;

 private:
  void Disarm();

  Parts _parts;
  bool _resetArmed = false;
};

}  // namespace DevTools
