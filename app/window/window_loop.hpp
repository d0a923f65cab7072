#pragma once

#include <string>

namespace app {

class Session;

enum class WindowResult {
  Closed,     // the player closed the window or the session ended
  NoDisplay,  // no window could be opened (`error` says why); the caller runs headless instead
  Failed,     // no OpenGL ES 3 context could be had, or something went wrong while running (`error` says what)
};

// Plays the session in a resizable window at 60 frames per second, drawn with OpenGL ES 3 on the system's driver:
// mouse and touch are the pointer, the picture keeps the game's aspect, the light's click and other sounds play, haptic
// requests are felt as a camera nudge.
WindowResult RunWindow(Session& session, std::string& error);

}  // namespace app
