#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/asset_result.hpp"
#include "engine/assets/template.hpp"

namespace engine {

class AssetDatabase;

// The two shapes of object file: a template ({"root": {...}}) and a scene ({"roots": [...]}).
enum class TemplateForm { kTemplate, kScene };

// Parses and checks a whole file, decoding every field (and loading the assets it refers to) through `assets`.
// `name` is the file as messages name it. Reports every problem found.
AssetResult<std::shared_ptr<const Template>> ParseTemplateText(std::string_view json, std::string_view name,
                                                               TemplateForm form, AssetDatabase& assets);

}  // namespace engine
