/*
 * Takes a run's files in the order they depend on each other: the build list's scenes, then the
 * level catalogue, then each level it names. CheckPlayableFiles stops at the first problem and
 * returns it as text, with an empty string for success. FirstProblem shortens load errors, and
 * CheckLevelTemplate judges templates that did load, so a level can parse well and still be
 * refused.
 */
#include "app/session/playable_files.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/type_registry.hpp"
#include "game/game_flow/level.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_setup.hpp"

namespace app {
// Three messages give the first one plus "(and 2 more problems)". An error without messages still
// gives a phrase, since callers take an empty string for success.
std::string FirstProblem(const engine::AssetError& error) {
  if (error.messages.empty()) return "cannot be loaded";
  std::string line = error.messages.front();
  if (error.messages.size() > 1) line += " (and " + std::to_string(error.messages.size() - 1) + " more problems)";
  return line;
}

namespace {

// Whether anything lies at the asset path on disk, readable or not.
bool Exists(const engine::AssetDatabase& assets, const char* path) {
  // symlink_status does not follow links, so a dangling link still counts as present.
  const auto file = assets.Resolve(path);
  std::error_code error;
  return file && std::filesystem::symlink_status(*file, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string CheckLevelTemplate(const engine::Template& level, const std::string& name) {
  const auto objects = level.Objects();
  const bool hasLevel = std::any_of(objects.begin(), objects.end(), [](const engine::TemplateObject& object) {
    // Components with a null type are passed over, and the type must be exactly Level, not a class
    // derived from it.
    return std::any_of(object.components.begin(), object.components.end(),
                       [](const engine::TemplateComponent& c) { return c.type && c.type->Type() == typeid(Level); });
  });
  return hasLevel ? "" : name + ": no object has a Level component, so there is nothing to play";
}

std::string CheckPlayableFiles(engine::World& world) {
  engine::AssetDatabase& assets = world.Assets();
  for (const engine::SceneInfo& scene : world.Scenes().BuildList())
    if (auto loaded = assets.LoadScene(scene.path); !loaded) return FirstProblem(loaded.Error());

  // An asset folder without the catalogue plays only what its scenes hold (tools and tests use such folders).
  if (!assets.ReadText(kCatalogueAssetPath) && !Exists(assets, kCatalogueAssetPath)) return "";
  // A catalogue that exists but cannot be read also gets here, so its load error is reported.
  auto catalogue = assets.Load<LevelContainer>(kCatalogueAssetPath);
  if (!catalogue) return FirstProblem(catalogue.Error());
  std::vector<engine::TemplateRef> levels = (*catalogue)->Levels();
  if ((*catalogue)->IsDebug()) levels.push_back((*catalogue)->DebugLevel());
  for (const engine::TemplateRef& level : levels)
    if (std::string problem = CheckLevelTemplate(*level, level->Name()); !problem.empty()) return problem;
  return "";
}

}  // namespace app
