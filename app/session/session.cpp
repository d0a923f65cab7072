#include "app/session/session.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/session/playable_files.hpp"
#include "app/session/user_file.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/prefs/preference_store.hpp"
#include "game/dev_tools/developer_tools.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/game_setup.hpp"
#include "game/tools/level_check.hpp"

namespace app {
namespace {

// A one-level run: the level's text stands in for the catalogue's only entry, under a path inside the asset folder so
// that what it refers to (materials, controllers) resolves as for any shipped level.
constexpr const char* kSingleLevelAssetPath = "levels/single-level.json";

bool PlaySingleLevel(engine::World& world, const std::string& file, std::string& error) {
  std::string text;
  if (!ReadUserFile(file, "level", kLevelFileLimit, text, error)) return false;
  // Parsed once under the player's own file name, so that a problem is reported where the player can find it.
  auto parsed = world.Assets().ParseTemplate(text, file);
  if (!parsed) {
    error = FirstProblem(parsed.Error());
    return false;
  }
  if (std::string problem = CheckLevelTemplate(**parsed, file); !problem.empty()) {
    error = problem;
    return false;
  }
  // What the level checker refuses, the game refuses: one set of rules, one message.
  if (std::string problem = Tools::RefusalLine(world.Assets().Root(), text, file); !problem.empty()) {
    error = problem;
    return false;
  }
  world.Assets().AddFile(kSingleLevelAssetPath, std::move(text));
  world.Assets().AddFile(kCatalogueAssetPath, std::string(R"({"levels": [")") + kSingleLevelAssetPath + R"("]})");
  return true;
}

// Where progress is kept: the named file, none for a one-level run (which plays away from the player's progress
// unless a file is named), else the default place, when the environment gives one.
std::filesystem::path PreferencePath(const Options& options) {
  if (!options.prefs.empty()) return options.prefs;
  if (!options.level.empty()) return {};
  std::filesystem::path path = engine::DefaultPreferencePath();
  if (path.empty())
    std::fputs("spook: neither an absolute XDG_DATA_HOME nor HOME is set; progress will not be kept after this run\n",
               stderr);
  return path;
}

// The asset folder must be a folder the program can enter and list; every check keeps its error (a symbolic link
// loop, a missing parent) instead of throwing.
std::string CheckAssetFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (error) return folder.string() + ": cannot use the asset folder: " + error.message();
  if (!std::filesystem::is_directory(status)) return folder.string() + ": not a folder";
  if (::access(folder.c_str(), R_OK | X_OK) != 0)
    return folder.string() + ": cannot enter the asset folder: " + std::generic_category().message(errno);
  return "";
}

// The solution script of the level the player is at: the catalogue entry at the stored position (0 when the
// position is not in the catalogue), or the single level's own.
std::optional<std::string> CurrentSolution(engine::World& world, const Options& options, std::string& error) {
  if (!options.level.empty()) return SolutionPathOf(options.level);
  auto text = world.Assets().ReadText(kCatalogueAssetPath);
  if (!text) {
    error = text.Error().Text();
    return std::nullopt;
  }
  const auto catalogue = nlohmann::json::parse(*text, nullptr, false);
  if (!catalogue.is_object() || !catalogue.contains("levels") || !catalogue["levels"].is_array() ||
      catalogue["levels"].empty()) {
    error = std::string(kCatalogueAssetPath) + ": expected a non-empty \"levels\" list";
    return std::nullopt;
  }
  const auto& levels = catalogue["levels"];
  int position = Statistics::CurrentLevelNumber();
  if (position < 0 || position >= static_cast<int>(levels.size())) position = 0;
  if (!levels[static_cast<size_t>(position)].is_string()) {
    error = std::string(kCatalogueAssetPath) + ": levels[" + std::to_string(position) + "] is not a path";
    return std::nullopt;
  }
  auto path = world.Assets().Resolve(SolutionPathOf(levels[static_cast<size_t>(position)].get<std::string>()));
  if (!path) {
    error = path.Error().Text();
    return std::nullopt;
  }
  return path->string();
}

}  // namespace

std::optional<std::filesystem::path> FindAssetFolder(const Options& options, const std::filesystem::path& programPath) {
  namespace fs = std::filesystem;
  if (!options.assets.empty()) return fs::path(options.assets);
  std::error_code ec;
  const fs::path programFolder = fs::weakly_canonical(programPath, ec).parent_path();
  const fs::path beside = programFolder / "assets";
  if (fs::is_directory(beside / kBuildListPath, ec) || fs::is_regular_file(beside / kBuildListPath, ec)) return beside;
  // Where an install puts them, found relative to the program so that an installed tree still works when moved.
  const fs::path installed = (programFolder / SPOOK_INSTALLED_ASSETS).lexically_normal();
  if (fs::is_regular_file(installed / kBuildListPath, ec)) return installed;
  const fs::path source = fs::path(SPOOK_SOURCE_DIR) / "assets";
  if (fs::is_regular_file(source / kBuildListPath, ec)) return source;
  return std::nullopt;
}

std::unique_ptr<Session> Session::Open(const Options& options, const std::filesystem::path& programPath,
                                       std::string& error) {
  const auto assets = FindAssetFolder(options, programPath);
  if (!assets) {
    error =
        "cannot find the asset folder (looked beside the program, in its installed share/spook and in the source "
        "tree); give --assets DIR";
    return nullptr;
  }
  if (error = CheckAssetFolder(*assets); !error.empty()) return nullptr;

  engine::WorldOptions worldOptions;
  worldOptions.seed = options.seed.value_or(0);
  worldOptions.assetRoot = *assets;
  worldOptions.prefsPath = PreferencePath(options);
  worldOptions.screenSize = {static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)};

  std::unique_ptr<Session> session(new Session());
  session->world_ = std::make_unique<engine::World>(worldOptions);
  engine::World& world = *session->world_;
  if (const std::string& refusal = world.Prefs().Refusal(); !refusal.empty()) {
    error = "cannot use the preference file " + refusal;
    return nullptr;
  }
  // A lost save must not go unnoticed: the player hears of each one as it happens.
  world.Prefs().SetSaveFailureListener(
      [](const std::string& message) { std::fprintf(stderr, "spook: %s\n", message.c_str()); });
  if (std::string problem = InstallGame(world); !problem.empty()) {
    error = problem;
    return nullptr;
  }

  if (!options.level.empty() && !PlaySingleLevel(world, options.level, error)) return nullptr;
  if (error = CheckPlayableFiles(world); !error.empty()) return nullptr;

  std::string scriptFile = options.script;
  if (options.autoplay) {
    auto solution = CurrentSolution(world, options, error);
    if (!solution) return nullptr;
    scriptFile = *solution;
  }
  if (!scriptFile.empty()) {
    std::string text;
    if (!ReadUserFile(scriptFile, "script", kScriptFileLimit, text, error)) return nullptr;
    ScriptParseResult parsed = ParseScript(text, scriptFile);
    if (!parsed.script) {
      error = parsed.error;
      return nullptr;
    }
    session->script_.emplace(std::move(*parsed.script), kFrameTime);
  }
  if (!options.record.empty()) {
    session->recorder_.emplace(kFrameTime);
    session->recordPath_ = options.record;
  }
  if (!options.soundOut.empty() && !(session->sound_ = SoundRecording::Open(options.soundOut, kFrameTime, error)))
    return nullptr;
  session->seconds_ = options.seconds;
  DevTools::SetRequested(options.dev);
  world.SetTargetFrameRate(60);
  world.Scenes().LoadScene(0);
  return session;
}

void Session::SetPointer(bool pressed, engine::Vec2 position) {
  world_->Pointer().SetPointer(pressed, position);
}

bool Session::Frame(std::string& error) {
  // A finished script asks for no more frames.
  if (script_ && script_->Finished()) return true;
  if (script_ && !script_->BeforeFrame(*world_)) {
    error = script_->Error();
    return false;
  }
  world_->Step(kFrameTime);
  ++frames_;
  if (sound_) sound_->Frame(*world_);
  // What the world saw this frame, whoever drove the pointer: a script's session records as well as a player's.
  if (recorder_) recorder_->Frame(world_->Pointer().PointerHeld(), world_->Pointer().PointerPosition());
  return true;
}

bool Session::Done() const {
  if (world_->QuitRequested()) return true;
  if (seconds_ && static_cast<double>(frames_) * kFrameTime >= *seconds_ - 1e-9) return true;
  return script_ && script_->Finished();
}

bool Session::Close(std::string& error) {
  world_->Quit();  // saves the preference store; a failure has been reported on stderr already
  bool saved = !world_->Prefs().HasUnsavedChanges();
  if (recorder_ && !WriteUserFile(recordPath_, "recording", recorder_->Text(), error)) saved = false;
  std::string soundError;
  if (sound_ && !sound_->Close(soundError)) {
    if (error.empty()) error = soundError;
    saved = false;
  }
  return saved;
}

std::string Session::Summary() const {
  char line[160];
  std::snprintf(line, sizeof line, "spook: %llu frames (%.2f s of game time); level %d, catalogue position %d",
                static_cast<unsigned long long>(frames_), static_cast<double>(frames_) * kFrameTime,
                Statistics::PlayerLevel(), Statistics::CurrentLevelNumber());
  return line;
}

}  // namespace app
