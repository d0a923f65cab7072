/*
 * Checks how the asset database turns paths into shared, loaded assets and how it words its
 * failures. Path rules are tested on plain strings, while links, caching and catalogues use real
 * files in a temporary folder that is set up and removed for each test. A small text asset with a
 * counting loader shows when loading really happens. Templates that refer to other templates show
 * that references load along with the file holding them, and that their errors are passed up to
 * it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// An asset kind whose loader counts its calls, to see the cache at work.
struct Rune {
  std::string text;
};
// Global because the loader is registered for the whole process and not for one database. SetUp
// resets it so that each test counts from zero.
int g_runeLoads = 0;

// No loader is registered for this type, which is what the last part of the caching test needs.
struct Unloadable {};

// A level catalogue: the list of level templates, in play order.
class Catalogue : public Component {
 public:
  template <class B>
  static void Describe(B& b) {
    // The string is the key used under "fields" in the JSON. The list there holds paths, which
    // become references to templates.
    b.Field("_levels", &Catalogue::levels_);
  }
  std::vector<TemplateRef> levels_;
};

class Spawn : public Component {};

// Creates missing folders and replaces earlier content. The stream is a temporary, so the file is
// flushed and closed when the statement ends and can be loaded right after.
void WriteFile(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class AssetDatabaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Global().Register<Catalogue>("Db.Catalogue");
    TypeRegistry::Global().Register<Spawn>("Db.Spawn");
    AssetDatabase::RegisterLoader<Rune>([](const AssetSource& source) -> AssetResult<std::shared_ptr<const Rune>> {
      // Counted before anything can fail, so unsuccessful attempts are included.
      ++g_runeLoads;
      auto text = source.ReadText();
      if (!text) return text.Error();
      if (text->empty()) return source.Fail("a rune needs a mark");
      return std::make_shared<const Rune>(Rune{*text});
    });
    g_runeLoads = 0;
    // The folder is named after the test, so tests of this fixture do not share files.
    base_ = fs::temp_directory_path() /
            ("spook_assets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removes what an interrupted earlier run may have left, which would make the links and files
    // of this run clash with it.
    fs::remove_all(base_);
    // The asset folder lies one level below the test's own folder, so a test can place files
    // outside the assets that TearDown still removes.
    root_ = base_ / "assets";
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(base_); }

  fs::path base_;
  fs::path root_;
};

// The check works on the text of the path alone. Accepted paths come back in one normal form,
// without "." parts or doubled slashes. Backslashes are refused and not converted.
TEST(AssetPaths, OnlyRelativePathsThatStayInsideAreAccepted) {
  struct Case {
    const char* path;
    const char* normal;  // null when refused
  };
  const Case cases[] = {
      {"levels/one.json", "levels/one.json"},
      {"./levels//one.json", "levels/one.json"},
      {"levels/./one.json", "levels/one.json"},
      {"", nullptr},
      {".", nullptr},
      {"/etc/passwd", nullptr},
      {"../secret.json", nullptr},
      {"levels/../../secret.json", nullptr},
      {"levels/../one.json", nullptr},  // even when it would come back inside: ".." is never needed
      {"levels\\one.json", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto normal = AssetDatabase::NormalizePath(c.path);
    // Must stop on a mismatch, as the lines below dereference the result.
    ASSERT_EQ(normal.Ok(), c.normal != nullptr) << (normal ? *normal : normal.Error().Text());
    if (c.normal) {
      EXPECT_EQ(*normal, c.normal);
    }
  }
}

// These paths look harmless as text, and only following the links shows where they lead. A link to
// a file, a file below a linked folder and a link that stays inside are tested; the last one is
// allowed.
TEST_F(AssetDatabaseFiles, SymbolicLinksOutOfTheFolderAreRefused) {
  WriteFile(base_ / "outside" / "secret.json", R"({"root": {"name": "Secret"}})");
  WriteFile(root_ / "levels" / "one.json", R"({"root": {"name": "One"}})");
  fs::create_symlink(base_ / "outside" / "secret.json", root_ / "escape.json");
  fs::create_directory_symlink(base_ / "outside", root_ / "elsewhere");
  fs::create_symlink(root_ / "levels" / "one.json", root_ / "shortcut.json");
  AssetDatabase assets(root_);

  auto escaped = assets.LoadTemplate("escape.json");
  ASSERT_FALSE(escaped);
  EXPECT_EQ(escaped.Error().Text(), "escape.json: resolves outside the asset folder");
  auto throughFolder = assets.LoadTemplate("elsewhere/secret.json");
  ASSERT_FALSE(throughFolder);
  EXPECT_EQ(throughFolder.Error().Text(), "elsewhere/secret.json: resolves outside the asset folder");
  auto inside = assets.LoadTemplate("shortcut.json");
  ASSERT_TRUE(inside) << inside.Error().Text();
  EXPECT_EQ((*inside)->Objects()[0].name, "One");
}

TEST_F(AssetDatabaseFiles, AssetsAreLoadedOnceAndSharedButFailuresAreRetried) {
  AssetDatabase assets(root_);
  auto missing = assets.Load<Rune>("runes/fire.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error().Text(), "runes/fire.txt: cannot open the file");

  WriteFile(root_ / "runes" / "fire.txt", "");
  auto empty = assets.Load<Rune>("runes/fire.txt");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.Error().Text(), "runes/fire.txt: a rune needs a mark");

  WriteFile(root_ / "runes" / "fire.txt", "ᚠ");
  auto first = assets.Load<Rune>("runes/fire.txt");
  // Another spelling of the same path must find the cached asset, so the normal form serves as the
  // key.
  auto second = assets.Load<Rune>("./runes//fire.txt");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->get(), second->get());
  EXPECT_EQ((*first)->text, "ᚠ");
  EXPECT_EQ(assets.PathOf(first->get()), "runes/fire.txt");
  // The missing file, the empty file and the first good load each ran the loader. The second good
  // load came from the cache.
  EXPECT_EQ(g_runeLoads, 3);

  // The file is already cached as a Rune, but that does not help a request for another type.
  auto unknown = assets.Load<Unloadable>("runes/fire.txt");
  ASSERT_FALSE(unknown);
  EXPECT_THAT(unknown.Error().Text(), HasSubstr("runes/fire.txt: no loader is registered for assets of type"));
}

TEST_F(AssetDatabaseFiles, ACatalogueListsLevelTemplatesThatLoadWithIt) {
  WriteFile(root_ / "levels" / "one.json",
            R"({"root": {"name": "Level 1", "children": [{"name": "Spawn", "components": [{"type": "Db.Spawn"}]}]}})");
  WriteFile(root_ / "levels" / "two.json", R"({"root": {"name": "Level 2"}})");
  WriteFile(root_ / "catalogue.json", R"({"root": {"name": "Catalogue", "components": [
      {"type": "Db.Catalogue", "fields": {"_levels": ["levels/one.json", "levels/two.json"]}}]}})");
  SteppingWorld world({.assetRoot = root_});

  auto catalogueFile = world.Assets().LoadTemplate("catalogue.json");
  ASSERT_TRUE(catalogueFile) << catalogueFile.Error().Text();
  auto catalogue = Instantiate(world, **catalogueFile);
  ASSERT_TRUE(catalogue);
  const auto& levels = (*catalogue)->GetComponent<Catalogue>()->levels_;
  ASSERT_EQ(levels.size(), 2u);
  // Compares pointers: the reference in the catalogue and a direct load must share one template.
  EXPECT_EQ(levels[0].get(), world.Assets().LoadTemplate("levels/one.json")->get());

  // Loading the catalogue loaded the level's template but created no objects of it; that happens
  // here.
  auto level = Instantiate(world, *levels[0]);
  ASSERT_TRUE(level);
  EXPECT_EQ((*level)->Name(), "Level 1");
  EXPECT_NE((*level)->transform().Find("Spawn")->gameObject().GetComponent<Spawn>(), nullptr);
}

TEST_F(AssetDatabaseFiles, ABrokenOrSelfReferringLevelIsAnErrorOfTheCatalogue) {
  // Built without a folder, so paths can be answered only by the files added below. The unknown
  // path therefore reports that no folder is set.
  AssetDatabase assets({});
  assets.AddFile("levels/broken.json", R"({"root": {"name": "Broken", "layer": 4}})");
  assets.AddFile("levels/loop.json", R"({"root": {"name": "Loop", "components": [
      {"type": "Db.Catalogue", "fields": {"_levels": ["levels/loop.json"]}}]}})");
  assets.AddFile("catalogue.json", R"({"root": {"name": "Catalogue", "components": [
      {"type": "Db.Catalogue", "fields": {"_levels": ["levels/broken.json", "levels/nowhere.json"]}}]}})");

  auto catalogue = assets.LoadTemplate("catalogue.json");
  ASSERT_FALSE(catalogue);
  // Both faulty references are reported, one to a line, and loading does not stop at the first.
  // Each line leads from the catalogue through component, field and index to the message of the
  // inner file.
  EXPECT_EQ(catalogue.Error().Text(),
            "catalogue.json: Catalogue: Db.Catalogue._levels[0]: cannot load \"levels/broken.json\": "
            "levels/broken.json: Broken: layer: expected a string, got 4\n"
            "catalogue.json: Catalogue: Db.Catalogue._levels[1]: cannot load \"levels/nowhere.json\": "
            "levels/nowhere.json: no asset folder is set");

  // The level is still being loaded when its own reference asks for it again. That must end in an
  // error and not in endless recursion.
  auto loop = assets.LoadTemplate("levels/loop.json");
  ASSERT_FALSE(loop);
  EXPECT_EQ(loop.Error().Text(),
            "levels/loop.json: Loop: Db.Catalogue._levels[0]: cannot load \"levels/loop.json\": "
            "levels/loop.json: the asset refers to itself");
}

}  // namespace
}  // namespace engine
