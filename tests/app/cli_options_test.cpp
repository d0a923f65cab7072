/*
 * Passes argument lists straight to ParseOptions, without starting the program, and checks both
 * forms of its result: filled options, or no options and an error text that names the argument at
 * fault.
 */
#include <gtest/gtest.h>

#include "app/cli/options.hpp"

namespace app {
namespace {

TEST(Options, ValuesAreParsed) {
  const OptionsResult parsed = ParseOptions({"--headless", "--assets", "a", "--prefs", "p.json", "--seconds", "2.5",
                                             "--seed", "7", "--screen", "360x640", "--screenshot", "s.png", "--dev"});
  // Has to stop the test on failure, as the next line dereferences the options.
  ASSERT_TRUE(parsed.options) << parsed.error;
  const Options& o = *parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.assets, "a");
  EXPECT_EQ(o.prefs, "p.json");
  // Exact comparison works because 2.5 has an exact binary form.
  EXPECT_EQ(o.seconds, 2.5);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.screenWidth, 360);
  EXPECT_EQ(o.screenHeight, 640);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_TRUE(o.dev);
}

TEST(Options, BadArgumentsNameTheArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The value "nan" needs a case of its own: comparisons with NaN are false, so a plain test for
  // "less than 0" would let it pass. For --screen, "720" has the wrong form and "10x10" the right
  // form but sides below 64; both get the same text.
  const Case cases[] = {
      {{"--bogus"}, "unknown argument '--bogus' (see --help)"},
      {{"--seconds"}, "--seconds: missing value (a number of seconds >= 0)"},
      {{"--seconds", "-1"}, "--seconds: expected a number of seconds >= 0, got '-1'"},
      {{"--seconds", "nan"}, "--seconds: expected a number of seconds >= 0, got 'nan'"},
      {{"--seed", "x"}, "--seed: expected a whole number >= 0, got 'x'"},
      {{"--screen", "720"}, "--screen: expected WIDTHxHEIGHT, each 64 to 8192, got '720'"},
      {{"--screen", "10x10"}, "--screen: expected WIDTHxHEIGHT, each 64 to 8192, got '10x10'"},
      {{"--autoplay", "--script", "s.txt"}, "--autoplay and --script both drive the pointer; give one of them"},
  };
  for (const Case& c : cases) {
    const OptionsResult parsed = ParseOptions(c.args);
    EXPECT_FALSE(parsed.options) << c.args[0];
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace app
