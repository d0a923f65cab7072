#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"

namespace engine {

class World;

// One entry of the build list: a scene the game can open by index or name, and the asset that holds its objects.
struct SceneInfo {
  int buildIndex = -1;
  std::string name;
  std::string path;  // asset path of the scene file, relative to the asset folder
};

// The build list and the active scene. Loads are single mode: the request takes effect at the start of the next
// frame, when every object of the old scenes (except those kept across loads) is destroyed and the new scene's
// objects are created. From the request on, the scenes being left take no newcomers: an object created into them
// during the frame of the request, before or after it, is never started, gets no contacts and no frame calls, and
// goes with them (World::StrandNewcomers).
class SceneManager {
 public:
  // Fills a new scene's objects; returns false (having logged why) when the scene could not be built.
  using Loader = std::function<bool(World&, const SceneInfo&)>;

  void SetBuildList(std::vector<SceneInfo> scenes);
  const std::vector<SceneInfo>& BuildList() const { return scenes_; }
  void SetLoader(Loader loader) { loader_ = std::move(loader); }

  // Requests a load for the next frame; an unknown index or name is logged as an error and changes nothing.
  // The objects created into the departing scenes during this frame depart with them (see above).
  // A later request in the same frame replaces an earlier one.
  bool LoadScene(int buildIndex);
  bool LoadScene(std::string_view name);

  // The scene in play, or null before the first load.
  const SceneInfo* ActiveScene() const;
  SceneId ActiveSceneId() const { return activeId_; }
  bool HasPendingLoad() const { return pending_.has_value(); }

 private:
  friend class World;
  // Called by the world at the start of a frame.
  void ApplyPendingLoad(World& world);

  World* world_ = nullptr;  // the world this manager belongs to; set by it
  std::vector<SceneInfo> scenes_;
  Loader loader_;
  std::optional<int> pending_;
  int activeIndex_ = -1;
  SceneId activeId_ = 0;
  SceneId nextId_ = 1;
};

}  // namespace engine
