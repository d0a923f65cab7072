#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/material.hpp"

// Material files: a JSON object, every member optional.
//
//   {
//     "color": [1, 0.9, 0.8, 1],          base colour, RGBA, each 0 … 1 (default opaque white)
//     "texture": "textures/dust.pam",     asset path of the image drawn on the surface (default none)
//     "floats": {"_Alpha": 1}             named float properties (default none)
//   }
//
// The material is named after its file ("dirt.material.json" gives "dirt"); the loader passes that name in.
namespace engine::material_format {

// Reads a material from the bytes of its file. A syntax error, an unknown member (a misspelt "colour" would otherwise
// pass unnoticed) or a value of the wrong type returns nothing, with `error` naming the member
// ("floats._Alpha: must be a finite number"). Pure: no I/O, no logging.
std::optional<Material> Parse(std::string_view bytes, std::string name, std::string& error);

}  // namespace engine::material_format
