#pragma once

#include <filesystem>

namespace engine {

class AssetDatabase {
 public:
  explicit AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace engine
