#pragma once

#include "engine/assets/asset_result.hpp"
#include "engine/assets/field_codec.hpp"

namespace engine {

class AssetDatabase;
class GameObject;

// Writes a live object tree in the template file format ({"root": {...}}), every registered field of every component
// included; parsing the result and instantiating it gives an equal tree. Object references are written as paths
// within the tree and asset references as the paths `assets` loaded them from. Refused (naming the object and field)
// for a component of an unregistered type, a reference to an object outside the tree, or an asset not loaded from a
// file. `nameForErrors` stands for the file in messages.
AssetResult<Json> WriteTemplate(const GameObject& root, AssetDatabase& assets, std::string_view nameForErrors);

}  // namespace engine
