#include "engine/render/pointer_press.hpp"

#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"

namespace engine {

void DispatchPointerPress(World& world) {
  if (!world.Pointer().PointerDown()) return;
  const Camera* camera = Camera::Main(world);
  if (!camera) return;
  const auto hit = world.Physics().Raycast(camera->ScreenPointToRay(world.Pointer().PointerPosition()),
                                           camera->FarClip(), camera->CullingMask());
  GameObject* object = hit ? hit->gameObject() : nullptr;
  if (!object) return;
  // A receiver may destroy or deactivate things: take the receivers first, check each before its call.
  std::vector<Ref<Behaviour>> receivers;
  for (const auto& component : object->Components())
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(behaviour);
  for (const Ref<Behaviour>& receiver : receivers)
    if (Behaviour* b = receiver.Get(); b && b->IsActiveAndEnabled()) b->OnMouseDown();
}

}  // namespace engine
