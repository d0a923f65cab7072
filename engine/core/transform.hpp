#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace engine {

// Position, rotation and scale of a game object, relative to its parent. Every game object has exactly one, created
// with it. World-space values are derived from the chain of parents on every read (hierarchies are shallow).
class Transform final : public Component {
 public:
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& position) {
    localPosition_ = position;
    Touch();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& rotation) {
    localRotation_ = glm::normalize(rotation);
    Touch();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& scale) {
    localScale_ = scale;
    Touch();
  }
  Vec3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::FromEuler(degrees)); }

  // A clock that ticks at every change of any transform's local values or parent, and when this transform last
  // changed. What is computed from a chain of transforms at clock value C is still right while every transform of
  // the chain has LastChange() <= C.
  static uint64_t ChangeClock() { return changeClock_; }
  uint64_t LastChange() const { return lastChange_; }

  Vec3 Position() const;
  void SetPosition(const Vec3& position);
  Quat Rotation() const;
  void SetRotation(const Quat& rotation);
  Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::FromEuler(degrees)); }
  // Scale in world space, ignoring any shear of rotated, non-uniformly scaled parents.
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * math::kForward; }
  Vec3 Up() const { return Rotation() * math::kUp; }
  Vec3 Right() const { return Rotation() * math::kRight; }

  Mat4 LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorldMatrix() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocalMatrix() * Vec4(world, 1)); }
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

  // Turns by `degrees` about an axis of the object's own (local) frame.
  void Rotate(const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldPoint, const Vec3& up = math::kUp);

  Transform* Parent() const { return parent_; }
  Transform& Root();
  // Re-parents. With `keepWorld` the world position, rotation and scale stay as they were; otherwise the local
  // values stay. A null parent makes the object a root of its scene. Refuses (returns false) to create a cycle.
  bool SetParent(Transform* parent, bool keepWorld = true);
  size_t ChildCount() const { return children_.size(); }
  Transform& Child(size_t index) const { return *children_[index]; }
  const std::vector<Transform*>& Children() const { return children_; }
  // A descendant by slash-separated path of names ("Room/Lamp"), or null.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  size_t SiblingIndex() const;

 private:
  friend class GameObject;
  friend class World;

  void Touch() { lastChange_ = ++changeClock_; }

  static inline uint64_t changeClock_ = 0;  // main thread only, like the rest of the world
  uint64_t lastChange_ = ++changeClock_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
