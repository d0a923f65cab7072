#pragma once

#include <cstddef>
#include <string>

namespace app {

// How much of each kind of file the player names on the command line is read at most: far more than any real one,
// little enough that /dev/zero or a mistaken giant file is refused instead of exhausting memory.
inline constexpr std::size_t kLevelFileLimit = std::size_t{64} << 20;
inline constexpr std::size_t kScriptFileLimit = std::size_t{8} << 20;

// Reads the regular file `file` (a level, a script: `what` says which, for the message) of at most `limit` bytes.
// A directory, a device, a FIFO or a larger file is refused without waiting or reading it all. On failure `error` is
// one line naming the file and the reason ("x.txt: cannot read the script: not a regular file (a directory)").
bool ReadUserFile(const std::string& file, const char* what, std::size_t limit, std::string& text, std::string& error);

// Replaces `file` with `bytes` atomically (written under a temporary name, renamed when complete), so a full disk or
// a killed run never leaves a partial file. On failure `error` is one line naming the file and the reason.
bool WriteUserFile(const std::string& file, const char* what, const std::string& bytes, std::string& error);

}  // namespace app
