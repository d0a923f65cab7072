/*
 * Checks the text form of preferences directly, without a store or a file on disk.
 * ParsePreferences gives either the values or an error text, and SerializePreferences produces the
 * text that goes into the file. Reading is looser than writing: member order, spacing and the case
 * of hex digits are free on input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/prefs/preference_format.hpp"

namespace engine {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Files get edited by hand; what a person would plausibly write must load.
TEST(PreferenceStoreFormat, ReadsAHandEditedFile) {
  // Differs from what the writer produces in several ways: the version comes last, "string" stands
  // before "key", a float is written as the integer 1, and the hex digits are upper case.
  const PreferenceParseResult parsed = ParsePreferences(R"(
    {
      "entries": [
        { "string": "Casper", "key": "Name" },
        { "key": "Level", "int": 12 },
        { "key": "Volume", "float": 1 },
        { "key": "Broken", "float": "NaN" },
        { "key": { "hex": "FF00" }, "string": { "hex": "" } }
      ],
      "version": 1
    }
  )");
  ASSERT_TRUE(parsed.values.has_value()) << parsed.error;
  const PreferenceMap& values = *parsed.values;
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(std::get<std::string>(values.at("Name")), "Casper");
  EXPECT_EQ(std::get<std::int32_t>(values.at("Level")), 12);
  EXPECT_EQ(std::get<float>(values.at("Volume")), 1.0f);
  EXPECT_TRUE(std::isnan(std::get<float>(values.at("Broken"))));
  // FF00 decodes to the two bytes 0xFF and 0x00. The length is given because a string built from
  // the literal alone would stop at the zero byte.
  EXPECT_EQ(std::get<std::string>(values.at(std::string("\xff\0", 2))), "");
}

TEST(PreferenceStoreFormat, WritesTextReadablyAndOnlyInvalidBytesAsHex) {
  const std::string text = SerializePreferences({{"Level", 3}, {"Name", "h\xc3\xa9"}, {"Raw", "\xff"}});
  EXPECT_THAT(text, HasSubstr(R"({"key":"Level","int":3})"));
  // Valid UTF-8 goes out as it is, neither escaped nor turned into hex.
  EXPECT_THAT(text, HasSubstr("{\"key\":\"Name\",\"string\":\"h\xc3\xa9\"}"));
  EXPECT_THAT(text, HasSubstr(R"({"key":"Raw","string":{"hex":"ff"}})"));
  EXPECT_THAT(text, HasSubstr(R"("version": 1)"));
}

TEST(PreferenceStoreFormat, RefusalsSayWhatIsWrong) {
  struct Case {
    std::string bytes;
    // A part of the message, not the whole. Entries are counted from 0, so "entry 1" is the second
    // one.
    std::string expected_words;
  };
  const Case cases[] = {
      {"{", "parse error"},
      {R"({"version": 7, "entries": []})", "version 7"},
      {R"({"version": 1, "entries": [{"key": "a", "int": 1}, {"key": "b", "int": "1"}]})", "entry 1: \"int\""},
      {R"({"version": 1, "entries": [{"key": "a", "int": 1}, {"key": "a", "int": 2}]})", "\"a\" appears twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const PreferenceParseResult parsed = ParsePreferences(c.bytes);
    EXPECT_FALSE(parsed.values.has_value());
    EXPECT_THAT(parsed.error, HasSubstr(c.expected_words));
    // The JSON library's own exception prefix must not show in a message meant for users.
    EXPECT_THAT(parsed.error, Not(HasSubstr("json.exception")));
  }
}

// Hostile nesting must be refused without exhausting the stack, wherever it sits in the document.
TEST(PreferenceStoreFormat, RefusesDeepNestingWithoutCrashing) {
  constexpr size_t kDepth = 100000;  // far past what recursion on an 8 MiB stack survives
  // The brackets balance, so this is well-formed JSON and cannot be refused as merely cut short.
  const std::string nested = std::string(kDepth, '[') + std::string(kDepth, ']');
  for (const std::string& bytes : {R"({"version": )" + nested + R"(, "entries": []})",
                                   R"({"version": 1, "entries": [{"key": "a", "string": )" + nested + "}]}"}) {
    EXPECT_FALSE(ParsePreferences(bytes).values.has_value());
  }
}

}  // namespace
}  // namespace engine
