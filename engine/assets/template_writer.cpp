/*
 * Turns a live object tree into JSON in two passes: the first records the path of each object, the
 * second writes the objects recursively. The writer is also the encode context handed to the field
 * codecs, through which they can look up paths and report problems. Problems are collected while
 * writing goes on, and a single one is enough to make the result an error instead of JSON.
 */
#include "engine/assets/template_writer.hpp"

#include <unordered_map>

#include "engine/assets/type_registry.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

class TreeWriter final : public EncodeContext {
 public:
  TreeWriter(AssetDatabase& assets, std::string_view name) : assets_(assets), name_(name) {}

  AssetResult<Json> Run(const GameObject& root) {
    // Must run before anything is written, since a field may refer to an object that comes later
    // in the tree.
    NamePaths(root, "");
    Json file = {{"root", WriteObject(root)}};
    if (!errors_.empty()) return AssetError{std::move(errors_)};
    return file;
  }

  AssetDatabase& Assets() override { return assets_; }
  std::optional<std::string> PathOf(const GameObject& object) override {
    // Keyed by address, so an object outside the tree has no entry and yields nullopt.
    const auto found = paths_.find(&object);
    if (found == paths_.end()) return std::nullopt;
    return found->second;
  }
  // Prefixes the problem with where_, which therefore has to be set before each step that may
  // fail.
  void Fail(std::string_view problem) override { errors_.push_back(where_ + ": " + std::string(problem)); }

 private:
  void NamePaths(const GameObject& object, const std::string& parentPrefix) {
    const std::string path = parentPrefix + object.Name();
    // With the prefix "House/" and the name "Lamp" the path is "House/Lamp"; the root has an empty
    // prefix, so paths begin with its name.
    paths_[&object] = path;
    for (const Transform* child : object.transform().Children()) NamePaths(child->gameObject(), path + "/");
  }

  Json WriteObject(const GameObject& object) {
    const std::string& path = paths_[&object];
    const Transform& transform = object.transform();
    Json json = {{"name", object.Name()}};
    if (object.Tag() != "Untagged") json["tag"] = object.Tag();
    if (object.Layer() != LayerTable::kDefault)
      json["layer"] = std::string(object.world().Layers().LayerToName(object.Layer()));
    if (!object.ActiveSelf()) json["active"] = false;
    where_ = name_ + ": " + path;
    json["position"] = FieldCodec<Vec3>::Encode(transform.LocalPosition(), *this);
    json["rotation"] = FieldCodec<Quat>::Encode(transform.LocalRotation(), *this);
    json["scale"] = FieldCodec<Vec3>::Encode(transform.LocalScale(), *this);

    Json components = Json::array();
    for (const auto& component : object.Components()) {
      // The transform is already written as position, rotation and scale above.
      if (component.get() == &transform) continue;
      const ComponentType* type = TypeRegistry::Global().TypeOf(*component);
      if (!type) {
        // After an earlier component where_ still names its last field, so it is set back to the
        // object.
        where_ = name_ + ": " + path;
        const Component& unregistered = *component;
        Fail("component of type " + DisplayTypeName(typeid(unregistered)) + " is not registered");
        continue;
      }
      Json fields = Json::object();
      for (const FieldInfo& field : type->Fields()) {
        where_ = name_ + ": " + path + ": " + type->Name() + "." + field.Name();
        fields[field.Name()] = field.Encode(*component, *this);
      }
      Json entry = {{"type", type->Name()}};
      if (!component->Enabled()) entry["enabled"] = false;
      entry["fields"] = std::move(fields);
      components.push_back(std::move(entry));
    }
    if (!components.empty()) json["components"] = std::move(components);

    Json children = Json::array();
    for (const Transform* child : transform.Children()) children.push_back(WriteObject(child->gameObject()));
    if (!children.empty()) json["children"] = std::move(children);
    return json;
  }

  AssetDatabase& assets_;
  std::string name_;
  std::string where_;
  std::unordered_map<const GameObject*, std::string> paths_;
  std::vector<std::string> errors_;
};

}  // namespace

AssetResult<Json> WriteTemplate(const GameObject& root, AssetDatabase& assets, std::string_view nameForErrors) {
  return TreeWriter(assets, nameForErrors).Run(root);
}

}  // namespace engine
