/*
 * Feeds JSON text to the controller parser and checks what comes back: a controller, or no
 * controller and an error text. Two tests read valid documents and look at order, defaults and
 * lookups in the controller. A table of faulty documents then checks that each is refused with a
 * message naming the place of the fault, such as states[0].length.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller_format.hpp"

namespace engine {
namespace {

// The document lists Walk's events with the later one first and leaves out "loop" and one
// "default", so that sorting and default values can be seen in the result.
TEST(AnimatorControllerFormat, ReadsStatesEventsParametersAndDefaults) {
  const AnimatorControllerResult result = ParseAnimatorController(R"({
    "defaultState": "Walk",
    "parameters": [{"name": "Speed", "default": 0.5}, {"name": "Turn"}],
    "states": [
      {"name": "Idle", "length": 2, "loop": true},
      {"name": "Walk", "length": 0.8, "loop": true,
       "events": [{"time": 0.75, "method": "OnStepRight"}, {"time": 0.25, "method": "OnStepLeft"}]},
      {"name": "Scared", "length": 1.5, "events": [{"time": 1, "method": "OnFrightenedAnimationFinished"}]}
    ]
  })");
  // Must stop the test on failure, since the next line dereferences the controller.
  ASSERT_TRUE(result.controller) << result.error;
  const AnimatorController& controller = *result.controller;

  ASSERT_EQ(controller.States().size(), 3u);
  // The default state is kept as a position in the list of states. "Walk" is second in the
  // document, so this must not simply be the first state.
  EXPECT_EQ(controller.States()[controller.DefaultStateIndex()].name, "Walk");
  const AnimationState& walk = controller.States()[1];
  EXPECT_FLOAT_EQ(walk.length, 0.8f);
  EXPECT_TRUE(walk.loop);
  ASSERT_EQ(walk.events.size(), 2u);
  EXPECT_EQ(walk.events[0].method, "OnStepLeft") << "events are kept in time order";
  EXPECT_EQ(walk.events[1].method, "OnStepRight");
  EXPECT_FALSE(controller.States()[2].loop) << "states play once unless they say otherwise";

  // Lookups accept a hash or a name and return a position in document order, or -1 when nothing
  // matches.
  EXPECT_EQ(controller.FindState(Animator::StringToHash("Scared")), 2);
  EXPECT_EQ(controller.FindState("Run"), -1);
  ASSERT_EQ(controller.Parameters().size(), 2u);
  EXPECT_FLOAT_EQ(controller.Parameters()[0].defaultValue, 0.5f);
  EXPECT_FLOAT_EQ(controller.Parameters()[1].defaultValue, 0.0f);
  EXPECT_EQ(controller.FindParameter(Animator::StringToHash("Turn")), 1);
}

// The states are listed as B, then A, which tells the first in the document apart from the first
// by name.
TEST(AnimatorControllerFormat, WithoutDefaultStateStartsInTheFirstState) {
  const AnimatorControllerResult result =
      ParseAnimatorController(R"({"states": [{"name": "B", "length": 1}, {"name": "A", "length": 1}]})");
  ASSERT_TRUE(result.controller) << result.error;
  EXPECT_EQ(result.controller->States()[result.controller->DefaultStateIndex()].name, "B");
}

// One faulty document and the part of the message it must produce. The rest of the message may
// change without breaking the test.
struct BadFile {
  const char* what;
  const char* json;
  const char* error;  // expected to appear in the error text

  friend void PrintTo(const BadFile& c, std::ostream* out) { *out << c.what; }
};

class AnimatorControllerFormatErrors : public testing::TestWithParam<BadFile> {};

TEST_P(AnimatorControllerFormatErrors, RefusesTheFileNamingTheField) {
  const AnimatorControllerResult result = ParseAnimatorController(GetParam().json);
  EXPECT_FALSE(result.controller);
  EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << "error was: " << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerFormatErrors,
    testing::Values(
        BadFile{"syntax", "{\"states\": [\n  {\"name\": \"A\",, }]}", "line 2"},
        BadFile{"not an object", "[]", "document: must be an object"},
        BadFile{"no states", R"({"states": []})", "states: a controller needs at least one state"},
        BadFile{"states missing", R"({"parameters": []})", "states: is required"},
        BadFile{"misspelt member", R"({"states": [{"name": "A", "lenght": 1}]})", "states[0].lenght: unknown member"},
        BadFile{"length missing", R"({"states": [{"name": "A"}]})", "states[0].length: is required"},
        BadFile{"zero length", R"({"states": [{"name": "A", "length": 0}]})", "states[0].length: must be a positive"},
        BadFile{"length overflows a float", R"({"states": [{"name": "A", "length": 1e300}]})",
                "states[0].length: must be a positive"},
        BadFile{"loop not a bool", R"({"states": [{"name": "A", "length": 1, "loop": 1}]})",
                "states[0].loop: must be true or false"},
        BadFile{"empty name", R"({"states": [{"name": "", "length": 1}]})", "states[0].name: must not be empty"},
        BadFile{"name twice", R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 2}]})",
                "states[1].name: \"A\" is listed twice"},
        BadFile{"event after the end",
                R"({"states": [{"name": "A", "length": 1, "events": [{"time": 1.5, "method": "M"}]}]})",
                "states[0].events[0].time: must lie in [0, 1]"},
        BadFile{"event without method", R"({"states": [{"name": "A", "length": 1, "events": [{"time": 0.5}]}]})",
                "states[0].events[0].method: is required"},
        BadFile{"parameter default not a number",
                R"({"parameters": [{"name": "Speed", "default": "fast"}], "states": [{"name": "A", "length": 1}]})",
                "parameters[0].default: must be a number"},
        BadFile{"unknown default state", R"({"defaultState": "B", "states": [{"name": "A", "length": 1}]})",
                "defaultState: no state is named \"B\""}),
    [](const testing::TestParamInfo<BadFile>& instance) {
      // The descriptions contain spaces, which GoogleTest does not accept in test names, so "not
      // an object" becomes "not_an_object". Two descriptions must not become equal this way, as
      // test names have to be unique.
      std::string name = instance.param.what;
      // The cast is needed because isalnum is undefined for negative char values.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace engine
