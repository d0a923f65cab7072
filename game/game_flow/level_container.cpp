/*
 * Turns a catalogue's JSON text into an immutable LevelContainer, or into an error. Load makes a
 * CatalogueReader for a single Read. Unreadable text, malformed JSON or a document that is no
 * object ends the read at once; after that, problems are only collected while the remaining keys
 * are still read. The collected list decides at the end, so one bad entry means no catalogue at
 * all.
 */
#include "game/game_flow/level_container.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/field_codec.hpp"
#include "engine/assets/type_registry.hpp"
#include "game/game_flow/level.hpp"

namespace {

using Json = nlohmann::json;

// A level template is a template whose root object carries a Level.
bool RootHasLevel(const engine::Template& levelTemplate) {
  // Without a root, front() below would be undefined. Only the first root is examined.
  if (levelTemplate.Roots().empty()) return false;
  const engine::TemplateObject& root = levelTemplate.Objects()[levelTemplate.Roots().front()];
  for (const engine::TemplateComponent& component : root.components)
    if (component.type && component.type->Is<Level>()) return true;
  return false;
}

class CatalogueReader {
 public:
  explicit CatalogueReader(const engine::AssetSource& source) : source_(source) {}

  engine::AssetResult<std::shared_ptr<const LevelContainer>> Read() {
    auto text = source_.ReadText();
    if (!text) return text.Error();
    // With exceptions off, a syntax error comes back as a discarded value, tested next.
    const Json document = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return source_.Fail("malformed JSON");
    if (!document.is_object()) return source_.Fail("expected an object, got " + engine::DescribeJson(document));

    bool isDebug = false;
    engine::TemplateRef debugLevel;
    std::vector<engine::TemplateRef> levels;
    for (const auto& [key, value] : document.items()) {
      if (key == "isDebug") {
        if (value.is_boolean()) {
          isDebug = value.get<bool>();
        } else {
          Problem("isDebug: expected a bool, got " + engine::DescribeJson(value));
        }
      } else if (key == "debugLevel") {
        if (!value.is_null()) debugLevel = ReadLevel("debugLevel", value);
      } else if (key == "levels") {
        ReadLevels(value, levels);
      } else {
        Problem("unknown key \"" + key + "\" (expected \"isDebug\", \"debugLevel\" or \"levels\")");
      }
    }
    // Tests the JSON entry, not the loaded pointer: a debug level that failed to load is null too,
    // but ReadLevel has already recorded why. With isDebug true and a bad path, only the load
    // problem is reported.
    const auto debugEntry = document.find("debugLevel");
    if (isDebug && (debugEntry == document.end() || debugEntry->is_null()))
      Problem("isDebug is true but debugLevel is not set");
    if (!errors_.messages.empty()) return errors_;
    return std::make_shared<const LevelContainer>(isDebug, std::move(debugLevel), std::move(levels));
  }

 private:
  void ReadLevels(const Json& value, std::vector<engine::TemplateRef>& levels) {
    if (!value.is_array()) return Problem("levels: expected a list, got " + engine::DescribeJson(value));
    for (size_t i = 0; i < value.size(); ++i) {
      // A bad entry is skipped, so later ones move up: if the second of three fails, the list
      // holds two. The recorded problem keeps such a list from reaching a LevelContainer.
      if (auto level = ReadLevel("levels[" + std::to_string(i) + "]", value[i])) levels.push_back(std::move(level));
    }
  }

  // The template at the path `value`, or null after recording why not.
  engine::TemplateRef ReadLevel(const std::string& where, const Json& value) {
    if (!value.is_string()) {
      Problem(where + ": expected a level template path, got " + engine::DescribeJson(value));
      return nullptr;
    }
    // get_ref throws on a type mismatch, so the string check above must come first.
    const auto& path = value.get_ref<const std::string&>();
    auto loaded = source_.assets.LoadTemplate(path);
    if (!loaded) {
      Problem(where + ": cannot load \"" + path + "\": " + loaded.Error().Text());
      return nullptr;
    }
    if (!RootHasLevel(**loaded)) {
      Problem(where + ": \"" + path + "\" has no Level on its root object");
      return nullptr;
    }
    return std::move(*loaded);
  }

  void Problem(const std::string& problem) { errors_.messages.push_back(source_.Fail(problem).Text()); }

  // Held by reference: the source must outlive the reader, as it does within Load.
  const engine::AssetSource& source_;
  engine::AssetError errors_;
};

}  // namespace

engine::AssetResult<std::shared_ptr<const LevelContainer>> LevelContainer::Load(const engine::AssetSource& source) {
  return CatalogueReader(source).Read();
}
