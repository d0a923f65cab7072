// Lines joined from parts: what the game logs during play with names and numbers in it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "tests/support/allocation_counter.hpp"

namespace engine {
namespace {

TEST(LogJoinedLine, IsItsPartsInOrderAtAnyLength) {
  const std::string name = "Wardrobe with a name longer than a short string";
  // This name alone is as long as the joined-line buffer, so the "!" added to it below pushes the
  // line past the buffer.
  const std::string longName(Log::kJoinedLineBytes, 'x');
  LogCapture log;
  // Echo is a global switch, so each test that turns it off must turn it on again for those that
  // follow.
  Log::SetEcho(false);
  Log::Info({"Player <color=green> is hiding</color> in ", name, "."});
  Log::Error({longName, "!"});
  // A line without parts is still recorded, as an entry with empty text.
  Log::Warning({});
  Log::Exception("NullReferenceException", name);
  Log::SetEcho(true);
  ASSERT_EQ(log.Entries().size(), 4u);
  EXPECT_EQ(log.Entries()[0].text, "Player <color=green> is hiding</color> in " + name + ".");
  EXPECT_EQ(log.Entries()[1].text, longName + "!");
  EXPECT_EQ(log.Entries()[1].level, LogLevel::Error);
  EXPECT_EQ(log.Entries()[2].text, "");
  EXPECT_EQ(log.Entries()[3].text, "NullReferenceException: " + name);
}

TEST(LogJoinedLine, AllocatesNothingUpToItsBuffer) {
  // "Possessed " has 10 characters, so the joined line ends 10 bytes short of the buffer size.
  const std::string name(Log::kJoinedLineBytes - 20, 'n');
  Log::SetEcho(false);
  const testing_support::AllocationCount allocations;
  for (int i = 0; i < 10; ++i) Log::Info({"Possessed ", name});
  EXPECT_EQ(allocations.Count(), 0);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
