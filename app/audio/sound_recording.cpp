#include "app/audio/sound_recording.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/audio/wav_writer.hpp"

namespace app {
namespace {

constexpr int kChannels = 2;
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFu - 36;  // the RIFF size field counts the rest of the header too

std::string PartPath(const std::string& path) {
  return path + ".part";
}

}  // namespace

std::unique_ptr<SoundRecording> SoundRecording::Open(const std::string& path, double frameTime, std::string& error) {
  namespace fs = std::filesystem;
  // A symbolic link gets the file it leads to replaced; a device, a folder or anything else that is no file is left
  // alone (renaming over /dev/null would replace the device).
  std::error_code ec;
  fs::path target = path;
  // Links are followed one by one, so that a link to a file not written yet leads to where it will be; a loop of
  // links ends at the limit, and the open below then fails on it.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  const fs::file_status status = fs::status(target, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = path + ": cannot write the sound: not a regular file";
    return nullptr;
  }
  std::FILE* file = std::fopen(PartPath(target.string()).c_str(), "wb");
  if (!file) {
    error = path + ": cannot write the sound: " + std::strerror(errno);
    return nullptr;
  }
  const std::string header = WavHeader(kChannels, kRate, 0);  // sizes filled in by Close
  std::fwrite(header.data(), 1, header.size(), file);
  const int framesPerStep = static_cast<int>(std::lround(frameTime * kRate));
  return std::unique_ptr<SoundRecording>(new SoundRecording(path, target.string(), file, framesPerStep));
}

SoundRecording::SoundRecording(std::string path, std::string target, std::FILE* file, int framesPerStep)
    : path_(std::move(path)),
      target_(std::move(target)),
      file_(file),
      framesPerStep_(framesPerStep),
      mix_(static_cast<size_t>(framesPerStep) * kChannels),
      bytes_(mix_.size() * 2) {}

SoundRecording::~SoundRecording() {
  if (!file_) return;
  std::fclose(file_);
  std::remove(PartPath(target_).c_str());
}

void SoundRecording::Frame(engine::World& world) {
  world_.Update(world, mixer_);
  mixer_.Mix(mix_.data(), framesPerStep_);
  // A WAV file holds at most 4 GiB of samples (six hours of play); the file keeps the first six hours.
  if ((samplesWritten_ + mix_.size()) * 2 > kMaxDataBytes) return;
  for (size_t i = 0; i < mix_.size(); ++i) {
    const auto sample = static_cast<uint16_t>(ToPcm16(mix_[i]));
    bytes_[2 * i] = static_cast<char>(sample & 0xFF);
    bytes_[2 * i + 1] = static_cast<char>(sample >> 8);
  }
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) failed_ = true;
  samplesWritten_ += mix_.size();
}

bool SoundRecording::Close(std::string& error) {
  if (!file_) {
    error = path_ + ": the sound was closed already";
    return false;
  }
  // The header of the finished file, written over the placeholder.
  const std::string header = WavHeader(kChannels, kRate, static_cast<uint32_t>(samplesWritten_ * 2));
  const bool written = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
                       std::fwrite(header.data(), 1, header.size(), file_) == header.size() && std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  std::error_code ec;
  if (written && closed) std::filesystem::rename(PartPath(target_), target_, ec);
  if (!written || !closed || ec) {
    std::remove(PartPath(target_).c_str());
    error = path_ + ": cannot write the sound";
    return false;
  }
  return true;
}

}  // namespace app
