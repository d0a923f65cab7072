/*
 * Compares the engine's float formatting with std::to_chars and checks which texts its number
 * parser accepts. Formatting is tried on chosen edge values, then on random bit patterns, with
 * infinities and NaN checked against fixed texts.
 */
#include "engine/core/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// The desktop's standard library has the floating-point std::to_chars; the texts must match it wherever it exists.
std::string StandardText(float value) {
  char buffer[64];
  // Without a format argument, to_chars picks the shorter of fixed and scientific notation, and
  // fixed on a tie: 1e5f gives "1e+05" and not "100000", while 0.001f stays "0.001".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // No terminator is written, so the end of the text has to come from result.ptr.
  return std::string(buffer, result.ptr);
}

TEST(NumberText, ShortestTextMatchesToCharsOnEdgesAndRandomFloats) {
  const float edges[] = {0.0f,
                         -0.0f,
                         1.0f,
                         12.0f,
                         0.1f,
                         0.25f,
                         1e-4f,
                         0.001f,
                         1e5f,
                         123456.f,
                         1e7f,
                         1e10f,
                         3.25e38f,
                         1e-38f,
                         1e-45f,
                         -2.5f,
                         100.0f,
                         1024.0f,
                         0.3f,
                         16777216.f,
                         9.999999e-5f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min()};
  for (const float value : edges) EXPECT_EQ(engine::ShortestText(value), StandardText(value)) << value;

  // The fixed seed makes a failure repeatable. Drawing bits instead of values reaches every
  // exponent, tiny and huge numbers alike.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Patterns with all exponent bits set are infinities or NaN, about 1 in 256, and are checked
    // separately below.
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(engine::ShortestText(value), StandardText(value)) << "bits " << bits;
  }
  EXPECT_EQ(engine::ShortestText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(engine::ShortestText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(engine::ShortestText(std::nanf("")), "nan");
}

TEST(NumberText, ParseDoubleTakesOnlyWholeDecimalNumbers) {
  // The number must fill the whole text, so "1 " and "1e" are refused. "1e400" is well formed but
  // exceeds the range of a double.
  const struct {
    const char* text;
    bool accepted;
    double value;
  } cases[] = {
      {"0", true, 0},      {"-2.5", true, -2.5}, {".5", true, 0.5},      {"1e3", true, 1000}, {"1E-2", true, 0.01},
      {"7.", true, 7},     {"", false, 0},       {"-", false, 0},        {"+1", false, 0},    {" 1", false, 0},
      {"1 ", false, 0},    {"1e", false, 0},     {"0x10", false, 0},     {"1,5", false, 0},   {"abc", false, 0},
      {"1e400", false, 0}, {"nan(1)", false, 0}, {"infinity", false, 0}, {"--1", false, 0},   {".", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects -99, so a parser that reports success without writing its result fails the
    // comparison.
    double value = -99;
    EXPECT_EQ(engine::ParseDouble(c.text, value), c.accepted) << '"' << c.text << '"';
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  double value = 0;
  // The short spelling "inf" is accepted, although "infinity" is refused in the table above.
  EXPECT_TRUE(engine::ParseDouble("inf", value));
  EXPECT_TRUE(std::isinf(value));
}

}  // namespace
