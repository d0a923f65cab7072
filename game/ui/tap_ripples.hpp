#pragma once

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/tween/tween_handle.hpp"
#include "engine/ui/image.hpp"

namespace UI {

// Shows where each tap landed: a ring at the tap's screen point that grows from `_startScale` to `_endScale` and
// fades out over `_duration` seconds, in `_answeredColor` for a tap that did something and in `_ignoredColor`
// (grey) for one that was heard but ignored (Feedback::TapVerdict judges). The rings are the Image children of this
// object, reused in turn, so a quick run of taps shows at most as many rings as there are children; a ring is
// active only while it plays.
//
// This object's rect must cover its canvas (the rings are placed in canvas units from its top-left corner). Put it
// on a canvas above the windows: images take no pointer, so the rings never stand in a tap's way. Main thread only.
class TapRipples : public engine::Behaviour {
 public:
  // Starts the next ring at the screen point `pixel`; `answered` picks its colour.
  void Show(engine::Vec2 pixel, bool answered);

  // Level-file fields: "_answeredColor", "_ignoredColor", "_duration" (seconds, default 0.45), "_startScale" and
  // "_endScale" (default 0.3 and 1).
  template <class B>
  static void Describe(B& b) {
    b.Field("_answeredColor", &TapRipples::_answeredColor);
    b.Field("_ignoredColor", &TapRipples::_ignoredColor);
    b.Field("_duration", &TapRipples::_duration);
    b.Field("_startScale", &TapRipples::_startScale);
    b.Field("_endScale", &TapRipples::_endScale);
  }

 protected:
  // Collects the rings, hides them, and listens to the tap verdicts.
  void Awake() override;
  // Pins the rings to the top-left corner, once every UI object has its rect.
  void Start() override;
  void OnDestroy() override;

 private:
  struct Ring {
    engine::Ref<engine::Image> image;
    engine::Color color;
    float progress = 0;  // 0 … 1 through the ring's growth
    engine::TweenHandle tween;
  };

  void OnTapAnswered(engine::Vec2 pixel) { Show(pixel, true); }
  void OnTapIgnored(engine::Vec2 pixel) { Show(pixel, false); }
  void Draw(Ring& ring);

  engine::Color _answeredColor{0.85f, 0.92f, 1, 0.85f};
  engine::Color _ignoredColor{0.55f, 0.55f, 0.58f, 0.75f};
  float _duration = 0.45f;
  float _startScale = 0.3f;
  float _endScale = 1;
  std::vector<Ring> _rings;
  size_t _next = 0;
};

}  // namespace UI
