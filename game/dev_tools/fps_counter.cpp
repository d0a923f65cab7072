#include "game/dev_tools/fps_counter.hpp"

#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace DevTools {

void FpsCounter::Awake() {
  _text = gameObject().GetComponent<engine::Text>();
}

void FpsCounter::Update() {
  const float frame = world().Time().UnscaledDeltaTime();
  if (!(frame > 0)) return;
  _frames.push_back(frame);
  _total += frame;
  // Keep exactly the frames that fit in one second (the newest always stays).
  while (_frames.size() > 1 && _total - _frames.front() >= 1.0 - 1e-6) {
    _total -= _frames.front();
    _frames.pop_front();
  }
  const auto fps = static_cast<long>(std::lround(static_cast<double>(_frames.size()) / _total));
  if (_text) _text->SetText(std::to_string(fps) + " FPS");
}

}  // namespace DevTools
