#include "app/session/user_file.hpp"

#include "engine/prefs/file_io.hpp"

namespace app {

bool ReadUserFile(const std::string& file, const char* what, std::size_t limit, std::string& text, std::string& error) {
  std::string reason;
  switch (engine::file_io::ReadWholeFile(file, text, reason, limit)) {
    case engine::file_io::ReadOutcome::kRead:
      return true;
    case engine::file_io::ReadOutcome::kMissing:
      reason = "no such file";
      break;
    case engine::file_io::ReadOutcome::kFailed:
      break;
  }
  error = file + ": cannot read the " + what + ": " + reason;
  return false;
}

bool WriteUserFile(const std::string& file, const char* what, const std::string& bytes, std::string& error) {
  std::string reason;
  // A folder that is not there is more likely a typing mistake than a wish to create it.
  if (engine::file_io::WriteFileAtomically(file, bytes, reason, engine::file_io::MissingFolders::kRefuse)) return true;
  error = file + ": cannot write the " + what + ": " + reason;
  return false;
}

}  // namespace app
