/*
 * Checks how an agent moves along its path, frame by frame, in a small baked house. A test builds
 * the house first, since paths are found on its mesh, then spawns an agent, gives it a destination
 * and steps the world. The walk helper records the agent's state after each step, and the tests
 * compare those records with the house's measurements and with the agent's own speed, acceleration
 * and turning rate. Tests that run several cases share one world and destroy the agent after each
 * case, so that the next starts with a fresh one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/testing/stepping_world.hpp"
#include "tests/engine/nav_agent_house.hpp"

namespace engine {
namespace {

using namespace nav_house;

// Length of one stepped frame in seconds; an agent's speed may change by acceleration * kDt per
// frame.
constexpr float kDt = SteppingWorld::kFrameTime;

// Heading about the vertical axis in degrees, 0 along +z and 90 along +x, in (-180, 180].
float Yaw(Vec3 direction) {
  // x comes first, the reverse of the usual atan2(y, x), so that +z gives 0: (1, 0, 0) gives
  // atan2(1, 0) = 90 degrees. The y component is ignored.
  return glm::degrees(std::atan2(direction.x, direction.z));
}

float SpeedOf(const NavAgent& agent) {
  return glm::length(agent.Velocity());
}

// Mutes log echo for the length of a test. GoogleTest makes a new fixture for each test, so no
// house or agent carries over from one test to the next.
class NavAgentTest : public testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  void TearDown() override { Log::SetEcho(true); }

  // A baked, enabled house in `world_`.
  void Build(const Layout& layout) {
    // BuildHouse returns its root inactive; activating it is what bakes the mesh.
    BuildHouse(world_, layout).SetActive(true);
    world_.StepFrame();
  }

  SteppingWorld world_;
};

// An agent's state just after a step, so the first record already includes one frame of movement.
struct Frame {
  Vec3 position;
  Quat rotation;
  float remaining;
  float speed;
};

// Walks `agent` until it has no path (at most 20 s), recording each frame.
std::vector<Frame> Walk(SteppingWorld& world, NavAgent& agent) {
  std::vector<Frame> frames;
  // The limit of 1200 frames can end the walk early, so callers check HasPath() afterwards. The
  // frame on which the agent arrives is recorded too, because the path is tested before the step
  // and not after it.
  for (int i = 0; i < 20 * 60 && agent.HasPath(); ++i) {
    world.StepFrame();
    frames.push_back(
        {agent.transform().Position(), agent.transform().Rotation(), agent.RemainingDistance(), SpeedOf(agent)});
  }
  return frames;
}

// From room 0 to room 1 through the doorway: every frame on the mesh, the wall crossed inside the doorway, the
// remaining distance falling to 0, and the rest exactly the stopping distance short of the destination.
TEST_F(NavAgentTest, WalksBetweenTwoRoomsThroughTheDoorwayAndArrives) {
  Build(Layout{.floors = 1, .rooms = 2});
  // All three distances lie under the 0.1 arrival distance, so the agent should count as arrived
  // with any of them.
  for (const float stopping : {0.0f, 0.05f, 0.09f}) {
    SCOPED_TRACE(testing::Message() << "stopping distance " << stopping);
    NavAgent& agent = SpawnAgent(world_, InRoom(0, -1.0f));
    agent.SetStoppingDistance(stopping);
    const Vec3 goal = InRoom(1, -1.0f);
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    EXPECT_LT(glm::distance(agent.Destination(), goal), 0.05f) << "the goal snapped onto the mesh";
    const float path_length = agent.RemainingDistance();
    // The straight line is 4 long but runs into the inner wall. Keeping 0.3 off the wall, the path
    // rounds its end near z = 0.4 between x = 3.6 and 4.4: about 2.13 + 0.8 + 2.13 = 5.05, well
    // over the 4.5 asked for.
    EXPECT_GT(path_length, glm::distance(InRoom(0, -1.0f), goal) + 0.5f) << "the path bends through the doorway";

    const std::vector<Frame> frames = Walk(world_, agent);
    ASSERT_FALSE(agent.HasPath()) << "still walking after 20 s";
    float previous_remaining = path_length;
    std::optional<float> crossing_z;
    Vec3 previous = InRoom(0, -1.0f);
    for (const Frame& frame : frames) {
      EXPECT_TRUE(world_.Navigation().IsOnMesh(frame.position, 0.01f));
      EXPECT_LE(frame.remaining, previous_remaining + 1e-4f);
      EXPECT_LE(frame.speed, agent.Speed() + 1e-4f);
      previous_remaining = frame.remaining;
      // The inner wall's middle plane is at x = kRoomWidth. The frame that steps over it tells
      // where in the doorway the agent passed.
      if (previous.x < kRoomWidth && frame.position.x >= kRoomWidth) crossing_z = frame.position.z;
      previous = frame.position;
    }
    ASSERT_TRUE(crossing_z.has_value());
    EXPECT_GT(*crossing_z, kDoorZMin);
    EXPECT_LT(*crossing_z, kDoorZMax);
    // Reads 0 after arrival even when the agent rests a stopping distance away from the
    // destination.
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
    const float rest = glm::distance(agent.transform().Position(), agent.Destination());
    EXPECT_NEAR(rest, stopping, 0.01f) << "came to rest short of the stopping distance or overshot it";
    EXPECT_LE(rest, 0.1f);
    // About the time the path takes at top speed, plus what speeding up and braking cost (v / a).
    const float expected = path_length / agent.Speed() + agent.Speed() / agent.Acceleration();
    // Speeding up from rest takes v / a but covers only the ground that v / (2a) would at full
    // speed, a loss of v / (2a); braking loses as much again. The sum leaves no time for slowing
    // down at the bends, and the small saving from the stopping distance falls within the
    // tolerance.
    EXPECT_NEAR(static_cast<float>(frames.size()) * kDt, expected, 0.1f);
    // Arrived agents stay put.
    world_.StepFrames(10);
    EXPECT_EQ(agent.transform().Position(), frames.back().position);
    world_.DestroyImmediate(agent.gameObject());
  }
}

// One room has no inner wall, so the path is a straight 3 units. Both ends are on the mesh, which
// runs from x = 0.4 to 3.6 once wall thickness and agent radius are taken off.
TEST_F(NavAgentTest, SpeedsUpToTopSpeedAndBrakesToRest) {
  Build(Layout{.floors = 1, .rooms = 1});
  NavAgent& agent = SpawnAgent(world_, Vec3(0.5f, 0.0f, 0.0f));
  agent.SetStoppingDistance(0.0f);
  ASSERT_TRUE(agent.SetDestination(Vec3(3.5f, 0.0f, 0.0f)));
  EXPECT_NEAR(agent.RemainingDistance(), 3.0f, 0.02f);
  const std::vector<Frame> frames = Walk(world_, agent);
  // Three records are the fewest that give the loop below a pair to compare.
  ASSERT_GE(frames.size(), 3u);
  EXPECT_NEAR(frames[0].speed, agent.Acceleration() * kDt, 1e-4f);
  const float top = std::max_element(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) {
                      return a.speed < b.speed;
                    })->speed;
  // Reaching top speed shows that 3 units leave enough room to speed up fully before braking has
  // to begin.
  EXPECT_NEAR(top, agent.Speed(), 1e-4f);
  // One rise, one fall: speed changes by at most one frame of acceleration, and never rises after it fell.
  bool braking = false;
  // The last record is left out: on arrival the velocity is set to zero, which need not be an
  // ordinary braking step.
  for (size_t i = 1; i + 1 < frames.size(); ++i) {
    const float change = frames[i].speed - frames[i - 1].speed;
    EXPECT_LE(std::abs(change), agent.Acceleration() * kDt + 1e-3f) << "frame " << i;
    if (change < -1e-4f) braking = true;
    if (braking) {
      EXPECT_LE(change, 1e-4f) << "sped up again at frame " << i;
    }
  }
  EXPECT_LT(glm::distance(agent.transform().Position(), Vec3(3.5f, 0.0f, 0.0f)), 0.05f);
  EXPECT_LE(agent.transform().Position().x, 3.5f + 1e-4f) << "overshot";
}

// Positions and rotations are compared exactly, without a tolerance, so any dependence on earlier
// frames or on the previous agent shows up as a difference.
TEST_F(NavAgentTest, WalksTheSameWayEveryTime) {
  Build(Layout{.floors = 1, .rooms = 2});
  std::vector<std::vector<Frame>> runs;
  for (int run = 0; run < 2; ++run) {
    NavAgent& agent = SpawnAgent(world_, InRoom(0, -1.0f));
    ASSERT_TRUE(agent.SetDestination(InRoom(1, 1.0f)));
    runs.push_back(Walk(world_, agent));
    world_.DestroyImmediate(agent.gameObject());
  }
  // Must hold before the loop, which indexes both runs by the length of the first.
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) {
    ASSERT_EQ(runs[0][i].position, runs[1][i].position) << "frame " << i;
    ASSERT_EQ(runs[0][i].rotation, runs[1][i].rotation) << "frame " << i;
  }
}

TEST_F(NavAgentTest, StoppingHaltsAtOnceAndResumingWalksOnFromRest) {
  Build(Layout{.floors = 1, .rooms = 2});
  NavAgent& agent = SpawnAgent(world_, InRoom(0, -1.0f));
  const Vec3 goal = InRoom(1, -1.0f);
  ASSERT_TRUE(agent.SetDestination(goal));
  world_.StepFrames(30);
  // Makes sure the agent is well under way, so that the zero velocity below is a real change.
  ASSERT_GT(SpeedOf(agent), 1.0f);

  agent.SetStopped(true);
  EXPECT_TRUE(agent.IsStopped());
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f)) << "zero at once, before the next frame";
  const Vec3 held = agent.transform().Position();
  const float remaining = agent.RemainingDistance();
  world_.StepFrames(30);
  EXPECT_EQ(agent.transform().Position(), held);
  EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
  EXPECT_TRUE(agent.HasPath()) << "stopping keeps the path";
  EXPECT_EQ(agent.RemainingDistance(), remaining);
  EXPECT_LT(glm::distance(agent.Destination(), goal), 0.05f);

  agent.SetStopped(false);
  world_.StepFrame();
  // One frame's worth of acceleration: the speed from before the stop is not restored.
  EXPECT_NEAR(SpeedOf(agent), agent.Acceleration() * kDt, 1e-4f) << "walks on from rest";
  EXPECT_GT(glm::distance(agent.transform().Position(), held), 0.0f);
  Walk(world_, agent);
  EXPECT_FALSE(agent.HasPath());
  EXPECT_LE(glm::distance(agent.transform().Position(), agent.Destination()), 0.1f);
}

// A destination that cannot be reached sends the agent to the reachable point nearest to it, says so once, and is
// never within arrival distance.
TEST_F(NavAgentTest, UnreachableDestinationWalksToTheNearestReachablePointAndLogs) {
  Build(Layout{.floors = 2, .rooms = 2});
  // The easternmost x an agent can stand at: 8 - 0.1 - 0.3 = 7.6.
  const float east_end = 2.0f * kRoomWidth - kWall / 2.0f - kAgentRadius;
  struct Case {
    const char* what;
    Vec3 goal;
    Vec3 expected_end;
    const char* reason;
  };
  // The first goal is 3 units past the east wall at the same z, so the walk ends against that
  // wall. The second is at (6, 3, -1), and the nearest point on the agent's own floor is straight
  // below it at (6, 0, -1).
  const Case cases[] = {
      {"beyond the east wall", Vec3(11.0f, 0.0f, -1.0f), Vec3(east_end, 0.0f, -1.0f), "is off the navigation mesh"},
      {"on the floor above", InRoom(1, -1.0f, 1), InRoom(1, -1.0f), "is out of reach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent& agent = SpawnAgent(world_, InRoom(0, -1.0f));
    // Created anew for each case, so the count of one warning covers this destination alone.
    LogCapture log;
    // A partial path still counts as success; the status is what tells it from a complete one.
    ASSERT_TRUE(agent.SetDestination(c.goal));
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Partial);
    const std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Enemy: navigation destination"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("walking to the nearest reachable point"), std::string::npos) << warnings[0];
    // The destination stays the point asked for, not the point the path leads to, so the distance
    // to it shows that the agent did not get there.
    EXPECT_EQ(agent.Destination(), c.goal);

    const std::vector<Frame> frames = Walk(world_, agent);
    EXPECT_FALSE(agent.HasPath());
    for (const Frame& frame : frames) EXPECT_NEAR(frame.position.y, 0.0f, 0.06f) << "left the ground floor";
    EXPECT_LT(glm::distance(agent.transform().Position(), c.expected_end), 0.1f);
    EXPECT_GT(glm::distance(agent.transform().Position(), agent.Destination()), 0.1f);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << "walking there logs nothing more";
    world_.DestroyImmediate(agent.gameObject());
  }
}

// The agent starts 3 units west of the house. Unlike an unreachable goal, a start off the mesh
// gives no partial path: the call returns false and the agent stays where it is.
TEST_F(NavAgentTest, WithoutAMeshUnderItTheAgentFindsNoPath) {
  Build(Layout{.floors = 1, .rooms = 2});
  NavAgent& agent = SpawnAgent(world_, Vec3(-3.0f, 0.0f, 0.0f));
  LogCapture log;
  EXPECT_FALSE(agent.SetDestination(InRoom(1, 0.0f)));
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Failed);
  EXPECT_FALSE(agent.HasPath());
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{
                "Enemy: no navigation path to (6.00, 0.00, 0.00): the agent is not on a navigation mesh"});
  world_.StepFrames(10);
  EXPECT_EQ(agent.transform().Position(), Vec3(-3.0f, 0.0f, 0.0f));
}

TEST_F(NavAgentTest, WarpPlacesTheAgentOnlyOnTheMesh) {
  Build(Layout{.floors = 2, .rooms = 2});
  struct Case {
    const char* what;
    Vec3 target;
    bool on_mesh;
    Vec3 expected;  // where the agent stands afterwards
  };
  const Vec3 start = InRoom(0, -1.0f);
  const Case cases[] = {
      {"in the other room", InRoom(1, 0.5f), true, InRoom(1, 0.5f)},
      {"half a unit above the floor", InRoom(1, 0.5f) + Vec3(0, 0.5f, 0), true, InRoom(1, 0.5f)},
      {"on the floor above", InRoom(1, 0.5f, 1), true, InRoom(1, 0.5f, 1)},
      {"inside a wall", Vec3(kRoomWidth - 0.05f, 0.0f, -1.0f), true,
       Vec3(kRoomWidth - kWall / 2 - kAgentRadius, 0, -1.0f)},
      {"outside the house", Vec3(-3.0f, 0.0f, 0.0f), false, start},
      {"in mid-air between floors", InRoom(1, 0.5f) + Vec3(0, 1.5f, 0), false, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent& agent = SpawnAgent(world_, start);
    ASSERT_TRUE(agent.SetDestination(InRoom(1, -1.0f)));
    // Gets the agent moving first, so there is a path and a velocity for a successful warp to
    // clear and a failed one to keep.
    world_.StepFrames(10);
    const Vec3 before = agent.transform().Position();
    EXPECT_EQ(agent.Warp(c.target), c.on_mesh);
    if (c.on_mesh) {
      EXPECT_LT(glm::distance(agent.transform().Position(), c.expected), 0.06f);
      EXPECT_TRUE(world_.Navigation().IsOnMesh(agent.transform().Position(), 0.01f));
      EXPECT_FALSE(agent.HasPath()) << "a warp drops the path";
      EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
      EXPECT_EQ(agent.Destination(), agent.transform().Position());
    } else {
      EXPECT_EQ(agent.transform().Position(), before) << "a failed warp leaves the agent where it was";
      EXPECT_TRUE(agent.HasPath());
    }
    world_.DestroyImmediate(agent.gameObject());
  }
}

// Floors are separate regions: walking never changes floor, a warp does, and the agent then walks up there.
TEST_F(NavAgentTest, ChangesFloorOnlyByWarp) {
  Build(Layout{.floors = 2, .rooms = 2});
  NavAgent& agent = SpawnAgent(world_, InRoom(0, -1.0f));
  const Vec3 upstairs = InRoom(1, -1.0f, 1);
  // Succeeds with a partial path, which ends on the ground floor about 3 units below the goal.
  ASSERT_TRUE(agent.SetDestination(upstairs));
  Walk(world_, agent);
  EXPECT_NEAR(agent.transform().Position().y, 0.0f, 0.06f);
  EXPECT_GT(glm::distance(agent.transform().Position(), upstairs), 2.0f);

  ASSERT_TRUE(agent.Warp(InRoom(0, -1.0f, 1)));
  // The same goal as before, now reached by a complete path because the agent starts on its floor.
  ASSERT_TRUE(agent.SetDestination(upstairs));
  EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
  for (const Frame& frame : Walk(world_, agent)) EXPECT_NEAR(frame.position.y, kFloorSpacing, 0.06f);
  EXPECT_LE(glm::distance(agent.transform().Position(), agent.Destination()), 0.1f);
}

// The object turns about the vertical only, the short way, at the angular speed, until it faces the way it walks.
TEST_F(NavAgentTest, TurnsTowardsThePathAtTheAngularSpeed) {
  Build(Layout{.floors = 1, .rooms = 1});
  struct Case {
    const char* what;
    float start_yaw;
    float turn;  // signed, the short way to face +x
  };
  // Each start yaw plus its turn gives 90, the yaw of +x: 0 + 90, 180 - 90 and 60 + 30.
  const Case cases[] = {
      {"facing +z, turns right", 0.0f, 90.0f},
      {"facing -z, turns left", 180.0f, -90.0f},
      {"facing between +z and +x", 60.0f, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent& agent = SpawnAgent(world_, Vec3(0.5f, 0.0f, 0.0f));
    agent.transform().SetEulerAngles(Vec3(0.0f, c.start_yaw, 0.0f));
    // At speed 1 the 3 units take over 180 frames, so the agent is still walking through the 100
    // frames that the longest case checks.
    agent.SetSpeed(1.0f);
    agent.SetAngularSpeed(60.0f);
    ASSERT_TRUE(agent.SetDestination(Vec3(3.5f, 0.0f, 0.0f)));
    const float per_frame = agent.AngularSpeed() * kDt;
    // 60 degrees per second is 1 degree per frame, so a turn of 90 takes 90 frames. Rounding keeps
    // a quotient just below a whole number from losing a frame.
    const int turning_frames = static_cast<int>(std::round(std::abs(c.turn) / per_frame));
    float yaw = c.start_yaw;
    // The ten extra frames check that the turn ends on the path's direction and does not swing
    // past it.
    for (int frame = 1; frame <= turning_frames + 10; ++frame) {
      world_.StepFrame();
      const float expected =
          frame <= turning_frames ? c.start_yaw + std::copysign(per_frame, c.turn) * frame : c.start_yaw + c.turn;
      yaw = Yaw(agent.transform().Forward());
      // The remainder treats headings a full turn apart as equal, so the jump from 180 to -180 is
      // not taken for an error.
      EXPECT_NEAR(std::remainder(yaw - expected, 360.0f), 0.0f, 0.01f) << "frame " << frame;
      EXPECT_NEAR(glm::dot(agent.transform().Up(), math::kUp), 1.0f, 1e-5f) << "tilted";
    }
    EXPECT_NEAR(yaw, 90.0f, 0.01f);
    world_.DestroyImmediate(agent.gameObject());
  }
}

TEST_F(NavAgentTest, FacesTheLastLegOfABentPath) {
  Build(Layout{.floors = 1, .rooms = 2});
  NavAgent& agent = SpawnAgent(world_, InRoom(0, -1.0f));
  // 12 degrees per frame, quick enough to finish turning before the last leg ends.
  agent.SetAngularSpeed(720.0f);
  ASSERT_TRUE(agent.SetDestination(InRoom(1, -1.0f)));
  Vec3 last_velocity(0.0f);
  while (agent.HasPath()) {
    world_.StepFrame();
    // Arrival sets the velocity to zero, so the direction has to be taken from the last frame that
    // still had a path.
    if (agent.HasPath()) last_velocity = agent.Velocity();
  }
  ASSERT_GT(glm::length(last_velocity), 0.0f);
  // Guards the check that follows: if the last leg ran along +x, an agent that merely faced from
  // room to room would pass as well.
  EXPECT_LT(last_velocity.x / glm::length(last_velocity), 0.99f) << "the last leg leaves the doorway at an angle";
  EXPECT_NEAR(std::remainder(Yaw(agent.transform().Forward()) - Yaw(last_velocity), 360.0f), 0.0f, 0.5f);
}

// Neither a disabled agent nor one on an inactive object moves; it drops its path and refuses new destinations
// until enabled again. Destroying a walking agent leaves nothing behind for later frames.
TEST_F(NavAgentTest, OnlyEnabledAgentsOnActiveObjectsWalk) {
  Build(Layout{.floors = 1, .rooms = 2});
  enum class Off { DisableAgent, DeactivateObject, DeactivateParent };
  for (const Off off : {Off::DisableAgent, Off::DeactivateObject, Off::DeactivateParent}) {
    SCOPED_TRACE(static_cast<int>(off));
    GameObject& parent = world_.CreateObject("Group");
    NavAgent& agent = SpawnAgent(world_, InRoom(0, -1.0f));
    // Puts the agent under the group, so that switching off or destroying the group reaches it.
    agent.transform().SetParent(&parent.transform());
    ASSERT_TRUE(agent.SetDestination(InRoom(1, -1.0f)));
    world_.StepFrames(5);
    // Applies this round's way of switching off, and undoes it the same way.
    const auto set_on = [&](bool on) {
      switch (off) {
        case Off::DisableAgent:
          agent.SetEnabled(on);
          break;
        case Off::DeactivateObject:
          agent.gameObject().SetActive(on);
          break;
        case Off::DeactivateParent:
          parent.SetActive(on);
          break;
      }
    };
    set_on(false);
    const Vec3 held = agent.transform().Position();
    EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
    // Switching the agent off loses its path, whereas SetStopped(true) keeps it.
    EXPECT_FALSE(agent.HasPath());
    {
      LogCapture log;
      EXPECT_FALSE(agent.SetDestination(InRoom(1, 1.0f)));
      EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
    }
    world_.StepFrames(20);
    EXPECT_EQ(agent.transform().Position(), held);

    set_on(true);
    world_.StepFrames(5);
    EXPECT_EQ(agent.transform().Position(), held) << "re-enabled without a path";
    ASSERT_TRUE(agent.SetDestination(InRoom(1, -1.0f)));
    world_.StepFrame();
    // One frame is enough to show movement, since an agent speeds up from the first step.
    EXPECT_NE(agent.transform().Position(), held);
    // Destroys the group while the agent beneath it is in mid-walk; the frames that follow must
    // run without it.
    world_.Destroy(parent);
    world_.StepFrames(3);
  }
}

}  // namespace
}  // namespace engine
