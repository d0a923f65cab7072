#include "engine/ui/ui_system.hpp"

namespace engine {

void UiSystem::DispatchPointer() {
  (void)world_;
}

}  // namespace engine
