#pragma once

#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/transform.hpp"
#include "game/core/contracts.hpp"

namespace game_test {

// Something the ghost has spoiled, as a scaring object is once prepared, registered as "Test.Spoilable": the enemy
// comes to its Destination (the "_destination" node, or the object itself) and looks at the object. It counts the
// enemy's arrivals and runs `onEnemyArrived`, when set, at each.
class TestSpoilable : public engine::Behaviour, public Common::ISpoilableObject {
 public:
  using Behaviour::transform;
  engine::Transform& transform() override { return Behaviour::transform(); }
  engine::Transform& Destination() override { return _destination ? *_destination : transform(); }
  void OnEnemyArrived(Enemy::Controller& controller) override {
    ++arrivals;
    if (onEnemyArrived) onEnemyArrived(controller);
  }

  template <class B>
  static void Describe(B& b) {
    b.Field("_destination", &TestSpoilable::_destination);
  }

  int arrivals = 0;
  std::function<void(Enemy::Controller&)> onEnemyArrived;

 private:
  engine::Ref<engine::Transform> _destination;
};

}  // namespace game_test
