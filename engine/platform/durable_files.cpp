#include "engine/platform/durable_files.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {

void KeepWrittenFiles() {
#ifdef __EMSCRIPTEN__
  // The page's script owns the mounted storage and knows when a copy is already on its way.
  EM_ASM({
    if (Module.keepWrittenFiles) Module.keepWrittenFiles();
  });
#endif
}

}  // namespace engine::platform
