/*
 * Builds level templates as JSON values and edits them in memory. The builders return fresh values
 * that nest into one another, while the editors find their object by one shared walk down from the
 * file's root and change the caller's document in place. The references they answer point into
 * that document, so adding to or erasing from an array around them can leave them dangling.
 */
#include "tests/game/support/template_json.hpp"

#include <stdexcept>

namespace game_test {

Json ListOf(Json items) {
  if (items.is_object()) return Json::array({std::move(items)});
  return items;
}

Json Node(const std::string& name, const engine::Vec3& position, Json components, Json extra) {
  Json node = {{"name", name},
               {"position", {position.x, position.y, position.z}},
               {"components", ListOf(std::move(components))}};
  // The merge is shallow and `extra` wins: an extra "position" or "components" replaces the whole
  // value set above.
  node.update(extra);
  return node;
}

Json Component(const std::string& type, Json fields) {
  return {{"type", type}, {"fields", fields}};
}

Json Box(const engine::Vec3& size, bool trigger) {
  return Component("BoxCollider", {{"size", {size.x, size.y, size.z}}, {"isTrigger", trigger}});
}

Json& NodeAt(Json& file, std::string_view path) {
  Json* node = &file["root"];
  for (std::string_view rest = path; !rest.empty();) {
    const size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    Json* child = nullptr;
    // On a leaf, operator[] adds a null "children", which iterates as empty, so the walk ends in
    // the throw below.
    for (Json& candidate : (*node)["children"])
      if (candidate["name"] == name) child = &candidate;
    if (!child) throw std::runtime_error("the level has no object " + std::string(path));
    node = child;
    // "Furniture/Vase" leaves "Vase" after the first step and nothing after the second, which ends
    // the loop.
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return *node;
}

Json& FieldsOf(Json& file, std::string_view path, std::string_view type) {
  for (Json& component : NodeAt(file, path)["components"])
    if (component["type"] == type) return component["fields"];
  throw std::runtime_error(std::string(path) + " has no " + std::string(type));
}

void RemoveComponent(Json& file, std::string_view path, std::string_view type) {
  Json& components = NodeAt(file, path)["components"];
  for (auto it = components.begin(); it != components.end(); ++it) {
    if ((*it)["type"] == type) {
      // Erasing invalidates the iterator, so the search must stop here.
      components.erase(it);
      return;
    }
  }
  throw std::runtime_error(std::string(path) + " has no " + std::string(type));
}

void RemoveObject(Json& file, std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path without a slash has the empty parent, which NodeAt answers with the root.
  const std::string_view parent = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  Json& children = NodeAt(file, parent)["children"];
  for (auto it = children.begin(); it != children.end(); ++it) {
    if ((*it)["name"] == name) {
      children.erase(it);
      return;
    }
  }
  throw std::runtime_error("the level has no object " + std::string(path));
}

}  // namespace game_test
