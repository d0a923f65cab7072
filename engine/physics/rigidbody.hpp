#pragma once

#include "engine/core/component.hpp"

namespace engine {

// Marks its object as a moving body. Every body is kinematic: physics never moves it; the game moves it by its
// transform (or a navigation agent does). The colliders of the object and of its descendants belong to the body.
// Contacts are only reported for pairs in which at least one collider belongs to a body, so scenery that never
// moves costs nothing per step; two colliders of the same body never report a contact with each other.
// The enabled flag has no meaning here: a Rigidbody counts from when it is added until it is destroyed.
class Rigidbody final : public Component {};

}  // namespace engine
