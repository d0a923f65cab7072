// Plays every shipped level from the game scene with the solution script shipped beside it, and checks that the
// level is won: the same boot, scenes, catalogue and pointer input a player gets, nothing set up by hand but the
// catalogue position.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/stepping_world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/statistics.hpp"
#include "game/game_setup.hpp"
#include "game/ghost/player_controller.hpp"

namespace {

std::filesystem::path AssetRoot() {
  if (const char* env = std::getenv("SPOOK_ASSETS")) return env;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One line of a solution script, as the game's script player reads it.
struct Step {
  int line = 0;
  std::string verb;
  std::string object;           // tap, tap-ui, rub
  std::vector<double> numbers;  // wait, tap-at, hold-at, drag, rub (seconds last)
};

std::vector<Step> ParseSolution(const std::string& text, std::string& error) {
  std::vector<Step> steps;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    const size_t first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;
    const std::string line = raw.substr(first, raw.find_last_not_of(" \t\r") - first + 1);
    Step step;
    step.line = number;
    const size_t space = line.find(' ');
    step.verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (step.verb == "tap" || step.verb == "tap-ui") {
      step.object = rest;
    } else if (step.verb == "rub") {
      const size_t last = rest.rfind(' ');
      step.object = rest.substr(0, last);
      step.numbers.push_back(std::stod(rest.substr(last + 1)));
    } else if (step.verb == "wait" || step.verb == "tap-at" || step.verb == "hold-at" || step.verb == "drag") {
      std::istringstream values(rest);
      double value = 0;
      while (values >> value) step.numbers.push_back(value);
    } else if (step.verb != "quit") {
      error = "line " + std::to_string(number) + ": unknown action '" + step.verb + "'";
      return {};
    }
    steps.push_back(step);
  }
  return steps;
}

// Drives the world's pointer from a solution script a frame at a time, as the game's script player does: each line
// starts on a new frame, a tap presses for one frame and releases in the next, a rub sweeps side to side across the
// object's on-screen bounds (a full pass every half second) while drifting down and up once.
class SolutionDriver {
 public:
  explicit SolutionDriver(std::vector<Step> steps) : steps_(std::move(steps)) {}

  bool Finished() const { return index_ >= steps_.size(); }
  const std::string& Error() const { return error_; }

  // Writes this frame's pointer state; false when a line cannot be carried out.
  bool BeforeFrame(engine::SteppingWorld& world) {
    while (!Finished()) {
      const Step& step = steps_[index_];
      if (!started_ && !Start(world, step)) return false;
      if (step.verb == "quit") {
        Next();
        continue;
      }
      if (step.verb == "wait") {
        if (frame_ >= frames_) {
          Next();
          continue;
        }
        ++frame_;
        return true;
      }
      const int held = std::max(frames_, 1);
      if (frame_ < held) {
        engine::Vec2 at = from_;
        if (step.verb == "drag") {
          const float t = held > 1 ? static_cast<float>(frame_) / static_cast<float>(held - 1) : 1.0f;
          at = from_ + (to_ - from_) * t;
        } else if (step.verb == "rub") {
          const float phase = static_cast<float>(frame_) * engine::SteppingWorld::kFrameTime * 4.0f;
          const float across = std::sin(phase * 3.14159265f);
          const float along = std::sin(static_cast<float>(frame_) / static_cast<float>(held) * 6.2831853f);
          at = from_ + engine::Vec2(across * extent_.x, along * extent_.y);
        }
        world.Pointer().SetPointer(true, at);
        ++frame_;
        return true;
      }
      world.Pointer().SetPointer(false, step.verb == "drag" ? to_ : world.Pointer().PointerPosition());
      Next();
      return true;
    }
    return true;
  }

 private:
  static int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds / engine::SteppingWorld::kFrameTime));
  }

  void Next() {
    ++index_;
    frame_ = 0;
    started_ = false;
  }

  bool Fail(const Step& step, const std::string& problem) {
    error_ = "solution line " + std::to_string(step.line) + ": " + problem;
    return false;
  }

  // The one active object of that name, or null with the error set.
  engine::GameObject* Named(engine::SteppingWorld& world, const Step& step, bool ui) {
    engine::GameObject* match = nullptr;
    for (const auto& object : world.Objects()) {
      if (!object || !object->ActiveInHierarchy() || object->Name() != step.object) continue;
      if (ui && !object->GetComponent<engine::RectTransform>()) continue;
      if (match) {
        Fail(step, "more than one active object is named '" + step.object + "'");
        return nullptr;
      }
      match = object.get();
    }
    if (!match) Fail(step, "no active object is named '" + step.object + "'");
    return match;
  }

  bool OnScreen(engine::SteppingWorld& world, engine::Vec2 point) const {
    const engine::Vec2 size = world.ScreenSize();
    return point.x >= 0 && point.y >= 0 && point.x <= size.x && point.y <= size.y;
  }

  bool Start(engine::SteppingWorld& world, const Step& step) {
    frames_ = 0;
    started_ = true;
    if (step.verb == "wait") {
      frames_ = Frames(step.numbers.at(0));
    } else if (step.verb == "tap" || step.verb == "rub") {
      engine::GameObject* object = Named(world, step, false);
      if (!object) return false;
      engine::Collider* collider = object->GetComponent<engine::Collider>();
      engine::Camera* camera = engine::Camera::Main(world);
      if (!collider || !camera) return Fail(step, "'" + step.object + "' has no collider or there is no camera");
      const engine::Bounds bounds = collider->WorldBounds();
      const engine::Vec3 screen = camera->WorldToScreenPoint(bounds.Center());
      from_ = to_ = {screen.x, screen.y};
      if (screen.z <= 0 || !OnScreen(world, from_)) return Fail(step, "'" + step.object + "' is off screen");
      engine::Vec2 half{0, 0};
      for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 p{corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                             corner & 4 ? bounds.max.z : bounds.min.z};
        const engine::Vec3 s = camera->WorldToScreenPoint(p);
        if (s.z > 0) half = glm::max(half, glm::abs(engine::Vec2(s.x, s.y) - from_));
      }
      extent_ = half * 0.9f;
      if (step.verb == "rub") frames_ = Frames(step.numbers.at(0));
    } else if (step.verb == "tap-ui") {
      engine::GameObject* object = Named(world, step, true);
      if (!object) return false;
      from_ = to_ = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
      if (!OnScreen(world, from_)) return Fail(step, "UI element '" + step.object + "' is off screen");
    } else if (step.verb == "tap-at" || step.verb == "hold-at") {
      from_ = to_ = {static_cast<float>(step.numbers.at(0)), static_cast<float>(step.numbers.at(1))};
      if (step.verb == "hold-at") frames_ = Frames(step.numbers.at(2));
    } else if (step.verb == "drag") {
      from_ = {static_cast<float>(step.numbers.at(0)), static_cast<float>(step.numbers.at(1))};
      to_ = {static_cast<float>(step.numbers.at(2)), static_cast<float>(step.numbers.at(3))};
      frames_ = Frames(step.numbers.at(4));
    }
    return true;
  }

  std::vector<Step> steps_;
  size_t index_ = 0;
  int frame_ = 0;
  int frames_ = 0;
  bool started_ = false;
  engine::Vec2 from_{0, 0}, to_{0, 0}, extent_{0, 0};
  std::string error_;
};

// With SPOOK_LEVEL_TRACE set, prints what a level designer tunes a script by: where the ghost and the person are
// and in which state, four times a second; what each tap's ray meets first; and every log line as it comes.
class Timeline {
 public:
  explicit Timeline(const engine::LogCapture& log) : log_(log), on_(std::getenv("SPOOK_LEVEL_TRACE") != nullptr) {}

  void AfterFrame(engine::SteppingWorld& world, int frame) {
    if (!on_) return;
    const double t = frame * static_cast<double>(engine::SteppingWorld::kFrameTime);
    const auto* ghost = world.FindObjectOfType<Player::Controller>(true);
    const auto* enemy = world.FindObjectOfType<Enemy::Controller>(true);
    if (frame % 15 == 0 && ghost && enemy) {
      const engine::Vec3 g = ghost->Position(), e = enemy->Position();
      std::printf("t=%6.2f ghost %d (%5.2f %5.2f %5.2f)  person %d (%5.2f %5.2f %5.2f)  fear %d\n", t,
                  static_cast<int>(ghost->GetState()), g.x, g.y, g.z, static_cast<int>(enemy->GetState()), e.x, e.y,
                  e.z, enemy->CurrentFearAmount());
    }
    const engine::Camera* camera = engine::Camera::Main(world);
    if (world.Pointer().PointerDown() && camera) {
      const engine::LayerMask taps = engine::kAllLayers & ~world.Layers().GetMask({"Ghost Obstacle", "Ignore Raycast"});
      const auto hit = world.Physics().Raycast(camera->ScreenPointToRay(world.Pointer().PointerPosition()), 1000, taps);
      std::printf("t=%6.2f tap at (%.0f, %.0f) meets %s\n", t, world.Pointer().PointerPosition().x,
                  world.Pointer().PointerPosition().y,
                  hit && hit->gameObject() ? hit->gameObject()->Name().c_str() : "nothing");
    }
    for (; printed_ < log_.Entries().size(); ++printed_)
      std::printf("        %s\n", log_.Entries()[printed_].text.c_str());
  }

 private:
  const engine::LogCapture& log_;
  bool on_;
  size_t printed_ = 0;
};

// The catalogue's levels, in play order: the catalogue position a player reaches each one at.
struct ShippedLevel {
  int position;
  std::string path;  // "levels/<name>.json"; its solution is "levels/<name>.solution.txt"
};

std::vector<ShippedLevel> CatalogueLevels() {
  const auto catalogue = nlohmann::json::parse(ReadFile(AssetRoot() / "levels/catalogue.json"), nullptr, false);
  std::vector<ShippedLevel> levels;
  if (catalogue.is_object() && catalogue.contains("levels"))
    for (const auto& path : catalogue["levels"]) levels.push_back({static_cast<int>(levels.size()), path});
  return levels;
}

std::filesystem::path SolutionOf(const ShippedLevel& level) {
  const std::filesystem::path path = AssetRoot() / level.path;
  return path.parent_path() / (path.stem().string() + ".solution.txt");
}

class LevelSolution : public ::testing::TestWithParam<ShippedLevel> {
 protected:
  LevelSolution() : world({.assetRoot = AssetRoot()}) { engine::Log::SetEcho(false); }

  engine::SteppingWorld world;
  engine::LogCapture log;
};

// A player who reached the level's catalogue position opens the game; the script taps "tap to play" and plays. The
// level must be won by the time the script ends, which is also when `spook --autoplay` stops.
TEST_P(LevelSolution, WinsTheLevelFromTheGameScene) {
  ASSERT_EQ(InstallGame(world), "");
  world.Prefs().SetInt("CurrentLevelNumber", GetParam().position);
  ASSERT_EQ(Statistics::PlayerLevel(), 1);

  std::string error;
  SolutionDriver driver(ParseSolution(ReadFile(SolutionOf(GetParam())), error));
  ASSERT_EQ(error, "");
  ASSERT_FALSE(driver.Finished()) << SolutionOf(GetParam()) << " is empty or missing";

  world.Scenes().LoadScene(0);
  Timeline timeline(log);
  for (int frame = 1; !driver.Finished(); ++frame) {
    ASSERT_TRUE(driver.BeforeFrame(world)) << driver.Error();
    world.StepFrame();
    timeline.AfterFrame(world, frame);
  }

  EXPECT_FALSE(log.Contains("<color=red>Exposed to light. Dead</color>")) << "the ghost was caught in the light";
  EXPECT_EQ(Statistics::PlayerLevel(), 2) << "the level was not won within the script";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelSolution, ::testing::ValuesIn(CatalogueLevels()),
                         [](const ::testing::TestParamInfo<ShippedLevel>& info) {
                           return std::filesystem::path(info.param.path).stem().string();
                         });

}  // namespace
