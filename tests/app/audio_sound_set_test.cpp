#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/audio/synth/sound_set.hpp"
#include "tests/support/scratch_directory.hpp"
#include "tests/support/shipped_assets.hpp"

namespace app::synth {
namespace {

// The shipped files are the synthesizer's output: after changing a recipe, run render_sounds and commit the files.
TEST(SoundSet, ShippedFilesAreTheRendersOfTheirRecipes) {
  for (const Recipe& recipe : SoundSet()) {
    SCOPED_TRACE(recipe.file);
    EXPECT_TRUE(testing_support::ReadBytes(testing_support::ShippedAssetRoot() / recipe.file) == RenderFile(recipe))
        << "out of date: run render_sounds";
  }
}

// Every sound starts and ends in silence (no click as it starts or stops), leaves headroom for the mix, and the
// ambience, which loops, joins its end to its start without a jump.
TEST(SoundSet, SoundsStartAndEndSilentWithHeadroom) {
  for (const Recipe& recipe : SoundSet()) {
    SCOPED_TRACE(recipe.file);
    const Buffer sound = recipe.render();
    ASSERT_GT(sound.size(), 100u);
    float peak = 0;
    for (float s : sound) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 0.75f);
    const bool loops =
        std::string(recipe.file) == "sounds/ambience.wav" || std::string(recipe.file) == "sounds/mirror_rub.wav";
    if (loops) {
      float largestStep = 0;
      for (size_t i = 1; i < sound.size(); ++i) largestStep = std::max(largestStep, std::abs(sound[i] - sound[i - 1]));
      EXPECT_LE(std::abs(sound.front() - sound.back()), largestStep) << "the loop's seam jumps";
    } else {
      EXPECT_LT(std::abs(sound.front()), 1e-3f);
      EXPECT_LT(std::abs(sound.back()), 1e-3f);
    }
  }
}

}  // namespace
}  // namespace app::synth
