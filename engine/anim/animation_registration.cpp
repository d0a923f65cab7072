/*
 * Ties animation to the asset layer: the component type goes into the global registry, and
 * controller assets get a loader that passes on a read error and reports a parse error through the
 * source.
 */
#include "engine/anim/animation_registration.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller_format.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/type_registry.hpp"

namespace engine {
namespace {

AssetResult<std::shared_ptr<const AnimatorController>> LoadController(const AssetSource& source) {
  AssetResult<std::string> text = source.ReadText();
  if (!text) return text.Error();
  AnimatorControllerResult parsed = ParseAnimatorController(*text);
  if (!parsed.controller) return source.Fail(parsed.error);
  // The controller is a member of a local, which a return would copy without the explicit move.
  return std::move(parsed.controller);
}

}  // namespace

void RegisterAnimationComponents() {
  TypeRegistry::Global().Register<Animator>("Animator");
  AssetDatabase::RegisterLoader<AnimatorController>(&LoadController);
}

}  // namespace engine
