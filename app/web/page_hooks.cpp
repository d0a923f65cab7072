// Functions the page calls: its frame counter and the time its frames took, and where a script's tap on a named thing
// would land, in CSS pixels of the canvas, so that a browser test can touch the same points with real touch events.

#include <cstdint>
#include <cstdio>
#include <string>

#include <emscripten.h>

#include "app/script/screen_target.hpp"
#include "app/session/session.hpp"
#include "app/web/browser_loop.hpp"

namespace {

std::string g_answer;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double spook_frame_count() {
  return static_cast<double>(app::BrowserPicturesDrawn());
}

EMSCRIPTEN_KEEPALIVE double spook_frame_work_ms() {
  return app::BrowserWorkSeconds() * 1000.0;
}

// "x y" of the centre of the active object (`ui` 0) or UI element (`ui` 1) named `name`; otherwise "error: " and
// why. The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* spook_tap_point(int ui, const char* name) {
  app::Session* session = app::BrowserSession();
  if (!session) return (g_answer = "error: the game is not running").c_str();
  std::string problem;
  std::optional<engine::Vec2> point;
  if (ui) {
    point = app::UiScreenPoint(session->World(), name, problem);
  } else if (auto box = app::ObjectScreenBox(session->World(), name, problem)) {
    point = box->center;
  }
  if (!point) return (g_answer = "error: " + problem).c_str();
  const engine::Vec2 css = app::BrowserCanvasBox().ToOutput(*point);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f", static_cast<double>(css.x), static_cast<double>(css.y));
  return (g_answer = text).c_str();
}

}  // extern "C"
