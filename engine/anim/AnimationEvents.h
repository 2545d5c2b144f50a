#pragma once
// AnimationEvents: the methods a clip's events may call, by name, per component type. When an
// event fires, every component on the animated object whose type registered that name gets
// the call (the object's children do not); an event nobody receives logs one
// error per clip and name.
//
//   engine::AnimationEvents::Register<AnimatorStopper>("StopAnimator",
//                                                      &AnimatorStopper::StopAnimator);
//   engine::AnimationEvents::Register<Footsteps>("Step", [](Footsteps& f, const
//   engine::AnimationEvent& e) {
//     f.Play(e.intParameter);
//   });

#include <functional>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class AnimationEvents {
 public:
  using Handler = std::function<bool(Component& target, const AnimationEvent& event)>;

  // A handler returns true when `target` is of its type and took the call.
  static void RegisterHandler(std::string functionName, Handler handler);

  // Member functions taking nothing, the event's float, int or string parameter, or the
  // whole event; or any callable taking (T&, const AnimationEvent&).
  template <class T, class R, class C>
  static void Register(std::string functionName, R (C::*method)()) {
    Add<T>(std::move(functionName), [method](T& t, const AnimationEvent&) { (t.*method)(); });
  }
  template <class T, class R, class C>
  static void Register(std::string functionName, R (C::*method)(float)) {
    Add<T>(std::move(functionName),
           [method](T& t, const AnimationEvent& e) { (t.*method)(e.floatParameter); });
  }
  template <class T, class R, class C>
  static void Register(std::string functionName, R (C::*method)(int)) {
    Add<T>(std::move(functionName),
           [method](T& t, const AnimationEvent& e) { (t.*method)(e.intParameter); });
  }
  template <class T, class R, class C>
  static void Register(std::string functionName, R (C::*method)(const std::string&)) {
    Add<T>(std::move(functionName),
           [method](T& t, const AnimationEvent& e) { (t.*method)(e.stringParameter); });
  }
  template <class T, class R, class C>
  static void Register(std::string functionName, R (C::*method)(const AnimationEvent&)) {
    Add<T>(std::move(functionName), [method](T& t, const AnimationEvent& e) { (t.*method)(e); });
  }
  template <class T>
  static void Register(std::string functionName,
                       std::function<void(T&, const AnimationEvent&)> fn) {
    Add<T>(std::move(functionName), std::move(fn));
  }

  // Calls `event.functionName` on the components of `target`; the number that took it.
  static int Send(GameObject& target, const AnimationEvent& event);

 private:
  template <class T>
  static void Add(std::string functionName, std::function<void(T&, const AnimationEvent&)> fn) {
    RegisterHandler(std::move(functionName), [fn](Component& c, const AnimationEvent& e) {
      T* t = dynamic_cast<T*>(&c);
      if (t == nullptr) return false;
      fn(*t, e);
      return true;
    });
  }
};

}  // namespace engine
