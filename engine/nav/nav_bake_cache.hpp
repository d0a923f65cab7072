#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/nav/nav_mesh_data.hpp"

namespace engine {

// Baked navigation data kept under keys the caller chooses (a level template's path, say), so that loading the
// same level again reuses its first bake. The data is shared and immutable: holders keep it alive after the cache
// forgets it.
class NavBakeCache {
 public:
  // The data stored under `key`, or null.
  std::shared_ptr<const NavMeshData> Find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second;
  }
  // Stores `data` under `key`, replacing what was there.
  void Store(std::string key, std::shared_ptr<const NavMeshData> data) { entries_[std::move(key)] = std::move(data); }

 private:
  std::map<std::string, std::shared_ptr<const NavMeshData>, std::less<>> entries_;
};

}  // namespace engine
