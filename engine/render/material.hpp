#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/math/math.hpp"

namespace engine {

// How a surface looks: a colour, an optional texture, and named float properties that shaders and game code agree on
// (for example "_Alpha", the opacity of an overlay, 0 … 1). Materials are assets: one instance is shared by every
// renderer that uses it, so changing it changes them all; a renderer that needs its own takes a copy
// (Renderer::Material). A plain value type: copying gives an independent material.
class Material {
 public:
  Material() = default;
  explicit Material(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Base colour the surface is tinted with; opaque white by default.
  Color BaseColor() const { return color_; }
  void SetBaseColor(Color color) { color_ = color; }

  // Asset path of the image drawn on the surface, empty for none. The front end loads it.
  const std::string& TexturePath() const { return texturePath_; }
  void SetTexturePath(std::string path) { texturePath_ = std::move(path); }

  // A float property; 0 when the material has no property of that name.
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
  // Every float property, by name.
  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }

 private:
  std::string name_;
  Color color_;
  std::string texturePath_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
