#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/template.hpp"

// The level catalogue: the level templates in play order, and a debug switch that plays one chosen level every time.
// An immutable asset, loaded through the asset database and shared by every user of its path; a component refers to
// it with a `std::shared_ptr<const LevelContainer>` field, written in files as the catalogue's asset path.
//
// File format (JSON, every key optional):
//
//   { "isDebug": false, "debugLevel": "levels/test.json", "levels": ["levels/one.json", "levels/two.json"] }
//
// "isDebug" defaults to false, "debugLevel" to none (null), "levels" to an empty list. Every template named must load
// and have a Level on its root object; a debug catalogue needs its debug level. Problems are reported as errors of
// the catalogue file, every one of them, naming the key (and list index).
class LevelContainer {
 public:
  LevelContainer(bool debug, engine::TemplateRef debugTemplate, std::vector<engine::TemplateRef> templates)
      : isDebug(debug), debugLevel(std::move(debugTemplate)), levels(std::move(templates)) {}

  // The catalogue; a catalogue position is an index into it, from 0. Entries are never null.
  const std::vector<engine::TemplateRef>& Levels() const { return levels; }
  // When true, LevelManager::LoadLevel() always creates DebugLevel() (never null then).
  bool IsDebug() const { return isDebug; }
  const engine::TemplateRef& DebugLevel() const { return debugLevel; }

  // The asset loader of catalogue files (registered by RegisterGameFlowComponents).
  static engine::AssetResult<std::shared_ptr<const LevelContainer>> Load(const engine::AssetSource& source);

 private:
  bool isDebug;
  engine::TemplateRef debugLevel;
  std::vector<engine::TemplateRef> levels;
};
