#pragma once
// AnimatableProperties: how animation clips reach a property by (component type name,
// property name). A property has 1 to 4 float channels; clips address channels with a suffix
// (".x" .. ".w" or ".r" .. ".a"), one-channel properties with none. Modules register their
// own properties at start-up (the interface registers "CanvasGroup" "alpha"):
//
//   engine::AnimatableProperties::RegisterFloat<CanvasGroup>(
//       "CanvasGroup", "alpha", [](CanvasGroup& g) { return g.alpha; },
//       [](CanvasGroup& g, float a) { g.alpha = a; });
//
// A type may also register a prefix whose remainder names a sub-property (Renderer's
// "material._Color" takes any colour property of the renderer's material).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"

namespace engine {

struct AnimatableProperty {
  std::string type;
  std::string name;
  int channels = 1;
  // The object on `go` the property lives on (a component, or the GameObject), or nullptr.
  std::function<Object*(GameObject& go)> find;
  std::function<void(Object& target, float* values)> get;
  std::function<void(Object& target, const float* values)> set;
};

class AnimatableProperties {
 public:
  // Replaces a property of the same type and name.
  static void Register(AnimatableProperty property);
  // `make` builds the property for the rest of the name after `prefix`, or returns nullptr.
  static void RegisterPrefix(
      std::string type, std::string prefix,
      std::function<std::unique_ptr<AnimatableProperty>(std::string_view rest)> make);
  // nullptr when unknown. Prefix properties are built once and kept.
  static const AnimatableProperty* Find(std::string_view type, std::string_view name);

  // Splits "localPosition.y" into ("localPosition", 1); a name without a channel suffix
  // gives (name, 0).
  static std::pair<std::string_view, int> SplitChannel(std::string_view property);

  template <class T>
  static void RegisterFloat(std::string type, std::string name, std::function<float(T&)> get,
                            std::function<void(T&, float)> set);
  template <class T>
  static void RegisterVector3(std::string type, std::string name, std::function<Vector3(T&)> get,
                              std::function<void(T&, const Vector3&)> set);
  template <class T>
  static void RegisterColor(std::string type, std::string name, std::function<Color(T&)> get,
                            std::function<void(T&, const Color&)> set);
};

namespace detail {
template <class T>
std::function<Object*(GameObject&)> FindOn() {
  if constexpr (std::is_same_v<T, GameObject>) {
    return [](GameObject& go) -> Object* { return &go; };
  } else {
    return [](GameObject& go) -> Object* { return go.GetComponent<T>(); };
  }
}
}  // namespace detail

template <class T>
void AnimatableProperties::RegisterFloat(std::string type, std::string name,
                                         std::function<float(T&)> get,
                                         std::function<void(T&, float)> set) {
  Register({std::move(type), std::move(name), 1, detail::FindOn<T>(),
            [get](Object& o, float* v) { v[0] = get(static_cast<T&>(o)); },
            [set](Object& o, const float* v) { set(static_cast<T&>(o), v[0]); }});
}

template <class T>
void AnimatableProperties::RegisterVector3(std::string type, std::string name,
                                           std::function<Vector3(T&)> get,
                                           std::function<void(T&, const Vector3&)> set) {
  Register(
      {std::move(type), std::move(name), 3, detail::FindOn<T>(),
       [get](Object& o, float* v) {
         const Vector3 x = get(static_cast<T&>(o));
         v[0] = x.x;
         v[1] = x.y;
         v[2] = x.z;
       },
       [set](Object& o, const float* v) { set(static_cast<T&>(o), Vector3(v[0], v[1], v[2])); }});
}

template <class T>
void AnimatableProperties::RegisterColor(std::string type, std::string name,
                                         std::function<Color(T&)> get,
                                         std::function<void(T&, const Color&)> set) {
  Register({std::move(type), std::move(name), 4, detail::FindOn<T>(),
            [get](Object& o, float* v) {
              const Color c = get(static_cast<T&>(o));
              v[0] = c.r;
              v[1] = c.g;
              v[2] = c.b;
              v[3] = c.a;
            },
            [set](Object& o, const float* v) {
              set(static_cast<T&>(o), Color(v[0], v[1], v[2], v[3]));
            }});
}

}  // namespace engine
