#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/audio/sound_recording.hpp"
#include "app/cli/options.hpp"
#include "app/script/recorder.hpp"
#include "app/script/script_player.hpp"
#include "engine/core/world.hpp"

namespace app {

// One run of the game: the world, what drives its pointer (a script, or the front end with an optional recorder),
// and when it stops. The world always advances in fixed frames of kFrameTime, in a window as headless, so a
// recorded session replays to the same result.
class Session {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  // Builds the world for the options, loads every scene and level the run may play, and opens the boot scene. On
  // failure (a file the game refuses, a preference path that is not a readable regular file) returns null before any
  // frame and sets `error` to one line naming the player's file (and line or object path). Every later failed save
  // of the preference store is reported on stderr as it happens.
  static std::unique_ptr<Session> Open(const Options& options, const std::filesystem::path& programPath,
                                       std::string& error);

  engine::World& World() { return *world_; }

  // One fixed frame: the script (if any) writes the pointer, then the world steps. Returns false with `error` set
  // when the script hits a line it cannot carry out.
  bool Frame(std::string& error);
  // Quit requested, the script finished, or the time limit reached.
  bool Done() const;
  // Orderly end: the preference store is saved, the recording written (atomically) and the sound file completed.
  // Returns false when any could not be saved: `error` names the recording's or the sound's problem, or is empty when
  // only the store failed (its failure is on stderr already).
  bool Close(std::string& error);

  // The pointer as the front end sees it, for the next frame.
  void SetPointer(bool pressed, engine::Vec2 position);

  // One line about how the run ended, for standard output.
  std::string Summary() const;

 private:
  Session() = default;

  std::unique_ptr<engine::World> world_;
  std::optional<ScriptPlayer> script_;
  std::optional<Recorder> recorder_;
  std::string recordPath_;
  std::unique_ptr<SoundRecording> sound_;
  std::optional<double> seconds_;
  uint64_t frames_ = 0;
};

// The asset folder: --assets, else "assets" next to the program, else the source tree's assets/.
std::optional<std::filesystem::path> FindAssetFolder(const Options& options, const std::filesystem::path& programPath);

}  // namespace app
