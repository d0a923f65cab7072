/*
 * Checks how the cleaning plane measures the rubbed share of a mirror and what happens once that
 * share reaches the threshold. A measurement copies the record, scans its sample grid one row per
 * frame, adds the mask's red and reports the clean ratio; the plane also runs such measurements in
 * a chain from its first frame. BuildPlane must come before any painting, because creation blanks
 * the record. Record and dirt material are shared assets that outlive a level, so tests can
 * inspect them after destroying it. Loops over cases destroy each level and step a frame before
 * building the next.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"
#include "game/interactables/cleaning_plane.hpp"
#include "game/interactables/dusty_mirror.hpp"
#include "tests/game/interactables_minigame_level.hpp"

namespace minigame_test {
namespace {

constexpr const char* kGraphicFormatLine = "Graphic Format: R8G8B8A8_UNorm Format: ARGB32";
const engine::Rgba8 kRed{255, 0, 0, 255};

// The record's size, the grid step and the mask of one plane. The 256 × 256 record at step 16 has 16 rows of 16
// samples; the 32 × 32 one at step 4 has 8 rows of 8.
struct PlaneSetup {
  const char* record = "minigames/record_256.json";
  const char* mask = "minigames/mask_256_blank.pgm";
  int step = 16;
  // Ratios end at 1, so a threshold of 2 keeps the finish from interfering with tests that only
  // measure.
  float threshold = 2;  // out of reach unless a test lowers it
};

class CleaningPlaneTest : public MiniGameTest {
 public:
  // A plane measuring from its first frame, beside a dusty-mirror panel that closes (one unit down) when it is told.
  void BuildPlane(const PlaneSetup& setup) {
    // Record and PaintSamples read the path and step from here, so painting hits the same grid the
    // plane scans.
    setup_ = setup;
    Build(Node("Level", {0, 0, 0}, Json::array(),
               {{"children",
                 {Node("Utils", {0, 0, 0}, {Component("Common.Utils")}),
                  Node("Glass", {0, 0, 0},
                       {Component("Common.CleaningPlane", {{"_renderTexture", setup.record},
                                                           {"_uvTexture", setup.mask},
                                                           {"_pixelSkipAmount", setup.step},
                                                           {"_finishThreshold", setup.threshold},
                                                           {"_dirtMaterial", "minigames/dirt.json"}})}),
                  Node("Open", {0, 0, 0}), Node("Closed", {0, -1, 0}),
                  Node("Panel", {0, 0, 0},
                       {Component("Common.DustyMirror", {{"_openDestination", "Level/Open"},
                                                         {"_closeDestination", "Level/Closed"},
                                                         {"_closeSpeed", 5}})})}}}));
  }

  Common::CleaningPlane& plane() { return Get<Common::CleaningPlane>("Glass"); }
  // The shared record the scene's rendering writes into.
  engine::RenderTexture& Record() {
    auto loaded = world.Assets().Load<engine::RenderTexture>(setup_.record);
    EXPECT_TRUE(loaded);
    // Assets are handed out as const. The cast lets a test write into the very instance the plane
    // reads, where a copy would have no effect.
    return const_cast<engine::RenderTexture&>(**loaded);
  }
  engine::Material& Dirt() {
    auto loaded = world.Assets().Load<engine::Material>("minigames/dirt.json");
    EXPECT_TRUE(loaded);
    return const_cast<engine::Material&>(**loaded);
  }
  // Paints the first `count` samples of the grid, row by row.
  void PaintSamples(int count, engine::Rgba8 texel = kRed) {
    engine::RenderTexture& record = Record();
    // The count runs across rows: at step 16 a count of 32 fills the rows y = 0 and y = 16. A
    // count above the grid's size stops at its end.
    for (int y = 0; y < record.Height() && count > 0; y += setup_.step)
      for (int x = 0; x < record.Width() && count > 0; x += setup_.step, --count) record.SetTexel(x, y, texel);
  }
  void PaintEverywhere(engine::Rgba8 texel) {
    for (engine::Rgba8& t : Record().MutableTexels()) t = texel;
  }

  // Starts a measurement of its own and steps until it reports; returns the ratio and the frames it took.
  std::pair<float, int> Measure() {
    std::optional<float> ratio;
    plane().CalculateTransparentRatio([&ratio](float r) { ratio = r; });
    int frames = 0;
    // The frame limit keeps a measurement that never reports from hanging the test; it then
    // returns -1, which no expected ratio equals.
    while (!ratio && frames < 600) {
      world.StepFrame();
      ++frames;
    }
    return {ratio.value_or(-1), frames};
  }

  PlaneSetup setup_;
};

TEST_F(CleaningPlaneTest, OneCopyScannedOneRowPerFrameReportedTwoFramesAfterTheLastRow) {
  struct Case {
    PlaneSetup setup;
    int rows;
  };
  // The two cases differ in grid and mask, so the duration is shown to follow the number of rows:
  // a report in frame 17 for 16 rows and in frame 9 for 8.
  for (const Case& c :
       {Case{{}, 16},
        Case{{.record = "minigames/record_32.json", .mask = "minigames/mask_32_left_half.pgm", .step = 4}, 8}}) {
    SCOPED_TRACE(c.setup.record);
    BuildPlane(c.setup);
    world.StepFrame();
    PaintEverywhere(kRed);
    std::optional<float> ratio;
    plane().CalculateTransparentRatio([&ratio](float r) { ratio = r; });
    // The copy is taken inside the call: what the record shows afterwards does not count.
    PaintEverywhere({});
    world.StepFrames(c.rows);
    EXPECT_FALSE(ratio) << "the last row is scanned " << c.rows - 1 << " frames after the call";
    world.StepFrame();
    ASSERT_TRUE(ratio);
    // A copy taken after the record was blanked would give less than 1 here: 0 with the blank
    // mask, 0.5 with the left-half mask.
    EXPECT_EQ(*ratio, 1.0f);
    world.Destroy(*root);
    world.StepFrame();
  }
}

TEST_F(CleaningPlaneTest, CountsCleanSamplesOfTheGrid) {
  struct Case {
    const char* what;
    std::function<void(CleaningPlaneTest&)> paint;
    float ratio;
  };
  // The ratios can be compared exactly, since 32 of 256 samples is 0.125, which a float holds
  // without rounding.
  const Case cases[] = {
      {"nothing rubbed", [](CleaningPlaneTest&) {}, 0},
      {"every sample", [](CleaningPlaneTest& t) { t.PaintSamples(256); }, 1},
      {"an eighth of the samples", [](CleaningPlaneTest& t) { t.PaintSamples(32); }, 0.125f},
      {"everything between the samples",
       [](CleaningPlaneTest& t) {
         engine::RenderTexture& record = t.Record();
         // Paints every texel except those with both coordinates divisible by 16, so the result of
         // 0 proves that texels off the grid are not read.
         for (int y = 0; y < 256; ++y)
           for (int x = 0; x < 256; ++x)
             if (x % 16 != 0 || y % 16 != 0) record.SetTexel(x, y, kRed);
       },
       0},
      {"half red",
       [](CleaningPlaneTest& t) {
         t.PaintSamples(256, {128, 0, 0, 255});
       },
       1},
      {"just below half red",
       [](CleaningPlaneTest& t) {
         // Green and blue are full while red is one below the limit of 128, so this also shows
         // that only red counts.
         t.PaintSamples(256, {127, 255, 255, 255});
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildPlane({});
    // Has to follow BuildPlane, or the new plane would discard the paint.
    c.paint(*this);
    EXPECT_EQ(Measure().first, c.ratio);
    world.Destroy(*root);
    world.StepFrame();
  }
}

TEST_F(CleaningPlaneTest, TheMaskAddsItsRedToTheRecord) {
  struct Case {
    const char* mask;
    engine::Rgba8 record;
    float ratio;
  };
  // The sum is held to the same limit as the record alone: 64 + 64 = 128 is clean, 64 + 63 = 127
  // is not.
  const Case cases[] = {
      {"minigames/mask_32_left_half.pgm", {}, 0.5f},  // the mask alone makes the left half clean
      {"minigames/mask_32_grey64.pgm", {64, 0, 0, 255}, 1},
      {"minigames/mask_32_grey64.pgm", {63, 0, 0, 255}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    BuildPlane({.record = "minigames/record_32.json", .mask = c.mask, .step = 4});
    PaintEverywhere(c.record);
    EXPECT_EQ(Measure().first, c.ratio);
    world.Destroy(*root);
    world.StepFrame();
  }
}

TEST_F(CleaningPlaneTest, LogsEachResultAsAPercentRoundedHalfToEven) {
  struct Case {
    int samples;
    const char* line;
  };
  // 32 samples are 12.5 % and go down to the even 12, while 96 are 37.5 % and go up to the even
  // 38. Rounding halves always up or always down would fail one of them.
  for (const Case& c : {Case{0, "Completed: 0%"}, Case{32, "Completed: 12%"}, Case{96, "Completed: 38%"},
                        Case{128, "Completed: 50%"}, Case{256, "Completed: 100%"}}) {
    SCOPED_TRACE(c.line);
    log.Clear();
    BuildPlane({});
    PaintSamples(c.samples);
    // The chain's first measurement starts in the first frame's start pass, ahead of that frame's task pass, so its
    // 16 rows are scanned by the 15th frame and it reports in the 17th.
    world.StepFrames(16);
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), (std::vector<std::string>{}));
    world.StepFrame();
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), (std::vector<std::string>{c.line, kGraphicFormatLine}));
    world.Destroy(*root);
    world.StepFrame();
  }
}

TEST_F(CleaningPlaneTest, ARatioEqualToTheThresholdFinishes) {
  // 31 of 256 is about 0.121 and 32 is exactly 0.125. Both are logged as 12 %, so the finish must
  // be decided on the raw ratio and not on the rounded figure.
  for (const int samples : {31, 32}) {
    SCOPED_TRACE(samples);
    log.Clear();
    BuildPlane({.threshold = 0.125f});
    PaintSamples(samples);
    world.StepFrames(18);
    EXPECT_EQ(log.Contains("Dusty mirror cleaned"), samples == 32);
    EXPECT_TRUE(log.Contains("Completed: 12%"));
    world.Destroy(*root);
    world.StepFrame();
  }
}

TEST_F(CleaningPlaneTest, ResultsAfterTheFinishChangeNothingAndTheChainStops) {
  BuildPlane({.threshold = 0.5f});
  PaintSamples(128);
  world.StepFrames(18);
  // The finish is logged ahead of the percentage that caused it, and other tests rely on that
  // order to find the deciding figure.
  EXPECT_EQ(log.Texts(engine::LogLevel::Info),
            (std::vector<std::string>{"Dusty mirror cleaned", "Completed: 50%", kGraphicFormatLine}));

  // The next measurement sees a clean mirror, and its result is ignored.
  PaintEverywhere(kRed);
  world.StepSeconds(3);
  EXPECT_EQ(log.Count("Dusty mirror cleaned"), 1u);
  EXPECT_EQ(log.Count("Completed: 50%"), 1u);
  EXPECT_FALSE(log.Contains("Completed: 100%"));
  // The format line is logged even for the ignored result, so it counts measurements where the
  // percentage no longer does.
  EXPECT_EQ(log.Count(kGraphicFormatLine), 2u) << "one measurement after the finish, then none";
}

TEST_F(CleaningPlaneTest, CleaningFadesTheDustThenClosesThePanel) {
  BuildPlane({.threshold = 0.5f});
  PaintSamples(128);
  int finished = 0;
  Get<Common::DustyMirror>("Panel").Finished.Subscribe([&finished] { ++finished; });
  ASSERT_TRUE(world.StepUntil([this] { return log.Contains("Dusty mirror cleaned"); }, 60));

  // The three waits add up to 0.6, 1.1 and 1.25 seconds after the finish: the dust is half gone,
  // then the panel still stands, then the dust is gone and the panel is moving.
  world.StepSeconds(0.6);
  EXPECT_GT(plane().Alpha(), 0);
  EXPECT_LT(plane().Alpha(), 1);
  world.StepSeconds(0.5);
  EXPECT_EQ(Object("Panel").transform().Position().y, 0) << "the panel waits for the fade";
  world.StepSeconds(0.15);
  EXPECT_EQ(plane().Alpha(), 0);
  EXPECT_LT(Object("Panel").transform().Position().y, 0);
  ASSERT_TRUE(world.StepUntil([&finished] { return finished > 0; }, 60));
  EXPECT_EQ(Object("Panel").transform().Position().y, -1);
}

TEST_F(CleaningPlaneTest, CreationDiscardsTheRecordAndBothCreationAndDestructionShowTheDust) {
  BuildPlane({});
  EXPECT_EQ(Dirt().GetFloat("_Alpha"), 1) << "the file's 0.3 is replaced at creation";
  world.Destroy(*root);
  world.StepFrame();

  // The first plane is gone, but the shared record keeps this paint, so the second plane has
  // something to discard.
  PaintEverywhere(kRed);
  BuildPlane({});
  EXPECT_EQ(Record().GetTexel(0, 0), engine::Rgba8{}) << "the record starts blank";
  EXPECT_EQ(Measure().first, 0);

  // The alpha goes straight to the shared material, so a value left at 0.2 would reach the next
  // level if destruction did not restore it to 1.
  plane().SetAlpha(0.2f);
  EXPECT_EQ(Dirt().GetFloat("_Alpha"), 0.2f);
  world.Destroy(Object("Glass"));
  world.StepFrame();
  EXPECT_EQ(Dirt().GetFloat("_Alpha"), 1);
}

}  // namespace
}  // namespace minigame_test
