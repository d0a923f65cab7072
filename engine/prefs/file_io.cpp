#include "engine/prefs/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // This file system (or C library) cannot rename without replacing. A hard link cannot replace either: link, then
  // drop the old name.
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
  if (errno == EEXIST) return false;
  // No hard links either; check first instead (racy only against another process).
  std::error_code ignored;
  if (std::filesystem::symlink_status(to, ignored).type() != std::filesystem::file_type::not_found) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string NotARegularFile(mode_t mode) {
  return "not a regular file (" + KindOf(mode) + ")";
}

// The file a write to `path` must replace: `path` itself, or where its chain of symbolic links ends (which need not
// exist yet). Refuses an existing end that is not a regular file. Other lookup failures are left to the steps that
// create the file, which name them better.
std::optional<std::filesystem::path> WriteTarget(std::filesystem::path path, std::string& error) {
  constexpr int kMaxLinks = 40;  // as the kernel's own bound
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return path;
    if (S_ISREG(status.st_mode)) return path;
    if (!S_ISLNK(status.st_mode)) {
      error = path.string() + ": " + NotARegularFile(status.st_mode);
      return std::nullopt;
    }
    std::error_code failed;
    const std::filesystem::path link = std::filesystem::read_symlink(path, failed);
    if (failed) {
      error = "read link " + path.string() + ": " + failed.message();
      return std::nullopt;
    }
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  error = path.string() + ": " + std::generic_category().message(ELOOP);
  return std::nullopt;
}

}  // namespace

ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error,
                          std::size_t limit) {
  bytes.clear();
  // Non-blocking, so that opening a FIFO does not wait for a writer; regular files ignore the flag.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.IsOpen()) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadOutcome::kMissing;
    error = Failure("open", errno);
    return ReadOutcome::kFailed;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    error = Failure("stat", errno);
    return ReadOutcome::kFailed;
  }
  if (!S_ISREG(status.st_mode)) {
    error = NotARegularFile(status.st_mode);
    return ReadOutcome::kFailed;
  }
  const std::string too_large = "larger than the limit of " + SizeText(limit);
  if (static_cast<std::uintmax_t>(status.st_size) > limit) {
    error = too_large;
    return ReadOutcome::kFailed;
  }
  bytes.reserve(static_cast<size_t>(status.st_size));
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
    // The file may be growing while it is read.
    if (bytes.size() > limit) {
      bytes.clear();
      error = too_large;
      return ReadOutcome::kFailed;
    }
  }
}

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024, kMiB = kKiB * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                         MissingFolders folders) {
  const std::optional<std::filesystem::path> target = WriteTarget(path, error);
  if (!target) return false;
  const std::filesystem::path directory =
      target->has_parent_path() ? target->parent_path() : std::filesystem::path(".");
  if (folders == MissingFolders::kCreate) {
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created) {
      error = "create directory " + directory.string() + ": " + created.message();
      return false;
    }
  }

  // The new file keeps the permissions of the one it replaces.
  struct stat old_file {};
  const mode_t mode = ::stat(target->c_str(), &old_file) == 0 ? (old_file.st_mode & 07777) : 0644;
  const std::filesystem::path temporary = target->string() + ".tmp";
  // A temporary left by a killed run is stale; whatever else sits under that name is not followed or reused.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    const int reason = errno;  // before building the message, which may allocate
    error = Failure("remove " + temporary.string(), reason);
    return false;
  }
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!file.IsOpen()) {
    const int reason = errno;  // before building the message, which may allocate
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
  if (written && ::rename(temporary.c_str(), target->c_str()) != 0) {
    const int reason = errno;  // before building the message, which may allocate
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
