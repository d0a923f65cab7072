/*
 * Follows an Animator from JSON to playback: a template naming a controller file is parsed,
 * instantiated in a world and stepped. The controller files are added to the world's assets in
 * memory, and the component types are registered before any template is parsed, since templates
 * refer to them by name. The tests cover a working animator, a negative speed, which is corrected
 * when the object is built, and a broken controller file, which already fails the parsing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation_registration.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/instantiate.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"

namespace engine {
namespace {

// "Idle 1" is the default, so an animator found in "Idle 2" shows that its own initialState was
// used. "Possession" does not loop and has its event at the very end.
constexpr const char* kGhostController = R"({
  "defaultState": "Idle 1",
  "parameters": [{"name": "Speed", "default": 0.25}],
  "states": [
    {"name": "Idle 1", "length": 2, "loop": true},
    {"name": "Idle 2", "length": 2, "loop": true},
    {"name": "Possession", "length": 0.5, "events": [{"time": 1, "method": "OnPossessionAnimationFinished"}]}
  ]
})";

// Stands for the game's relay on an animated model.
class PossessionRelay final : public Component {
 public:
  int finished = 0;
  void OnPossessionAnimationFinished() { ++finished; }

  // The bound name must equal the "method" text in the controller above, as that is how the event
  // finds this component.
  template <class B>
  static void Describe(B& b) {
    b.Method("OnPossessionAnimationFinished", &PossessionRelay::OnPossessionAnimationFinished);
  }
};

class GhostFile : public testing::Test {
 protected:
  GhostFile() {
    RegisterAnimationComponents();
    TypeRegistry::Global().Register<PossessionRelay>("Test.PossessionRelay");
    world_.Assets().AddFile("animations/ghost.json", kGhostController);
    // This state has no length, so the controller is refused when a template refers to it.
    world_.Assets().AddFile("animations/broken.json", R"({"states": [{"name": "Fly"}]})");
  }

  // Wraps the given JSON object as the Animator's fields. The relay sits beside the Animator on
  // the child "Model", because events reach components of the animator's own object.
  static std::string Ghost(std::string_view animatorFields) {
    return R"({"root": {"name": "Ghost", "children": [{"name": "Model", "components": [
      {"type": "Animator", "fields": )" +
           std::string(animatorFields) + R"(}, {"type": "Test.PossessionRelay"}]}]}})";
  }

  SteppingWorld world_;
};

TEST_F(GhostFile, BuildsAnAnimatorThatPlaysItsControllerAndCallsTheRelay) {
  auto parsed = world_.Assets().ParseTemplate(
      Ghost(R"({"controller": "animations/ghost.json", "initialState": "Idle 2", "speed": 2})"), "ghost.json");
  ASSERT_TRUE(parsed) << parsed.Error().Text();
  auto ghost = Instantiate(world_, **parsed);
  ASSERT_TRUE(ghost) << ghost.Error().Text();
  GameObject& model = (*ghost)->transform().Find("Model")->gameObject();
  Animator& animator = *model.GetComponent<Animator>();

  ASSERT_TRUE(animator.CurrentState());
  EXPECT_EQ(animator.CurrentState()->name, "Idle 2");
  EXPECT_EQ(animator.GetFloat("Speed"), 0.25f) << "parameters start at the controller's defaults";

  animator.Play("Possession");
  // The step covers two lengths of the state, yet one call is expected, as the state does not
  // loop.
  world_.StepSeconds(0.5);  // 0.5 s at speed 2: the end of a 0.5 s state is passed
  EXPECT_EQ(model.GetComponent<PossessionRelay>()->finished, 1);
}

TEST_F(GhostFile, NegativeSpeedInAFileIsLoggedAndFreezes) {
  auto parsed = world_.Assets().ParseTemplate(Ghost(R"({"controller": "animations/ghost.json", "speed": -1.5})"), "g");
  ASSERT_TRUE(parsed) << parsed.Error().Text();
  // Capturing starts after parsing, so the message checked below comes from building the object.
  // It names "Model", the object holding the Animator, and not the root.
  LogCapture log;
  auto ghost = Instantiate(world_, **parsed);
  ASSERT_TRUE(ghost) << ghost.Error().Text();
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"Animator on \"Model\": speed -1.5 is negative; using 0"}));
  Animator& animator = *(*ghost)->transform().Find("Model")->gameObject().GetComponent<Animator>();
  world_.StepFrames(10);
  EXPECT_EQ(animator.NormalizedTime(), 0);
}

// The error keeps the whole chain: the template, the field that refers to the controller, and the
// controller file's own message with the path of the missing member.
TEST_F(GhostFile, BrokenControllerFileRefusesTheTemplate) {
  auto parsed = world_.Assets().ParseTemplate(Ghost(R"({"controller": "animations/broken.json"})"), "ghost.json");
  ASSERT_FALSE(parsed);
  const std::string error = parsed.Error().Text();
  EXPECT_NE(error.find("ghost.json"), std::string::npos) << error;
  EXPECT_NE(error.find("controller"), std::string::npos) << error;
  EXPECT_NE(error.find("animations/broken.json: states[0].length: is required"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
