#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/component_cast.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// Identifies the scene an object belongs to (the scene of its root). Objects kept across scene loads belong to
// kPersistentScene.
using SceneId = int;
inline constexpr SceneId kPersistentScene = -1;

// A named node of a scene: a Transform plus components. Created and destroyed only through the World.
class GameObject final : public Object {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Layer number 0 … 31 (see LayerTable).
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activating runs Awake (first time) and OnEnable of the components of every object in the subtree that becomes
  // active in the hierarchy, parents first; deactivating runs OnDisable and stops their routines.
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  SceneId Scene() const;
  // Whether a deferred destruction of this object has been requested.
  bool IsDestroying() const { return destroying_; }

  // Adds a component. On an object that is active in the hierarchy, its Awake and OnEnable run before this returns
  // (unless the object is still being built by a template instantiation, which runs them when the tree is complete).
  template <class T>
  T& AddComponent() {
    auto component = std::make_unique<T>();
    component->classId_ = ComponentClassIdOf<T>();
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  // First component of type T (or implementing interface T) on this object, enabled or not; null when none.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(*c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(*c)) found.push_back(t);
    return found;
  }
  // First T on this object or its descendants, depth first (this object first); inactive objects are skipped
  // unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }
  // First T on this object or its ancestors (this object first).
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->Parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  friend class Transform;

  GameObject(World& world, std::string name);
  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged(SceneId formerScene);
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(*c)) found.push_back(t);
    for (Transform* child : transform_->Children()) child->gameObject().CollectInChildren(found, includeInactive);
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool building_ = false;    // inside a template instantiation: lifecycle waits for the whole tree
  bool destroying_ = false;  // a destruction has been requested
  bool dying_ = false;       // the destruction is running
  // Created into a scene that a requested load is replacing (see World::StrandNewcomers): never active in the
  // hierarchy, so no pass of the frame reaches it, and destroyed with that scene.
  bool departing_ = false;
  SceneId scene_ = 0;      // meaningful on roots only
  size_t worldIndex_ = 0;  // position in World::objects_
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
