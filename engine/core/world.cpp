#include "engine/core/world.hpp"

#include <algorithm>

#include "engine/anim/animation_system.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/scene_loading.hpp"
#include "engine/core/log.hpp"
#include "engine/core/vector_room.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs/preference_store.hpp"
#include "engine/render/pointer_press.hpp"
#include "engine/render/render_system.hpp"
#include "engine/tasks/task_runner.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {
namespace {

World* g_current = nullptr;

// Appends the objects of a subtree in preorder (parents before children).
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().Children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

World::World(WorldOptions options)
    : random_(options.seed),
      screenSize_(options.screenSize),
      assets_(std::make_unique<AssetDatabase>(options.assetRoot)),
      prefs_(std::make_unique<PreferenceStore>(options.prefsPath)),
      tasks_(std::make_unique<TaskRunner>()),
      tweens_(std::make_unique<TweenManager>()),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      navigation_(std::make_unique<NavWorld>()),
      animation_(std::make_unique<AnimationSystem>()),
      ui_(std::make_unique<UiSystem>(*this)),
      render_(std::make_unique<RenderSystem>()),
      previous_(g_current) {
  g_current = this;
  scenes_.world_ = this;
  scenes_.SetLoader(&LoadSceneFromAssets);
}

World::~World() {
  // Objects go first, while the systems their OnDisable / OnDestroy may call are still there.
  // Index loop: an OnDestroy may create objects.
  for (size_t i = 0; i < objects_.size(); ++i)
    if (GameObject* object = objects_[i].get(); object && !object->transform().Parent() && !object->dying_)
      DestroyNow(*object);
  objects_.clear();
  behaviours_.clear();
  unstarted_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  live_.clear();
  if (g_current == this) g_current = previous_;
}

World& World::Current() {
  return *g_current;
}
World* World::TryCurrent() {
  return g_current;
}

// The frame. Each numbered pass runs once, in this order; nothing else in the engine decides frame order.
void World::Step(float dt) {
  // 1. A scene load requested during the previous frame takes effect.
  scenes_.ApplyPendingLoad(*this);
  // Objects from here on are this frame's newcomers (see StrandNewcomers).
  firstNewcomer_ = objects_.size();

  // 2. Time advances; this frame's pointer state is latched.
  time_.BeginFrame(dt);
  input_.Latch();

  // 3. UI pointer events (button clicks). They do not consume the press: scene ray casts see it too.
  ui_->DispatchPointer();

  // 4. Physics: world bounds refreshed, trigger and collision callbacks, presses on colliders.
  physics_->Step();
  DispatchPointerPress(*this);

  // 5. Start for every enabled behaviour that has not started, including those created by another Start.
  RunStartPass();

  // 6. Update.
  RunUpdatePass();

  // 7. Tasks and per-object routines, on the scaled clock.
  tasks_->Tick(time_.Time());

  // 8. Tweens, on scaled time.
  tweens_->Tick(time_.DeltaTime());
  navigation_->TickAgents(time_.DeltaTime());  // 8b. Navigation agents walk, from where the tweens left their objects.

  // 9. Animators; animation events call their methods here.
  animation_->Tick(time_.DeltaTime());

  // 10. LateUpdate.
  RunLateUpdatePass();

  // 11. Deferred destruction takes effect last, so every pass of this frame saw a consistent world.
  FlushDestroyQueue();
  Compact();
  firstNewcomer_ = kOutsideFrame;
}

// Only the behaviours still waiting for Start are visited; a started one leaves the list at the end of the pass.
void World::RunStartPass() {
  bool anyStarted = false;
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Behaviour* b = unstarted_[i];
    if (!b || !b->awake_ || !b->IsActiveAndEnabled()) continue;
    b->started_ = true;
    unstarted_[i] = nullptr;
    anyStarted = true;
    b->Start();
  }
  if (!anyStarted) return;
  std::erase(unstarted_, nullptr);
  for (size_t i = 0; i < unstarted_.size(); ++i) unstarted_[i]->startIndex_ = i;
}

// A behaviour whose Update turns out to be the base one leaves the list. Its slot is read again after the call: a
// behaviour destroyed in its own Update has been taken out of the list already.
void World::RunUpdatePass() {
  const size_t count = updaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = updaters_[i];
    if (!b || !b->started_ || !b->IsActiveAndEnabled()) continue;
    b->Update();
    if (updaters_[i] == b && !b->overridesUpdate_) {
      updaters_[i] = nullptr;
      needsCompaction_ = true;
    }
  }
}

void World::RunLateUpdatePass() {
  const size_t count = lateUpdaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = lateUpdaters_[i];
    if (!b || !b->started_ || !b->IsActiveAndEnabled()) continue;
    b->LateUpdate();
    if (lateUpdaters_[i] == b && !b->overridesLateUpdate_) {
      lateUpdaters_[i] = nullptr;
      needsCompaction_ = true;
    }
  }
}

// --- objects -------------------------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, Transform* parent) {
  GameObject& object = CreateObjectForBuilding(std::move(name), parent);
  object.building_ = false;
  const bool parentActive = !parent || parent->gameObject().ActiveInHierarchy();
  object.activeInHierarchy_ = parentActive && !object.dying_ && !object.departing_;
  return object;
}

GameObject& World::CreateObjectForBuilding(std::string name, Transform* parent, size_t componentRoom) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& object = *owned;
  object.building_ = true;
  object.worldIndex_ = objects_.size();
  object.scene_ = parent ? parent->gameObject().Scene() : scenes_.ActiveSceneId();
  objects_.push_back(std::move(owned));
  // Room to (de)activate any subtree, so that switching objects on and off in play allocates nothing.
  ReserveRoom(hierarchyScratch_, objects_.size());
  auto transform = std::unique_ptr<Transform>(new Transform());
  transform->classId_ = ComponentClassIdOf<Transform>();
  object.transform_ = transform.get();
  transform->owner_ = &object;
  AddLive(*transform);
  object.components_.reserve(1 + componentRoom);
  object.components_.push_back(std::move(transform));
  if (parent) {
    object.transform_->parent_ = parent;
    parent->children_.push_back(object.transform_);
  }
  object.departing_ = firstNewcomer_ != kOutsideFrame && scenes_.HasPendingLoad() && object.Scene() != kPersistentScene;
  return object;
}

void World::FinishBuilding(std::span<GameObject* const> objects) {
  for (GameObject* object : objects) object->building_ = false;
  // Activation state first, so that every Awake sees the final hierarchy.
  for (GameObject* object : objects) {
    const Transform* parent = object->transform().Parent();
    object->activeInHierarchy_ =
        object->activeSelf_ && !object->departing_ && (!parent || parent->gameObject().activeInHierarchy_);
  }
  for (GameObject* object : objects) {
    if (!object->activeInHierarchy_ || object->dying_) continue;
    for (size_t i = 0; i < object->components_.size(); ++i) {
      WakeAndEnable(*object->components_[i]);
    }
  }
}

void World::OnComponentAttached(Component& component) {
  AddLive(component);
  if (auto* behaviour = ComponentCast<Behaviour>(component)) {
    behaviour->listIndex_ = behaviours_.size();
    behaviours_.push_back(behaviour);
    behaviour->startIndex_ = unstarted_.size();
    unstarted_.push_back(behaviour);
    behaviour->updateIndex_ = updaters_.size();
    updaters_.push_back(behaviour);
    behaviour->lateUpdateIndex_ = lateUpdaters_.size();
    lateUpdaters_.push_back(behaviour);
  }
  GameObject& owner = component.gameObject();
  if (owner.building_ || owner.dying_ || !owner.activeInHierarchy_) return;
  WakeAndEnable(component);
}

void World::WakeAndEnable(Component& component) {
  if (!component.awake_) {
    component.awake_ = true;
    component.Awake();
  }
  // Awake may have switched the component or its object off, or destroyed it.
  if (component.enabled_ && !component.enableCalled_ && component.gameObject().activeInHierarchy_ &&
      !component.dying_) {
    component.enableCalled_ = true;
    component.OnEnable();
  }
}

// Both passes below work on the top of hierarchyScratch_: the subtree is appended, narrowed in place to the objects
// that change, and taken off again at the end. A callback that (de)activates something meanwhile stacks its own
// subtree above and takes it off before returning, so entries are read by index, never held across a callback.
void World::ActivateHierarchy(GameObject& root) {
  const size_t base = hierarchyScratch_.size();
  CollectSubtree(root, hierarchyScratch_);
  size_t end = base;
  for (size_t i = base; i < hierarchyScratch_.size(); ++i) {
    GameObject* object = hierarchyScratch_[i];
    const Transform* parent = object->transform().Parent();
    const bool active = object->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (active && !object->activeInHierarchy_ && !object->building_ && !object->departing_) {
      object->activeInHierarchy_ = true;
      hierarchyScratch_[end++] = object;
    }
  }
  hierarchyScratch_.resize(end);
  for (size_t i = base; i < end; ++i) {
    GameObject* object = hierarchyScratch_[i];
    for (size_t c = 0; c < object->components_.size(); ++c) {
      if (!object->activeInHierarchy_) break;  // an earlier callback deactivated it again
      WakeAndEnable(*object->components_[c]);
    }
  }
  hierarchyScratch_.resize(base);
}

void World::DeactivateHierarchy(GameObject& root) {
  const size_t base = hierarchyScratch_.size();
  CollectSubtree(root, hierarchyScratch_);
  size_t end = base;
  for (size_t i = base; i < hierarchyScratch_.size(); ++i) {
    GameObject* object = hierarchyScratch_[i];
    if (object->activeInHierarchy_) {
      object->activeInHierarchy_ = false;
      hierarchyScratch_[end++] = object;
    }
  }
  hierarchyScratch_.resize(end);
  for (size_t i = base; i < end; ++i) {
    GameObject* object = hierarchyScratch_[i];
    for (size_t c = 0; c < object->components_.size(); ++c) {
      Component* component = object->components_[c].get();
      if (auto* behaviour = ComponentCast<Behaviour>(*component)) tasks_->StopRoutinesOf(*behaviour);
      if (component->enableCalled_) {
        component->enableCalled_ = false;
        component->OnDisable();
      }
    }
  }
  hierarchyScratch_.resize(base);
}

void World::EnableComponent(Component& component) {
  GameObject& owner = component.gameObject();
  if (owner.building_ || owner.dying_ || !owner.activeInHierarchy_ || component.enableCalled_) return;
  WakeAndEnable(component);
}

void World::DisableComponent(Component& component) {
  if (!component.enableCalled_) return;
  component.enableCalled_ = false;
  component.OnDisable();
}

void World::Destroy(GameObject& object) {
  if (object.destroying_) return;
  object.destroying_ = true;
  destroyQueue_.push_back(object.Handle());
}

void World::Destroy(Component& component) {
  if (IsA<Transform>(component)) {
    Log::Error("Cannot destroy the Transform of " + component.Name() + "; destroy the object instead");
    return;
  }
  destroyQueue_.push_back(component.Handle());
}

void World::DestroyImmediate(GameObject& object) {
  if (!object.dying_) DestroyNow(object);
}

void World::DestroyImmediate(Component& component) {
  if (IsA<Transform>(component)) {
    Log::Error("Cannot destroy the Transform of " + component.Name() + "; destroy the object instead");
    return;
  }
  if (!component.dying_) DestroyNow(component);
}

void World::DestroyNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  for (GameObject* object : subtree) object->dying_ = true;

  // OnDisable for everything still enabled, parents first; routines of the subtree stop with it.
  for (GameObject* object : subtree) {
    object->activeInHierarchy_ = false;
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component* c = object->components_[i].get();
      c->dying_ = true;
      if (auto* behaviour = ComponentCast<Behaviour>(*c)) tasks_->StopRoutinesOf(*behaviour);
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
  }
  // OnDestroy only for components that were ever awake (their object was active once).
  for (GameObject* object : subtree)
    for (size_t i = 0; i < object->components_.size(); ++i)
      if (Component* c = object->components_[i].get(); c->awake_) c->OnDestroy();

  if (Transform* parent = root.transform().Parent()) std::erase(parent->children_, &root.transform());
  root.transform().parent_ = nullptr;
  root.transform().Touch();

  for (GameObject* object : subtree)
    for (const auto& c : object->components_) {
      RemoveLive(*c);
      if (auto* behaviour = ComponentCast<Behaviour>(*c)) Forget(*behaviour);
    }

  // Children first, so no object outlives its parent even for a moment.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) objects_[(*it)->worldIndex_].reset();
  needsCompaction_ = true;
}

void World::DestroyNow(Component& component) {
  component.dying_ = true;
  if (auto* behaviour = ComponentCast<Behaviour>(component)) tasks_->StopRoutinesOf(*behaviour);
  if (component.enableCalled_) {
    component.enableCalled_ = false;
    component.OnDisable();
  }
  if (component.awake_) component.OnDestroy();
  RemoveLive(component);
  if (auto* behaviour = ComponentCast<Behaviour>(component)) Forget(*behaviour);
  auto& list = component.gameObject().components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it != list.end()) list.erase(it);
  needsCompaction_ = true;
}

void World::DontDestroyOnLoad(GameObject& object) {
  if (object.transform().Parent()) {
    Log::Error("DontDestroyOnLoad only works for root objects: " + object.Name());
    return;
  }
  object.scene_ = kPersistentScene;
}

void World::DestroySceneObjects() {
  std::vector<GameObject*> roots;
  // A departing object goes with the scene it was created into, even if it was marked to be kept meanwhile.
  for (const auto& object : objects_)
    if (object && !object->transform().Parent() && (object->scene_ != kPersistentScene || object->departing_))
      roots.push_back(object.get());
  for (GameObject* root : roots)
    if (Object::IsLive(root->Handle()) && !root->dying_) DestroyNow(*root);
  Compact();
}

void World::StrandNewcomers() {
  if (firstNewcomer_ == kOutsideFrame) return;
  for (size_t i = firstNewcomer_; i < objects_.size(); ++i) {
    GameObject* object = objects_[i].get();
    if (!object || object->departing_ || object->Scene() == kPersistentScene) continue;
    // Silently: an OnDisable now would be something the object raises. Its components are told at destruction.
    object->departing_ = true;
    object->activeInHierarchy_ = false;
  }
}

void World::FlushDestroyQueue() {
  // OnDestroy may ask for more destruction; it takes effect in this same flush.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    const ObjectHandle handle = destroyQueue_[i];
    if (!Object::IsLive(handle)) continue;
    for (const auto& object : objects_) {
      if (!object) continue;
      if (object->Handle() == handle) {
        if (!object->dying_) DestroyNow(*object);
        break;
      }
      bool found = false;
      for (const auto& c : object->components_) {
        if (c->Handle() == handle) {
          if (!c->dying_) DestroyNow(*c);
          found = true;
          break;
        }
      }
      if (found) break;
    }
  }
  destroyQueue_.clear();
}

void World::Compact() {
  if (!needsCompaction_) return;
  needsCompaction_ = false;
  std::erase(objects_, nullptr);
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = i;
  std::erase(behaviours_, nullptr);
  for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->listIndex_ = i;
  std::erase(unstarted_, nullptr);
  for (size_t i = 0; i < unstarted_.size(); ++i) unstarted_[i]->startIndex_ = i;
  std::erase(updaters_, nullptr);
  for (size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updateIndex_ = i;
  std::erase(lateUpdaters_, nullptr);
  for (size_t i = 0; i < lateUpdaters_.size(); ++i) lateUpdaters_[i]->lateUpdateIndex_ = i;
}

void World::Forget(Behaviour& behaviour) {
  behaviours_[behaviour.listIndex_] = nullptr;
  if (!behaviour.started_ && behaviour.startIndex_ < unstarted_.size() &&
      unstarted_[behaviour.startIndex_] == &behaviour)
    unstarted_[behaviour.startIndex_] = nullptr;
  if (behaviour.overridesUpdate_) updaters_[behaviour.updateIndex_] = nullptr;
  if (behaviour.overridesLateUpdate_) lateUpdaters_[behaviour.lateUpdateIndex_] = nullptr;
}

void World::AddLive(Component& component) {
  ++hierarchyVersion_;
  component.attachSerial_ = nextAttachSerial_++;
  if (component.classId_ >= live_.size()) live_.resize(component.classId_ + 1);
  std::vector<Component*>& list = live_[component.classId_];
  component.liveIndex_ = list.size();
  list.push_back(&component);
}

// Swap-remove: the lists keep no order (lookups order by creation themselves).
void World::RemoveLive(Component& component) {
  ++hierarchyVersion_;
  std::vector<Component*>& list = live_[component.classId_];
  Component* last = list.back();
  list[component.liveIndex_] = last;
  last->liveIndex_ = component.liveIndex_;
  list.pop_back();
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_)
    if (object && object->ActiveInHierarchy() && object->CompareTag(tag)) return object.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& object : objects_)
    if (object && object->ActiveInHierarchy() && object->CompareTag(tag)) found.push_back(object.get());
  return found;
}

void World::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  for (size_t i = 0; i < behaviours_.size(); ++i)
    if (Behaviour* b = behaviours_[i]; b && b->awake_) b->OnApplicationQuit();
  prefs_->Save();
}

}  // namespace engine
