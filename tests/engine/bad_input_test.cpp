// Bad input through the real readers, one table per reader: every bad template file is refused with an error that
// names it and says what is wrong, and the assets loaded before stay loaded; every bad preference file is kept aside
// byte for byte while the store starts from its defaults.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include "tests/support/scratch_directory.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "engine/engine_components.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/testing/stepping_world.hpp"
#include "tests/support/repeated_text.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using testing_support::ReadBytes;
using testing_support::Repeat;
using testing_support::ScratchDirectory;
using testing_support::WriteBytes;

// Far deeper than any file needs: a reader that recursed once per level would exhaust the stack.
constexpr size_t kHostileDepth = 100'000;

// Depth 2 gives "[[]]". The brackets balance, so the depth is the only thing wrong with the text.
std::string NestedLists(size_t depth) {
  return Repeat("[", depth) + Repeat("]", depth);
}

// A template whose root is one object with `fields` set on its component of `type`, and a lamp as its child.
std::string House(std::string_view type, std::string_view fields) {
  // Both arguments are pasted in as raw JSON without escaping. `fields` holds the members alone,
  // such as "sortOrder": 1, because the braces around them are added here. The child gives
  // references a target, "House/Lamp", that exists but carries no Camera.
  return R"({"root": {"name": "House", "components": [{"type": ")" + std::string(type) + R"(", "fields": {)" +
         std::string(fields) + R"(}}], "children": [{"name": "Lamp", "components": [{"type": "Lamp"}]}]}})";
}

// An asset folder on disk with a good level, its material and controller, and a folder beside it that no asset path
// may reach: a file there is named both by a ".." path and through a symbolic link inside the asset folder.
class BadTemplates : public ::testing::Test {
 protected:
  // The templates name component types such as Camera and Animator, which must be registered
  // before a template using them is read. Once for the whole suite is enough.
  static void SetUpTestSuite() { RegisterEngineComponents(); }

  // The members are initialised before this body runs, so the world gets its asset root while the
  // folder still lacks these files. They have to be found when a test loads them.
  BadTemplates() {
    WriteBytes(assets_ / "materials/wall.json", R"({"color": [0.8, 0.7, 0.6]})");
    WriteBytes(assets_ / "animations/idle.json", R"({"states": [{"name": "Idle", "length": 2, "loop": true}]})");
    // This controller and the next are faulty themselves. A template that refers to one must
    // report the whole chain: its own field, the controller's path and the fault inside it.
    WriteBytes(assets_ / "animations/negative.json", R"({"states": [{"name": "Idle", "length": -1}]})");
    WriteBytes(assets_ / "animations/overflow.json", R"({"states": [{"name": "Idle", "length": 1e999}]})");
    WriteBytes(assets_ / "levels/good.json", R"({"root": {"name": "Good", "components": [
        {"type": "MeshRenderer", "fields": {"material": "materials/wall.json"}},
        {"type": "Animator", "fields": {"controller": "animations/idle.json"}}]}})");
    WriteBytes(scratch_.Path() / "outside/wall.json", R"({"color": [1, 0, 0]})");
    // The link's own path lies in the asset folder and has no "..", so only following it shows
    // that it leaves. Its target is a well-formed material, which rules out the content as the
    // reason for the refusal.
    fs::create_symlink(scratch_.Path() / "outside/wall.json", assets_ / "materials/escape.json");
  }

  // The order of these three members matters: assets_ is built from scratch_, and world_ from
  // assets_. Destruction runs the other way, so the world is gone before its folder.
  ScratchDirectory scratch_;
  fs::path assets_ = scratch_.Path() / "assets";
  SteppingWorld world_{WorldOptions{.assetRoot = assets_}};
};

// One row of a table. The first test looks for `error` anywhere in the message, while the test of
// refused components compares it with the whole text.
struct BadTemplate {
  const char* what;
  std::string file;
  std::string error;  // found in the error text
};

TEST_F(BadTemplates, EachGetsAClearErrorAndTheAssetsLoadedBeforeStayLoaded) {
  AssetDatabase& assets = world_.Assets();
  // Loaded before any bad file, so that the last check has a cached template to compare with.
  const auto good = assets.LoadTemplate("levels/good.json");
  ASSERT_TRUE(good) << good.Error().Text();

  // Faults found after parsing name the object too. Faults of the JSON text itself, such as NaN or
  // too deep nesting, can name only the file, so those rows spell out a shorter prefix.
  const std::string at = "levels/bad.json: House: ";
  // The numbers sit just past different limits. 1e39 fits a double but not a float, whose largest
  // value is about 3.4e38, so it is refused at its field; 1e999 fits no double, so the JSON reader
  // refuses it first. 4294967296 is 2 to the power 32. The huge list is one 0 followed by 99,999
  // more, hence "a list of 100000".
  const BadTemplate cases[] = {
      {"NaN, which JSON cannot write", R"({"root": {"name": "House", "position": [NaN, 0, 0]}})",
       "levels/bad.json: malformed JSON at line 1, column 41: syntax error while parsing value - invalid literal"},
      {"a number past a float", R"({"root": {"name": "House", "scale": [1e39, 1, 1]}})",
       at + "scale: 1e+39 is out of range for a float"},
      {"a number past a double", R"({"root": {"name": "House", "position": [1e999, 0, 0]}})",
       "levels/bad.json: malformed JSON: number overflow parsing '1e999'"},
      {"an integer past 32 bits", House("Canvas", R"("sortOrder": 4294967296)"),
       at + "Canvas.sortOrder: 4294967296 is out of range for a 32-bit integer"},
      {"a negative particle lifetime", House("ParticleEffect", R"("settings": {"lifetime": -0.5})"),
       at + "ParticleEffect.settings: lifetime: must be more than 0"},
      {"a negative emission duration", House("ParticleEffect", R"("settings": {"duration": -2})"),
       at + "ParticleEffect.settings: duration: must be 0 or more"},
      {"an animation state of negative length", House("Animator", R"("controller": "animations/negative.json")"),
       at + "Animator.controller: cannot load \"animations/negative.json\": animations/negative.json: "
            "states[0].length: must be a positive number of seconds"},
      {"an animation state longer than a double", House("Animator", R"("controller": "animations/overflow.json")"),
       at + "Animator.controller: cannot load \"animations/overflow.json\": animations/overflow.json: "
            "[json.exception.out_of_range.406] number overflow parsing '1e999'"},
      {"an empty list for a vector", R"({"root": {"name": "House", "position": []}})",
       at + "position: expected [x, y, z], got []"},
      {"a huge list for a vector", R"({"root": {"name": "House", "position": [0)" + Repeat(", 0", 99'999) + "]}}",
       at + "position: expected [x, y, z], got a list of 100000"},
      {"objects nested 100,000 deep",
       R"({"root": )" + Repeat(R"({"name": "Room", "children": [)", kHostileDepth) + R"({"name": "Attic"})" +
           Repeat("]}", kHostileDepth) + "}",
       "levels/bad.json: objects and lists are nested more than 256 levels deep"},
      {"a field of lists nested 100,000 deep", House("Camera", R"("fieldOfView": )" + NestedLists(kHostileDepth)),
       "levels/bad.json: objects and lists are nested more than 256 levels deep"},
      {"a reference to an object without that component", House("Canvas", R"("renderCamera": "House/Lamp")"),
       at + "Canvas.renderCamera: \"House/Lamp\" has no component of type Camera"},
      {"an asset path out of the folder", House("MeshRenderer", R"("material": "../outside/wall.json")"),
       at + "MeshRenderer.material: cannot load \"../outside/wall.json\": asset path \"../outside/wall.json\" "
            "leaves the asset folder"},
      {"a link out of the folder", House("MeshRenderer", R"("material": "materials/escape.json")"),
       at + "MeshRenderer.material: cannot load \"materials/escape.json\": materials/escape.json: resolves outside "
            "the asset folder"},
  };
  for (const BadTemplate& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses one path, so this must replace the text of the case before, and a failed
    // load must not be remembered in its place.
    assets.AddFile("levels/bad.json", c.file);
    const auto loaded = assets.LoadTemplate("levels/bad.json");
    // Stops the test if a bad file is accepted, since the lines below read an error that would not
    // exist.
    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.Error().Text(), HasSubstr(c.error));
    // One load may report several messages, and each must name the file by itself.
    for (const std::string& message : loaded.Error().messages) EXPECT_THAT(message, StartsWith("levels/bad.json: "));
  }

  const auto again = assets.LoadTemplate("levels/good.json");
  ASSERT_TRUE(again);
  // Compares addresses, not contents: a template read afresh from the same file would fail here.
  EXPECT_EQ(again->get(), good->get()) << "the good level stays cached, shared as before";
}

// Such a component is left out of the object, so its fields have no component to be decoded for: neither another
// component of the object nor one that is not there.
TEST_F(BadTemplates, AComponentRefusedForItsOwnKeysHasItsFieldsLeftAlone) {
  const BadTemplate cases[] = {
      {"a flag that is no bool", R"({"root": {"name": "House", "components": [
          {"type": "Camera", "enabled": 1, "fields": {"fieldOfView": 60}}]}})",
       "one.json: House: components[0]: enabled: expected a bool, got 1"},
      {"a misspelt key, and a component after it", R"({"root": {"name": "House", "components": [
          {"type": "Camera", "enable": true, "fields": {"fieldOfView": 60}}, {"type": "Lamp"}]}})",
       "one.json: House: components[0]: unknown key \"enable\" (expected one of type, enabled, fields)"},
  };
  for (const BadTemplate& c : cases) {
    SCOPED_TRACE(c.what);
    // The text is parsed directly under a name used for messages, so no file of that name has to
    // exist.
    const auto parsed = world_.Assets().ParseTemplate(c.file, "one.json");
    ASSERT_FALSE(parsed);
    // Equality, not a substring: an extra message about fieldOfView, or about the Lamp that
    // follows in the second case, would fail the test.
    EXPECT_EQ(parsed.Error().Text(), c.error);
  }
}

// The counterpart of the vector cases above: the length of a list is a fault only where the field
// fixes it.
TEST_F(BadTemplates, EmptyAndHugeListsWhereListsBelongLoad) {
  const auto empty =
      world_.Assets().ParseTemplate(R"({"root": {"name": "House", "components": [], "children": []}})", "empty.json");
  ASSERT_TRUE(empty) << empty.Error().Text();
  // The root counts as an object, so a template without children still holds one.
  ASSERT_EQ((*empty)->Objects().size(), 1u);
  EXPECT_TRUE((*empty)->Objects()[0].components.empty());
  // The file gives no scale, and the default is 1 on each axis, not 0.
  EXPECT_EQ((*empty)->Objects()[0].scale, Vec3(1, 1, 1));

  // One Chair and 9,999 more make 10,000 children; with House that is 10,001 objects.
  const auto crowd = world_.Assets().ParseTemplate(
      R"({"root": {"name": "House", "children": [{"name": "Chair"})" + Repeat(R"(, {"name": "Chair"})", 9'999) + "]}}",
      "crowd.json");
  ASSERT_TRUE(crowd) << crowd.Error().Text();
  EXPECT_EQ((*crowd)->Objects().size(), 10'001u);

  // A scene takes a list of roots, and that list may be empty.
  const auto scene = world_.Assets().ParseScene(R"({"roots": []})", "scene.json");
  ASSERT_TRUE(scene) << scene.Error().Text();
  EXPECT_TRUE((*scene)->Objects().empty());
}

// No expected error is needed here, because every row must end the same way.
struct BadPreferenceFile {
  const char* what;
  std::string bytes;
};

TEST(BadPreferences, EachFileIsKeptAsideByteForByteAndTheStoreStartsFromDefaults) {
  // The sound beginning of a document. A row that uses it adds the value of "entries" and the
  // closing brace, so its fault lies in the entries alone.
  const std::string entries = R"({"version": 1, "entries": )";
  const BadPreferenceFile cases[] = {
      {"values as a plain map", R"({"Level": 3, "Volume": 0.5})"},
      {"entries as a map", entries + R"({"Level": {"int": 3}}})"},
      {"an entry as a list", entries + R"([["Level", 3]]})"},
      {"a list of entries without the document", R"([{"key": "Level", "int": 3}])"},
      {"NaN written bare", entries + R"([{"key": "Volume", "float": NaN}]})"},
      {"a number past a double", entries + R"([{"key": "Level", "int": 1e999}]})"},
      {"an integer past 32 bits", entries + R"([{"key": "Level", "int": 99999999999}]})"},
      {"entries nested 100,000 deep", entries + NestedLists(kHostileDepth) + "}"},
  };
  for (const BadPreferenceFile& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so the copy kept aside is the first there and its name ends
    // in 1.
    ScratchDirectory dir;
    const fs::path file = dir.Path() / "prefs.json";
    const fs::path kept = dir.Path() / "prefs.json.corrupt-1";
    WriteBytes(file, c.bytes);

    // Must exist before the store, whose constructor reads the file and logs the warning.
    LogCapture log;
    PreferenceStore store(file);
    // Several files spell out a Level of 3. Getting the fallback 1 shows that nothing is salvaged
    // from a refused file.
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_FALSE(store.HasKey("Volume"));
    ASSERT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    // The warning gives the full path of the kept copy, so its reader can find it.
    EXPECT_THAT(log.Texts(LogLevel::Warning)[0], HasSubstr(kept.string()));
    EXPECT_EQ(ReadBytes(kept), c.bytes);

    // Playing on saves a fresh store beside the kept copy, which stays as it was.
    store.SetInt("Level", 2);
    ASSERT_TRUE(store.Save());
    // A second store reads the file from disk, so the 2 shows that the save was written and can be
    // read back.
    EXPECT_EQ(PreferenceStore(file).GetInt("Level"), 2);
    EXPECT_EQ(ReadBytes(kept), c.bytes);
  }
}

}  // namespace
}  // namespace engine
