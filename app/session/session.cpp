#include "app/session/session.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/prefs/preference_store.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/game_setup.hpp"

namespace app {
namespace {

bool ReadFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return static_cast<bool>(in) || in.eof();
}

}  // namespace

std::optional<std::filesystem::path> FindAssetFolder(const Options& options, const std::filesystem::path& programPath) {
  namespace fs = std::filesystem;
  if (!options.assets.empty()) return fs::path(options.assets);
  std::error_code ec;
  const fs::path beside = fs::weakly_canonical(programPath, ec).parent_path() / "assets";
  if (fs::is_directory(beside / kBuildListPath, ec) || fs::is_regular_file(beside / kBuildListPath, ec)) return beside;
  const fs::path source = fs::path(SPOOK_SOURCE_DIR) / "assets";
  if (fs::is_regular_file(source / kBuildListPath, ec)) return source;
  return std::nullopt;
}

std::unique_ptr<Session> Session::Open(const Options& options, const std::filesystem::path& programPath,
                                       std::string& error) {
  const auto assets = FindAssetFolder(options, programPath);
  if (!assets) {
    error = "cannot find the asset folder (looked beside the program and in the source tree); give --assets DIR";
    return nullptr;
  }
  if (!std::filesystem::is_directory(*assets)) {
    error = assets->string() + ": not a folder";
    return nullptr;
  }

  engine::WorldOptions worldOptions;
  worldOptions.seed = options.seed.value_or(0);
  worldOptions.assetRoot = *assets;
  // A one-level run plays away from the player's progress unless a store is named explicitly.
  if (!options.prefs.empty())
    worldOptions.prefsPath = options.prefs;
  else if (options.level.empty())
    worldOptions.prefsPath = engine::DefaultPreferencePath();
  worldOptions.screenSize = {static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)};

  std::unique_ptr<Session> session(new Session());
  session->world_ = std::make_unique<engine::World>(worldOptions);
  engine::World& world = *session->world_;
  if (std::string problem = InstallGame(world); !problem.empty()) {
    error = problem;
    return nullptr;
  }

  if (!options.script.empty()) {
    std::string text;
    if (!ReadFile(options.script, text)) {
      error = options.script + ": cannot read the script";
      return nullptr;
    }
    ScriptParseResult parsed = ParseScript(text, options.script);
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
  session->seconds_ = options.seconds;
  world.SetTargetFrameRate(60);
  world.Scenes().LoadScene(0);
  return session;
}

void Session::SetPointer(bool pressed, engine::Vec2 position) {
  world_->Pointer().SetPointer(pressed, position);
  if (recorder_) recorder_->Frame(pressed, position);
}

bool Session::Frame(std::string& error) {
  if (script_ && !script_->BeforeFrame(*world_)) {
    error = script_->Error();
    return false;
  }
  world_->Step(kFrameTime);
  ++frames_;
  return true;
}

bool Session::Done() const {
  if (world_->QuitRequested()) return true;
  if (seconds_ && static_cast<double>(frames_) * kFrameTime >= *seconds_ - 1e-9) return true;
  return script_ && script_->Finished();
}

bool Session::Close(std::string& error) {
  world_->Quit();  // saves the preference store
  if (recorder_) {
    std::ofstream out(recordPath_, std::ios::binary | std::ios::trunc);
    out << recorder_->Text();
    if (!out) {
      error = recordPath_ + ": cannot write the recording";
      return false;
    }
  }
  return true;
}

std::string Session::Summary() const {
  char line[160];
  std::snprintf(line, sizeof line, "spook: %llu frames (%.2f s of game time); level %d, catalogue position %d",
                static_cast<unsigned long long>(frames_), static_cast<double>(frames_) * kFrameTime,
                Statistics::PlayerLevel(), Statistics::CurrentLevelNumber());
  return line;
}

}  // namespace app
