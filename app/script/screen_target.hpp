#pragma once

#include <optional>
#include <string>

#include "engine/core/world.hpp"

namespace app {

// Where a tap on a named thing lands, in game pixels: shared by the script player and by the web page, which
// taps the same points with real touches.
struct ScreenBox {
  engine::Vec2 center{0, 0};
  engine::Vec2 halfExtent{0, 0};  // the collider corners' spread on screen, for sweeping across the object
};

// The on-screen box of the one active object named `name`, by its collider's bounds through the main camera.
// Nothing, with `problem` set, when no or several active objects bear the name, it has no collider, there is no
// main camera, or its centre is off screen.
std::optional<ScreenBox> ObjectScreenBox(engine::World& world, const std::string& name, std::string& problem);

// The centre of the one active UI element named `name`. Nothing, with `problem` set, when no or several active
// UI elements bear the name or its centre is off screen.
std::optional<engine::Vec2> UiScreenPoint(engine::World& world, const std::string& name, std::string& problem);

}  // namespace app
