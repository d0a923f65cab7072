#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/assets/asset_result.hpp"

namespace engine {

class AssetDatabase;
class Template;

// What a loader is given: the asset's path and the database, to read the file and to load the assets it refers to.
// Valid only during the loader call.
struct AssetSource {
  const std::string& path;  // normalised asset path, relative to the asset folder ("materials/wall.json")
  AssetDatabase& assets;

  // The file's contents (see AssetDatabase::ReadText).
  AssetResult<std::string> ReadText() const;
  // An error about this asset, "<path>: <problem>"; loaders report every problem this way so that it names the file.
  AssetError Fail(std::string_view problem) const;
};

// Turns a file into an asset of kind T. Loaded assets are immutable and shared by every user.
template <class T>
using AssetLoader = std::function<AssetResult<std::shared_ptr<const T>>(const AssetSource& source)>;

// The asset folder of a world: resolves asset paths inside it (and only inside it), loads assets through the loader
// registered for their kind, and caches them by path, so every user of a path shares one instance. Templates and
// scenes are built-in kinds; instantiate them with instantiate.hpp.
class AssetDatabase {
 public:
  // `root` is the asset folder; empty means none (every load fails, except of in-memory files).
  explicit AssetDatabase(std::filesystem::path root);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  // --- kinds -----------------------------------------------------------------------------------------------------
  // Installs the loader of kind T for every database (replacing an earlier one). Call at start-up, before loading.
  template <class T>
  static void RegisterLoader(AssetLoader<T> loader) {
    RegisterErasedLoader(typeid(T), [loader = std::move(loader)](const AssetSource& source) -> ErasedResult {
      auto result = loader(source);
      if (!result) return result.Error();
      return std::shared_ptr<const void>(std::move(*result));
    });
  }

  // --- paths -----------------------------------------------------------------------------------------------------
  // The normal form of an asset path: relative to the asset folder, '/'-separated, without "." steps
  // ("./levels//one.json" is "levels/one.json"). Refuses empty and absolute paths, backslashes and any ".." step.
  static AssetResult<std::string> NormalizePath(std::string_view path);
  // The file behind an asset path; refused when the path is not normal-izable, there is no asset folder, or the
  // file resolves (through symbolic links) outside the asset folder. The file need not exist.
  AssetResult<std::filesystem::path> Resolve(std::string_view path) const;
  // The contents of an asset file: an in-memory file if one was added at that path, else the file on disk, which
  // must be a regular file of at most 64 MiB (a device or a FIFO is refused, not read or waited for).
  AssetResult<std::string> ReadText(std::string_view path) const;
  // A file that exists only in memory, shadowing a file on disk at the same path (tests, tools). Assets already
  // loaded from that path stay cached as they were.
  void AddFile(std::string_view path, std::string contents);

  // --- loading ---------------------------------------------------------------------------------------------------
  // The asset of kind T at `path`, loaded on first use and cached. Failures are not cached. A loader that (through
  // the assets it refers to) asks for the asset being loaded gets an error instead of recursing.
  template <class T>
  AssetResult<std::shared_ptr<const T>> Load(std::string_view path) {
    auto result = LoadErased(typeid(T), path);
    if (!result) return result.Error();
    return std::static_pointer_cast<const T>(std::move(*result));
  }
  // The normalised path an asset was loaded from by this database, or "" for anything else.
  const std::string& PathOf(const void* asset) const;

  // --- templates and scenes --------------------------------------------------------------------------------------
  // A template file (one root object; see docs/asset-format.md), parsed once and cached. Same as Load<Template>.
  AssetResult<std::shared_ptr<const Template>> LoadTemplate(std::string_view path);
  // A scene file (any number of root objects), parsed once and cached.
  AssetResult<std::shared_ptr<const Template>> LoadScene(std::string_view path);
  // Parses text that is not a file (tests, tools); `nameForErrors` stands for the file name in messages. Not cached.
  AssetResult<std::shared_ptr<const Template>> ParseTemplate(std::string_view json, std::string_view nameForErrors);
  AssetResult<std::shared_ptr<const Template>> ParseScene(std::string_view json, std::string_view nameForErrors);

 private:
  using ErasedResult = AssetResult<std::shared_ptr<const void>>;
  using ErasedLoader = std::function<ErasedResult(const AssetSource&)>;
  using Key = std::pair<std::type_index, std::string>;
  struct KeyView {
    std::type_index kind;
    std::string_view path;
  };
  // Orders keys and views of keys alike, so that a cached asset is found by a view.
  struct KeyOrder {
    using is_transparent = void;
    static KeyView View(const Key& key) { return {key.first, key.second}; }
    static KeyView View(const KeyView& key) { return key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const KeyView x = View(a), y = View(b);
      return x.kind != y.kind ? x.kind < y.kind : x.path < y.path;
    }
  };

  static void RegisterErasedLoader(std::type_index kind, ErasedLoader loader);
  // Whether NormalizePath would give `path` back as it is.
  static bool IsNormalPath(std::string_view path);
  ErasedResult LoadErased(std::type_index kind, std::string_view path);

  std::filesystem::path root_;
  // root_ made canonical at the first file read from it, and each folder read from (by its asset path).
  mutable std::filesystem::path canonicalRoot_;
  mutable std::map<std::string, std::filesystem::path, std::less<>> canonicalFolders_;
  std::map<std::string, std::string, std::less<>> memoryFiles_;
  std::map<Key, std::shared_ptr<const void>, KeyOrder> cache_;
  std::unordered_map<const void*, std::string> paths_;
  std::set<Key> loading_;  // loads in progress, to refuse an asset that refers to itself
};

}  // namespace engine
