/*
 * Checks how two publisher components depend on what the scene holds: session counting needs a
 * live manager, and the vibration handler is taken from the scene when one is placed there.
 */
#include <gtest/gtest.h>

#include "game/publisher/haptics.hpp"
#include "tests/game/publisher_test_support.hpp"

namespace {

using publisher_test::Json;
using publisher_test::PublisherTest;

using PublisherScene = PublisherTest;

TEST_F(PublisherScene, CompletionsAreCountedOnlyWhileARateUsManagerIsInTheScene) {
  RateUsManager::IncreaseNumberOfSessions();
  EXPECT_EQ(RateUsManager::NumberOfSessions(), 0);

  engine::GameObject& manager = Build("Rate Us", Json::array({{{"type", "RateUsManager"}}}));
  RateUsManager::IncreaseNumberOfSessions();
  RateUsManager::IncreaseNumberOfSessions();
  EXPECT_EQ(RateUsManager::NumberOfSessions(), 2);

  world.Destroy(manager);
  // The frame completes the destruction; the static count keeps its 2 but no longer grows.
  world.StepFrame();
  RateUsManager::IncreaseNumberOfSessions();
  EXPECT_EQ(RateUsManager::NumberOfSessions(), 2);
}

TEST_F(PublisherScene, AVibrationHandlerPlacedInASceneIsTheOneUsed) {
  engine::GameObject& placed = Build("Haptics", Json::array({{{"type", "Brimlark.VibrationHandler"}}}));
  // Instance() has to adopt the placed component instead of creating a second one.
  EXPECT_EQ(&Brimlark::VibrationHandler::Instance(), placed.GetComponent<Brimlark::VibrationHandler>());
  EXPECT_EQ(world.FindObjectsOfType<Brimlark::VibrationHandler>().size(), 1u);
}

}  // namespace
