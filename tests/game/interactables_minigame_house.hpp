#pragma once

#include <string>
#include <string_view>

#include "engine/render/particle_effect.hpp"
#include "engine/render/renderer.hpp"
#include "game/game_flow/level_rules.hpp"
#include "game/ghost/player_controller.hpp"
#include "game/house/room.hpp"
#include "tests/game/interactables_minigame_level.hpp"

namespace minigame_test {

// The house of minigames/house.json: one floor of a Parlour (x 0 … 5, its lamp follows the enemy) with the Chandelier
// and a Hall (x 5 … 10) with the Wall Chandelier and the Mirror. The enemy patrols from the Hall's east end to the
// Parlour's west end and back; the ghost hovers in the Parlour, out of a floor's reach, so the lamps it meets never
// kill it. Both panels, the electric shield and the dusty mirror, hang in front of the main camera, which follows its
// target at once; each slides up from six units below into the middle of the view.
class HouseTest : public MiniGameTest {
 protected:
  void BuildHouse() {
    auto text = world.Assets().ReadText("minigames/house.json");
    ASSERT_TRUE(text) << text.Error().Text();
    Place(Json::parse(*text), "minigames/house.json");
    world.StepFrame();
  }

  Player::Controller& Ghost() { return Get<Player::Controller>("Ghost"); }
  Managers::LevelManager& Rules() { return Get<Managers::LevelManager>("Rules"); }
  Common::Room& Room(std::string_view name) { return Get<Common::Room>("House/Ground floor/" + std::string(name)); }
  engine::ParticleEffect& Effect(std::string_view path) { return Get<engine::ParticleEffect>(path); }
  const engine::Material* MaterialOf(std::string_view path) {
    return Get<engine::MeshRenderer>(path).SharedMaterial().get();
  }
  const engine::Material* Asset(std::string_view materialPath) {
    auto loaded = world.Assets().Load<engine::Material>(materialPath);
    EXPECT_TRUE(loaded);
    return loaded ? loaded->get() : nullptr;
  }
  Vec3 PositionOf(std::string_view path) { return Object(path).transform().Position(); }

  // Taps the object and waits until the ghost sits inside it with the level paused.
  void Possess(std::string_view path) {
    Tap(PositionOf(path));
    ASSERT_TRUE(world.StepUntil([this] { return Ghost().GetState() == Player::State::Spoiling; }, 10 * 60))
        << "the ghost never got into " << path;
  }
};

}  // namespace minigame_test
