// Plays shipped levels from the game scene as a player would and listens to what the game asks its audio sources to
// play: each sound of the set must come from the event it belongs to, and nothing may be asked for that the level
// cannot cause.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/audio_source.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/testing/stepping_world.hpp"
#include "game/game_setup.hpp"
#include "game/ui/money_handler.hpp"
#include "tests/app/support/play_script.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/shipped_assets.hpp"

namespace {

using testing_support::PlayScript;
using testing_support::ReadBytes;
using testing_support::ShippedAssetRoot;

// The clips the world started, by name; each step's distance from the camera and loudness; the loudest the mirror's
// scrub got.
struct Heard {
  std::set<std::string> clips;
  std::vector<std::pair<float, float>> steps;
  float loudestRub = 0;
};

// Everything the sources started since the last frame.
class Listener {
 public:
  void AfterFrame(engine::World& world) {
    for (const engine::AudioSource* source : world.Render().AudioSources()) {
      const engine::ObjectHandle handle = source->Handle();
      Seen& seen = seen_[(uint64_t{handle.generation} << 32) | handle.index];
      if (source->PlayCount() > seen.plays && source->Clip()) heard.clips.insert(source->Clip()->name);
      seen.plays = source->PlayCount();
      for (const engine::AudioSource::OneShot& shot : source->OneShots()) {
        if (shot.serial <= seen.oneShots) continue;
        heard.clips.insert(shot.clip->name);
        const engine::Camera* camera = engine::Camera::Main(world);
        if (shot.clip->name.starts_with("footstep") && camera) {
          // Off the camera's line of sight: the screen offset from the middle, in units at the person's depth.
          const engine::Vec3 screen = camera->WorldToScreenPoint(shot.position);
          const engine::Vec3 middle =
              camera->ScreenToWorldPoint({camera->PixelSize().x / 2, camera->PixelSize().y / 2, screen.z});
          heard.steps.emplace_back(glm::length(shot.position - middle), shot.volume);
        }
      }
      seen.oneShots = source->OneShotCount();
      if (source->Clip() && source->Clip()->name == "mirror_rub" && source->IsPlaying())
        heard.loudestRub = std::max(heard.loudestRub, source->Volume());
    }
  }
  Heard heard;

 private:
  struct Seen {
    uint64_t plays = 0, oneShots = 0;
  };
  std::map<uint64_t, Seen> seen_;  // by source handle
};

struct Case {
  const char* name;
  int position;        // catalogue position
  std::string script;  // empty: the level's shipped solution
  std::set<std::string> expected;
  std::set<std::string> absent;
};

// Every level plays the ambience, its light's click, the interface click of "tap to play", footsteps, the ghost's
// whooshes and the rattle of what it possesses.
const std::set<std::string> kEveryLevel = {"ambience",       "light_click", "ui_click",     "footstep_left",
                                           "footstep_right", "possession",  "unpossession", "rattle"};

std::set<std::string> With(std::set<std::string> more) {
  more.insert(kEveryLevel.begin(), kEveryLevel.end());
  return more;
}

const Case kCases[] = {
    {"won_level", 0, "", With({"fright", "win_jingle"}), {"lose_sting", "ghost_caught", "door_creak", "soft_click"}},
    // The second tap on the clock comes while the ghost is on its way into it: heard, but ignored.
    {"lost_level",
     0,
     "wait 1\ntap-ui Tap To Play Button\nwait 0.5\ntap Clock\nwait 0.2\ntap Clock\nwait 14\n",
     With({"soft_click", "ghost_caught", "lose_sting"}),
     {"win_jingle"}},
    {"doors", 2, "", With({"door_creak", "fright", "win_jingle"}), {"wire_spark", "mirror_chime"}},
    {"shield", 3, "", With({"wire_spark", "shield_open", "shield_close", "fright", "win_jingle"}), {"mirror_chime"}},
    {"mirror", 4, "", With({"mirror_rub", "mirror_chime", "fright", "win_jingle"}), {"wire_spark"}},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class SoundEvents : public ::testing::TestWithParam<Case> {
 protected:
  SoundEvents() : world({.assetRoot = ShippedAssetRoot()}) { engine::Log::SetEcho(false); }
  ~SoundEvents() override { engine::Log::SetEcho(true); }

  std::string Solution(int position) {
    const std::vector<std::string> levels = {"level_1_parlour",    "level_2_bedroom", "level_3_stairs",
                                             "level_4_chandelier", "level_5_mirror",  "level_6_haunted_house"};
    return ReadBytes(ShippedAssetRoot() / "levels" / (levels[static_cast<size_t>(position)] + ".solution.txt"));
  }

  engine::SteppingWorld world;
};

TEST_P(SoundEvents, EachSoundComesFromItsEvent) {
  const Case& c = GetParam();
  ASSERT_EQ(InstallGame(world), "");
  world.Prefs().SetInt("CurrentLevelNumber", c.position);
  Listener listener;
  ASSERT_EQ(PlayScript(world, c.script.empty() ? Solution(c.position) : c.script, c.name,
                       [&] { listener.AfterFrame(world); }),
            "");
  for (const std::string& clip : c.expected) EXPECT_TRUE(listener.heard.clips.contains(clip)) << clip << " not heard";
  for (const std::string& clip : c.absent) EXPECT_FALSE(listener.heard.clips.contains(clip)) << clip << " heard";
  // The person's steps are quieter the farther they are from where the camera looks.
  std::sort(listener.heard.steps.begin(), listener.heard.steps.end());
  for (size_t i = 1; i < listener.heard.steps.size(); ++i)
    EXPECT_LE(listener.heard.steps[i].second, listener.heard.steps[i - 1].second + 1e-5f);
  ASSERT_FALSE(listener.heard.steps.empty());
  if (listener.heard.steps.back().first > 4) {
    EXPECT_LT(listener.heard.steps.back().second, listener.heard.steps.front().second) << "the far steps are quieter";
  }
  if (c.expected.contains("mirror_rub")) {
    EXPECT_GT(listener.heard.loudestRub, 0.2f) << "the rub follows the brush";
  }
}

// No shipped event adds money yet; whatever does will be heard.
TEST_F(SoundEvents, MoneyAddedRingsACoin) {
  ASSERT_EQ(InstallGame(world), "");
  world.Scenes().LoadScene(0);
  world.StepSeconds(1);
  Listener listener;
  listener.AfterFrame(world);
  listener.heard.clips.clear();
  MoneyHandler::AddMoney(5);
  listener.AfterFrame(world);
  EXPECT_EQ(listener.heard.clips, std::set<std::string>{"coin"});
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SoundEvents, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& instance) {
                           return std::string(instance.param.name);
                         });

}  // namespace
