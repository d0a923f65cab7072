/*
 * Fixes what the JSON reader accepts and how it presents the result: number kinds and values,
 * decoded strings, containers in file order, and the problems it records. Each test builds a
 * JsonDocument from a text and limits, checks its state, and then walks the values from Root.
 * WellFormed covers syntax alone, while Ok is also false when a repeated key or too much nesting
 * was recorded. Strings without escapes point into the source text, so that text must stay alive
 * while they are read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/json_document.hpp"

namespace engine {
namespace {

using Problem = JsonDocument::Problem;
using ::testing::ElementsAre;

// The nesting test below counts its brackets against this number, so changing it means changing
// the depths there too.
constexpr JsonDocument::Limits kLimits{.maxNesting = 256};

// The texts of `values`, which must be an array, as parsed strings, for comparing in one line.
std::vector<std::string> Strings(JsonValue values) {
  std::vector<std::string> strings;
  for (JsonValue value : values.Elements()) strings.emplace_back(value.String());
  return strings;
}

TEST(JsonDocument, NumbersKeepTheLibrarysKindsAndNearestDoubles) {
  struct Case {
    std::string text;
    JsonKind kind;
    double value;  // integers compared through their exact text below
  };
  // The spelling decides the kind before the size does. Digits alone give kUnsigned, a minus sign
  // gives kInteger even for -0, and a point or an exponent gives kFloat even for a whole number
  // such as 1e22. 9007199254740993 is 2^53 + 1, which no double can hold: as an unsigned integer
  // it stays exact, and with ".0" it is rounded at once to the even neighbour.
  const Case cases[] = {
      {"0", JsonKind::kUnsigned, 0},
      {"18446744073709551615", JsonKind::kUnsigned, 18446744073709551615.0},
      {"-0", JsonKind::kInteger, 0},
      {"-9223372036854775808", JsonKind::kInteger, -9223372036854775808.0},
      // Past 64 bits an integer becomes the nearest double, as the library reads it.
      {"18446744073709551616", JsonKind::kFloat, 18446744073709551616.0},
      {"-9223372036854775809", JsonKind::kFloat, -9223372036854775809.0},
      {"123456789012345678901234567890", JsonKind::kFloat, 123456789012345678901234567890.0},
      {"0.1", JsonKind::kFloat, 0.1},
      {"-2.5E+3", JsonKind::kFloat, -2500},
      {"1e22", JsonKind::kFloat, 1e22},
      {"1e23", JsonKind::kFloat, 1e23},
      {"9007199254740993", JsonKind::kUnsigned, 9007199254740993.0},
      {"9007199254740993.0", JsonKind::kFloat, 9007199254740992.0},  // ties to even
      {"2.2250738585072011e-308", JsonKind::kFloat, 2.2250738585072011e-308},
      {"4.9406564584124654e-324", JsonKind::kFloat, 4.9406564584124654e-324},
      {"1.7976931348623157e308", JsonKind::kFloat, 1.7976931348623157e308},
      // Too small for a double: zero, keeping the sign.
      {"1e-400", JsonKind::kFloat, 0},
      {"-1e-400", JsonKind::kFloat, -0.0},
      {"0e99999", JsonKind::kFloat, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonDocument document(c.text, kLimits);
    ASSERT_TRUE(document.Ok());
    const JsonValue value = document.Root();
    EXPECT_EQ(value.Kind(), c.kind);
    EXPECT_EQ(value.NumberAs<double>(), c.value);
    // Zero and minus zero compare equal, so the sign needs its own check. "-0" is an integer and
    // loses its sign, while "-1e-400" is a float that shrinks to -0.0 and keeps it.
    EXPECT_EQ(std::signbit(value.NumberAs<double>()), std::signbit(c.value));
  }
  const JsonDocument extremes("[18446744073709551615, -9223372036854775808, -0]", kLimits);
  ASSERT_TRUE(extremes.Ok());
  // These read the integers without going through a double, which would round 18446744073709551615
  // up to 2^64 and hide an error of one.
  EXPECT_EQ(extremes.Root()[0].Unsigned(), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(extremes.Root()[1].Integer(), std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(std::signbit(extremes.Root()[2].NumberAs<double>()));
}

TEST(JsonDocument, StringsAreViewsIntoTheTextUnlessTheyHaveEscapes) {
  const std::string text =
      R"(["plain", "tab\tand \"quotes\" \/ \\", "\u00e9\u20AC\ud83d\ude00", "nul\u0000byte", "é"])";
  const JsonDocument document(text, kLimits);
  ASSERT_TRUE(document.Ok());
  const JsonValue strings = document.Root();
  // The length of 8 keeps the zero byte inside the expected string (3 + 1 + 4); without it the
  // string would end after "nul".
  EXPECT_THAT(Strings(strings), ElementsAre("plain", "tab\tand \"quotes\" / \\", "\u00e9\u20ac\U0001f600",
                                            std::string("nul\0byte", 8), "é"));
  // An address inside `text` shows that the unescaped string was not copied.
  const char* plain = strings[0].String().data();
  EXPECT_TRUE(plain >= text.data() && plain < text.data() + text.size());
}

TEST(JsonDocument, ContainersKeepFileOrderAndFindMembers) {
  const JsonDocument document(R"( {"b": [1, [2, 3], {}], "a": {"x": null}, "c": true} )", kLimits);
  ASSERT_TRUE(document.Ok());
  const JsonValue root = document.Root();
  ASSERT_TRUE(root.IsObject());
  EXPECT_EQ(root.Size(), 3u);
  // Counts the root, containers and leaves, but not keys: the root, the list, 1, the inner list,
  // 2, 3, the empty object, the object under "a", null and true make 10.
  EXPECT_EQ(root.ValueCount(), 10u);
  std::vector<std::string> keys;
  for (const JsonMember& member : root.Members()) keys.emplace_back(member.key);
  EXPECT_THAT(keys, ElementsAre("b", "a", "c"));

  const JsonValue list = *root.Find("b");
  ASSERT_TRUE(list.IsArray());
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_EQ(list[1][1].Unsigned(), 3u);
  EXPECT_TRUE(list[2].IsObject() && list[2].Empty());
  EXPECT_TRUE(root.Find("a")->Find("x")->IsNull());
  EXPECT_TRUE(root.Find("c")->Bool());
  // Find looks only at an object's own members; "x" exists, but one level down inside "a".
  EXPECT_FALSE(root.Find("x"));
  EXPECT_FALSE(list.Find("b"));  // not an object
  // Asking a list for members gives an empty range, so a loop over it does nothing.
  EXPECT_EQ(list.Members().begin(), list.Members().end());
}

TEST(JsonDocument, RefusesWhatTheJsonLibraryRefuses) {
  // Some of these follow the number grammar and still fail: 1e999 is too large for a double and is
  // refused, although 1e-400 above is accepted as zero. The last entry gives its length so that
  // the zero byte inside the list is part of the text.
  const std::string refused[] = {
      "",
      " \n",
      "[1,]",
      R"({"a": 1,})",
      "[1 2]",
      "{\"a\" 1}",
      "{1: 2}",
      "[1] [2]",
      "NaN",
      "-Infinity",
      "01",
      "-",
      "1.",
      ".5",
      "+1",
      "1e",
      "1e+",
      "0x10",
      "1e999",
      "-1e999",
      "tru",
      "nul",
      "// a comment\n1",
      "\"unterminated",
      "\"a\tb\"",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\ud800\"",
      "\"\\ud800\\u0041\"",
      "\"\\udc00\"",
      "\"\xC0\xAF\"",          // an overlong '/'
      "\"\xED\xA0\x80\"",      // a surrogate written as UTF-8
      "\"\xF4\x90\x80\x80\"",  // past U+10FFFF
      "\"\xE2\x82\"",          // cut short
      "\xEF\xBB{}",            // half a byte-order mark
      "\f1",                   // not JSON's whitespace
      std::string("[1,\0]", 5),
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(JsonDocument(text, kLimits).WellFormed());
  }
  // A whole byte-order mark is skipped where half of one is refused. A four-byte character and a
  // raw 0x7F byte are allowed inside strings.
  EXPECT_TRUE(JsonDocument("\xEF\xBB\xBF [\"\xF0\x9F\x98\x80\", \"\x7F\"]\r\n\t", kLimits).Ok());
  // The library takes a NUL byte after the value for the end of the text, whatever follows.
  EXPECT_TRUE(JsonDocument(std::string("[1] \0 [2", 8), kLimits).Ok());
}

TEST(JsonDocument, ReportsRepeatedKeysAndNestingTooDeepInTheOrderMet) {
  // Keys are compared within one object, so the "k" under "b" repeats nothing. The inner pair is
  // complete before the second "a" is reached, hence the order of the two problems.
  const JsonDocument repeated(R"({"a": {"k": 1, "k": 2}, "b": {"k": 1}, "a": 0})", kLimits);
  EXPECT_TRUE(repeated.WellFormed());
  EXPECT_FALSE(repeated.Ok());
  ASSERT_EQ(repeated.Problems().size(), 2u);
  EXPECT_EQ(repeated.Problems()[0].key, "k");
  EXPECT_EQ(repeated.Problems()[1].key, "a");

  // An object of many keys is checked as well as one of a few.
  std::string many = "{";
  for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i) + "\": 0, ";
  const JsonDocument manyKeys(many + "\"k\\u0031\": 1}", kLimits);  // "k1" again, escaped
  ASSERT_EQ(manyKeys.Problems().size(), 1u);
  EXPECT_EQ(manyKeys.Problems()[0].key, "k1");

  const auto nested = [](int depth, const std::string& inside) {
    return std::string(depth, '[') + inside + std::string(depth, ']');
  };
  // The object counts as a level too: 255 lists and the object make 256, exactly the limit, and
  // one more list goes past it.
  EXPECT_TRUE(JsonDocument(nested(255, "{}"), kLimits).Ok());
  const JsonDocument tooDeep(nested(256, "{}"), kLimits);
  EXPECT_TRUE(tooDeep.WellFormed());
  ASSERT_EQ(tooDeep.Problems().size(), 1u);
  EXPECT_EQ(tooDeep.Problems()[0].kind, Problem::Kind::kTooDeep);
  // Past the limit, the rest is only checked for syntax: no more values kept, no more keys compared.
  const JsonDocument deep(nested(300, R"({"a": 1, "a": 2})") + R"({"b": 0, "b": 1})", kLimits);
  // The second object follows a finished value, which is a syntax error, and noticing it shows
  // that the text is still read to its end after the limit was passed.
  EXPECT_FALSE(deep.WellFormed());
  ASSERT_EQ(deep.Problems().size(), 1u);
  EXPECT_EQ(deep.Problems()[0].kind, Problem::Kind::kTooDeep);
  const JsonDocument deepButWellFormed("[{\"a\": 0, \"a\": 1}, " + nested(256, "") + ", {\"b\": 0, \"b\": 1}]",
                                       kLimits);
  EXPECT_TRUE(deepButWellFormed.WellFormed());
  // The repeated "a" comes before the deep part and is reported. The repeated "b" comes after it
  // and is not.
  ASSERT_EQ(deepButWellFormed.Problems().size(), 2u);
  EXPECT_EQ(deepButWellFormed.Problems()[0].kind, Problem::Kind::kRepeatedKey);
  EXPECT_EQ(deepButWellFormed.Problems()[1].kind, Problem::Kind::kTooDeep);
}

}  // namespace
}  // namespace engine
