#pragma once

#include <string>

#include "engine/core/world.hpp"

// The build list in the asset folder: {"scenes": [{"name": "Boot", "path": "scenes/boot.json"}, ...]}, in build
// index order. The boot scene is index 0; the game scene is index 1.
inline constexpr const char* kBuildListPath = "build.json";
// The level catalogue the game scene plays ({"levels": ["levels/one.json", ...]}, see level_container.hpp).
inline constexpr const char* kCatalogueAssetPath = "levels/catalogue.json";
// Where a level's shipped solution script lives: beside the level, "levels/one.json" → "levels/one.solution.txt".
std::string SolutionPathOf(const std::string& levelPath);

// Makes every engine and game component type known to level and scene files. Once per process; repeats are harmless.
void RegisterGameComponents();

// Prepares a world for the game: component types registered, the game's layers named, the build list read from
// the asset folder. Returns "" on success, else one line naming the file and the problem.
std::string InstallGame(engine::World& world);
