/*
 * Runs the level checker over whole level files and compares the objects it names, its wording and
 * whether the game would refuse the level. Some tests check a fixture as it stands; the others
 * parse a sound level, edit the JSON, dump it to text and check that, so what is reported comes
 * from the edit. The expected lists are ordered, so they pin the order of the report as well as
 * its content. The last test reads the shipped assets instead of the fixtures, since it needs real
 * levels to play through.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "game/tools/level_check.hpp"
#include "tests/game/support/template_json.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/shipped_assets.hpp"

namespace {

using game_test::FieldsOf;
using game_test::Json;
using game_test::NodeAt;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Tools::LevelProblem;

// The checker's fixtures: a sound level, one with a problem of every kind it looks for in a level that has an
// enemy, an empty sketch, and one whose references lead nowhere.
std::filesystem::path DataRoot() {
  // Found beside this source file through __FILE__, so the fixtures are read from the source tree
  // and need no copying to a build directory.
  return std::filesystem::path(__FILE__).parent_path() / "data" / "tools";
}

// An unreadable fixture marks the test as failed but does not stop it: the caller goes on with
// empty text, so look at this failure first when several appear together.
std::string Text(std::string_view assetPath) {
  engine::AssetDatabase assets(DataRoot());
  auto text = assets.ReadText(assetPath);
  EXPECT_TRUE(text) << text.Error().Text();
  return text ? *text : "";
}

// The level goes in as text, so an edited one never has to be written to disk; `name` stands for
// its file name, and DataRoot() is the asset root the checker is given. The log's echo is switched
// off here and not switched back on afterwards.
std::vector<LevelProblem> Check(std::string_view json, std::string_view name = "level.json") {
  engine::Log::SetEcho(false);
  return Tools::CheckLevel(DataRoot(), json, name);
}

// Turns problems into their printed form, "file: object: problem", keeping their order. Comparing
// these strings rather than a count makes a failed test print what the checker said.
std::vector<std::string> Lines(const std::vector<LevelProblem>& problems, std::string_view file) {
  std::vector<std::string> lines;
  for (const LevelProblem& problem : problems) lines.push_back(problem.Line(file));
  return lines;
}

TEST(LevelCheck, SoundLevelHasNoProblems) {
  // ElementsAre() without arguments matches only an empty list, and a mismatch prints the
  // unexpected lines.
  EXPECT_THAT(Lines(Check(Text("clean.json"), "clean.json"), "clean.json"), ElementsAre());
}

// The whole report is compared in order, so a new check that also fires on broken.json, or a
// change in the order of the checks, fails here. In the last line the bar has 3 divisions for a
// maximum fear of 2: the second point of fear wins the level while the third division is still
// empty.
TEST(LevelCheck, EveryProblemIsNamedWithItsObject) {
  EXPECT_THAT(
      Lines(Check(Text("broken.json"), "broken.json"), "broken.json"),
      ElementsAre(
          "broken.json: Level: no ghost: no object has a Player.Controller",
          "broken.json: Level/Furniture/Vase: Common.ScaringObject stands in no room: its position (9, 0.5, 1) "
          "lies in no Common.Room's volume",
          "broken.json: Level/Furniture/Chandelier: Common.Chandelier without a shield: the level has no "
          "Common.ElectricShield for its mini-game",
          "broken.json: Level/Route/C: Enemy.Locomotion.Waypoint has no arrival action "
          "(Enemy.Locomotion.GotoNextWaypointAction or Enemy.Locomotion.TeleportWaypointAction): the enemy's "
          "patrol ends there",
          "broken.json: Level/Route/B: Enemy.Locomotion.TeleportWaypointAction._waypoint is null: the teleport "
          "has no target",
          "broken.json: Level/Fear Bar: UI.FearProgressBar has 3 UI.Division but the enemy's maximum fear is 2: "
          "the level is won before the bar is full"));
}

// A sketch lacks everything a game needs; the game refuses it for each.
TEST(LevelCheck, ASketchLacksEverythingTheGameNeedsToPlayIt) {
  const std::vector<LevelProblem> problems = Check(Text("empty.json"), "empty.json");
  EXPECT_THAT(Lines(problems, "empty.json"),
              ElementsAre("empty.json: Sketch: no level: the root object has no Level component",
                          "empty.json: Sketch: no camera: no object has a Camera",
                          "empty.json: Sketch: no level rules: no object has a Managers.LevelManager",
                          "empty.json: Sketch: no ghost: no object has a Player.Controller",
                          "empty.json: Sketch: no enemy: no object has an Enemy.Controller"));
  // Equal sizes mean that RefusedProblems dropped nothing: each of the five missing parts is
  // enough for the game to refuse the level.
  EXPECT_EQ(Tools::RefusedProblems(problems).size(), problems.size());
}

// One mistake at a time in the sound level: what the game cannot play is refused, the rest is a flaw it plays
// through; either way the object is named.
TEST(LevelCheck, WhatTheGameCannotPlayIsRefusedAndNamed) {
  struct Expected {
    std::string objectPath;
    std::string problem;
    bool refused;
  };
  // `edit` is a plain function pointer, which a lambda converts to only while it captures nothing.
  // The paths an edit uses start below the root ("Route/B"), while the paths in the report start
  // with the root's own name ("Level/Route/B").
  struct Case {
    const char* name;
    void (*edit)(Json& level);
    // In the order the checker reports them; the loop below compares index by index.
    std::vector<Expected> problems;
  };
  const Case cases[] = {
      {"no Level",
       [](Json& level) { game_test::RemoveComponent(level, "", "Level"); },
       {{"Level", "no level: the root object has no Level component", true}}},
      {"no camera",
       [](Json& level) { game_test::RemoveComponent(level, "Camera", "Camera"); },
       {{"Level", "no camera: no object has a Camera", true}}},
      {"a camera seeing nothing",
       [](Json& level) { FieldsOf(level, "Camera", "Camera")["fieldOfView"] = 0; },
       {{"Level/Camera", "Camera.fieldOfView is 0: a camera sees only with an angle between 0 and 180 degrees", true}}},
      {"no level rules",
       [](Json& level) { game_test::RemoveComponent(level, "Rules", "Managers.LevelManager"); },
       {{"Level", "no level rules: no object has a Managers.LevelManager", true}}},
      {"two level rules",
       [](Json& level) {
         // Appended after the level's own children, so Level/Rules stays the first manager and the
         // problem falls on the new object.
         NodeAt(level, "")["children"].push_back(
             {{"name", "More Rules"}, {"components", {{{"type", "Managers.LevelManager"}}}}});
       },
       {{"Level/More Rules", "a second Managers.LevelManager (the first is Level/Rules): a level has one", true}}},
      {"an enemy that stands still",
       [](Json& level) { FieldsOf(level, "Enemy", "NavAgent")["speed"] = 0; },
       {{"Level/Enemy", "NavAgent.speed is not above 0: the agent never walks", true}}},
      {"an enemy that walks backwards",
       [](Json& level) { FieldsOf(level, "Enemy", "NavAgent")["speed"] = -1; },
       {{"Level/Enemy", "NavAgent.speed is not above 0: the agent never walks", true}}},
      {"a waypoint off the walkable floor",
       [](Json& level) {
         // Only z differs from the (3, 3, -1) that the flat floor case below shows for the same
         // waypoint: 1.4 puts it where no path over the mesh leads.
         NodeAt(level, "Route/B")["position"] = {3, 3, 1.4};
       },
       {{"Level/Route/B",
         "Enemy.Locomotion.Waypoint at (3, 3, 1.4) cannot be reached: no path over the navigation mesh from the "
         "entrance of Level/House/Upper Floor (0.5, 3, -0.5)",
         true}}},
      {"no navigation",
       [](Json& level) { game_test::RemoveComponent(level, "", "NavSurface"); },
       {{"Level", "no navigation mesh: the root object has no NavSurface", true}}},
      {"a floor scaled flat",
       [](Json& level) {
         // One zero is enough: with x scaled to 0 the slab has no area, whatever its z of 3. One
         // edit then gives two problems, a refusal because waypoint B has lost the floor it stood
         // on, and a flaw for the slab itself.
         NodeAt(level, "House/Upper Floor/Slab")["scale"] = {0, 0.2, 3};
       },
       {{"Level/Route/B",
         "Enemy.Locomotion.Waypoint at (3, 3, -1) cannot be reached: no path over the navigation mesh from the "
         "entrance of Level/House/Upper Floor (0.5, 3, -0.5)",
         true},
        {"Level/House/Upper Floor/Slab",
         "marked NavWalkable but its box has no area to stand on (a zero size or scale): it is left out of the "
         "navigation mesh",
         false}}},
      {"a waypoint teleporting to itself",
       [](Json& level) {
         // References inside the file are written with the root's name, unlike the path given to
         // FieldsOf on this same line. A target equal to its own waypoint is the shortest cycle, B
         // -> B.
         FieldsOf(level, "Route/B", "Enemy.Locomotion.TeleportWaypointAction")["_waypoint"] = "Level/Route/B";
       },
       {{"Level/Route/B",
         "Enemy.Locomotion.TeleportWaypointActions lead in a cycle (B -> B): the enemy is put from one to the next "
         "without end",
         false}}},
      {"two waypoints teleporting to each other",
       [](Json& level) {
         // The goto action is taken off first, so the teleport becomes A's way onward instead of
         // standing beside it. B's teleport in the clean file already leads back to A, as the
         // expected A -> B -> A shows, so this one edit closes the loop, and the loop is reported
         // once, at A.
         game_test::RemoveComponent(level, "Route/A", "Enemy.Locomotion.GotoNextWaypointAction");
         NodeAt(level, "Route/A")["components"].push_back(
             {{"type", "Enemy.Locomotion.TeleportWaypointAction"}, {"fields", {{"_waypoint", "Level/Route/B"}}}});
       },
       {{"Level/Route/A",
         "Enemy.Locomotion.TeleportWaypointActions lead in a cycle (A -> B -> A): the enemy is put from one to the "
         "next without end",
         false}}},
  };
  for (const Case& c : cases) {
    // Parsed anew for each case, so that one case's edit does not carry over into the next.
    Json level = Json::parse(Text("clean.json"));
    c.edit(level);
    const std::vector<LevelProblem> problems = Check(level.dump());
    // The loop below indexes both lists with one counter, so their sizes must agree first. A
    // mismatch leaves the whole test, and the cases after it do not run; the message therefore
    // names the case and prints the full report.
    ASSERT_EQ(problems.size(), c.problems.size())
        << c.name << ": " << ::testing::PrintToString(Lines(problems, "level.json"));
    for (size_t i = 0; i < problems.size(); ++i) {
      EXPECT_EQ(problems[i].objectPath, c.problems[i].objectPath) << c.name;
      EXPECT_EQ(problems[i].problem, c.problems[i].problem) << c.name;
      EXPECT_EQ(problems[i].refused, c.problems[i].refused) << c.name;
    }
  }
}

// What the parser finds is reported as it words it, every error of the file, and nothing else is checked.
TEST(LevelCheck, DanglingReferencesAreTheParsersErrors) {
  // The two errors differ in kind: the first path leads to no object, the second to an object that
  // exists but lacks the required component. The index in _waypoints[1] counts from 0, so it is
  // the second entry. Substrings are matched, which leaves the parser free to add text around
  // them.
  const std::vector<std::string> lines = Lines(Check(Text("dangling.json"), "dangling.json"), "dangling.json");
  EXPECT_THAT(lines, ElementsAre(HasSubstr("dangling.json: Level/Route/A: "
                                           "Enemy.Locomotion.GotoNextWaypointAction._nextWaypoint: no object at path "
                                           "\"Level/Route/Z\""),
                                 HasSubstr("dangling.json: Level/Enemy: Enemy.Locomotion.Movement._waypoints[1]: "
                                           "\"Level/Enemy\" has no component of type Enemy.Locomotion.Waypoint")));
}

TEST(LevelCheck, MalformedFileIsOneProblem) {
  const std::vector<LevelProblem> problems = Check("{\"root\": {", "drafts/attic.json");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0].Line("drafts/attic.json"), HasSubstr("drafts/attic.json: malformed JSON at line 1"));
}

// The enemy's maximum fear is the file's, or when that is 0 or less the number of spoilable objects active at its
// creation; the bar counts only the divisions it would collect.
TEST(LevelCheck, FearBarMatchesTheEnemysMaximumFear) {
  struct Case {
    const char* name;
    void (*edit)(Json& level);
    std::vector<std::string> problems;
  };
  // The clean level has 2 divisions and a maximum fear of 2, counted from its spoilable objects,
  // so it reports nothing. Each case moves one side: more divisions than fear means that the level
  // is won first, fewer means that the bar fills first. The last two cases deactivate an object
  // without changing either number.
  const Case cases[] = {
      {"maximum as the file sets it",
       [](Json& level) { FieldsOf(level, "Enemy", "Enemy.Controller")["_maxFearAmount"] = 3; },
       {"UI.FearProgressBar has 2 UI.Division but the enemy's maximum fear is 3: the bar is full before the level "
        "is won"}},
      {"an inactive spoilable object is not counted",
       [](Json& level) { NodeAt(level, "Furniture/Vase")["active"] = false; },
       {"UI.FearProgressBar has 2 UI.Division but the enemy's maximum fear is 1: the level is won before the bar is "
        "full"}},
      {"a division below an inactive object is not counted",
       [](Json& level) { NodeAt(level, "Fear Bar/Second")["active"] = false; },
       {"UI.FearProgressBar has 1 UI.Division but the enemy's maximum fear is 2: the bar is full before the level "
        "is won"}},
      {"an inactive bar counts what it will collect",
       [](Json& level) { NodeAt(level, "Fear Bar")["active"] = false; },
       {}},
      {"an enemy not awake yet still counts the spoilable objects",
       [](Json& level) { NodeAt(level, "Enemy")["active"] = false; },
       {}},
  };
  for (const Case& c : cases) {
    Json level = Json::parse(Text("clean.json"));
    c.edit(level);
    std::vector<std::string> problems;
    // Any problem on another object fails here, so an edit with an unforeseen side effect is not
    // mistaken for one about the bar.
    for (const LevelProblem& problem : Check(level.dump())) {
      EXPECT_EQ(problem.objectPath, "Level/Fear Bar") << c.name;
      problems.push_back(problem.problem);
    }
    EXPECT_EQ(problems, c.problems) << c.name;
  }
}

// Inactive objects are checked too: they are part of the level once activated.
TEST(LevelCheck, InactiveObjectsAreChecked) {
  Json level = Json::parse(Text("clean.json"));
  NodeAt(level, "Route")["active"] = false;
  // nullptr becomes a JSON null, the written form of a reference that was left unset.
  FieldsOf(level, "Route/B", "Enemy.Locomotion.TeleportWaypointAction")["_waypoint"] = nullptr;
  NodeAt(level, "Furniture/Wardrobe")["active"] = false;
  NodeAt(level, "Furniture/Wardrobe")["position"] = {-5, 0, 0};
  std::vector<std::string> paths;
  for (const LevelProblem& problem : Check(level.dump())) paths.push_back(problem.objectPath);
  // The wardrobe comes first although the route was edited first: the order is the checker's. No
  // fear bar problem appears, so switching the wardrobe off does not change the number of
  // spoilable objects.
  EXPECT_THAT(paths, ElementsAre("Level/Furniture/Wardrobe", "Level/Route/B"));
}

// A ghost left where it spawns must outlive a minute of the person's patrol. Shipped levels with their ghost put
// back on the floor show both lights that catch it: a lamp the person switches on, and the flashlight.
TEST(LevelCheck, GhostLeftAtItsSpawnMustSurviveAMinute) {
  struct Case {
    const char* level;
    std::vector<float> spawn;
    const char* problem;  // its end
  };
  // The bedroom case spells out the message from "unfair start", so it pins the 11.0 s as well; a
  // change to that level's patrol or lamps can move the number. The stairs case gives only the
  // cause of death and leaves the time open.
  const Case cases[] = {
      {"levels/level_2_bedroom.json",
       {3.8f, 0, 0},
       "unfair start: a ghost left at its spawn (3.8, 0, 0) dies after 11.0 s without a tap (Caught by the light in "
       "Bedroom)"},
      {"levels/level_3_stairs.json", {-1.6f, 0, 0}, "Caught by Uncle Bertram's flashlight)"},
  };
  // This test calls CheckLevel directly, because Check() would look for the assets under the
  // fixtures' folder, so it has to silence the echo itself.
  engine::Log::SetEcho(false);
  for (const Case& c : cases) {
    const std::filesystem::path root = testing_support::ShippedAssetRoot();
    Json level = Json::parse(testing_support::ReadBytes(root / c.level));
    // The control run: the shipped level must be free of problems, or the single problem expected
    // below could not be put down to the new spawn. It is parsed and dumped like the edited one,
    // so both take the same way into the checker.
    EXPECT_EQ(Tools::CheckLevel(root, level.dump(), c.level).size(), 0u) << c.level << " as shipped";

    NodeAt(level, "Ghost")["position"] = c.spawn;
    const std::vector<LevelProblem> problems = Tools::CheckLevel(root, level.dump(), c.level);
    ASSERT_EQ(problems.size(), 1u) << c.level;
    EXPECT_EQ(problems[0].objectPath, "Level/Ghost");
    EXPECT_THAT(problems[0].problem, ::testing::EndsWith(c.problem));
  }
}

}  // namespace
