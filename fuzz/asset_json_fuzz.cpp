// The small JSON asset readers, each given every input: materials, animation controllers and the level catalogue.
// Each either refuses the bytes with a reason or gives an asset that keeps its own contract. The catalogue reads
// through an asset database on the bundled asset folder, so the level templates it names really load.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller_format.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material_format.hpp"
#include "fuzz/fuzz_check.hpp"
#include "game/game_flow/level_container.hpp"
#include "game/game_setup.hpp"

namespace {

const std::string kCataloguePath = "fuzz/catalogue.json";

// One database for the whole run: the input is an in-memory file replaced each time, and read by calling the
// catalogue loader directly, so nothing of it is cached; what is cached are the bundled levels it names.
engine::AssetDatabase& Assets() {
  static engine::AssetDatabase assets(fuzz::BundledAssets());
  return assets;
}

void ReadMaterial(std::string_view bytes) {
  std::string error;
  const std::optional<engine::Material> material = engine::material_format::Parse(bytes, "fuzz", error);
  fuzz::Check(material.has_value() != !error.empty(), "a material is read, or refused with a reason", error);
  if (material) fuzz::Check(material->Name() == "fuzz", "a material is named after its file");
}

void ReadController(std::string_view bytes) {
  const engine::AnimatorControllerResult result = engine::ParseAnimatorController(bytes);
  fuzz::Check(static_cast<bool>(result.controller) != !result.error.empty(),
              "a controller is read, or refused with a reason", result.error);
  if (!result.controller) return;
  fuzz::Check(!result.controller->States().empty(), "a controller has a state");
  for (const engine::AnimationState& state : result.controller->States()) {
    fuzz::Check(std::isfinite(state.length) && state.length > 0, "a state lasts a positive finite time", state.name);
    for (const engine::AnimationEvent& event : state.events)
      fuzz::Check(event.time >= 0 && event.time <= 1, "an event lies within its state", event.method);
  }
}

void ReadCatalogue(std::string_view bytes) {
  Assets().AddFile(kCataloguePath, std::string(bytes));
  const auto catalogue = LevelContainer::Load(engine::AssetSource{kCataloguePath, Assets()});
  if (!catalogue) {
    fuzz::Check(!catalogue.Error().messages.empty(), "a refused catalogue has at least one error");
    for (const std::string& message : catalogue.Error().messages)
      fuzz::Check(message.starts_with(kCataloguePath + ": "), "every error names the catalogue", message);
    return;
  }
  for (const engine::TemplateRef& level : (*catalogue)->Levels()) fuzz::Check(level != nullptr, "no entry is null");
  fuzz::Check(!(*catalogue)->IsDebug() || (*catalogue)->DebugLevel(), "a debug catalogue has its debug level");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  RegisterGameComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadMaterial(bytes);
  ReadController(bytes);
  ReadCatalogue(bytes);
  return 0;
}
