#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// A set of layers as bits; bit n is layer n.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// Whether `mask` holds `layer`; a layer outside 0…31 is in no mask.
inline constexpr bool MaskHasLayer(LayerMask mask, int layer) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

// Names of the 32 layers. The engine names the first few ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
// "Water" 3, "UI" 4); a game names the rest it uses.
class LayerTable {
 public:
  LayerTable();

  // Names layer `index` [0, 31]; returns false for an index out of range or a name already used by another layer.
  bool Define(int index, std::string name);
  // Layer number of a name, or -1.
  int NameToLayer(std::string_view name) const;
  // Name of a layer, or "" when unnamed or out of range.
  std::string_view LayerToName(int index) const;
  // Mask of the named layers; unknown names add nothing.
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;

  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;

 private:
  std::array<std::string, 32> names_;
};

}  // namespace engine
