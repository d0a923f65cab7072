#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Id of an animation state or parameter name: 32-bit FNV-1a of its bytes. The same name gives the same id on every
// run and build, so callers may compute ids once (even at compile time) and keep them in statics. Two names of one
// controller never share an id: the controller refuses such a pair when it is built.
constexpr uint32_t AnimationHash(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace engine
