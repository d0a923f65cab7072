#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The POSIX file operations the preference store and the game's other file readers and writers are built on. Every
// failure is reported as text naming the step and the system's reason ("fsync: No space left on device"); none of
// these functions log.
namespace engine::file_io {

// What a reader accepts unless it says otherwise: far more than any file of the game, far less than a machine's memory.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{64} << 20;

enum class ReadOutcome {
  kRead,     // `bytes` holds the whole file
  kMissing,  // nothing exists at the path (or one of its parents is not a directory)
  kFailed,   // something is there but was not read (not a regular file, no permission, past the limit, an I/O
             // error): see `error`
};

// Reads the whole regular file at `path` into `bytes`, following symbolic links. Anything else (a directory, a
// device, a FIFO, a socket) is refused without reading a byte or waiting for a writer, and so is a file of more than
// `limit` bytes, since /dev/zero-like sources and giant files would otherwise exhaust memory.
ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error,
                          std::size_t limit = kDefaultReadLimit);

// "8 MiB", "64 KiB", "100 bytes": a limit as messages state it.
std::string SizeText(std::size_t bytes);

// Whether a write may create the folders its file goes in.
enum class MissingFolders { kCreate, kRefuse };

// Replaces the file at `path` with `bytes` so that a crash or power loss at any moment leaves either the old or the
// new content, never a mix: writes "<file>.tmp" beside it, fsyncs it, renames it over the file, then fsyncs the
// directory. When `path` is a symbolic link, the file it leads to is replaced and the link stays. Something at the
// path that is not a regular file (a directory, a device such as /dev/full) is refused and left alone. Missing
// parent directories are created, unless `folders` says otherwise. Returns false with `error` set on failure; the file
// then still holds its old content, unless only the final directory fsync failed (the new content is in place but may
// not survive a power loss). Assumes one writer per path at a time: concurrent writers would share the temporary file.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error,
                         MissingFolders folders = MissingFolders::kCreate);

// Renames `path` to "<path><infix><n>" with the smallest n >= 1 that names nothing yet, never replacing anything that
// exists. Returns the new path, or nothing with `error` set.
std::optional<std::filesystem::path> RenameAside(const std::filesystem::path& path, std::string_view infix,
                                                 std::string& error);

}  // namespace engine::file_io
