#pragma once

namespace engine {

class World;

// On the frame the pointer goes down, finds the collider under it through the main camera (up to the camera's far
// plane, on the layers it can see) and sends OnMouseDown to every enabled behaviour of that collider's object.
// Presses on the UI do not stop it: a button and the scene behind it both see the press.
void DispatchPointerPress(World& world);

}  // namespace engine
