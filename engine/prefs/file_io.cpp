#include "engine/prefs/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

namespace engine::file_io {
namespace {

std::string Failure(std::string_view step, int error_number) {
  return std::string(step) + ": " + std::generic_category().message(error_number);
}

// Closes on scope exit; Release() hands the descriptor back for a close whose error matters.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = Failure("write", errno);
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes a rename inside `directory` durable: the new directory entry is only on disk once the directory is synced.
bool SyncDirectory(const std::filesystem::path& directory, std::string& error) {
  FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) {
    error = Failure("open directory", errno);
    return false;
  }
  if (::fsync(dir.Get()) != 0) {
    error = Failure("fsync directory", errno);
    return false;
  }
  return true;
}

// Renames without replacing; false with errno EEXIST when `to` exists.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // This file system cannot rename without replacing; check first instead (racy only against another process).
  std::error_code ignored;
  if (std::filesystem::symlink_status(to, ignored).type() != std::filesystem::file_type::not_found) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
  bytes.clear();
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadOutcome::kMissing;
    error = Failure("open", errno);
    return ReadOutcome::kFailed;
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
    if (count == 0) return ReadOutcome::kRead;
    if (count < 0) {
      if (errno == EINTR) continue;
      error = Failure("read", errno);
      return ReadOutcome::kFailed;
    }
    bytes.append(buffer, static_cast<size_t>(count));
  }
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  const std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code created;
  std::filesystem::create_directories(directory, created);
  if (created) {
    error = "create directory " + directory.string() + ": " + created.message();
    return false;
  }

  const std::filesystem::path temporary = path.string() + ".tmp";
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!file.IsOpen()) {
    const int reason = errno;
    error = Failure("create " + temporary.string(), reason);
    return false;
  }
  // Renaming before the data is on disk could leave an empty or partial file after a power loss.
  bool written = WriteAll(file.Get(), bytes, error);
  if (written && ::fsync(file.Get()) != 0) {
    error = Failure("fsync", errno);
    written = false;
  }
  if (written && ::close(file.Release()) != 0) {
    error = Failure("close", errno);
    written = false;
  }
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int reason = errno;
    error = Failure("rename " + temporary.string(), reason);
    written = false;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return false;
  }
  return SyncDirectory(directory, error);
}

std::optional<std::filesystem::path> RenameAside(const std::filesystem::path& path, std::string_view infix,
                                                 std::string& error) {
  // Bounded so that a directory full of earlier copies cannot make this spin.
  constexpr int kMaxAttempts = 10000;
  for (int n = 1; n <= kMaxAttempts; ++n) {
    std::filesystem::path candidate = path.string() + std::string(infix) + std::to_string(n);
    if (RenameNoReplace(path, candidate)) return candidate;
    const int reason = errno;
    if (reason != EEXIST) {
      error = Failure("rename to " + candidate.string(), reason);
      return std::nullopt;
    }
  }
  error = "no free name after " + std::to_string(kMaxAttempts) + " tries";
  return std::nullopt;
}

}  // namespace engine::file_io
