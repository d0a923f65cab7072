#include "engine/physics/contact_tracker.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {

bool ContactTracker::Contact::Live() const {
  const Collider* a = first.Get();
  const Collider* b = second.Get();
  return a && b && a->serial_ == firstSerial && b->serial_ == secondSerial;
}

uint64_t ContactTracker::Contact::Key() const {
  const auto [low, high] = std::minmax(firstSerial, secondSerial);
  return (uint64_t{low} << 32) | high;
}

void ContactTracker::Step(const std::vector<Collider*>& colliders) {
  Refresh(colliders);
  FindContacts();
  Compare();
  std::swap(previous_, current_);
  Dispatch();
}

void ContactTracker::Reserve(size_t colliders, size_t components) {
  proxies_.reserve(colliders);
  bodies_.reserve(colliders);
  previous_.reserve(colliders);
  current_.reserve(colliders);
  events_.reserve(2 * colliders);
  receivers_.reserve(components);
}

void ContactTracker::Refresh(const std::vector<Collider*>& colliders) {
  proxies_.clear();
  size_t mostComponents = 0;
  for (Collider* collider : colliders) {
    // Enabled colliders are on active objects, except those of objects departing with a scene: they meet nothing.
    if (!collider->gameObject().ActiveInHierarchy()) continue;
    proxies_.push_back(Proxy{collider, collider->serial_, collider->CurrentWorldShape(), collider->CurrentWorldBounds(),
                             collider->AttachedRigidbody(), collider->IsTrigger()});
    mostComponents = std::max(mostComponents, collider->gameObject().Components().size());
  }
  // Room for the receivers of any collider's object, so that the first message to one does not grow the list.
  receivers_.reserve(mostComponents);
}

// Only pairs with a body can touch, and bodies are few: each body is tested against every other collider (scenery,
// and the bodies listed after it), which costs less than sorting every collider of the scene.
void ContactTracker::FindContacts() {
  current_.clear();
  // Room for a contact per collider in both lists (they swap every step), and as much as the other list has: steady
  // play rarely has more contacts than colliders, so contacts come and go without growing either list.
  const size_t room = std::max(proxies_.size(), previous_.capacity());
  current_.reserve(room);
  previous_.reserve(room);
  bodies_.clear();
  bodies_.reserve(proxies_.size());
  for (uint32_t i = 0; i < proxies_.size(); ++i)
    if (proxies_[i].body) bodies_.push_back(i);
  for (const uint32_t ai : bodies_) {
    const Proxy& a = proxies_[ai];
    for (uint32_t bi = 0; bi < proxies_.size(); ++bi) {
      const Proxy& b = proxies_[bi];
      // A pair of bodies is met once, from its first one; a body never meets itself.
      if ((b.body && bi <= ai) || a.body == b.body) continue;
      if (!a.bounds.Intersects(b.bounds) || !Overlaps(a.shape, b.shape)) continue;
      // The trigger's side is told first; otherwise the collider enabled first.
      const bool aFirst = a.trigger != b.trigger ? a.trigger : a.serial < b.serial;
      const Proxy& first = aFirst ? a : b;
      const Proxy& second = aFirst ? b : a;
      current_.push_back(Contact{first.collider, second.collider, first.serial, second.serial,
                                 a.trigger || b.trigger ? Kind::Trigger : Kind::Collision});
    }
  }
  std::sort(current_.begin(), current_.end(), [](const Contact& a, const Contact& b) { return a.Key() < b.Key(); });
}

void ContactTracker::Compare() {
  events_.clear();
  // Each contact of either list makes at most one event.
  events_.reserve(previous_.capacity() + current_.capacity());
  size_t i = 0;
  size_t j = 0;
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i].Key() < current_[j].Key())) {
      events_.push_back({Message::Exit, previous_[i++]});
    } else if (i == previous_.size() || current_[j].Key() < previous_[i].Key()) {
      events_.push_back({Message::Enter, current_[j++]});
    } else {
      const Contact& before = previous_[i++];
      const Contact& now = current_[j++];
      if (before.kind != now.kind) {
        events_.push_back({Message::Exit, before});
        events_.push_back({Message::Enter, now});
      } else if (now.kind == Kind::Trigger) {
        events_.push_back({Message::Stay, now});
      }
    }
  }
}

void ContactTracker::Dispatch() {
  for (const Message message : {Message::Exit, Message::Enter, Message::Stay})
    for (const Event& event : events_)
      if (event.message == message) Send(event);
}

// A contact whose collider left the physics world, since it was found or during this dispatch, says nothing more:
// this is also how such a contact ends without an exit.
void ContactTracker::Send(const Event& event) {
  const Contact& contact = event.contact;
  if (!contact.Live()) return;
  Deliver(event.message, contact, *contact.first, *contact.second);
  if (!contact.Live()) return;
  Deliver(event.message, contact, *contact.second, *contact.first);
}

// Sends one message to every Behaviour of the receiver's object. The Behaviours are listed before the first call,
// and each call is checked again: an earlier one may have destroyed, disabled or deactivated anything.
void ContactTracker::Deliver(Message message, const Contact& contact, Collider& receiver, Collider& other) {
  receivers_.clear();
  for (const auto& component : receiver.gameObject().Components())
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) receivers_.push_back(behaviour);
  for (const Ref<Behaviour>& ref : receivers_) {
    if (!contact.Live()) return;  // `receiver` and `other` may be gone
    Behaviour* behaviour = ref.Get();
    if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
    if (contact.kind == Kind::Trigger) {
      switch (message) {
        case Message::Enter:
          behaviour->OnTriggerEnter(other);
          break;
        case Message::Stay:
          behaviour->OnTriggerStay(other);
          break;
        case Message::Exit:
          behaviour->OnTriggerExit(other);
          break;
      }
    } else if (message == Message::Enter) {
      behaviour->OnCollisionEnter(other);
    } else if (message == Message::Exit) {
      behaviour->OnCollisionExit(other);
    }
  }
}

}  // namespace engine
