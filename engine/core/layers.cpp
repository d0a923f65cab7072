/*
 * Maps up to 32 layer numbers to unique names, and turns lists of names into bit masks.
 */
#include "engine/core/layers.hpp"

namespace engine {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[3] = "Water";
  names_[4] = "UI";
}

bool LayerTable::Define(int index, std::string name) {
  if (index < 0 || index >= 32 || name.empty()) return false;
  const int existing = NameToLayer(name);
  // Giving a layer the name it already has succeeds; only another holder blocks it.
  if (existing >= 0 && existing != index) return false;
  names_[static_cast<size_t>(index)] = std::move(name);
  return true;
}

int LayerTable::NameToLayer(std::string_view name) const {
  // An empty name must not match, or the first unnamed layer would be returned.
  for (size_t i = 0; i < names_.size(); ++i)
    if (!name.empty() && names_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string_view LayerTable::LayerToName(int index) const {
  if (index < 0 || index >= 32) return {};
  return names_[static_cast<size_t>(index)];
}

LayerMask LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
  LayerMask mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    // Skips -1, which is no valid shift; {"Water", "UI"} gives 8 | 16 = 24.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
