/*
 * Looks up and stores named floats by string_view; the map's transparent comparison finds existing
 * keys without building a std::string.
 */
#include "engine/render/material.hpp"

namespace engine {

float Material::GetFloat(std::string_view property) const {
  const auto it = floats_.find(property);
  return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
  const auto it = floats_.find(property);
  if (it != floats_.end())
    it->second = value;
  else
    floats_.emplace(std::string(property), value);
}

}  // namespace engine
