#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/math/math.hpp"

// Level templates written and edited as JSON in the tests, the way a level designer writes and edits the files.
namespace game_test {

using Json = nlohmann::json;

// A list argument as written at a call: `{a, b}` is a list on every compiler, but a one-element `{a}` of a JSON value
// is a one-element list under GCC and a copy of `a` itself under clang. Helpers that take lists of objects or
// components written that way pass them through here: a lone object is the one element of its list.
Json ListOf(Json items);

// An object of a template: a name, a local position and components given as {type, fields} pairs; `extra` adds keys
// such as "tag", "layer", "rotation", "active" or "children".
Json Node(const std::string& name, const engine::Vec3& position, Json components = Json::array(),
          Json extra = Json::object());

Json Component(const std::string& type, Json fields = Json::object());

// A box collider of `size` (solid unless `trigger`), centred on its object.
Json Box(const engine::Vec3& size, bool trigger = false);

// Editing a template file's JSON ({"root": ...}). Paths are slash-separated object names below the root
// ("Furniture/Vase"); the empty path is the root itself. A path or component that is not there throws
// std::runtime_error naming it, which fails the test that asked.

Json& NodeAt(Json& file, std::string_view path);
// The fields of the first component of `type` on the object at `path`.
Json& FieldsOf(Json& file, std::string_view path, std::string_view type);
// Takes the first component of `type` off the object at `path`.
void RemoveComponent(Json& file, std::string_view path, std::string_view type);
// Takes the object at `path` (not the root), with everything below it, out of the file.
void RemoveObject(Json& file, std::string_view path);

}  // namespace game_test
