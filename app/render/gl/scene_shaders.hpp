#pragma once

#include <string>

namespace app::gl {

// The most lamps the scene's shader lights with; further lamps of a picture are left out.
constexpr int kMaxSceneLamps = 16;

// The scene's vertex shader: places each instance's shape and hands its colour and light on.
const char* SceneVertexShader();

// The scene's fragment shader for pictures with `lampCount` lamps (0 … kMaxSceneLamps), see SceneLighting for the
// light model. Each lamp's term is written out with its array index as a literal: a software rasteriser runs a
// loop over a uniform count, reading the lamp arrays by a variable index, several times slower per pixel.
std::string SceneFragmentShader(int lampCount);

}  // namespace app::gl
