#pragma once
// AnimationClip: keyframed curves on properties of an object and its descendants, plus
// timed events. Each curve drives one float channel of one property, named by a child path
// ("" for the animated object itself, "Body/Head" below it), a component type, and the
// property with its channel:
//
//   "Transform"  "localPosition.x" .y .z | "localEulerAngles.x" .y .z | "localScale.x" .y .z
//   "GameObject" "active"                (on above 0.5)
//   "Renderer"   "enabled" | "material._Color.r" .g .b .a (any colour property of its material)
//   anything registered with AnimatableProperties (the interface's "CanvasGroup" "alpha")
//
// Events call a method by name on the components of the animated object (AnimationEvents).
//
//   auto clip = std::make_unique<engine::AnimationClip>("Pop");
//   clip->SetCurve("", "Transform", "localScale.y", engine::AnimationCurve::EaseInOut(0, 0, 0.2f,
//   1)); clip->AddEvent({0.2f, "OnPopped"});

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"

namespace engine {

struct AnimationCurveBinding {
  std::string path;
  std::string type;
  std::string property;
  AnimationCurve curve;
  static void Reflect(Fields<AnimationCurveBinding>& f);
};

struct AnimationEvent {
  AnimationEvent() = default;
  AnimationEvent(float atTime, std::string function, std::string text = {}, float number = 0.0f,
                 int integer = 0)
      : time(atTime),
        functionName(std::move(function)),
        stringParameter(std::move(text)),
        floatParameter(number),
        intParameter(integer) {}

  float time = 0.0f;  // seconds into the clip
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
  static void Reflect(Fields<AnimationEvent>& f);
};

class AnimationClip : public Object {
 public:
  AnimationClip();
  explicit AnimationClip(std::string name);

  bool loop = false;
  // Above 0: the clip's length. Otherwise the last key or event time.
  float duration = 0.0f;
  std::vector<AnimationCurveBinding> curves;
  std::vector<AnimationEvent> events;

  float length() const;
  // Replaces the curve of the same binding, or adds it.
  void SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve);
  // Three curves on ".x", ".y", ".z" of a vector property.
  void SetCurves(const std::string& path, const std::string& type, const std::string& property,
                 AnimationCurve x, AnimationCurve y, AnimationCurve z);
  // Four curves on ".r", ".g", ".b", ".a" of a colour property.
  void SetColorCurves(const std::string& path, const std::string& type, const std::string& property,
                      AnimationCurve r, AnimationCurve g, AnimationCurve b, AnimationCurve a);
  // Kept in time order.
  void AddEvent(AnimationEvent event);

  static void Reflect(Fields<AnimationClip>& f);
};

}  // namespace engine
