/*
 * Computes world-space position, rotation and scale by walking up the parent chain, and converts
 * world values back to the local ones that are stored. The setters call Touch after a change, so
 * readers can detect stale results through the change clock. SetParent keeps the parent pointer
 * and the parents' child lists in step, then tells the game object.
 */
#include "engine/core/transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

Mat4 Transform::LocalToWorldMatrix() const {
  // Applies right to left: scale, rotate, translate. With scale 2, no rotation and position (1, 0,
  // 0), the point (1, 0, 0) lands at (3, 0, 0).
  Mat4 local =
      glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
  return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

Vec3 Transform::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& position) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
  Touch();
}

Quat Transform::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& rotation) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * rotation : rotation);
  Touch();
}

Vec3 Transform::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(const Vec3& axis, float degrees) {
  // Multiplying on the right turns about the local axis.
  localRotation_ = glm::normalize(localRotation_ * math::AngleAxis(degrees, axis));
  Touch();
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  SetRotation(math::LookRotation(worldPoint - Position(), up));
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

size_t Transform::SiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<size_t>(it - parent_->children_.begin());
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return true;
  // IsChildOf counts a transform as its own child, so parenting to itself is refused too.
  if (parent && parent->IsChildOf(*this)) return false;
  // World values must be read before parent_ changes, since they derive from it.
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  const Vec3 scale = LossyScale();
  const SceneId formerScene = gameObject().Scene();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  Touch();
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    SetPosition(position);
    SetRotation(rotation);
    const Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3(1);
    // For world scale 6 under parent scale -2 this gives 6 / 2 * -1 = -3. The clamp avoids
    // division by zero; for a zero parent scale, sign then makes that axis 0.
    localScale_ = scale / glm::max(glm::abs(parentScale), Vec3(1e-12f)) * glm::sign(parentScale);
  }
  gameObject().OnParentChanged(formerScene);
  return true;
}

// Takes the first child matching each name and never backtracks to a later namesake. An empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (child->gameObject().Name() == name) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

}  // namespace engine
