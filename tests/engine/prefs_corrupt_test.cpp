/*
 * Opens preference stores on damaged, oversized or non-regular files and checks what becomes of
 * the file, the log and later saves. A file that fails to parse is renamed to the first free
 * "corrupt-N" name, one warning tells of it, and the store starts empty. If no name is free, or
 * the path is not a regular file within the size limit, the file stays where it is and Save fails.
 * The work under test happens in the constructor, so each log capture has to exist before its
 * store.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "tests/support/scratch_directory.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using testing_support::ScratchDirectory;

using testing_support::ReadBytes;

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Mentions(const std::string& text, const fs::path& path) {
  return text.find(path.string()) != std::string::npos;
}

struct CorruptFile {
  // Becomes part of the test's name, where GoogleTest accepts just letters, digits and
  // underscores, and no name twice.
  std::string name;
  std::string bytes;
};

// A real save cut short, as a full disk or a tool copying half the file would leave it.
std::string TruncatedSave() {
  // The 200-byte string makes up most of the text, so a cut at half the length falls inside it and
  // leaves the string and its brackets open.
  PreferenceMap values{{"a", 1}, {"b", std::string(200, 'b')}};
  const std::string full = SerializePreferences(values);
  return full.substr(0, full.size() / 2);
}

// Where a case can, it starts with a valid entry for "a": the store must not load half a file.
std::vector<CorruptFile> CorruptFiles() {
  const std::string head = R"({"version": 1, "entries": [{"key": "a", "int": 1}, )";
  // The number cases sit just past a limit: 2147483648 and -2147483649 are one beyond what 32 bits
  // hold, and 1e39 is above the largest float, about 3.4e38. NulBytes needs the s suffix, or the
  // string would end at its first zero byte. DuplicateKey repeats the "a" from the head.
  return {
      {"Empty", ""},
      {"NotJson", "boo!"},
      {"Truncated", TruncatedSave()},
      {"TrailingGarbage", head + "{\"key\": \"b\", \"int\": 2}]} x"},
      {"RawInvalidUtf8", head + "{\"key\": \"b\", \"string\": \"\xff\"}]}"},
      {"NulBytes", "{\"version\": 1,\0\0\0"s},
      {"TopLevelArray", "[1, 2]"},
      {"NoVersion", R"({"entries": []})"},
      {"VersionAsString", R"({"version": "1", "entries": []})"},
      {"NewerVersion", R"({"version": 2, "entries": []})"},
      {"NoEntries", R"({"version": 1})"},
      {"UnknownTopMember", R"({"version": 1, "entries": [], "extra": 0})"},
      {"EntryNotAnObject", head + "3]}"},
      {"EntryWithoutValue", head + R"({"key": "b"}]})"},
      {"EntryWithTwoValues", head + R"({"key": "b", "int": 1, "float": 2}]})"},
      {"EntryWithUnknownMember", head + R"({"key": "b", "bool": true}]})"},
      {"KeyIsNumber", head + R"({"key": 5, "int": 1}]})"},
      {"HexOddLength", head + R"({"key": {"hex": "abc"}, "int": 1}]})"},
      {"HexNotHex", head + R"({"key": {"hex": "zz"}, "int": 1}]})"},
      {"IntWithFraction", head + R"({"key": "b", "int": 1.5}]})"},
      {"IntTooLarge", head + R"({"key": "b", "int": 2147483648}]})"},
      {"IntTooSmall", head + R"({"key": "b", "int": -2147483649}]})"},
      {"FloatOutOfRange", head + R"({"key": "b", "float": 1e39}]})"},
      {"FloatUnknownWord", head + R"({"key": "b", "float": "nan"}]})"},
      {"StringIsNumber", head + R"({"key": "b", "string": 5}]})"},
      {"DuplicateKey", head + R"({"key": "a", "int": 2}]})"},
  };
}

class PreferenceStoreCorruptFile : public ::testing::TestWithParam<CorruptFile> {};

// Opens the same path twice. The first store must drop even the valid entry "a", move the file
// aside with its bytes unchanged and warn; the second finds nothing at the path and has nothing to
// report.
TEST_P(PreferenceStoreCorruptFile, IsKeptAsideReportedOnceAndDefaultsApply) {
  ScratchDirectory dir;
  const fs::path file = dir.Path() / "prefs.json";
  const fs::path kept = dir.Path() / "prefs.json.corrupt-1";
  WriteBytes(file, GetParam().bytes);

  {
    LogCapture log;
    const PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 42), 42);

    // Counts entries of every level, so an extra message of another kind fails too. It has to be
    // an ASSERT, because the next line reads the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    const LogEntry& warning = log.Entries()[0];
    EXPECT_EQ(warning.level, LogLevel::Warning);
    EXPECT_TRUE(Mentions(warning.text, file) && Mentions(warning.text, kept)) << warning.text;
  }

  // Gone from the old name and present under the new one: moved, not copied.
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(fs::exists(kept));
  EXPECT_EQ(ReadBytes(kept), GetParam().bytes);

  LogCapture second_log;
  const PreferenceStore second(file);
  EXPECT_TRUE(second_log.Entries().empty()) << "the bad file is gone, so this is a fresh install";
}

INSTANTIATE_TEST_SUITE_P(PreferenceStore, PreferenceStoreCorruptFile, ::testing::ValuesIn(CorruptFiles()),
                         [](const ::testing::TestParamInfo<CorruptFile>& instance) { return instance.param.name; });

// With 1 and 2 taken, the third damaged file must go to 3. Renaming over an existing file would
// silently replace it on POSIX, so the contents of the earlier two are compared as well.
TEST(PreferenceStoreCorruptFileAside, NeverReplacesAnEarlierKeptFile) {
  ScratchDirectory dir;
  const fs::path file = dir.Path() / "prefs.json";
  WriteBytes(dir.Path() / "prefs.json.corrupt-1", "first");
  WriteBytes(dir.Path() / "prefs.json.corrupt-2", "second");
  WriteBytes(file, "third");

  LogCapture log;
  PreferenceStore store(file);
  const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(Mentions(warnings[0], dir.Path() / "prefs.json.corrupt-3")) << warnings[0];
  EXPECT_EQ(ReadBytes(dir.Path() / "prefs.json.corrupt-1"), "first");
  EXPECT_EQ(ReadBytes(dir.Path() / "prefs.json.corrupt-2"), "second");
  EXPECT_EQ(ReadBytes(dir.Path() / "prefs.json.corrupt-3"), "third");

  // The store goes on normally: the next save writes a fresh file under the original name.
  store.SetInt("Level", 2);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(file).GetInt("Level", 0), 2);
}

TEST(PreferenceStoreCorruptFileAside, WhenNoNameIsFreeTheDamagedFileStaysAndIsNeverWrittenOver) {
  ScratchDirectory dir;
  const fs::path file = dir.Path() / "prefs.json";
  // Fills all the names the store will try. The search ends at 10000: one more try would find
  // 10001 free and move the file, and the checks below would fail.
  for (int n = 1; n <= 10000; ++n) WriteBytes(dir.Path() / ("prefs.json.corrupt-" + std::to_string(n)), "old");
  WriteBytes(file, "damaged");

  LogCapture log;
  PreferenceStore store(file);
  ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
  store.SetInt("Level", 2);
  // Saving now would destroy the one copy of the damaged data, so Save fails and the change stays
  // pending in memory.
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(ReadBytes(file), "damaged");
  EXPECT_EQ(ReadBytes(dir.Path() / "prefs.json.corrupt-10000"), "old");
}

// Only a regular file that was read and failed to parse is ours to move aside. Anything else the path names is left
// exactly as it is: the store is refused, with the path and the reason, and never writes.
TEST(PreferenceStoreRefusedPath, NothingThatIsNotARegularReadableFileIsMovedOrWritten) {
  ScratchDirectory dir;
  const fs::path folder = dir.Path() / "folder";
  fs::create_directory(folder);
  WriteBytes(folder / "inside", "kept");
  const fs::path fifo = dir.Path() / "fifo";
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a store
  // that opened before checking the type would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = dir.Path() / "huge.json";
  { std::ofstream(huge, std::ios::binary) << ""; }
  // One byte past the limit, the smallest size that must be refused.
  fs::resize_file(huge, PreferenceStore::kReadLimit + 1);  // sparse: costs no disk

  struct Case {
    fs::path path;
    std::string reason;
  };
  const Case cases[] = {
      {folder, "not a regular file (a directory)"},
      {"/dev/null", "not a regular file (a character device)"},
      {fifo, "not a regular file (a FIFO)"},  // and no wait for a writer
      {huge, "larger than the limit of 8 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Taken before the store sees the path, to compare with afterwards. symlink_status does not
    // follow links, so a link put in place of the original would show as a change.
    const fs::file_type before = fs::symlink_status(c.path).type();
    LogCapture log;
    PreferenceStore store(c.path);
    EXPECT_NE(store.Refusal().find(c.path.string()), std::string::npos) << store.Refusal();
    EXPECT_NE(store.Refusal().find(c.reason), std::string::npos) << store.Refusal();
    // The reason is handed over through Refusal alone; nothing is logged.
    EXPECT_TRUE(log.Entries().empty());

    store.SetInt("Level", 2);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(fs::symlink_status(c.path).type(), before);
    // Neither the name for a file set aside nor the one for a save in progress may appear next to
    // the path.
    EXPECT_FALSE(fs::exists(c.path.string() + ".corrupt-1"));
    EXPECT_FALSE(fs::exists(c.path.string() + ".tmp"));
  }
  EXPECT_EQ(ReadBytes(folder / "inside"), "kept");
  EXPECT_EQ(fs::file_size(huge), PreferenceStore::kReadLimit + 1);
}

}  // namespace
}  // namespace engine
