/*
 * Stores local position, rotation and scale, and derives world values from the parent chain on
 * demand. Setters write the local values and call MarkDirty, which moves the version on and marks
 * the cached matrix and rotation stale down the tree; the next read recomputes them, ancestors
 * first. World-space setters convert through the parent's inverse and end in the local ones.
 * SetParent keeps the parent's child list, the scene's root list and the cached state in step.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Quat.h"

namespace engine {

Transform::~Transform() = default;

// The version and hasChanged move before the early return, so a second set with no read in between
// still counts as a change of this transform.
void Transform::MarkDirty() {
  ++version_;
  hasChanged = true;
  // Invariant, for each of the two caches: a transform whose cache is stale has only
  // descendants whose cache is stale, so the walk can stop where both already are.
  if (dirty_ && rotationDirty_) return;
  dirty_ = true;
  rotationDirty_ = true;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& value) {
  localPosition_ = value;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& value) {
  // mat4_cast yields a pure rotation only for a unit quaternion, so the value is normalized before
  // it is stored.
  localRotation_ = glm::normalize(value);
  MarkDirty();
}

void Transform::SetLocalScale(const Vector3& value) {
  localScale_ = value;
  MarkDirty();
}

// Stores both values before a single MarkDirty, so the subtree is walked once instead of twice.
void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  localPosition_ = position;
  localRotation_ = glm::normalize(rotation);
  MarkDirty();
}

Vector3 Transform::localEulerAngles() const { return Quat::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
  SetLocalRotation(Quat::Euler(degrees));
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // translate * rotate * scale, composed directly (the rotation's columns scaled, the
    // translation as the last column). A position that is not finite goes through the full
    // product, which spreads it over the whole matrix so that whoever checks it sees it.
    Matrix4x4 local = glm::mat4_cast(localRotation_);
    if (std::isfinite(localPosition_.x) && std::isfinite(localPosition_.y) &&
        std::isfinite(localPosition_.z)) {
      local[0] *= localScale_.x;
      local[1] *= localScale_.y;
      local[2] *= localScale_.z;
      local[3] = Vector4(localPosition_, 1.0f);
    } else {
      local = glm::translate(Matrix4x4(1.0f), localPosition_) * local *
              glm::scale(Matrix4x4(1.0f), localScale_);
    }
    // Asking the parent first also refreshes each stale ancestor, so a clean matrix never sits
    // below a stale one. MarkDirty's early return relies on that.
    localToWorld_ = parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return localToWorld_;
}

// The version alone is not enough: a change to an ancestor stops at an already stale transform
// without moving its version, hence the test of dirty_ too. The cache's initial version is the
// largest uint64_t, so the first call computes the inverse.
const Matrix4x4& Transform::WorldToLocal() const {
  if (!worldToLocal_) worldToLocal_ = std::make_unique<WorldToLocalCache>();
  WorldToLocalCache& cache = *worldToLocal_;
  if (dirty_ || cache.version != version_) {
    cache.matrix = glm::inverse(localToWorldMatrix());
    cache.version = version_;
  }
  return cache.matrix;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return WorldToLocal(); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

// Composed from the quaternions alone, so scale in the chain does not affect it. It has its own
// stale flag, and reading it leaves the matrix cache as it was.
Quaternion Transform::rotation() const {
  if (rotationDirty_) {
    worldRotation_ = parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
    rotationDirty_ = false;
  }
  return worldRotation_;
}

// Multiplies the scales axis by axis up the chain, without regard to rotations between levels: 3
// under a parent of 2 gives 6. It is not cached, so each call walks to the root.
Vector3 Transform::lossyScale() const {
  return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& value) {
  SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(value) : value);
}

void Transform::SetRotation(const Quaternion& value) {
  // World rotation is parent * local, so the local one is inverse(parent) * world, in that order.
  SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * value : value);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  if (parent_ == nullptr) {
    SetLocalPositionAndRotation(position, rotation);
  } else {
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(position),
                                glm::inverse(parent_->rotation()) * rotation);
  }
}

Vector3 Transform::eulerAngles() const { return Quat::ToEuler(rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quat::Euler(degrees)); }

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }

// Points use w = 1, which takes in the matrix's translation; the vector versions below use w = 0,
// which leaves it out.
Vector3 Transform::TransformPoint(const Vector3& point) const {
  return Vector3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  return Vector3(WorldToLocal() * glm::vec4(point, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& direction) const {
  return rotation() * direction;
}
Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
  return glm::inverse(rotation()) * direction;
}
Vector3 Transform::TransformVector(const Vector3& vector) const {
  return Vector3(localToWorldMatrix() * glm::vec4(vector, 0.0f));
}
Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
  return Vector3(WorldToLocal() * glm::vec4(vector, 0.0f));
}

// A local delta is only rotated into world space, so this transform's scale does not change the
// distance moved.
void Transform::Translate(const Vector3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  const Quaternion q = Quat::Euler(eulerDegrees);
  // The side of the product picks the axes: q on the left turns about the world's axes, q on the
  // right about the transform's own.
  if (worldSpace) {
    SetRotation(q * rotation());
  } else {
    SetLocalRotation(localRotation_ * q);
  }
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 dir = worldTarget - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself, so this also refuses making it its own parent. A
  // cycle would leave the walks up the parent chain without an end.
  if (parent != nullptr && parent->IsChildOf(*this)) {
    Log::Error("Cannot parent '" + name() + "' under its own descendant '" + parent->name() + "'",
               this);
    return;
  }
  GameObject& go = gameObject();
  if (parent != nullptr && &parent->gameObject().scene() != &go.scene()) {
    Log::Error("Cannot parent '" + name() + "' to an object of another scene", this);
    return;
  }
  // The world pose has to be read before relinking, since afterwards lossyScale, and any stale
  // cache, would be worked out through the new parent.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  if (parent_ != nullptr) {
    parent_->RemoveChild(*this);
  } else {
    go.scene().RemoveRoot(*this);
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  } else {
    go.scene().AddRoot(*this);
  }

  // Writes the fields directly, leaving the one MarkDirty below to cover them all.
  if (worldPositionStays) {
    if (parent_ != nullptr) {
      const Vector3 ps = parent_->lossyScale();
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      // Divides out the new parent's scale per axis: a world scale of 6 under a parent of 2
      // becomes 3. An axis where the parent's scale is 0 gets 0 instead of a division by zero.
      localScale_ =
          Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                  ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;  // force the walk: every descendant's world matrix changed
  MarkDirty();
  // The active state depends on the ancestors, so it is passed down again after the move; a root
  // counts as being under an active parent.
  go.PropagateActive(parent_ == nullptr || parent_->gameObject().activeInHierarchy());
}

void Transform::RemoveChild(Transform& child) { std::erase(children_, &child); }

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    throw std::out_of_range("Transform::GetChild: index " + std::to_string(index) +
                            " out of range (" + std::to_string(childCount()) + " children)");
  }
  return *children_[static_cast<std::size_t>(index)];
}

// Roots have no parent list, so their order is the one in the scene's roots_.
int Transform::GetSiblingIndex() const {
  const auto& siblings = parent_ != nullptr ? parent_->children_ : gameObject().scene().roots_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] == this) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto& siblings = parent_ != nullptr ? parent_->children_ : gameObject().scene().roots_;
  std::erase(siblings, this);
  // Clamped after this transform was taken out, so the largest index is the count of the others:
  // with 3 siblings in all, 5 becomes 2, the last place.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// Relies on the clamp in SetSiblingIndex to turn this large index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Each path part is matched against direct children only, and the first match in sibling order
// wins. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (child->name() == part) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    // Without the npos case, npos + 1 would wrap to 0 and the same name would be looked up again
    // one level down.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// Each SetParent call removes the child from children_, which ends the loop. Going from the back
// means the last child joins the scene's roots first.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace engine
