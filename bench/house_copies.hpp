#pragma once

// A level made bigger for the scale benchmarks: the house of a shipped level (its "House", "Decor" and "Furniture"
// roots) copied side by side to the right of the original, so that the objects, colliders, rooms and interactables
// grow while the rest of the level (camera, ghost, enemy, route, rules, canvas) stays one.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game_bench {

inline constexpr float kHouseCopySpacing = 12.0f;  // world units between copies; the shipped house is 11 wide

namespace detail {

inline bool IsCopiedRoot(std::string_view name) {
  return name == "House" || name == "Decor" || name == "Furniture";
}

// "Level/House/Ground Floor/Foyer" as it reads inside copy `suffix`: every name below "Level" carries the suffix.
inline std::string RenamedPath(std::string_view path, const std::string& suffix) {
  std::string renamed;
  size_t start = 0;
  bool first = true;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    renamed += path.substr(start, slash - start);
    if (!first) renamed += suffix;
    first = false;
    if (slash == path.size()) break;
    renamed += '/';
    start = slash + 1;
  }
  return renamed;
}

// References from a copied object to another copied object follow the copy; references elsewhere stay.
inline void RenameReferences(nlohmann::json& value, const std::string& suffix) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text.rfind("Level/", 0) != 0) return;
    const size_t rootEnd = text.find('/', 6);
    if (IsCopiedRoot(std::string_view(text).substr(6, rootEnd == std::string::npos ? rootEnd : rootEnd - 6)))
      value = RenamedPath(text, suffix);
  } else if (value.is_array() || value.is_object()) {
    for (auto& item : value) RenameReferences(item, suffix);
  }
}

inline void RenameSubtree(nlohmann::json& node, const std::string& suffix) {
  node["name"] = node["name"].get<std::string>() + suffix;
  if (node.contains("components"))
    for (auto& component : node["components"])
      if (component.contains("fields")) RenameReferences(component["fields"], suffix);
  if (node.contains("children"))
    for (auto& child : node["children"]) RenameSubtree(child, suffix);
}

}  // namespace detail

// The level template `levelJson` with its house `copies` times in all (1 gives the level as it is). Copy k (from 2)
// is shifted k-1 spacings along x and every object in it is renamed "<name> #k", so that names stay unique. The
// navigation bake key changes with the count. Throws nlohmann::json::exception when the text is not a level.
inline std::string LevelWithHouseCopies(const std::string& levelJson, int copies) {
  nlohmann::json level = nlohmann::json::parse(levelJson);
  nlohmann::json& root = level.at("root");
  nlohmann::json& children = root.at("children");
  const nlohmann::json originals = children;
  for (int copy = 2; copy <= copies; ++copy) {
    const std::string suffix = " #" + std::to_string(copy);
    for (const auto& original : originals) {
      if (!detail::IsCopiedRoot(original.at("name").get<std::string>())) continue;
      nlohmann::json node = original;
      detail::RenameSubtree(node, suffix);
      nlohmann::json position = node.value("position", nlohmann::json::array({0, 0, 0}));
      position[0] = position[0].get<float>() + kHouseCopySpacing * static_cast<float>(copy - 1);
      node["position"] = position;
      children.push_back(std::move(node));
    }
  }
  for (auto& component : root.at("components"))
    if (component.at("type") == "NavSurface") component["fields"]["bakeKey"] = "house x" + std::to_string(copies);
  return level.dump();
}

}  // namespace game_bench
