#include "engine/render/pointer_press.hpp"

#include <algorithm>
#include <array>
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
  // A receiver may destroy or deactivate things: take the receivers first, check each before its call. An object
  // carries a handful of behaviours, so they are taken on the stack; only more than that would go to the heap.
  constexpr size_t kOnStack = 8;
  std::array<Ref<Behaviour>, kOnStack> first;
  std::vector<Ref<Behaviour>> more;
  size_t count = 0;
  for (const auto& component : object->Components()) {
    auto* behaviour = dynamic_cast<Behaviour*>(component.get());
    if (!behaviour) continue;
    if (count < kOnStack) {
      first[count] = behaviour;
    } else {
      more.emplace_back(behaviour);
    }
    ++count;
  }
  const auto press = [](const Ref<Behaviour>& receiver) {
    if (Behaviour* b = receiver.Get(); b && b->IsActiveAndEnabled()) b->OnMouseDown();
  };
  for (size_t i = 0; i < std::min(count, kOnStack); ++i) press(first[i]);
  for (const Ref<Behaviour>& receiver : more) press(receiver);
}

}  // namespace engine
