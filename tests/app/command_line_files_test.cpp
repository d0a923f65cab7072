// What the spook executable does with the files and folders named on its command line when they are the wrong
// thing: refused with exit status 2 and one stderr line naming them, before any frame and without touching them; or,
// for what it writes, reported with exit status 1 while everything else of the run is kept.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/support/spook_run.hpp"
#include "tests/support/scratch_directory.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::MakeTempDir;
using testing_support::RunSpook;
using testing_support::SpookRun;

// Built from the source folder given at compile time, so the tests do not depend on the directory
// they are started in.
const std::string kAssets = (fs::path(SPOOK_SOURCE_DIR) / "assets").string();

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the next step runs. The parent folder must exist already.
void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file of `size` bytes that takes no disk space.
fs::path SparseFile(const fs::path& path, std::uintmax_t size) {
  // resize_file works on an existing file only, so an empty one is made first; the added bytes
  // read as zeros.
  Write(path, "");
  fs::resize_file(path, size);
  return path;
}

std::string Describe(const SpookRun& run) {
  std::string text = "status " + std::to_string(run.status);
  for (const std::string& line : run.err) text += "\n  stderr: " + line;
  return text;
}

// Runs spook headless on the shipped assets for a moment, with `arguments` added.
SpookRun RunBriefly(std::vector<std::string> arguments) {
  // The common arguments go in front of the case's own. Cases that bring their own --assets rely
  // on this, as the later value has to win over the shipped folder.
  arguments.insert(arguments.begin(), {"--headless", "--assets", kAssets, "--seconds", "0.5"});
  SpookRun run = RunSpook(arguments);
  // The line naming the GL driver that pictures come from is no complaint.
  std::erase_if(run.err, [](const std::string& line) { return line.starts_with("spook: renderer: "); });
  return run;
}

class CommandLineFiles : public ::testing::Test {
 protected:
  CommandLineFiles() : dir_(MakeTempDir("cli-files")) {}
  // remove_all deletes symbolic links without following them, so the link that points to itself
  // does no harm here.
  ~CommandLineFiles() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(CommandLineFiles, TheWrongKindOfFileIsRefusedBeforeAnyFrameWithOneLineAndNothingChanges) {
  const fs::path folder = dir_ / "folder";
  fs::create_directory(folder);
  // A marker inside the folder that several cases name as a file; it is read back at the end to
  // show that the folder was left alone.
  Write(folder / "inside", "kept");
  const fs::path fifo = dir_ / "fifo";
  // Nothing writes to this FIFO, so an ordinary open for reading would wait without end. The
  // refusal has to come from the file's kind.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path loop = dir_ / "loop";
  // The link is its own target, so resolving it fails with the system's error about too many
  // levels of symbolic links.
  fs::create_symlink(loop, loop);
  const fs::path blocker = dir_ / "blocker";
  // An empty regular file that the last case uses as if it were a folder, which gives "Not a
  // directory".
  Write(blocker, "");
  const fs::path malformed = dir_ / "malformed.json";
  Write(malformed, "{\"root\": {\"name\": \"Parlour\",\n  \"components\": [}}");
  const fs::path noLevel = dir_ / "chair.json";
  Write(noLevel, R"({"root": {"name": "Chair"}})");
  // Passed in the cases about other files, to keep the runs away from the user's own preferences.
  // It is not created here, and its absence at the end shows that no refused run saved anything.
  const fs::path prefs = (dir_ / "prefs.json").string();
  // Asset folders of one boot scene that is only a camera, each with one file the game cannot use.
  const std::string boot =
      R"({"roots": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";
  // Builds a small asset folder and returns its path. The broken file is put in last, either as
  // text or, for the word "FIFO", as a FIFO.
  const auto assets = [&](const std::string& name, const std::string& brokenFile, const std::string& brokenText) {
    const fs::path root = dir_ / name;
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "levels");
    Write(root / "build.json", R"({"scenes": [{"name": "Boot", "path": "scenes/boot.json"}]})");
    Write(root / "scenes/boot.json", boot);
    // Makes room for the broken file: mkfifo fails on a path that exists, and the boot scene has
    // just been written. For the catalogue there is nothing to remove, which is no error.
    fs::remove(root / brokenFile);
    if (brokenText == "FIFO")
      ::mkfifo((root / brokenFile).c_str(), 0600);
    else
      Write(root / brokenFile, brokenText);
    return root.string();
  };

  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> said;  // each in the one stderr line
  };
  // Building this table also creates its sparse files and asset folders, so all are in place
  // before the first run. The large files are one byte over their limit, for example 8,388,609
  // bytes against 8 MiB. /dev/zero never reaches an end of file, so a reader that did not look at
  // the kind first would go on reading.
  const Case cases[] = {
      {{"--prefs", folder.string()}, {folder.string(), "not a regular file (a directory)"}},
      {{"--prefs", "/dev/null"}, {"/dev/null", "not a regular file (a character device)"}},
      {{"--prefs", fifo.string()}, {fifo.string(), "not a regular file (a FIFO)"}},
      {{"--prefs", SparseFile(dir_ / "big.json", (8u << 20) + 1).string()}, {"big.json", "limit of 8 MiB"}},
      {{"--prefs", prefs, "--level", folder.string()}, {folder.string(), "level", "(a directory)"}},
      {{"--prefs", prefs, "--level", "/dev/zero"}, {"/dev/zero", "level", "(a character device)"}},
      {{"--prefs", prefs, "--level", fifo.string()}, {fifo.string(), "(a FIFO)"}},
      {{"--prefs", prefs, "--level", SparseFile(dir_ / "big-level.json", (64u << 20) + 1).string()},
       {"big-level.json", "limit of 64 MiB"}},
      {{"--prefs", prefs, "--level", malformed.string()}, {malformed.string(), "line 2, column"}},
      {{"--prefs", prefs, "--level", noLevel.string()}, {noLevel.string(), "no object has a Level component"}},
      {{"--prefs", prefs, "--script", folder.string()}, {folder.string(), "script", "(a directory)"}},
      {{"--prefs", prefs, "--script", "/dev/zero"}, {"/dev/zero", "script", "(a character device)"}},
      {{"--prefs", prefs, "--script", SparseFile(dir_ / "big.txt", (8u << 20) + 1).string()},
       {"big.txt", "limit of 8 MiB"}},
      {{"--prefs", prefs, "--assets", assets("bad-scene", "scenes/boot.json", "{\"roots\": [\n\n  {]}")},
       {"scenes/boot.json", "line 3, column"}},
      {{"--prefs", prefs, "--assets", assets("fifo-scene", "scenes/boot.json", "FIFO")},
       {"scenes/boot.json", "(a FIFO)"}},
      {{"--prefs", prefs, "--assets", assets("bad-catalogue", "levels/catalogue.json", R"({"levels": [3]})")},
       {"levels/catalogue.json", "levels[0]"}},
      {{"--prefs", prefs, "--assets", loop.string()}, {loop.string(), "symbolic links"}},
      {{"--prefs", prefs, "--assets", (blocker / "assets").string()}, {"blocker/assets", "Not a directory"}},
  };
  for (const Case& c : cases) {
    // The last two arguments are the flag and the path under test; the earlier ones, if there are
    // any, only set the preferences.
    SCOPED_TRACE(c.arguments[c.arguments.size() - 2] + " " + c.arguments.back());
    const SpookRun run = RunBriefly(c.arguments);
    EXPECT_EQ(run.status, 2) << Describe(run);
    // Stops the test when the count is wrong, as the checks below index the first line.
    ASSERT_EQ(run.err.size(), 1u) << Describe(run);
    for (const std::string& part : c.said) EXPECT_THAT(run.err[0], HasSubstr(part));
    EXPECT_THAT(run.err[0], ::testing::Not(HasSubstr("single-level"))) << "the player's own file is named";
    EXPECT_TRUE(run.out.empty() || run.out.back().find("frames") == std::string::npos) << "no frame ran";
  }
  // Nothing was moved, replaced or written.
  EXPECT_EQ(testing_support::ReadBytes(folder / "inside"), "kept");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_FALSE(fs::exists(prefs));
  // Only the top level is searched, since the --prefs targets made by this test lie there and a
  // renamed one would appear beside them.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".corrupt-")));
}

TEST_F(CommandLineFiles, ProgressThatCannotBeSavedIsToldAtOnceAndTheRunExitsOne) {
  // A regular file where the preference folder should be: the save fails for root too.
  const fs::path blocker = dir_ / "blocker";
  Write(blocker, "not a folder");
  const std::string prefs = (blocker / "prefs.json").string();

  // Calls RunSpook directly, without the half second that RunBriefly sets, because the autoplay
  // has to win a level.
  const SpookRun run = RunSpook({"--headless", "--autoplay", "--assets", kAssets, "--prefs", prefs});
  EXPECT_EQ(run.status, 1) << Describe(run);
  // The number of complaints is left open, but there must be at least one, and each has to name
  // the file and the reason.
  ASSERT_FALSE(run.err.empty());
  for (const std::string& line : run.err) {
    EXPECT_THAT(line, HasSubstr(prefs));
    EXPECT_THAT(line, HasSubstr("Not a directory"));
  }
  EXPECT_THAT(run.out.back(), HasSubstr("level 2")) << "the level was won and played on";
  EXPECT_EQ(testing_support::ReadBytes(blocker), "not a folder");
}

TEST_F(CommandLineFiles, AnOutputThatCannotBeWrittenExitsOneAndKeepsTheProgress) {
  struct Case {
    const char* flag;
    std::string path;
    const char* said;
  };
  // Writes to /dev/full fail as on a full disk, yet the expected text is about its kind, so the
  // refusal does not depend on a failed write. The folder "missing" is never made, which gives "No
  // such file or directory", while "blocker-file" is a regular file in a folder's place. Only path
  // strings are built here, so that file can be written after the table.
  const Case cases[] = {
      {"--record", "/dev/full", "not a regular file (a character device)"},
      {"--screenshot", "/dev/full", "not a regular file (a character device)"},
      {"--record", (dir_ / "missing" / "taps.txt").string(), "No such file or directory"},
      {"--screenshot", (dir_ / "blocker-file" / "shot.png").string(), "Not a directory"},
  };
  Write(dir_ / "blocker-file", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " " + c.path);
    const std::string prefs = (dir_ / "prefs.json").string();
    // Removes what the case before saved, so that the file found below must come from this run.
    fs::remove(prefs);
    const SpookRun run = RunBriefly({"--prefs", prefs, c.flag, c.path});
    EXPECT_EQ(run.status, 1) << Describe(run);
    ASSERT_EQ(run.err.size(), 1u) << Describe(run);
    EXPECT_THAT(run.err[0], HasSubstr(c.path));
    EXPECT_THAT(run.err[0], HasSubstr(c.said));
    EXPECT_TRUE(fs::exists(prefs)) << "the progress was saved all the same";
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  // The run must not create a missing parent folder to make its output fit.
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// The environment variables of this process, put back when the scope ends.
class ScopedUnset {
 public:
  // The value is copied before the variable is removed, as the pointer from getenv need not stay
  // valid after that. `name` itself is kept as a pointer and must outlive this object, which
  // string literals do.
  explicit ScopedUnset(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
    ::unsetenv(name);
  }
  // A variable that was not set stays unset, while one set to an empty text is restored as such;
  // the optional tells the two apart.
  ~ScopedUnset() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST_F(CommandLineFiles, WithoutAnyHomeTheRunSaysThatProgressWillNotBeKept) {
  // Both variables have to go: XDG_DATA_HOME names the data folder directly, and its usual default
  // lies under HOME. The run is expected to inherit this process's environment, and no --prefs is
  // given that would name a file instead.
  const ScopedUnset home("HOME");
  const ScopedUnset dataHome("XDG_DATA_HOME");
  const SpookRun run = RunBriefly({});
  // Having nowhere to save is a warning, not a failure, so the status stays 0.
  EXPECT_EQ(run.status, 0) << Describe(run);
  ASSERT_EQ(run.err.size(), 1u) << Describe(run);
  EXPECT_THAT(run.err[0], HasSubstr("progress will not be kept"));
}

}  // namespace
