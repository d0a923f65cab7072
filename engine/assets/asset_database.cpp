/*
 * Maps asset paths to files on disk or in memory, loads them through a table of loaders keyed by
 * type, and caches what they produce. Typed loads all end in LoadErased, which normalises the
 * path, consults the cache, runs the loader and records the asset. A loader gets the database
 * itself, so it can load further assets and re-enter LoadErased. The loader table is shared by all
 * databases, while cached assets, in-memory files and loads in progress belong to one. Assets are
 * stored without their type; the type in the cache key says what to cast them back to.
 */
#include "engine/assets/asset_database.hpp"

#include <system_error>

#include "engine/assets/template.hpp"
#include "engine/assets/template_parser.hpp"
#include "engine/assets/type_registry.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/file_io.hpp"

namespace engine {
namespace {

using ErasedLoader = std::function<AssetResult<std::shared_ptr<const void>>(const AssetSource&)>;

// The cache key kind of scene files, which parse into Templates as template files do but have another shape.
struct SceneFileKind {};

// Templates and scenes share this loader; `form` is captured by value and tells the parser which
// shape to expect.
ErasedLoader ObjectFileLoader(TemplateForm form) {
  return [form](const AssetSource& source) -> AssetResult<std::shared_ptr<const void>> {
    auto text = source.ReadText();
    if (!text) return text.Error();
    auto parsed = ParseTemplateText(*text, source.path, form, source.assets);
    if (!parsed) return parsed.Error();
    // Converting to a pointer to void keeps the original deleter, so the asset is still destroyed
    // as a Template.
    return std::shared_ptr<const void>(std::move(*parsed));
  };
}

// A function-local static is built on first use, so the table exists even when a loader is
// registered during static initialisation.
std::unordered_map<std::type_index, ErasedLoader>& Loaders() {
  static std::unordered_map<std::type_index, ErasedLoader> loaders{
      {typeid(Template), ObjectFileLoader(TemplateForm::kTemplate)},
      {typeid(SceneFileKind), ObjectFileLoader(TemplateForm::kScene)},
  };
  return loaders;
}

// PathOf returns a reference, so a miss needs a string that outlives the call.
const std::string kNoPath;

// The largest asset file read; a level of the shipped game is a few hundred kilobytes.
constexpr size_t kAssetReadLimit = file_io::kDefaultReadLimit;

// Whether `path` lies inside `folder`; both are canonical.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Compares whole steps, not characters: "/data/assets2/a.json" is not inside "/data/assets",
  // though the text begins alike.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the trailing empty step of "dir/"
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

std::string AssetError::Text() const {
  std::string text;
  for (const std::string& message : messages) {
    if (!text.empty()) text += '\n';
    text += message;
  }
  return text;
}

AssetResult<std::string> AssetSource::ReadText() const {
  return assets.ReadText(path);
}

AssetError AssetSource::Fail(std::string_view problem) const {
  return AssetError::Of(path + ": " + std::string(problem));
}

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}

AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::RegisterErasedLoader(std::type_index kind, ErasedLoader loader) {
  Loaders()[kind] = std::move(loader);
}

AssetResult<std::string> AssetDatabase::NormalizePath(std::string_view path) {
  // Put into words only for a problem: a level's fields name hundreds of paths.
  const auto quoted = [whole = path] { return "asset path \"" + std::string(whole) + "\""; };
  if (path.empty()) return AssetError::Of("empty asset path");
  if (path.front() == '/')
    return AssetError::Of(quoted() + " is absolute; asset paths are relative to the asset folder");
  if (path.find('\\') != std::string_view::npos) return AssetError::Of(quoted() + " uses '\\'; separate with '/'");
  std::string normal;
  // Takes one step off the front per round. `quoted` holds its own view of the whole path, so a
  // message from inside the loop still shows all of it.
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (step.empty() || step == ".") continue;
    // Refused even where the result would stay inside, as in "a/../b", so steps already appended
    // never have to be undone.
    if (step == "..") return AssetError::Of(quoted() + " leaves the asset folder");
    if (!normal.empty()) normal += '/';
    normal += step;
  }
  // Reached by paths such as "." or "./", whose steps were all skipped.
  if (normal.empty()) return AssetError::Of(quoted() + " names no file");
  return normal;
}

// Has to agree with NormalizePath, because LoadErased uses a path that passes here as a cache key
// unchanged. Answering false merely sends it through the slower route.
bool AssetDatabase::IsNormalPath(std::string_view path) {
  if (path.empty() || path.find('\\') != std::string_view::npos) return false;
  while (true) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    // A leading, doubled or trailing slash shows up as an empty step, so absolute paths need no
    // test of their own.
    if (step.empty() || step == "." || step == "..") return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

AssetResult<std::filesystem::path> AssetDatabase::Resolve(std::string_view path) const {
  auto normal = NormalizePath(path);
  if (!normal) return normal.Error();
  if (root_.empty()) return AssetError::Of(*normal + ": no asset folder is set");
  std::error_code error;
  // Made canonical once: a level's first load resolves dozens of files.
  if (canonicalRoot_.empty()) canonicalRoot_ = std::filesystem::weakly_canonical(root_, error);
  if (error) return AssetError::Of(*normal + ": asset folder " + root_.string() + ": " + error.message());
  const std::filesystem::path& root = canonicalRoot_;
  // weakly_canonical follows every symbolic link that exists, so a link pointing out of the folder is caught here.
  // Each folder is made canonical once; a file is followed on its own only when it is a link itself.
  const size_t slash = normal->rfind('/');
  const std::string_view folder =
      slash == std::string::npos ? std::string_view{} : std::string_view(*normal).substr(0, slash);
  auto known = canonicalFolders_.find(folder);
  if (known == canonicalFolders_.end()) {
    // A folder is remembered even if it leads outside the root; the test at the end refuses the
    // files in it.
    std::filesystem::path canonical = folder.empty() ? root : std::filesystem::weakly_canonical(root / folder, error);
    if (error) return AssetError::Of(*normal + ": " + error.message());
    known = canonicalFolders_.emplace(std::string(folder), std::move(canonical)).first;
  }
  // For "materials/wall.json" slash is 9, giving the folder "materials" and the file "wall.json".
  // Without a slash it is npos, and npos + 1 wraps to 0, so the whole path is the file name.
  std::filesystem::path file = known->second / std::string_view(*normal).substr(slash + 1);
  // A missing file is not a link, so it passes through under its plain name; the error set for it
  // is deliberately not tested.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) {
    file = std::filesystem::weakly_canonical(file, error);
    if (error) return AssetError::Of(*normal + ": " + error.message());
  }
  // Has to come last, once links in both the folder and the file have been followed.
  if (!IsInside(file, root)) return AssetError::Of(*normal + ": resolves outside the asset folder");
  return file;
}

AssetResult<std::string> AssetDatabase::ReadText(std::string_view path) const {
  auto normal = NormalizePath(path);
  if (!normal) return normal.Error();
  // Looked up before Resolve, so in-memory files work without an asset folder and shadow those on
  // disk.
  if (auto memory = memoryFiles_.find(*normal); memory != memoryFiles_.end()) return memory->second;
  auto file = Resolve(*normal);
  if (!file) return file.Error();
  std::string contents, problem;
  switch (file_io::ReadWholeFile(*file, contents, problem, kAssetReadLimit)) {
    case file_io::ReadOutcome::kRead:
      return contents;
    case file_io::ReadOutcome::kMissing:
      return AssetError::Of(*normal + ": cannot open the file");
    case file_io::ReadOutcome::kFailed:
      break;
  }
  return AssetError::Of(*normal + ": cannot read the file: " + problem);
}

void AssetDatabase::AddFile(std::string_view path, std::string contents) {
  auto normal = NormalizePath(path);
  // There is no result to return, so a refused path is logged and the contents are dropped.
  if (!normal) {
    Log::Error(normal.Error().Text());
    return;
  }
  memoryFiles_[*normal] = std::move(contents);
}

AssetDatabase::ErasedResult AssetDatabase::LoadErased(std::type_index kind, std::string_view path) {
  // A path that is already normal finds a cached asset without a copy of it being made.
  if (IsNormalPath(path))
    if (auto cached = cache_.find(KeyView{kind, path}); cached != cache_.end()) return cached->second;
  auto normal = NormalizePath(path);
  if (!normal) return normal.Error();
  // The key owns the normalised path, and AssetSource refers to that string, so the key must stay
  // put until the loader returns.
  Key key{kind, *normal};
  // Catches spellings the first lookup skipped, such as "./levels/one.json" for a cached
  // "levels/one.json".
  if (auto cached = cache_.find(key); cached != cache_.end()) return cached->second;
  const auto registered = Loaders().find(kind);
  if (registered == Loaders().end())
    return AssetError::Of(*normal + ": no loader is registered for assets of type " + DisplayTypeName(kind));
  // If A loads B and B loads A, the inner request for A finds its key already here and fails
  // instead of recursing. The kind is part of the key, so loading the same path as another kind is
  // no cycle.
  if (!loading_.insert(key).second) return AssetError::Of(*normal + ": the asset refers to itself");
  // A copy: a registration during the load (by whatever the loader reaches) may rehash the table.
  const ErasedLoader loader = registered->second;
  ErasedResult result = loader(AssetSource{key.second, *this});
  // Removed before the result is examined; a key left behind by a failed load would make the next
  // attempt look like a self-reference.
  loading_.erase(key);
  if (!result) return result;
  // Copies the path, so it must precede the move of the key below. The cache entry keeps the asset
  // alive, so its address stays a valid key.
  paths_[result->get()] = key.second;
  cache_.emplace(std::move(key), *result);
  return result;
}

AssetResult<std::shared_ptr<const Template>> AssetDatabase::LoadTemplate(std::string_view path) {
  return Load<Template>(path);
}

AssetResult<std::shared_ptr<const Template>> AssetDatabase::LoadScene(std::string_view path) {
  // Scenes are Templates too, so they need a kind of their own: a path loaded both as template and
  // as scene gets two separate entries. It also means Load<T>, which casts to the kind's type,
  // cannot be used here.
  auto result = LoadErased(typeid(SceneFileKind), path);
  if (!result) return result.Error();
  return std::static_pointer_cast<const Template>(std::move(*result));
}

AssetResult<std::shared_ptr<const Template>> AssetDatabase::ParseTemplate(std::string_view json,
                                                                          std::string_view nameForErrors) {
  // Bypasses LoadErased, so the parsed object gets no recorded path and PathOf answers "" for it.
  return ParseTemplateText(json, nameForErrors, TemplateForm::kTemplate, *this);
}

AssetResult<std::shared_ptr<const Template>> AssetDatabase::ParseScene(std::string_view json,
                                                                       std::string_view nameForErrors) {
  return ParseTemplateText(json, nameForErrors, TemplateForm::kScene, *this);
}

const std::string& AssetDatabase::PathOf(const void* asset) const {
  const auto found = paths_.find(asset);
  return found == paths_.end() ? kNoPath : found->second;
}

}  // namespace engine
