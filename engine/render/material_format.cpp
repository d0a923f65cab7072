#include "engine/render/material_format.hpp"

#include <nlohmann/json.hpp>

namespace engine::material_format {
namespace {

using Json = nlohmann::json;

bool ReadColor(const Json& json, Color& color, std::string& error) {
  if (!json.is_array() || (json.size() != 3 && json.size() != 4)) {
    error = "color: must be an array of 3 or 4 numbers";
    return false;
  }
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < json.size(); ++i) {
    if (!json[i].is_number()) {
      error = "color[" + std::to_string(i) + "]: must be a number";
      return false;
    }
    channels[i] = json[i].get<float>();
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

std::optional<Material> Parse(std::string_view bytes, std::string name, std::string& error) {
  const Json json = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "document: must be an object";
    return std::nullopt;
  }
  Material material(std::move(name));
  for (const auto& [key, value] : json.items()) {
    if (key == "color") {
      Color color;
      if (!ReadColor(value, color, error)) return std::nullopt;
      material.SetBaseColor(color);
    } else if (key == "texture") {
      if (!value.is_string()) {
        error = "texture: must be a string";
        return std::nullopt;
      }
      material.SetTexturePath(value.get<std::string>());
    } else if (key == "floats") {
      if (!value.is_object()) {
        error = "floats: must be an object";
        return std::nullopt;
      }
      for (const auto& [property, number] : value.items()) {
        if (!number.is_number()) {
          error = "floats." + property + ": must be a number";
          return std::nullopt;
        }
        material.SetFloat(property, number.get<float>());
      }
    } else {
      error = key + ": unknown member";
      return std::nullopt;
    }
  }
  return material;
}

}  // namespace engine::material_format
