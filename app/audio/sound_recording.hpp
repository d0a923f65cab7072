#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/sound_mixer.hpp"
#include "app/audio/world_sound.hpp"

namespace engine {
class World;
}

namespace app {

// What the player would hear, written as a 16-bit stereo PCM WAV at kRate: after every stepped frame the world's
// sounds are mixed for exactly one frame's time, so the file depends only on the frames (the same run gives the same
// bytes) and a sound started in frame n starts n frames into the file. The file is streamed to "<path>.part" and
// renamed to its name when the session closes; a session that ends without closing leaves no file behind.
class SoundRecording {
 public:
  static constexpr int kRate = 48000;

  // Creates "<path>.part" for `frameTime` seconds per frame (kRate × frameTime must be whole: 1/60 s gives 800).
  // When `path` is a symbolic link the file it leads to is written. Null with `error` set, naming the file, when it
  // cannot be created or something that is no regular file (a folder, a device) is at `path`.
  static std::unique_ptr<SoundRecording> Open(const std::string& path, double frameTime, std::string& error);
  ~SoundRecording();
  SoundRecording(const SoundRecording&) = delete;
  SoundRecording& operator=(const SoundRecording&) = delete;

  // After each step of `world`: one frame of the mix.
  void Frame(engine::World& world);
  // Completes the header and gives the file its name. False with `error` set when that fails.
  bool Close(std::string& error);

 private:
  SoundRecording(std::string path, std::string target, std::FILE* file, int framesPerStep);

  std::string path_;    // as given, for messages
  std::string target_;  // the file written: `path_` with symbolic links resolved
  std::FILE* file_;
  int framesPerStep_;
  uint64_t samplesWritten_ = 0;
  bool failed_ = false;
  SoundMixer mixer_{kRate};
  WorldSound world_;
  std::vector<float> mix_;
  std::vector<char> bytes_;
};

}  // namespace app
