/*
 * Turns the JSON text of a material into a Material, or into an error message that names the
 * offending member. Parse checks the document as a whole, then walks its members once, passing
 * numbers through ReadFloat and the colour through ReadColor. The first problem ends the walk, and
 * the half-filled material is dropped with it.
 */
#include "engine/render/material_format.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace engine::material_format {
namespace {

using Json = nlohmann::json;

// A JSON number that a float holds as a finite value. JSON itself has no infinity, but a literal such as 1e39 would
// convert to one, and an infinite channel or property poisons every blend it takes part in.
bool ReadFloat(const Json& json, float& out) {
  if (!json.is_number()) return false;
  // The range test runs on the double, before the cast, because converting a double beyond float's
  // range is undefined behaviour.
  const double wide = json.get<double>();
  if (!std::isfinite(wide) || std::abs(wide) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(wide);
  return true;
}

bool ReadColor(const Json& json, Color& color, std::string& error) {
  if (!json.is_array() || (json.size() != 3 && json.size() != 4)) {
    error = "color: must be an array of 3 or 4 numbers";
    return false;
  }
  // The fourth channel starts at 1, so a three-number array is opaque: [1, 0.9, 0.8] gives (1,
  // 0.9, 0.8, 1).
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < json.size(); ++i) {
    if (!ReadFloat(json[i], channels[i])) {
      error = "color[" + std::to_string(i) + "]: must be a finite number";
      return false;
    }
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

std::optional<Material> Parse(std::string_view bytes, std::string name, std::string& error) {
  // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
  // before the document is used.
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
        float read = 0;
        if (!ReadFloat(number, read)) {
          error = "floats." + property + ": must be a finite number";
          return std::nullopt;
        }
        material.SetFloat(property, read);
      }
    } else {
      error = key + ": unknown member";
      return std::nullopt;
    }
  }
  return material;
}

}  // namespace engine::material_format
