#pragma once

#include <string>
#include <string_view>

#include "engine/math/math.hpp"
#include "engine/render/renderer.hpp"
#include "game/enemy/enemy_controller.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/room.hpp"
#include "tests/game/support/game_test_world.hpp"

namespace interactables_test {

using engine::Vec3;
using game_test::ExpectNear;
using game_test::Json;

// Front faces of the tappable furniture, a point on the floor's top near its front edge, and a point of the sky above
// the house where a tap hits nothing.
inline const Vec3 kVase{2, 0.5f, 0.7f};
inline const Vec3 kWardrobe{6, 1, 0.7f};
inline Vec3 FloorAt(float x) {
  return {x, 0, -1.2f};
}
inline const Vec3 kSky{4, 5, 5};

// The house of interactables/house.json, seen from a camera 20 units in front of it: one floor (a tappable slab,
// top at y 0, z −1.5 … 1.5) of two dark rooms, the Parlour (x 0 … 4) and the Bedroom (x 4 … 8), with a doorway
// trigger of the Bedroom at x 3.3 … 3.9, inside the Parlour. The ghost floats at (1, 1, 0) in the Parlour. The Vase,
// a scaring object, stands in the Parlour at (2, 0.5, 1) and is reached from (2, 0, 0); the Wardrobe, a hiding place
// with eyes and a particle effect, stands in the Bedroom at (6, 1, 1) and is entered from (6, 0, 0). Both show the
// "wood" material, highlighted as "glow". The enemy idles at waypoint A (1, 0, −1) in the Parlour; B is at (7, 0, −1)
// in the Bedroom, and both make it wait 1000 s before walking on, so it moves only when something is spoiled or a
// test sends it. The camera follows the ghost closely.
//
// Each test may edit `level` (the file's JSON) before Build(), as a level designer edits the file.
class LevelTest : public game_test::LevelFileTest {
 protected:
  LevelTest() : LevelFileTest("interactables/house.json") {}

  // Places the level, as the game places a level template, and lets its first frame run.
  void Build() {
    LevelFileTest::Build();
    world.StepFrame();
  }

  Player::Controller& Ghost() { return Get<Player::Controller>("Ghost"); }
  Enemy::Controller& EnemyController() { return Get<Enemy::Controller>("Enemy"); }
  Common::Room& Room(std::string_view name) { return Get<Common::Room>("House/Ground floor/" + std::string(name)); }
  Managers::LevelManager& Rules() { return *Managers::LevelManager::Instance(); }
  // The name of the material a renderer draws, "" for none.
  std::string MaterialOf(std::string_view path) {
    const auto& material = Get<engine::MeshRenderer>(path).SharedMaterial();
    return material ? material->Name() : "";
  }
  std::string SkinnedMaterialOf(std::string_view path) {
    const auto& material = Get<engine::SkinnedMeshRenderer>(path).SharedMaterial();
    return material ? material->Name() : "";
  }

  // Taps the Wardrobe and waits until the ghost is inside it.
  void HideInWardrobe() {
    Tap(kWardrobe);
    ASSERT_TRUE(world.StepUntil([&] { return Ghost().GetState() == Player::State::Hidden; }, 600));
  }
};

}  // namespace interactables_test
