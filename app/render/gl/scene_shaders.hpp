#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace app::gl {

// The most lamps the scene's shader lights with; further lamps of a picture are left out.
constexpr int kMaxSceneLamps = 16;

// The scene's vertex shader: places each instance's shape and hands its colour and light on.
const char* SceneVertexShader();

// How one lamp reaches the scene (see SceneLighting): a lamp in a room lights the room, whatever its kind.
enum class LampTerm : uint8_t { Directional, Point, Spot, Room };

// The scene's fragment shader for pictures whose lamps reach it by `terms`, in order (at most kMaxSceneLamps). Each
// lamp's term is written out for its kind, with its array index as a literal: a software rasteriser runs a loop over
// a uniform count, reading the lamp arrays by a variable index and taking every kind's branch, several times slower
// per pixel.
std::string SceneFragmentShader(std::span<const LampTerm> terms);

}  // namespace app::gl
