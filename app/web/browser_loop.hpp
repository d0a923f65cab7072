#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/render/letterbox.hpp"

namespace app {

class Session;

// Plays the session in the page's canvas, one picture per browser animation frame, the world advancing in the
// same fixed frames as in a desktop window. Returns at once (false with `error` set when the canvas cannot be
// drawn into); the page then runs the loop. When the session is done it is closed and its summary line printed, as
// the desktop program does before it exits.
bool StartBrowserLoop(std::unique_ptr<Session> session, std::string& error);

// What the page reads for its tests and budgets: pictures drawn so far, the seconds the page's thread spent on them
// (the game's frames and the GL calls that draw them, not the browser's rasterising), and the running session with
// the letterbox of the canvas (in CSS pixels). The session is null before the loop starts and after it ends.
uint64_t BrowserPicturesDrawn();
double BrowserWorkSeconds();
Session* BrowserSession();
Letterbox BrowserCanvasBox();

}  // namespace app
