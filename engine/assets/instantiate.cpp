/*
 * Turns a template into live objects in passes that depend on each other's order. Layer names are
 * resolved first, then objects and components are created, then fields are applied through
 * FieldApplier, and last the world finishes the build. The passes share plain vectors matched by
 * position: an object's place equals its template index, and components lie in creation order.
 * Problems from a pass gather in one error list, which is checked before the next step, so a
 * caller sees them together.
 */
#include "engine/assets/instantiate.hpp"

#include "engine/assets/type_registry.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

// Applies fields with every object of the file created; names the field in any problem.
class FieldApplier final : public ApplyContext {
 public:
  // Keeps references and a span, so the three arguments must outlive the applier and `objects`
  // must not grow while it is in use.
  FieldApplier(const Template& asset, std::span<GameObject* const> objects, std::vector<std::string>& errors)
      : asset_(asset), objects_(objects), errors_(errors) {}

  bool ApplyAll(const TemplateObject& object, const TemplateComponent& component, Component& target) {
    bool ok = true;
    // Fail() reads these pointers to name the place, so they must be set before Apply() runs.
    object_ = &object;
    component_ = &component;
    for (const TemplateField& field : component.fields) {
      field_ = &field;
      // Apply() stands left of `&&` so that a failed field doesn't stop the later ones from being
      // tried and reported.
      ok = field.value->Apply(target, *this) && ok;
    }
    return ok;
  }

  // The index is not range-checked; it must be a position in the template's object list.
  GameObject& Object(TemplateNodeIndex index) override { return *objects_[index]; }
  bool Fail(std::string_view problem) override {
    errors_.push_back(asset_.Name() + ": " + object_->path + ": " + component_->type->Name() + "." +
                      field_->info->Name() + ": " + std::string(problem));
    return false;
  }

 private:
  const Template& asset_;
  std::span<GameObject* const> objects_;
  std::vector<std::string>& errors_;
  const TemplateObject* object_ = nullptr;
  const TemplateComponent* component_ = nullptr;
  const TemplateField* field_ = nullptr;
};

}  // namespace

AssetResult<std::vector<GameObject*>> InstantiateRoots(World& world, const Template& asset, Transform* parent) {
  const std::span<const TemplateObject> entries = asset.Objects();
  std::vector<std::string> errors;

  // Layers belong to the world, so their names are checked here, before anything is built.
  std::vector<int> layers(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    layers[i] = world.Layers().NameToLayer(entries[i].layer);
    if (layers[i] < 0)
      errors.push_back(asset.Name() + ": " + entries[i].path + ": layer: unknown layer \"" + entries[i].layer + "\"");
  }
  if (!errors.empty()) return AssetError{std::move(errors)};

  // Every object and component first, so that references can find any of them.
  std::vector<GameObject*> objects;
  std::vector<GameObject*> roots;
  std::vector<Component*> components;
  objects.reserve(entries.size());
  size_t componentCount = 0;
  for (const TemplateObject& entry : entries) componentCount += entry.components.size();
  components.reserve(componentCount);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TemplateObject& entry = entries[i];
    // A parent must come before its children in the template, because `objects` holds only the
    // entries built so far.
    Transform* attachTo = entry.parent ? &objects[*entry.parent]->transform() : parent;
    GameObject& object = world.CreateObjectForBuilding(entry.name, attachTo, entry.components.size());
    object.SetTag(entry.tag);
    object.SetLayer(layers[i]);
    object.SetActive(entry.active);
    Transform& transform = object.transform();
    transform.SetLocalPosition(entry.position);
    transform.SetLocalRotation(entry.rotation);
    transform.SetLocalScale(entry.scale);
    for (const TemplateComponent& component : entry.components) {
      Component& added = component.type->AddTo(object);
      added.SetEnabled(component.enabled);
      components.push_back(&added);
    }
    objects.push_back(&object);
    if (!entry.parent) roots.push_back(&object);
  }

  FieldApplier applier(asset, objects, errors);
  // Runs through `components` in the order they were added: with two components on the first
  // object and one on the second, it takes 0 and 1, then 2.
  size_t next = 0;
  for (const TemplateObject& entry : entries)
    for (const TemplateComponent& component : entry.components) applier.ApplyAll(entry, component, *components[next++]);

  if (!errors.empty()) {
    // Nothing has run yet (no Awake, no OnEnable), so undoing is only taking the objects away again.
    for (GameObject* root : roots) world.DestroyImmediate(*root);
    return AssetError{std::move(errors)};
  }
  world.FinishBuilding(objects);
  return roots;
}

AssetResult<GameObject*> Instantiate(World& world, const Template& asset, Transform* parent) {
  auto roots = InstantiateRoots(world, asset, parent);
  if (!roots) return roots.Error();
  // A template without objects builds successfully as an empty list, so it is turned into an error
  // here before front() is called.
  if (roots->empty()) return AssetError::Of(asset.Name() + ": has no objects");
  return roots->front();
}

AssetResult<GameObject*> Instantiate(const Template& asset, Transform& parent) {
  return Instantiate(parent.world(), asset, &parent);
}

}  // namespace engine
