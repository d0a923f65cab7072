#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/physics/bounds.hpp"
#include "engine/physics/shapes.hpp"

namespace engine {

class Behaviour;
class Collider;
class Rigidbody;

// The contact half of PhysicsWorld::Step: finds the pairs in contact, compares them with the previous step's and
// sends the messages. Internal to the physics module; the rules are documented in physics_world.hpp.
// Every buffer is kept between steps, and the contact lists are sized by the collider count, so a step in steady
// state allocates nothing.
class ContactTracker {
 public:
  // `colliders` is read before any message is sent, so callbacks may change the list it comes from.
  void Step(const std::vector<Collider*>& colliders);
  // Room for `colliders` colliders, and for the messages to an object of `components` components, in every list:
  // made when a collider joins, so that the first step that meets it allocates nothing either.
  void Reserve(size_t colliders, size_t components);

 private:
  enum class Kind : uint8_t { Trigger, Collision };
  enum class Message : uint8_t { Enter, Stay, Exit };

  // One collider as it stands at the start of the step.
  struct Proxy {
    Collider* collider;
    uint32_t serial;
    Shape shape;
    Bounds bounds;
    const Rigidbody* body;
    bool trigger;
  };

  // Two colliders in contact; `first` is told first (see the ordering rule).
  struct Contact {
    Ref<Collider> first;
    Ref<Collider> second;
    uint32_t firstSerial;
    uint32_t secondSerial;
    Kind kind;
    // Whether both colliders are still in the physics world with the membership they had when it was found.
    bool Live() const;
    // Identity of the pair, independent of which side is told first.
    uint64_t Key() const;
  };

  struct Event {
    Message message;
    Contact contact;
  };

  // 1. Shapes, bounds and bodies of every collider.
  void Refresh(const std::vector<Collider*>& colliders);
  // 2. Bounds, then the exact test, of every pair with a body; fills current_, sorted by key.
  void FindContacts();
  // 3. Merges previous_ and current_ into events_.
  void Compare();
  // 4. Exits, then enters, then stays.
  void Dispatch();
  void Send(const Event& event);
  void Deliver(Message message, const Contact& contact, Collider& receiver, Collider& other);

  std::vector<Proxy> proxies_;
  std::vector<uint32_t> bodies_;  // indices into proxies_ of the colliders that belong to a body
  std::vector<Contact> previous_;
  std::vector<Contact> current_;
  std::vector<Event> events_;
  std::vector<Ref<Behaviour>> receivers_;
};

}  // namespace engine
