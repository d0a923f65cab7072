#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_texture.hpp"
#include "game/interactables/cleaning_plane.hpp"
#include "game/interactables/dusty_mirror.hpp"
#include "tests/game/interactables_minigame_house.hpp"

namespace minigame_test {
namespace {

constexpr const char* kGlass = "Camera/Panels/Dusty Mirror/Glass";
constexpr const char* kBrush = "Camera/Panels/Dusty Mirror/Brush";

class MirrorTest : public HouseTest {
 protected:
  bool BrushShown() { return Object(kBrush).ActiveInHierarchy() && Get<engine::MeshRenderer>(kBrush).Enabled(); }
  // The figure of a "Completed: N%" line.
  static int Percent(const std::string& line) {
    EXPECT_TRUE(line.starts_with("Completed: ")) << line;
    return std::stoi(line.substr(std::string_view("Completed: ").size()));
  }
  bool Cleaned() { return log.Contains("Dusty mirror cleaned"); }
  bool RecordBlank() {
    auto record = world.Assets().Load<engine::RenderTexture>("minigames/record_64.json");
    for (const engine::Rgba8& texel : (*record)->Texels())
      if (texel.r != 0) return false;
    return true;
  }

  // Sweeps the pointer along rows across the glass, one point per frame, until the mirror counts as clean or the
  // glass has been covered twice. The pointer stays down.
  void RubUntilClean() {
    const engine::Transform& glass = Object(kGlass).transform();
    for (int pass = 0; pass < 2 && !Cleaned(); ++pass) {
      for (int row = 0; row <= 9 && !Cleaned(); ++row) {
        for (int step = 0; step <= 12 && !Cleaned(); ++step) {
          const float x = -0.48f + 0.08f * static_cast<float>(row % 2 == 0 ? step : 12 - step);
          HoldOn(glass.TransformPoint({x, -0.45f + 0.1f * static_cast<float>(row), 0}));
          const Vec3 brush = PositionOf(kBrush), pointer = glass.TransformPoint({x, -0.45f + 0.1f * row, 0});
          EXPECT_NEAR(brush.x, pointer.x, 0.02f);
          EXPECT_NEAR(brush.y, pointer.y, 0.02f);
        }
      }
    }
  }
};

TEST_F(MirrorTest, RubbingTheDustOffSpoilsTheMirror) {
  BuildHouse();
  EXPECT_FALSE(Object("Props/Mirror/Broken Model").ActiveSelf()) << "hidden at creation";
  EXPECT_FALSE(Object(kBrush).ActiveSelf()) << "the brush is off before the first frame";
  world.StepFrames(20);
  EXPECT_TRUE(log.Contains("Completed: 23%")) << "the mask's always-clean rim counts from the start";

  Possess("Props/Mirror");
  EXPECT_TRUE(log.Contains("clicked on mirror"));
  EXPECT_TRUE(Rules().IsPaused());
  EXPECT_EQ(MaterialOf("Props/Mirror/Normal Model"), Asset("minigames/highlight.json"))
      << "the ghost came through the Hall";
  ASSERT_TRUE(world.StepUntil(
      [this] { return PositionOf("Camera/Panels/Dusty Mirror") == PositionOf("Camera/Panels/Open"); }, 3 * 60));
  EXPECT_TRUE(Object(kBrush).ActiveSelf()) << "opening readies the brush";
  EXPECT_FALSE(BrushShown()) << "but shows it only at the first touch";
  world.StepSeconds(1);
  EXPECT_TRUE(RecordBlank()) << "an unseen brush leaves no trace";

  RubUntilClean();
  ASSERT_TRUE(Cleaned());
  // The first result at the 90 % threshold cleaned the mirror; the one before fell short of it.
  const std::vector<std::string> lines = log.Texts(engine::LogLevel::Info);
  const auto cleaned = std::find(lines.begin(), lines.end(), "Dusty mirror cleaned");
  ASSERT_NE(cleaned, lines.end());
  ASSERT_NE(cleaned + 1, lines.end());
  EXPECT_GE(Percent(*(cleaned + 1)), 90);
  const auto before = std::find_if(std::make_reverse_iterator(cleaned), lines.rend(),
                                   [](const std::string& line) { return line.starts_with("Completed: "); });
  ASSERT_NE(before, lines.rend());
  EXPECT_LT(Percent(*before), 90);
  Release();
  EXPECT_TRUE(BrushShown()) << "letting go leaves the brush where it is, still shown";

  // The dust fades, the panel leaves, the brush goes off; once the panel is back the mirror is spoiled.
  ASSERT_TRUE(world.StepUntil([this] { return Object("Props/Mirror/Broken Model").ActiveSelf(); }, 10 * 60));
  EXPECT_FALSE(Object("Props/Mirror/Normal Model").ActiveSelf());
  EXPECT_FALSE(Object(kBrush).ActiveSelf());
  EXPECT_EQ(Get<Common::CleaningPlane>(kGlass).Alpha(), 0);
  EXPECT_EQ(PositionOf("Camera/Panels/Dusty Mirror"), PositionOf("Camera/Panels/Closed"));
  EXPECT_FALSE(Rules().IsPaused());
  EXPECT_EQ(Ghost().GetState(), Player::State::Unpossesing);
  EXPECT_TRUE(log.Contains("Mirror <color=yellow> spoiled</color>"));

  // The enemy comes to look: the highlight goes, and 4 s later the intact mirror is back.
  ASSERT_TRUE(world.StepUntil(
      [this] { return MaterialOf("Props/Mirror/Normal Model") == Asset("minigames/glass.json"); }, 30 * 60))
      << "the enemy never arrived";
  world.StepSeconds(3.9);
  EXPECT_TRUE(Object("Props/Mirror/Broken Model").ActiveSelf());
  world.StepSeconds(0.2);
  EXPECT_TRUE(Object("Props/Mirror/Normal Model").ActiveSelf());
  EXPECT_FALSE(Object("Props/Mirror/Broken Model").ActiveSelf());

  // Broken for good: a tap is logged and does nothing else.
  log.Clear();
  Tap(PositionOf("Props/Mirror"));
  world.StepSeconds(1);
  EXPECT_TRUE(log.Contains("clicked on mirror"));
  EXPECT_NE(Ghost().GetState(), Player::State::Possessing);
  EXPECT_FALSE(log.Contains("Possessed Mirror"));
}

TEST_F(MirrorTest, ATapWhileTheLevelIsPausedIsOnlyLogged) {
  BuildHouse();
  Rules().Pause();
  Tap(PositionOf("Props/Mirror"));
  world.StepSeconds(2);
  EXPECT_EQ(log.Count("clicked on mirror"), 1u);
  EXPECT_EQ(Ghost().GetState(), Player::State::Idle);
  EXPECT_EQ(PositionOf("Camera/Panels/Dusty Mirror"), PositionOf("Camera/Panels/Closed"));
}

}  // namespace
}  // namespace minigame_test
