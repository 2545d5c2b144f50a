#pragma once
// Component: a piece of data or behaviour on a GameObject. Owned by its GameObject.

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  // Held directly (kept in step when the object's Transform is replaced) so hot paths reach
  // the Transform without going through the GameObject.
  Transform& transform() const { return *transform_; }

  // A component is named after its GameObject.
  const std::string& name() const override;
  using Object::SetName;
  void SetName(std::string name) override;
  void SetName(std::string_view name) override;

  const TypeInfo& type() const { return *type_; }

  // Shorthands for the same look-ups on gameObject() (defined in GameObject.h).
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;
  const TypeInfo* type_ = nullptr;
};

}  // namespace engine
