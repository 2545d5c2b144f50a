/*
 * Builds and measures clip data. The vector and colour setters fan out into one SetCurve call per
 * channel, so a clip holds nothing but single-float curves, told apart by path, type and property.
 * AddEvent keeps the events sorted, and length() supplies the play length that Animator loops or
 * clamps against.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/core/Reflection.h"

namespace engine {

void AnimationCurveBinding::Reflect(Fields<AnimationCurveBinding>& f) {
  f("path", &AnimationCurveBinding::path);
  f("type", &AnimationCurveBinding::type);
  f("property", &AnimationCurveBinding::property);
  f("curve", &AnimationCurveBinding::curve);
}

void AnimationEvent::Reflect(Fields<AnimationEvent>& f) {
  f("time", &AnimationEvent::time);
  f("functionName", &AnimationEvent::functionName);
  f("stringParameter", &AnimationEvent::stringParameter);
  f("floatParameter", &AnimationEvent::floatParameter);
  f("intParameter", &AnimationEvent::intParameter);
}

void AnimationClip::Reflect(Fields<AnimationClip>& f) {
  f("loop", &AnimationClip::loop);
  f("duration", &AnimationClip::duration);
  f("curves", &AnimationClip::curves);
  f("events", &AnimationClip::events);
}

AnimationClip::AnimationClip() : Object("AnimationClip") {}
AnimationClip::AnimationClip(std::string name) : Object(std::move(name)) {}

float AnimationClip::length() const {
  // An explicit duration wins even when keys lie beyond it: with duration 0.5 and a last key at
  // 1.0, the length is 0.5.
  if (duration > 0.0f) return duration;
  float end = 0.0f;
  for (const auto& c : curves) {
    // Looks only at the last key, so the keys must be in time order. With no keys and no events
    // the length stays 0, which Animator::StateLength raises to a sixtieth of a second.
    if (!c.curve.keys.empty()) end = std::max(end, c.curve.keys.back().time);
  }
  for (const auto& e : events) end = std::max(end, e.time);
  return end;
}

void AnimationClip::SetCurve(std::string path, std::string type, std::string property,
                             AnimationCurve curve) {
  for (auto& c : curves) {
    if (c.path == path && c.type == type && c.property == property) {
      // Replacing in place keeps the curve's index, by which a bound Animator refers to it.
      c.curve = std::move(curve);
      return;
    }
  }
  curves.push_back({std::move(path), std::move(type), std::move(property), std::move(curve)});
}

void AnimationClip::SetCurves(const std::string& path, const std::string& type,
                              const std::string& property, AnimationCurve x, AnimationCurve y,
                              AnimationCurve z) {
  SetCurve(path, type, property + ".x", std::move(x));
  SetCurve(path, type, property + ".y", std::move(y));
  SetCurve(path, type, property + ".z", std::move(z));
}

void AnimationClip::SetColorCurves(const std::string& path, const std::string& type,
                                   const std::string& property, AnimationCurve r, AnimationCurve g,
                                   AnimationCurve b, AnimationCurve a) {
  SetCurve(path, type, property + ".r", std::move(r));
  SetCurve(path, type, property + ".g", std::move(g));
  SetCurve(path, type, property + ".b", std::move(b));
  SetCurve(path, type, property + ".a", std::move(a));
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // Finds the first event strictly later than the new one, so events with equal times keep the
  // order they were added in. Adding 0.2 to {0.2, 0.5} inserts at index 1. The search needs a list
  // that is already sorted.
  const auto at = std::upper_bound(events.begin(), events.end(), event.time,
                                   [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
}

}  // namespace engine
