#pragma once

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"

namespace Enemy {
class Controller;
}

namespace Enemy::Locomotion {

// What happens when the enemy arrives at a waypoint: a component on the waypoint's own object.
class IWaypointArrivalAction {
 public:
  virtual ~IWaypointArrivalAction() = default;
  // The enemy of `controller` has arrived at the waypoint that carries this action.
  virtual void Execute(Enemy::Controller& controller) = 0;
};

// A point of the enemy's patrol route. The route is made by chaining waypoints through their arrival actions.
//
// Lives on its own object in the level, with at most one arrival action beside it, which is looked up once at
// creation (adding or removing actions later changes nothing). Main thread only.
class Waypoint : public engine::Behaviour {
 public:
  // World position of the waypoint's node, as it stands now.
  engine::Vec3 Position() const { return transform().Position(); }
  // The first component on the waypoint's object implementing IWaypointArrivalAction at creation, or null.
  IWaypointArrivalAction* ArrivalAction() const { return _arrivalAction.Get(); }

 protected:
  void Awake() override;

 private:
  engine::Ref<IWaypointArrivalAction> _arrivalAction;
};

}  // namespace Enemy::Locomotion
