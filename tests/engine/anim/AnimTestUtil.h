#pragma once
// Shared set-up for the animation tests: a fresh engine with the render and animation types
// registered, and helpers for clips and controllers kept in the engine's AssetDb.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/EngineFixture.h"

namespace sbtest {

class AnimTest : public EngineTest {
 protected:
  void SetUp() override {
    engine::RegisterRenderTypes();
    engine::RegisterAnimationTypes();
  }

  template <class T>
  T& Keep(std::unique_ptr<T> asset) {
    const std::string name = asset->name() + "#" + std::to_string(asset->GetInstanceID());
    return engine_.assets().Add<T>(name, std::move(asset));
  }

  // A clip that moves the animated object's local x from `from` to `to` over `seconds`.
  engine::AnimationClip& MoveX(const char* name, float from, float to, float seconds = 1.0f,
                               bool loop = false) {
    auto clip = std::make_unique<engine::AnimationClip>(name);
    clip->loop = loop;
    clip->SetCurve("", "Transform", "localPosition.x",
                   engine::AnimationCurve::Linear(0.0f, from, seconds, to));
    return Keep(std::move(clip));
  }

  engine::AnimatorController& Controller(const char* name = "Ctrl") {
    return Keep(std::make_unique<engine::AnimatorController>(name));
  }

  engine::Animator& Animate(engine::AnimatorController& controller, const char* object = "Anim") {
    engine::GameObject& go = scene().CreateGameObject(object);
    auto& a = go.AddComponent<engine::Animator>();
    a.runtimeAnimatorController = &controller;
    return a;
  }

  float X(const engine::Animator& a) const { return a.transform().localPosition().x; }
};

}  // namespace sbtest
