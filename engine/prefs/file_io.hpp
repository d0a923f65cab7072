#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The POSIX file operations the preference store is built on. Every failure is reported as text naming the step and
// the system's reason ("fsync: No space left on device"); none of these functions log.
namespace engine::file_io {

enum class ReadOutcome {
  kRead,     // `bytes` holds the whole file
  kMissing,  // nothing exists at the path (or one of its parents is not a directory)
  kFailed,   // something is there but could not be read (a directory, no permission, an I/O error): see `error`
};

// Reads the whole file at `path` into `bytes`.
ReadOutcome ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Replaces the file at `path` with `bytes` so that a crash or power loss at any moment leaves either the old or the
// new content, never a mix: writes "<path>.tmp" beside it, fsyncs it, renames it over `path`, then fsyncs the
// directory. Missing parent directories are created. Returns false with `error` set on failure; `path` then still
// holds its old content, unless only the final directory fsync failed (the new content is in place but may not
// survive a power loss). Assumes one writer per path at a time: concurrent writers would share the temporary file.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Renames `path` to "<path><infix><n>" with the smallest n >= 1 that names nothing yet, never replacing anything that
// exists. Returns the new path, or nothing with `error` set.
std::optional<std::filesystem::path> RenameAside(const std::filesystem::path& path, std::string_view infix,
                                                 std::string& error);

}  // namespace engine::file_io
