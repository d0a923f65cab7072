#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component_cast.hpp"
#include "engine/core/frame_time.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/platform/haptics.hpp"

namespace engine {

class TaskRunner;
class TweenManager;
class PhysicsWorld;
class AnimationSystem;
class UiSystem;
class AssetDatabase;
class PreferenceStore;
class NavWorld;
class RenderSystem;

struct WorldOptions {
  uint64_t seed = 0;
  // Folder that asset paths resolve in; empty means none (tests that build everything in code).
  std::filesystem::path assetRoot;
  // Preference file; empty keeps preferences in memory only.
  std::filesystem::path prefsPath;
  Vec2 screenSize{720, 1280};
};

// The running game: every object, the clock, input, and the engine's systems. Step() advances one frame; it is the
// one place where the frame order lives (see world.cpp). The most recently created world is the current one, which
// is what the game's static helpers reach.
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* TryCurrent();

  // Advances one frame of `dt` unscaled seconds.
  void Step(float dt);

  // --- objects -----------------------------------------------------------------------------------------------
  // A new active object, a root of the active scene unless a parent is given.
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Destruction at the end of the current frame: OnDisable, then OnDestroy (for awake components), children with
  // their parent. Requesting it twice is harmless.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Destruction now, with the same callbacks.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  // Keeps a root object (and its children) alive across scene loads. Logs an error for a non-root.
  void DontDestroyOnLoad(GameObject& object);

  // Template instantiation: objects created "for building" get no lifecycle calls until FinishBuilding, which
  // runs Awake / OnEnable for the active ones in the given order (file order). `componentRoom`: how many components
  // the object will get besides its Transform, made room for at once.
  GameObject& CreateObjectForBuilding(std::string name, Transform* parent, size_t componentRoom = 0);
  void FinishBuilding(std::span<GameObject* const> objects);

  // First / all components of type T (or implementing interface T) on objects active in the hierarchy, or on every
  // live object with `includeInactive`, in creation order. The world answers from its live components by class,
  // visiting only the classes that are T's, not every object.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return FindObjectOfTypeWhere<T>([](const T&) { return true; }, includeInactive);
  }
  // The first of them for which `accept(const T&)` is true, or null.
  template <class T, class Accept>
  T* FindObjectOfTypeWhere(Accept&& accept, bool includeInactive = false) const {
    T* best = nullptr;
    const Component* bestComponent = nullptr;
    ForEachLiveOfType<T>([&](Component& c, T& t) {
      if (!Counts(c, includeInactive) || (bestComponent && !Earlier(c, *bestComponent))) return;
      if (accept(std::as_const(t))) {
        best = &t;
        bestComponent = &c;
      }
    });
    return best;
  }
  // How many components of the final type T the world holds, on active objects or not; for sizing lists ahead.
  template <class T>
  requires std::is_final_v<T> size_t CountOfType()
  const { return LiveOfClass(ComponentClassIdOf<T>()).size(); }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    if constexpr (std::is_base_of_v<Component, T>) {
      std::vector<T*> found;
      ForEachLiveOfType<T>([&](Component& c, T& t) {
        if (Counts(c, includeInactive)) found.push_back(&t);
      });
      std::sort(found.begin(), found.end(), [](const T* a, const T* b) { return Earlier(*a, *b); });
      return found;
    } else {
      // An interface pointer does not lead back to its component without a cast, so each keeps its component.
      std::vector<std::pair<Component*, T*>> found;
      ForEachLiveOfType<T>([&](Component& c, T& t) {
        if (Counts(c, includeInactive)) found.emplace_back(&c, &t);
      });
      std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return Earlier(*a.first, *b.first); });
      std::vector<T*> result;
      result.reserve(found.size());
      for (const auto& entry : found) result.push_back(entry.second);
      return result;
    }
  }
  // First active object with the tag, or null.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  // Every live object in creation order (null entries are objects destroyed this frame).
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

  // --- services ------------------------------------------------------------------------------------------------
  FrameTime& Time() { return time_; }
  Random& Rng() { return random_; }
  Input& Pointer() { return input_; }
  LayerTable& Layers() { return layers_; }
  SceneManager& Scenes() { return scenes_; }
  TaskRunner& Tasks() { return *tasks_; }
  TweenManager& Tweens() { return *tweens_; }
  PhysicsWorld& Physics() { return *physics_; }
  AnimationSystem& Animation() { return *animation_; }
  UiSystem& Ui() { return *ui_; }
  AssetDatabase& Assets() { return *assets_; }
  PreferenceStore& Prefs() { return *prefs_; }
  NavWorld& Navigation() { return *navigation_; }
  RenderSystem& Render() { return *render_; }
  Haptics& HapticDevice() { return haptics_; }

  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }
  // Frames per second the front end aims for; the game sets 60.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // Grows whenever the shape of the scene changes: a component added or destroyed, an object created, destroyed
  // or given another parent (not when objects are switched on or off). What is derived from the hierarchy is cached
  // against it.
  uint64_t HierarchyVersion() const { return hierarchyVersion_; }

  // Orderly quit: behaviours get OnApplicationQuit, preferences are saved; the front end stops stepping.
  void Quit();
  bool QuitRequested() const { return quitRequested_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

  // Lifecycle plumbing used by GameObject and Component.
  void OnComponentAttached(Component& component);
  // Awake (the first time), then OnEnable when the component is enabled on an object active in the hierarchy.
  void WakeAndEnable(Component& component);
  void ActivateHierarchy(GameObject& root);
  void DeactivateHierarchy(GameObject& root);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void DestroySceneObjects();
  // Called when a scene load is requested. The scenes being left take no newcomers: every object created into them
  // during this frame's passes (before the request or after it) departs with them. Between frames (set-up code)
  // there are no newcomers. A departing
  // object is never active in the hierarchy, so it is not started, updated, pressed, sent contacts or animation
  // events, and its routines end; it is destroyed with its scene at the load (its components that were awake get
  // OnDisable / OnDestroy then). Objects of the persistent scene are not departing.
  void StrandNewcomers();
  void FlushDestroyQueue();
  void Compact();

  // Live components by class, for the lookups by type; each list in no particular order.
  void AddLive(Component& component);
  void RemoveLive(Component& component);
  std::span<Component* const> LiveOfClass(ComponentClassId id) const {
    if (id >= live_.size()) return {};
    return live_[id];
  }
  // Calls visit(Component&, T&) for every live component that is a T: the one class of a final T, else every class
  // whose components are T's.
  template <class T, class Visit>
  void ForEachLiveOfType(Visit&& visit) const {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
      for (Component* c : LiveOfClass(ComponentClassIdOf<T>())) visit(*c, static_cast<T&>(*c));
    } else {
      for (const std::vector<Component*>& list : live_) {
        if (list.empty() || !IsA<T>(*list.front())) continue;
        for (Component* c : list) visit(*c, *ComponentCast<T>(*c));
      }
    }
  }
  static bool Counts(const Component& c, bool includeInactive) {
    return includeInactive || c.gameObject().ActiveInHierarchy();
  }
  // Creation order of objects, then the order of components on one object.
  static bool Earlier(const Component& a, const Component& b) {
    const size_t objectA = a.gameObject().worldIndex_, objectB = b.gameObject().worldIndex_;
    return objectA != objectB ? objectA < objectB : a.attachSerial_ < b.attachSerial_;
  }
  // Takes a behaviour out of the frame's lists (when destroyed).
  void Forget(Behaviour& behaviour);

  void RunStartPass();
  void RunUpdatePass();
  void RunLateUpdatePass();

  FrameTime time_;
  Random random_;
  Input input_;
  LayerTable layers_;
  SceneManager scenes_;
  Haptics haptics_;
  Vec2 screenSize_;
  int targetFrameRate_ = -1;
  bool quitRequested_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Creation order; null where destroyed (or, for the last three, done), compacted at the end of a frame.
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> unstarted_;
  std::vector<Behaviour*> updaters_;
  std::vector<Behaviour*> lateUpdaters_;
  std::vector<std::vector<Component*>> live_;  // by class id
  uint64_t nextAttachSerial_ = 0;
  uint64_t hierarchyVersion_ = 0;
  std::vector<ObjectHandle> destroyQueue_;
  // Working space of (de)activating a hierarchy, kept at its working size so that switching objects on and off
  // allocates nothing; used as a stack by nested calls (see ActivateHierarchy).
  std::vector<GameObject*> hierarchyScratch_;
  bool needsCompaction_ = false;
  // Index in objects_ of the first object created by this frame's passes (objects_ is compacted only at the end of a
  // frame and at a load, before this is set); kOutsideFrame between frames.
  static constexpr size_t kOutsideFrame = SIZE_MAX;
  size_t firstNewcomer_ = kOutsideFrame;

  std::unique_ptr<AssetDatabase> assets_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<TaskRunner> tasks_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<NavWorld> navigation_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<RenderSystem> render_;

  World* previous_ = nullptr;
};

}  // namespace engine
