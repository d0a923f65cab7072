#pragma once

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"

namespace Common {

class DustyMirror;

// The brush of the mirror game, following the finger. While the pointer is held it is shown, and a ray from
// `_camera` through the pointer (default layers, no length limit) places it at the hit point's x and y, keeping its
// own depth; releasing the pointer leaves it where it is, still shown. The scene records its passage (a
// TexturePainter beside it paints while it is shown) and arranges that the nearest hit under the finger is the glass.
//
// Shown and hidden as a whole: its object together with every renderer on it or below it. It starts hidden, its
// object is activated (still unseen) when the scene's dusty mirror starts to open, and the first touch after that
// shows it. Main thread only.
class MovingSphere : public engine::Behaviour {
 public:
  // Activates the brush's object and enables its renderers; nothing when shown already.
  void On();
  // Deactivates the brush's object and disables its renderers; nothing when hidden already.
  void Off();

  // Level-file field: "_camera" (the camera the finger is seen through).
  template <class B>
  static void Describe(B& b) {
    b.Field("_camera", &MovingSphere::_camera);
  }

 protected:
  // Collects the renderers and listens to the dusty mirror's Opening.
  void Awake() override;
  // Hides the brush.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetRenderersEnabled(bool enabled);
  void DustyMirror_OnOpening();

  engine::Ref<engine::Camera> _camera;
  std::vector<engine::Ref<engine::Renderer>> _meshRenderers;
  bool _on = true;
  engine::Ref<DustyMirror> _dustyMirror;
};

}  // namespace Common
