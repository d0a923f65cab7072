/*
 * Checks one level file without building a world and returns 0 when it has no problems, 2
 * otherwise. ReadLevel chooses the file and the name it is reported under, then Tools::CheckLevel
 * judges its text against the asset folder. Problems found in the level go to standard output, one
 * line each, while anything that prevents the check goes to standard error through Fail.
 */
#include "app/tools/level_checker.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/session/session.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "game/tools/level_check.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// Returned as well when the check could not run, so the value alone does not tell a faulty level
// from an unreadable one.
constexpr int kProblemsFound = 2;

struct LevelFile {
  std::string name;  // as the problems name it
  std::string text;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "spook: %s\n", message.c_str());
  return kProblemsFound;
}

bool ReadFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream contents;
  contents << in.rdbuf();
  text = contents.str();
  // Only the input stream is tested: copying an empty file sets the fail bit on contents, yet the
  // read succeeded and the text is empty.
  return !in.bad();
}

// The file's asset path when it lies inside the asset folder (symbolic links followed), else nothing.
std::optional<std::string> AssetPathOf(const fs::path& file, const fs::path& assetRoot) {
  std::error_code error;
  const fs::path canonicalFile = fs::weakly_canonical(file, error);
  if (error) return std::nullopt;
  const fs::path canonicalRoot = fs::weakly_canonical(assetRoot, error);
  if (error) return std::nullopt;
  const fs::path relative = canonicalFile.lexically_relative(canonicalRoot);
  // With the root /a, the file /a/levels/x.json gives levels/x.json, while /b/x.json gives
  // ../b/x.json and is turned down for its leading "..".
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return relative.generic_string();
}

// A path on disk first, so that a draft beside the working directory is found; then an asset path.
std::optional<LevelFile> ReadLevel(const std::string& file, const fs::path& assetRoot, std::string& error) {
  std::error_code ignored;
  fs::path path;
  LevelFile level;
  // A lookup that fails counts as no regular file here, so the search moves on to the asset
  // folder.
  if (fs::is_regular_file(file, ignored)) {
    path = file;
    // A file inside the asset folder is reported by its asset path even when given as a disk path;
    // one outside keeps the name as typed.
    level.name = AssetPathOf(path, assetRoot).value_or(file);
  } else if (const auto asset = engine::AssetDatabase(assetRoot).Resolve(file);
             asset && fs::is_regular_file(*asset, ignored)) {
    path = *asset;
    level.name = *engine::AssetDatabase::NormalizePath(file);
  } else {
    error = file + ": cannot read the level: no such file, on disk or in the asset folder " + assetRoot.string();
    return std::nullopt;
  }
  if (!ReadFile(path, level.text)) {
    error = file + ": cannot read the level";
    return std::nullopt;
  }
  return level;
}

}  // namespace

int CheckLevel(const Options& options, const char* programPath) {
  const auto assetRoot = FindAssetFolder(options, programPath);
  if (!assetRoot)
    return Fail("cannot find the asset folder (looked beside the program and in the source tree); give --assets DIR");
  std::error_code folderError;
  // The reason in brackets appears only when the lookup gave an error; an ordinary file in the
  // folder's place gives none.
  if (!fs::is_directory(*assetRoot, folderError))
    return Fail(assetRoot->string() + ": not a folder" + (folderError ? " (" + folderError.message() + ")" : ""));

  std::string error;
  const auto level = ReadLevel(options.checkLevel, *assetRoot, error);
  if (!level) return Fail(error);

  // Nothing in the front end silences the log, so it is echoing again afterwards as it was before.
  engine::Log::SetEcho(false);
  const std::vector<Tools::LevelProblem> problems = Tools::CheckLevel(*assetRoot, level->text, level->name);
  engine::Log::SetEcho(true);

  if (problems.empty()) {
    std::printf("%s: no problems\n", level->name.c_str());
    return 0;
  }
  for (const Tools::LevelProblem& problem : problems) std::puts(problem.Line(level->name).c_str());
  return kProblemsFound;
}

}  // namespace app
