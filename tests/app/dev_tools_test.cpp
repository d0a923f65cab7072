// The developer tools as a developer uses them: `spook --dev` (or a debug catalogue) and the script player's taps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session/session.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/text.hpp"
#include "game/dev_tools/dev_panel.hpp"
#include "game/dev_tools/developer_tools.hpp"
#include "game/ghost/player_controller.hpp"
#include "tests/app/support/spook_run.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using testing_support::MakeTempDir;
using testing_support::RunSpook;

const fs::path kAssets = fs::path(SPOOK_SOURCE_DIR) / "assets";

// A temporary folder with a preference file at a catalogue position and a script to play.
struct Scratch {
  explicit Scratch(const std::string& script, int position = 0, int level = 1) : dir(MakeTempDir("dev")) {
    engine::PreferenceStore store(dir + "/prefs.json");
    store.SetInt("CurrentLevelNumber", position);
    store.SetInt("Level", level);
    store.SetInt("DataValue MoneyDataKey", 7);
    store.Save();
    std::ofstream(dir + "/script.txt") << script;
  }
  ~Scratch() { fs::remove_all(dir); }
  std::vector<std::string> Args(bool dev) const {
    std::vector<std::string> args = {"--headless",        "--assets", kAssets.string(),   "--prefs",
                                     dir + "/prefs.json", "--script", dir + "/script.txt"};
    if (dev) args.push_back("--dev");
    return args;
  }
  int Money() const { return engine::PreferenceStore(dir + "/prefs.json").GetInt("DataValue MoneyDataKey", 0); }
  std::string dir;
};

// The last position of the shipped catalogue.
int LastPosition() {
  std::ifstream in(kAssets / "levels/catalogue.json");
  return static_cast<int>(nlohmann::json::parse(in)["levels"].size()) - 1;
}

constexpr const char* kOpenPanel = "wait 1\ntap-ui Dev Panel Button\nwait 0.5\n";

// Each action stores a position (and, for the reset, the rest of the progression) and reloads the game scene; the
// level then starts as after any level change. The reset asks for a second tap first. Money stays as it was.
TEST(DevTools, PanelActionsStoreThePositionAndReloadTheGameScene) {
  struct Case {
    std::string taps;
    int position, level;
    std::string log, summary;
  };
  const Case cases[] = {
      {"tap-ui Dev Level 3\n", 0, 1, "[info] Developer panel: playing catalogue position 2",
       "level 1, catalogue position 2"},
      {"tap-ui Dev Next\n", 1, 2, "[info] Developer panel: playing catalogue position 2",
       "level 2, catalogue position 2"},
      {"tap-ui Dev Next\n", LastPosition(), 6, "[info] Developer panel: playing catalogue position 0",
       "level 6, catalogue position 0"},
      {"tap-ui Dev Reset Progress\n", 2, 3, "", "level 3, catalogue position 2"},
      {"tap-ui Dev Reset Progress\nwait 0.2\ntap-ui Dev Reset Progress\n", 2, 3,
       "[info] Developer panel: playing catalogue position 0", "level 1, catalogue position 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps);
    const Scratch scratch(std::string(kOpenPanel) + c.taps + "wait 2\n", c.position, c.level);
    const auto run = RunSpook(scratch.Args(/*dev=*/true));
    ASSERT_EQ(run.status, 0) << (run.err.empty() ? "" : run.err.front());
    if (!c.log.empty()) {
      EXPECT_THAT(run.out, Contains(c.log));
      // Exactly one more level start, reporting the position picked.
      const std::string picked = c.log.substr(c.log.rfind(' ') + 1);
      EXPECT_THAT(run.out, Contains(HasSubstr("LevelStart: currentLevel: 2 levelName: " + picked + " ")));
    } else {
      EXPECT_THAT(run.out, ::testing::Not(Contains(HasSubstr("Developer panel"))));
    }
    EXPECT_THAT(run.out.back(), HasSubstr(c.summary));
    EXPECT_EQ(scratch.Money(), 7);
  }
}

TEST(DevTools, WithoutDevNothingOfThemExists) {
  const Scratch scratch(kOpenPanel);
  const auto run = RunSpook(scratch.Args(/*dev=*/false));
  EXPECT_EQ(run.status, 2);
  ASSERT_FALSE(run.err.empty());
  EXPECT_THAT(run.err.front(), HasSubstr("Dev Panel Button"));
}

// In-process, to look at the world: the counter's text, and what the corner tap hides and reaches. The pointer is
// driven here frame by frame, as the front end drives it.
class DevSession : public ::testing::Test {
 protected:
  ~DevSession() override { DevTools::SetRequested(false); }

  void Open(bool dev) {
    app::Options options;
    options.headless = true;
    options.dev = dev;
    options.assets = kAssets.string();
    options.prefs = scratch.dir + "/prefs.json";
    std::string error;
    session = app::Session::Open(options, SPOOK_BINARY, error);
    ASSERT_TRUE(session) << error;
  }
  void Frames(int count) {
    std::string error;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(session->Frame(error)) << error;
  }
  void TapAt(engine::Vec2 pixel) {
    session->SetPointer(true, pixel);
    Frames(1);
    session->SetPointer(false, pixel);
    Frames(1);
  }
  std::string TextOf(const std::string& name) {
    for (engine::Text* text : session->World().FindObjectsOfType<engine::Text>(/*includeInactive=*/true))
      if (text->Name() == name) return text->GetText();
    return "<none>";
  }
  std::vector<std::string> EnabledCanvases() {
    std::vector<std::string> names;
    for (engine::Canvas* canvas : session->World().FindObjectsOfType<engine::Canvas>())
      if (canvas->Enabled()) names.push_back(canvas->Name());
    return names;
  }
  long CanvasesNamed(const std::string& name) {
    const auto canvases = session->World().FindObjectsOfType<engine::Canvas>(/*includeInactive=*/true);
    return std::count_if(canvases.begin(), canvases.end(), [&](engine::Canvas* c) { return c->Name() == name; });
  }
  // The level picker's own path, as a tap on "Dev Level N" takes it (a hidden button takes no tap).
  void PickLevel(int position) {
    auto* panel = session->World().FindObjectOfType<DevTools::Panel>();
    ASSERT_NE(panel, nullptr);
    panel->Play(position);
  }

  Scratch scratch{""};
  std::unique_ptr<app::Session> session;
};

TEST_F(DevSession, CounterShowsTheFramesOfTheLastSecond) {
  Open(/*dev=*/true);
  Frames(120);
  EXPECT_EQ(TextOf("Dev FPS Counter"), "60 FPS");
}

// The corner tap, also where the settings button reaches into the corner, hides every canvas, opens nothing and
// flies no ghost; the next one shows them again.
TEST_F(DevSession, CornerTapHidesEveryCanvasUntilTheNextAndReachesNothingElse) {
  Open(/*dev=*/true);
  Frames(120);
  const std::vector<std::string> before = EnabledCanvases();
  ASSERT_THAT(before, Contains("UI"));
  TapAt({690, 40});
  Frames(60);
  EXPECT_EQ(EnabledCanvases(), std::vector<std::string>{"Dev Corner Canvas"});
  EXPECT_EQ(session->World().FindObjectOfType<Player::Controller>()->GetState(), Player::State::Idle);

  TapAt({716, 4});
  Frames(60);
  EXPECT_EQ(EnabledCanvases(), before);
  for (engine::CanvasGroup* group : session->World().FindObjectsOfType<engine::CanvasGroup>())
    if (group->Name() == "Settings Panel") {
      EXPECT_FALSE(group->Interactable());
    }
}

// Whatever loads while the canvases are hidden (a level picked, a restart's reload, the game from the boot scene)
// comes up hidden, from its first frame on, until the next corner tap shows it; the reloads duplicate no tool.
TEST_F(DevSession, HiddenCanvasesStayHiddenThroughReloadsUntilTheNextCornerTap) {
  Open(/*dev=*/true);
  Frames(60);
  PickLevel(2);
  Frames(60);
  const std::vector<std::string> shown = EnabledCanvases();
  ASSERT_THAT(shown, Contains("Dev Canvas"));
  TapAt({700, 20});

  engine::SceneManager& scenes = session->World().Scenes();
  const std::vector<std::pair<std::string, std::function<void()>>> reloads = {
      {"level picked", [&] { PickLevel(2); }},
      {"restart", [&] { scenes.LoadScene(scenes.ActiveScene()->name); }},
      {"boot", [&] { scenes.LoadScene(0); }},
  };
  for (const auto& [name, reload] : reloads) {
    SCOPED_TRACE(name);
    reload();
    Frames(1);
    EXPECT_EQ(EnabledCanvases(), std::vector<std::string>{"Dev Corner Canvas"});
    Frames(60);
    EXPECT_EQ(EnabledCanvases(), std::vector<std::string>{"Dev Corner Canvas"});
  }
  EXPECT_EQ(CanvasesNamed("Dev Canvas"), 1);
  EXPECT_EQ(CanvasesNamed("Dev Corner Canvas"), 1);
  EXPECT_EQ(TextOf("Dev FPS Counter"), "60 FPS");

  TapAt({700, 20});
  Frames(2);
  EXPECT_EQ(EnabledCanvases(), shown);
}

}  // namespace
