/*
 * Hands the main camera to a canvas in the first LateUpdate; _set turns later calls away.
 */
#include "game/ui/screen_space_ui_camera_auto_attach.hpp"

#include "engine/render/camera.hpp"

void ScreenSpaceUICameraAutoAttach::Awake() {
  _canvas = gameObject().GetComponent<engine::Canvas>();
}

void ScreenSpaceUICameraAutoAttach::LateUpdate() {
  if (_set) return;
  if (_canvas) _canvas->SetRenderCamera(engine::Camera::Main(world()));
  _set = true;
}
