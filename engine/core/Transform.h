#pragma once
// Transform: position, rotation and scale in a parent-child hierarchy. Every GameObject has
// exactly one. World space is left-handed: +x right, +y up, +z forward.
// World matrices are cached and recomputed lazily. `version()` lets systems that mirror
// transforms (physics) tell what moved since they last looked: it moves on when this
// transform changes, and when an ancestor changes after this transform's world matrix was
// last read. So a mirror must read the world matrix (position(), localToWorldMatrix(), ...)
// whenever it records a version; then every later move of it or an ancestor shows.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // Local space (relative to the parent).
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& value);
  void SetLocalRotation(const Quaternion& value);
  void SetLocalScale(const Vector3& value);
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  // World space.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& value);
  void SetRotation(const Quaternion& value);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 TransformPoint(const Vector3& point) const;
  Vector3 InverseTransformPoint(const Vector3& point) const;
  Vector3 TransformDirection(const Vector3& direction) const;  // rotation only
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  Vector3 TransformVector(const Vector3& vector) const;  // rotation and scale
  Vector3 InverseTransformVector(const Vector3& vector) const;

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Keeps the world pose when worldPositionStays, otherwise keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  // Room for `count` children in all, for a builder that knows how many will come.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  Transform& GetChild(int index) const;  // throws std::out_of_range
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  // A descendant by name or slash path ("Body/Head"), or nullptr.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  uint64_t version() const { return version_; }
  // Set on every change; cleared by whoever consumes it.
  bool hasChanged = true;

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  void RemoveChild(Transform& child);

  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 localToWorld_{1.0f};
  mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool dirty_ = true;          // localToWorld_ is stale
  mutable bool rotationDirty_ = true;  // worldRotation_ is stale
  uint64_t version_ = 0;
  // The inverse of localToWorld_ as it was at `version`: every change to the matrix moves
  // version_ on or leaves the matrix stale, so a clean matrix at the same version still has
  // this inverse. Children placed in world space reuse it for one parent. Made on first use
  // (most transforms never need one) to keep transforms small.
  struct WorldToLocalCache {
    Matrix4x4 matrix{1.0f};
    uint64_t version = ~uint64_t{0};
  };
  const Matrix4x4& WorldToLocal() const;
  mutable std::unique_ptr<WorldToLocalCache> worldToLocal_;
};

}  // namespace engine
