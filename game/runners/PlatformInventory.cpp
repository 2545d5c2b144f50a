#include "game/runners/PlatformInventory.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/PoolsManager.h"
#include "game/foundation/RandomExtensions.h"
#include "game/runners/LoosePlank.h"
#include "game/runners/Platform.h"
#include "game/runners/PlatformInInventory.h"

namespace game {

void PlatformInventory::Reflect(engine::Fields<PlatformInventory>& f) {
  f("platformPrefab", &PlatformInventory::platformPrefab);
  f("platformsOffset", &PlatformInventory::platformsOffset);
  f("bridgeMaterial", &PlatformInventory::bridgeMaterial);
  f("bridgeMaterialTransparent", &PlatformInventory::bridgeMaterialTransparent);
  f("fakeStackTransform", &PlatformInventory::fakeStackTransform);
  f("fakeStackRenderer", &PlatformInventory::fakeStackRenderer);
  f("stackAnimator", &PlatformInventory::stackAnimator);
  f("throwMinForce", &PlatformInventory::throwMinForce);
  f("throwForceAdd", &PlatformInventory::throwForceAdd);
  f("throwDir", &PlatformInventory::throwDir);
  f("throwSpread", &PlatformInventory::throwSpread);
  f("throwTumble", &PlatformInventory::throwTumble);
  f("stackTopSpringForce", &PlatformInventory::stackTopSpringForce);
  f("stackTopDampForce", &PlatformInventory::stackTopDampForce);
  f("stackCurveStartIdx", &PlatformInventory::stackCurveStartIdx);
  f("stackTopMaxDeltaPerIdx", &PlatformInventory::stackTopMaxDeltaPerIdx);
  f("stackCurve", &PlatformInventory::stackCurve);
}

void PlatformInventory::Awake() {
  animationIncreaseId = engine::Animator::StringToHash("Increase");
  // Room for a tall stack from the start: picking planks up mid-race then never grows it.
  constexpr std::size_t kReservedPlanks = 64;
  platforms.reserve(kReservedPlanks);
  currentTop = transform().position();
}

void PlatformInventory::OnDestroy() {
  // The coloured materials die with the component; renderers holding them see dead refs.
  platforms.clear();
}

PlatformInInventory& PlatformInventory::GetPlateformIdx(int32_t idx) const {
  // Checked in every build: a bad index throws std::out_of_range (a negative one wraps past
  // the end) instead of reading past the stack.
  PlatformInInventory& plank = *platforms.at(static_cast<std::size_t>(idx));
  // Whoever asks for a plank sees it where the last sway put it.
  if (unplaced_ > 0) const_cast<PlatformInventory*>(this)->PlaceColumn();
  return plank;
}

engine::Material* PlatformInventory::CurrentMaterial() const {
  return transparent ? bridgeColoredMaterialTransparent.get() : bridgeColoredMaterial.get();
}

void PlatformInventory::ApplyMaterial(PlatformInInventory& plank) const {
  engine::Material* m = CurrentMaterial();
  if (plank.renderer && m != nullptr) plank.renderer->sharedMaterials = {m};
}

void PlatformInventory::RefreshFakeStack() {
  if (!fakeStackTransform) return;
  fakeStackTransform->gameObject().SetActive(false);
  fakeStackTransform->SetLocalScale(
      engine::Vector3(1.0f, static_cast<float>(GetPlateformCount()), 1.0f));
}

void PlatformInventory::Add() {
  if (!platformPrefab) return;
  const float n = static_cast<float>(GetPlateformCount());
  PlatformInInventory* plank = PoolsManager::InstantiatePrefab(
      *platformPrefab, &transform(), platformsOffset * n, engine::Quaternion(1, 0, 0, 0), true);
  if (plank == nullptr) return;
  ApplyMaterial(*plank);
  // The new plank keeps the pose it was handed out with until the next sway.
  unplaced_ = std::min(unplaced_, GetPlateformCount());
  if (platforms.empty()) {
    // A fresh column starts straight: its top at rest, not where an old column left it.
    currentTop = transform().position();
    stackTopVelocity = engine::Vector3(0.0f);
  }
  platforms.emplace_back(plank);
  RefreshFakeStack();
}

void PlatformInventory::PlayAddAnimation() {
  if (stackAnimator) stackAnimator->SetTrigger(animationIncreaseId);
}

void PlatformInventory::Remove() {
  if (platforms.empty()) return;
  engine::Ref<PlatformInInventory> top = platforms.back();
  platforms.pop_back();
  unplaced_ = std::min(unplaced_, GetPlateformCount());
  if (top) PoolsManager::ReleaseObject(top->gameObject());
  RefreshFakeStack();
}

void PlatformInventory::Clear() {
  for (auto& plank : platforms) {
    if (!plank) continue;
    // Leaving the pool for good: its pool must not expect it back.
    if (auto* pooled = plank->gameObject().GetComponent<PooledObject>()) pooled->RemoveFromPool();
    engine::Destroy(plank->gameObject());
  }
  platforms.clear();
  unplaced_ = 0;
}

void PlatformInventory::ThrowAll() {
  PlaceColumn();  // the planks leave from where the column swayed to
  const engine::Vector3 d = transform().TransformDirection(throwDir);
  const engine::Vector3 up = transform().up();
  // Sideways off the throw: about the stack's up; up or down: about the axis across both.
  engine::Vector3 across = glm::cross(up, d);
  if (glm::dot(across, across) < 1e-8f) across = transform().right();
  across = glm::normalize(across);
  engine::Transform* parent = transform().parent();
  engine::Transform* target = parent != nullptr ? parent->parent() : nullptr;
  auto draw = [this](float lo, float hi) { return RandomExtensions::MinMax(throwRandom, lo, hi); };
  int32_t i = 1;
  for (auto& ref : platforms) {
    if (!ref) continue;
    engine::GameObject& go = ref->gameObject();
    // A thrown plank stays in the scene as a loose object, no longer the pool's.
    if (auto* pooled = go.GetComponent<PooledObject>()) pooled->RemoveFromPool();
    go.SetActive(true);
    go.transform().SetParent(target, true);
    // Off the back it is a plank like any other: a column seen through while it hid the
    // player must not leave see-through planks lying about.
    if (ref->renderer && bridgeColoredMaterial) {
      ref->renderer->sharedMaterials = {bridgeColoredMaterial.get()};
    }
    if (go.GetComponent<engine::Collider>() == nullptr) {
      go.AddComponent<engine::BoxCollider>().size = engine::Vector3(1.0f, 0.12f, 0.45f);
    }
    // Always six draws a plank, whatever the values, so the stream stays in step.
    const float yaw = draw(-throwSpread, throwSpread);
    const float pitch = draw(-0.5f * throwSpread, 0.5f * throwSpread);
    engine::Vector3 axis(draw(-1.0f, 1.0f), draw(-1.0f, 1.0f), draw(-1.0f, 1.0f));
    const float spin = draw(0.5f * throwTumble, throwTumble);
    if (glm::dot(axis, axis) < 1e-6f) axis = across;
    const engine::Vector3 dir =
        engine::Quat::AngleAxis(yaw, up) * (engine::Quat::AngleAxis(pitch, across) * d);
    auto& body = go.AddComponent<engine::Rigidbody>();
    body.AddForce(dir * (throwMinForce + throwForceAdd * static_cast<float>(i)),
                  engine::ForceMode::Impulse);
    body.SetAngularVelocity(glm::normalize(axis) * spin);
    go.AddComponent<LoosePlank>();
    ++i;
  }
  if (fakeStackTransform) fakeStackTransform->gameObject().SetActive(false);
  platforms.clear();
}

void PlatformInventory::SetColor(const engine::Color& color) {
  if (bridgeMaterial) {
    bridgeColoredMaterial = bridgeMaterial->Clone();
    bridgeColoredMaterial->SetColor(color);
  }
  if (bridgeMaterialTransparent) {
    bridgeColoredMaterialTransparent = bridgeMaterialTransparent->Clone();
    bridgeColoredMaterialTransparent->SetColor(
        engine::Color(color.r, color.g, color.b, bridgeMaterialTransparent->color().a));
  }
  if (fakeStackRenderer && bridgeColoredMaterial) {
    fakeStackRenderer->sharedMaterials = {bridgeColoredMaterial.get()};
  }
  for (auto& plank : platforms) {
    if (plank) ApplyMaterial(*plank);
  }
  RefreshFakeStack();
}

bool PlatformInventory::ShouldBeTransparent(const engine::Vector3& s, const engine::Vector3& h,
                                            const engine::Vector3& c) {
  const engine::Vector3 a(s.x - c.x, 0.0f, s.z - c.z);
  const engine::Vector3 b(h.x - c.x, h.y, h.z - c.z);
  return glm::dot(b, a) < glm::dot(b, b);
}

void PlatformInventory::Update() {
  // The see-through look only changes materials: a scene nobody sees skips the test.
  if (human && cam && gameObject().scene().presented()) {
    const bool see =
        ShouldBeTransparent(transform().position(), human->position(), cam->position());
    if (see != transparent) {
      transparent = see;
      for (auto& plank : platforms) {
        if (plank) ApplyMaterial(*plank);
      }
    }
  }
  Sway(engine::Time::deltaTime());
}

void PlatformInventory::Sway(float dt) {
  const int32_t count = GetPlateformCount();
  if (count == 0) return;
  const float n = static_cast<float>(count);
  const engine::Vector3 p = transform().position();
  const engine::Vector3 top = p + platformsOffset * (n - 1.0f);
  const engine::Vector3 acceleration =
      stackTopSpringForce * (top - currentTop) + stackTopDampForce * stackTopVelocity;
  stackTopVelocity += acceleration * dt;
  currentTop += stackTopVelocity * dt;
  currentTop.y = top.y;
  const float maxDelta = stackTopMaxDeltaPerIdx * n;
  const engine::Vector3 delta = top - currentTop;
  const float distance = glm::length(delta);
  if (distance > maxDelta && distance > 0.0f) currentTop = top - delta / distance * maxDelta;

  engine::Transform& self = transform();
  column_.base = p;
  column_.top = top;
  column_.bent = currentTop;
  column_.count = count;
  column_.rotation = self.rotation();
  column_.matrix = self.localToWorldMatrix();
  unplaced_ = count;
  // Nobody sees the column of a scene that is not presented: its planks take this pose only
  // when something reads them (a throw, GetPlateformIdx), with the same result.
  if (gameObject().scene().presented()) PlaceColumn();
}

void PlatformInventory::PlaceColumn() {
  const int32_t placing = std::min(unplaced_, GetPlateformCount());
  unplaced_ = 0;
  if (placing <= 0) return;
  const Column& c = column_;
  const float n = static_cast<float>(c.count);
  // The planks hang under this transform: their local pose comes from one inverse of its
  // matrix and rotation for the whole column rather than one per plank.
  engine::Transform& self = transform();
  const engine::Matrix4x4 toLocal = glm::inverse(c.matrix);
  const engine::Quaternion localRotation = glm::inverse(c.rotation) * c.rotation;
  for (int32_t i = 0; i < placing; ++i) {
    const engine::Ref<PlatformInInventory>& plank = platforms[static_cast<std::size_t>(i)];
    if (!plank) continue;
    const float t = static_cast<float>(i) / n;
    const engine::Vector3 straight = c.base + (c.top - c.base) * t;
    engine::Vector3 placed = straight;
    if (i >= stackCurveStartIdx) {
      const engine::Vector3 bent = c.base + (c.bent - c.base) * t;
      const float w = stackCurve.Evaluate(static_cast<float>(i - stackCurveStartIdx) /
                                          static_cast<float>(c.count - stackCurveStartIdx));
      placed = straight + (bent - straight) * w;
    }
    engine::Transform& plankTransform = plank->transform();
    if (plankTransform.parent() == &self) {
      plankTransform.SetLocalPositionAndRotation(
          engine::Vector3(toLocal * engine::Vector4(placed, 1.0f)), localRotation);
    } else {
      plankTransform.SetPositionAndRotation(placed, c.rotation);
    }
  }
}

}  // namespace game
