#pragma once

#include <functional>
#include <string>

#include "engine/testing/stepping_world.hpp"

namespace testing_support {

// Loads the world's first scene and plays the script text `script` (called `name` in errors) to its end, calling
// `afterFrame` after every frame. Returns "" once it has played out, else why it could not.
std::string PlayScript(
    engine::SteppingWorld& world, const std::string& script, const std::string& name,
    const std::function<void()>& afterFrame = [] {});

}  // namespace testing_support
