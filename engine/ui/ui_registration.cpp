/*
 * Ties the UI component classes to their level-file names in the global type registry.
 */
#include "engine/ui/ui_registration.hpp"

#include "engine/assets/type_registry.hpp"
#include "engine/render/camera.hpp"  // the canvas's render camera field
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_fields.hpp"

namespace engine {

void RegisterUiComponents() {
  TypeRegistry& registry = TypeRegistry::Global();
  // Level files refer to a type by this string, not by its C++ name: changing the string breaks
  // existing files, while renaming the class does not.
  registry.Register<Canvas>("Canvas");
  registry.Register<RectTransform>("RectTransform");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<Image>("Image");
  registry.Register<Text>("Text");
  registry.Register<Button>("Button");
}

}  // namespace engine
