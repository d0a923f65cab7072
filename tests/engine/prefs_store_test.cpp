/*
 * Exercises the preference store through real files: values set in memory, saved, and read back by
 * a second store on the same path. A store loads when it is constructed and from then on works
 * from memory, so tests can swap the file underneath it to see whether Save wrote. Changes stay
 * pending until a save succeeds, and a failed save leaves both the values and the old file as they
 * were. Tests on files share a fixture with a scratch directory; a second fixture guards the
 * environment variables that decide the default path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "tests/support/allocation_counter.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh directory per test, removed afterwards.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // string holds the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "spook-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed cleanup cannot fail a test that
    // passed.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Reads in binary so that bytes compare exactly. A file that cannot be opened reads as empty.
  static std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file when
    // the function returns. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path dir_;
};

// Plain == would not do for a round trip: it calls NaN unequal to itself and -0 equal to +0. A NaN
// matches whatever its payload; other values must match bit for bit.
bool SameFloat(float a, float b) {
  if (std::isnan(a)) return std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);  // tells -0 from +0
}

void Put(PreferenceStore& store, const std::string& key, const PreferenceValue& value) {
  // Picks the setter from the type held by the variant, so one table can drive all three. The last
  // branch takes whatever is neither int nor float, which here is the string.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int32_t>) {
          store.SetInt(key, v);
        } else if constexpr (std::is_same_v<T, float>) {
          store.SetFloat(key, v);
        } else {
          store.SetString(key, v);
        }
      },
      value);
}

// The defaults differ from every stored value, so a missed lookup shows.
void ExpectHolds(const PreferenceStore& store, const std::string& key, const PreferenceValue& value) {
  // Reads with the getter for the type that was put in. Since getters do not convert, a value that
  // came back as another type would give the default and fail.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::int32_t>) {
          EXPECT_EQ(store.GetInt(key, 12345), v);
        } else if constexpr (std::is_same_v<T, float>) {
          EXPECT_PRED2(SameFloat, store.GetFloat(key, 3.0f), v);
        } else {
          EXPECT_EQ(store.GetString(key, "default"), v);
        }
      },
      value);
}

struct StoredValue {
  // Names the case in failure output, as the key itself may be empty or unprintable.
  std::string label;
  std::string key;
  PreferenceValue value;
};

// Odd keys carry plain values and plain keys carry odd strings, so a failure points at one side.
std::vector<StoredValue> RoundTripTable() {
  const std::string long_text(100000, 'x');
  // Strings with zero bytes need the s suffix to keep their full length. The invalid UTF-8 cases
  // each break a different rule: a continuation byte with no lead, a sequence cut short, an
  // overlong form, a surrogate, and a code point past the upper end. The key that looks like a hex
  // object must come back as that text and not be decoded to a zero byte.
  return {
      {"int max", "int max", std::numeric_limits<std::int32_t>::max()},
      {"int min", "int min", std::numeric_limits<std::int32_t>::min()},
      {"int zero", "int zero", 0},
      {"float tenth", "float tenth", 0.1f},
      {"float negative zero", "float negative zero", -0.0f},
      {"float max", "float max", std::numeric_limits<float>::max()},
      {"float smallest denormal", "float denorm", std::numeric_limits<float>::denorm_min()},
      {"float infinity", "float inf", std::numeric_limits<float>::infinity()},
      {"float minus infinity", "float -inf", -std::numeric_limits<float>::infinity()},
      {"float NaN", "float nan", std::numeric_limits<float>::quiet_NaN()},
      {"empty key", "", 7},
      {"key with quotes and backslash", "say \"boo\" \\ ", 8},
      {"key with newline and tab", "two\nlines\t", 9},
      {"key with NUL", "nul\0inside"s, 10},
      {"key of invalid UTF-8", "\xff\xfe", 11},
      {"key that looks like a hex object", "{\"hex\": \"00\"}", 12},
      {"empty string", "empty", ""s},
      {"string with NUL only", "nul only", "\0"s},
      {"string with control bytes", "controls", "\x01\x1f\x7f\r\n"s},
      {"string of UTF-8 text", "text", "h\xc3\xa9 \xf0\x9f\x8e\x83"s},
      {"string with lone continuation byte", "lone continuation", "a\x80z"s},
      {"string with truncated sequence", "truncated", "\xe2\x82"s},
      {"string with overlong slash", "overlong", "\xc0\xaf"s},
      {"string with encoded surrogate", "surrogate", "\xed\xa0\x80"s},
      {"string above U+10FFFF", "too high", "\xf4\x90\x80\x80"s},
      {"long string", "long", long_text},
  };
}

TEST_F(PreferenceStoreTest, EveryValueAndKeyRoundTripsThroughTheFile) {
  const fs::path file = dir_ / "nested" / "deeper" / "prefs.json";  // parents do not exist yet
  const std::vector<StoredValue> table = RoundTripTable();
  {
    // The inner scope ends this store before the file is loaded, so what is checked below can have
    // come just from disk.
    PreferenceStore store(file);
    for (const StoredValue& entry : table) Put(store, entry.key, entry.value);
    ASSERT_TRUE(store.Save());
  }

  LogCapture log;
  const PreferenceStore loaded(file);
  // A file the store wrote itself must load without a single message.
  EXPECT_TRUE(log.Entries().empty());
  for (const StoredValue& entry : table) {
    SCOPED_TRACE(entry.label);
    EXPECT_TRUE(loaded.HasKey(entry.key));
    ExpectHolds(loaded, entry.key, entry.value);
  }
}

// A missing file is the normal first run: lookups give the caller's default.
TEST_F(PreferenceStoreTest, AbsentKeyAnswersTheDefault) {
  const PreferenceStore store(dir_ / "prefs.json");
  EXPECT_FALSE(store.HasKey("Level"));
  EXPECT_EQ(store.GetInt("Level", 1), 1);
  EXPECT_EQ(store.GetFloat("Volume", 0.5f), 0.5f);
  EXPECT_EQ(store.GetString("Name", "ghost"), "ghost");
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));  // reading never creates the file
}

TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheValue) {
  const fs::path file = dir_ / "prefs.json";
  PreferenceStore store(file);
  store.SetInt("k", 5);
  store.SetFloat("k", 2.5f);
  store.SetString("k", "now a string");
  ASSERT_TRUE(store.Save());

  // Run on the live store and on one loaded from the file, so that neither memory nor disk may
  // keep the earlier int or float under the same key.
  const auto expect_only_the_string = [](const PreferenceStore& view) {
    EXPECT_TRUE(view.HasKey("k"));
    EXPECT_EQ(view.GetString("k", "default"), "now a string");
    EXPECT_EQ(view.GetInt("k", -1), -1);  // no conversion between types
    EXPECT_EQ(view.GetFloat("k", -1.0f), -1.0f);
  };
  expect_only_the_string(store);
  expect_only_the_string(PreferenceStore(file));

  // Zero is a stored value like others: the read must give 0 and not the default of -1.
  store.SetInt("k", 0);
  EXPECT_EQ(store.GetString("k", "default"), "default");
  EXPECT_EQ(store.GetInt("k", -1), 0);
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeletedAfterReload) {
  const fs::path file = dir_ / "prefs.json";
  PreferenceStore store(file);
  store.SetInt("a", 1);
  store.SetFloat("b", 2.0f);
  store.SetString("c", "3");
  store.DeleteKey("b");
  // Deleting a key that was never set must leave the other entries alone.
  store.DeleteKey("never set");
  ASSERT_TRUE(store.Save());
  {
    const PreferenceStore reloaded(file);
    EXPECT_EQ(reloaded.GetInt("a", 0), 1);
    EXPECT_FALSE(reloaded.HasKey("b"));
    EXPECT_EQ(reloaded.GetFloat("b", 9.0f), 9.0f);
    EXPECT_EQ(reloaded.GetString("c", ""), "3");
  }

  // DeleteAll empties the memory; the file follows at the next Save, which has to write even
  // though no entries are left.
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("a"));
  ASSERT_TRUE(store.Save());
  const PreferenceStore reloaded(file);
  EXPECT_FALSE(reloaded.HasKey("a"));
  EXPECT_FALSE(reloaded.HasKey("c"));
}

// Keys a game stores for the first time in the middle of play (the progression at the first win).
TEST_F(PreferenceStoreTest, ReservedKeysAreUnseenUntilStoredAndStoringThemAllocatesNothing) {
  const fs::path file = dir_ / "prefs.json";
  PreferenceStore store(file);
  // "Kept" is stored and saved first, so that one reserved key already has a value and no change
  // is pending when Reserve is called.
  store.SetInt("Kept", 7);
  ASSERT_TRUE(store.Save());
  const std::string marker = "written by someone else";
  // Stands in for the saved file. If Save writes, this text is gone; if it has nothing to write,
  // it survives.
  WriteBytes(file, marker);
  store.Reserve({"AllLevelsCompleted", "CurrentLevelNumber", "Kept"});
  EXPECT_FALSE(store.HasKey("AllLevelsCompleted"));
  EXPECT_EQ(store.GetInt("AllLevelsCompleted", -1), -1);
  EXPECT_EQ(store.GetInt("Kept", 0), 7) << "reserving a stored key leaves it as it is";
  // Save reports success when there is nothing to do, so the result alone does not tell whether it
  // wrote; the marker does.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(ReadBytes(file), marker) << "reserving is no change";

  {
    // Starts after Reserve, whose own allocations are allowed. The three sets must then manage
    // with the room made there, for the two new keys as well as the one already stored.
    const testing_support::AllocationCount allocations;
    store.SetInt("AllLevelsCompleted", 1);
    store.SetInt("CurrentLevelNumber", 4);
    store.SetInt("Kept", 8);
    EXPECT_EQ(allocations.Count(), 0);
  }
  ASSERT_TRUE(store.Save());
  // Reserved keys that have since been set are saved and loaded like others.
  const PreferenceStore reloaded(file);
  EXPECT_EQ(reloaded.GetInt("AllLevelsCompleted", 0), 1);
  EXPECT_EQ(reloaded.GetInt("CurrentLevelNumber", 0), 4);
  EXPECT_EQ(reloaded.GetInt("Kept", 0), 8);
}

// The file is replaced behind the store's back to see whether a Save wrote.
TEST_F(PreferenceStoreTest, SaveWritesOnlyAfterAChange) {
  const fs::path file = dir_ / "prefs.json";
  PreferenceStore store(file);
  // True here means that nothing is left to save, not that a file was written.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(fs::exists(file)) << "a fresh store with nothing set has nothing to write";

  store.SetInt("Level", 2);
  ASSERT_TRUE(store.Save());
  // Not valid preference data, so it cannot be mistaken for something the store wrote.
  const std::string marker = "written by someone else";
  WriteBytes(file, marker);

  EXPECT_TRUE(store.Save());
  EXPECT_EQ(ReadBytes(file), marker) << "nothing changed, so nothing was written";

  store.SetInt("Level", 2);  // the same value still counts as a change
  ASSERT_TRUE(store.Save());
  // The marker is replaced by the store's memory: the value 2 was no longer in the file when this
  // save began.
  EXPECT_EQ(PreferenceStore(file).GetInt("Level", 0), 2);

  WriteBytes(file, marker);
  store.DeleteKey("absent");  // so does deleting nothing
  // The whole content is written again, so Level returns although this change did not touch it.
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(file).GetInt("Level", 0), 2);
}

TEST_F(PreferenceStoreTest, FailedSaveKeepsValuesAndRetries) {
  // A regular file where the parent directory should be: no permission trick, so it fails for root too.
  const fs::path blocker = dir_ / "blocker";
  // Parents are normally created by Save, but a directory cannot be made where a regular file
  // already stands.
  WriteBytes(blocker, "");
  const fs::path file = blocker / "prefs.json";

  PreferenceStore store(file);
  std::vector<std::string> told;
  // Collects the messages in order, to compare them with the log. The lambda refers to the local
  // vector, which is declared after the store, so the store must not report a failure while it is
  // being destroyed.
  store.SetSaveFailureListener([&](const std::string& message) { told.push_back(message); });
  store.SetInt("Level", 4);
  store.SetString("Name", "Casper");
  {
    LogCapture log;
    EXPECT_FALSE(store.Save());
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    // Same text and same number: one failure gives one log entry and one call.
    EXPECT_EQ(told, errors) << "the listener hears of the failure as it happens";
    EXPECT_TRUE(store.HasUnsavedChanges());
  }
  EXPECT_EQ(store.GetInt("Level", 0), 4);
  EXPECT_EQ(store.GetString("Name", ""), "Casper");

  // With the blocker gone, the next Save can create the directory. No value is set again in
  // between, so the save works from the changes that were still pending.
  fs::remove(blocker);
  ASSERT_TRUE(store.Save()) << "the failed save left the changes pending";
  EXPECT_FALSE(store.HasUnsavedChanges());
  const PreferenceStore reloaded(file);
  EXPECT_EQ(reloaded.GetInt("Level", 0), 4);
  EXPECT_EQ(reloaded.GetString("Name", ""), "Casper");
}

TEST_F(PreferenceStoreTest, AFailedSaveLeavesTheOldFileWhole) {
  const fs::path file = dir_ / "prefs.json";
  PreferenceStore store(file);
  store.SetInt("Level", 2);
  ASSERT_TRUE(store.Save());
  // The exact bytes, so that even a rewrite with the same values in another layout would show.
  const std::string saved = ReadBytes(file);
  // A folder with something in it where the temporary file goes: the save fails, for root too, before any rename.
  fs::create_directories(dir_ / "prefs.json.tmp" / "inside");

  store.SetInt("Level", 3);
  LogCapture log;
  // The new content goes to the temporary file first and replaces the old one by a rename, so a
  // failure before that step cannot touch the old file.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadBytes(file), saved);
  // The obstacle is left in place too: Save does not clear away a folder to make room for its
  // temporary file.
  EXPECT_TRUE(fs::exists(dir_ / "prefs.json.tmp" / "inside"));
}

TEST_F(PreferenceStoreTest, SaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  // A relative link into another folder, as dotfile managers make them.
  const fs::path target = dir_ / "synced" / "prefs.json";
  fs::create_directories(target.parent_path());
  WriteBytes(target, SerializePreferences({{"Level", 3}}));
  const fs::path link = dir_ / "prefs.json";
  // A relative target is resolved from the folder that holds the link, not from the working
  // directory.
  fs::create_symlink(fs::path("synced") / "prefs.json", link);

  PreferenceStore store(link);
  EXPECT_EQ(store.GetInt("Level", 0), 3);
  store.SetInt("Level", 4);
  ASSERT_TRUE(store.Save());
  // A rename onto the link's own path would replace the link with a regular file and leave the
  // target at 3. The save therefore has to work on the path the link leads to.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(PreferenceStore(target).GetInt("Level", 0), 4);
  // No temporary file may remain, neither beside the link nor beside the target.
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
  EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST_F(PreferenceStoreTest, AKeyOfAnotherTypeAnswersTheDefaultWithOneWarningNamingIt) {
  const fs::path file = dir_ / "prefs.json";
  WriteBytes(file, SerializePreferences({{"Level", 2.5f}, {"Vibration", std::string("off")}}));
  PreferenceStore store(file);
  LogCapture log;
  // Two rounds over two keys make four mismatched reads, but two warnings: after the first report,
  // a key stays quiet. Games may read a preference often, and the log would fill up otherwise.
  for (int read = 0; read < 2; ++read) {
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_EQ(store.GetInt("Vibration", 1), 1);
  }
  const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Preference 'Level' holds a float, not an int; using the default");
  EXPECT_EQ(warnings[1], "Preference 'Vibration' holds a string, not an int; using the default");

  // Setting the key clears its reported state even though the type stays float, so the next int
  // read adds a third warning.
  store.SetFloat("Level", 3.0f);  // a key set again may be reported again
  EXPECT_EQ(store.GetInt("Level", 1), 1);
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
}

TEST_F(PreferenceStoreTest, EmptyPathIsAnInMemoryStore) {
  // The working directory belongs to the whole process. It has to be put back for later tests, and
  // before TearDown removes the folder it points to.
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);  // anything written by mistake would land here
  {
    // The scope ends the store while the directory is still current, so a write from its
    // destructor would be caught by the last check as well.
    PreferenceStore store;
    store.SetInt("Level", 3);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("Level", 0), 3);
    EXPECT_TRUE(store.Path().empty());
  }
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Saves the two variables before each test and puts them back afterwards, since the environment is
// shared by the whole process.
class PreferenceStoreDefaultPath : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // Copied, because a later setenv or unsetenv may invalidate the pointer from getenv. Unset
      // is kept apart from set but empty, so the restore is exact.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // The indexes follow the order of the names in SetUp; change both together.
    Set("XDG_DATA_HOME", saved_[0]);
    Set("HOME", saved_[1]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::vector<std::optional<std::string>> saved_;
};

// XDG_DATA_HOME counts if it is an absolute path; when unset, empty or relative, the choice falls
// to HOME with .local/share added. With neither usable the result is an empty path, which makes a
// store that lives in memory.
TEST_F(PreferenceStoreDefaultPath, PrefersAnAbsoluteXdgDataHomeThenHome) {
  struct Case {
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data", "/home/player", "/data/spook/prefs.json"},
      {std::nullopt, "/home/player", "/home/player/.local/share/spook/prefs.json"},
      {"", "/home/player", "/home/player/.local/share/spook/prefs.json"},
      {"relative/data", "/home/player", "/home/player/.local/share/spook/prefs.json"},
      {"/data", std::nullopt, "/data/spook/prefs.json"},
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("XDG_DATA_HOME=" + c.xdg_data_home.value_or("(unset)") + " HOME=" + c.home.value_or("(unset)"));
    // Both variables are set or removed for each case, so nothing carries over from the one
    // before.
    Set("XDG_DATA_HOME", c.xdg_data_home);
    Set("HOME", c.home);
    EXPECT_EQ(DefaultPreferencePath(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace engine
