#pragma once

namespace engine {

// Makes the physics components known to level files, by the names files use: "BoxCollider", "SphereCollider" and
// "Rigidbody" (their fields are listed at each class's Describe; a Rigidbody has none). Call once at start-up,
// before anything is loaded; calling it again is harmless.
void RegisterPhysicsComponents();

}  // namespace engine
