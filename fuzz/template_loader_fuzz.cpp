// The template and scene loader: any bytes, read as a template file and as a scene file, give either a well-formed
// tree or errors that each name the file. Game component types are registered, so fields are decoded through the
// real codecs, and asset paths resolve in the bundled asset folder (materials and controllers load from disk).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/log.hpp"
#include "fuzz/fuzz_check.hpp"
#include "game/game_setup.hpp"

namespace {

constexpr std::string_view kFileName = "fuzz.json";

// One database for the whole run: what it caches are the bundled assets the inputs name, which never change.
engine::AssetDatabase& Assets() {
  static engine::AssetDatabase assets(fuzz::BundledAssets());
  return assets;
}

void CheckAnswer(const engine::AssetResult<std::shared_ptr<const engine::Template>>& answer, bool scene) {
  if (!answer) {
    fuzz::Check(!answer.Error().messages.empty(), "a refused file has at least one error");
    for (const std::string& message : answer.Error().messages)
      fuzz::Check(message.starts_with(std::string(kFileName) + ": "), "every error names the file", message);
    return;
  }
  const engine::Template& parsed = **answer;
  fuzz::Check(parsed.Name() == kFileName, "the template keeps the file's name");
  fuzz::Check(scene || parsed.Roots().size() == 1, "a template has exactly one root");
  const auto objects = parsed.Objects();
  for (size_t i = 0; i < objects.size(); ++i) {
    const engine::TemplateObject& object = objects[i];
    fuzz::Check(!object.name.empty() && object.name.find('/') == std::string::npos,
                "names are non-empty and free of '/'", object.name);
    if (!object.parent) {
      fuzz::Check(object.path == object.name, "a root's path is its name", object.path);
      continue;
    }
    fuzz::Check(*object.parent < i, "parents come before their children", object.path);
    fuzz::Check(object.path == objects[*object.parent].path + "/" + object.name,
                "a path is the parent's path and the name", object.path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  RegisterGameComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckAnswer(Assets().ParseTemplate(text, kFileName), false);
  CheckAnswer(Assets().ParseScene(text, kFileName), true);
  return 0;
}
