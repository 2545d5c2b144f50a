#include "game/services/SFXInstance.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "game/foundation/PoolsManager.h"

namespace game {

void SFXInstance::Reflect(engine::Fields<SFXInstance>& f) {
  f("autoDestroyOnEnd", &SFXInstance::autoDestroyOnEnd);
  f("audioSource", &SFXInstance::audioSource);
}

void SFXInstance::Awake() {
  if (!audioSource) {
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = &gameObject().AddComponent<engine::AudioSource>();
  }
  authoredPitch_ = audioSource->pitch;
  authoredVolume_ = audioSource->volume;
}

void SFXInstance::OnEnable() {
  // A pooled object plays again from its authored pitch and volume.
  if (!audioSource) return;
  audioSource->pitch = authoredPitch_;
  audioSource->volume = authoredVolume_;
}

int SFXInstance::ScaleSemitones(std::span<const int> scale, int count) {
  if (scale.empty()) return 0;
  int semitones = 0;
  for (int i = 0; i < count; ++i) semitones += scale[static_cast<std::size_t>(i) % scale.size()];
  return semitones;
}

float SFXInstance::RisingPitchShiftingSemiTone(int semitoneCount) {
  const float pitch = std::pow(kSemitoneRatio, static_cast<float>(semitoneCount));
  if (audioSource) audioSource->pitch = pitch;
  return pitch;
}

float SFXInstance::RisingPitchShiftingScale(std::span<const int> scale, int count) {
  return RisingPitchShiftingSemiTone(ScaleSemitones(scale, count));
}

void SFXInstance::Update() {
  if (autoDestroyOnEnd && (!audioSource || !audioSource->isPlaying())) End();
}

void SFXInstance::OnDisable() {
  if (!autoDestroyOnEnd || ending_) return;
  auto* pooled = gameObject().GetComponent<PooledObject>();
  if (pooled != nullptr && pooled->PoolId() >= 0) {
    // Switched off with the effect it belongs to, in the middle of that hierarchy's walk,
    // which must not change under it: the effect's pool sends it back once the effect is
    // parked, and an effect only switched off lets it go when it wakes again.
    if (gameObject().activeSelf()) return;
    // Switched off by its pool taking it back: that is under way already.
    auto manager = PoolsManager::Instance();
    if (!manager) return;
    auto pool = manager->pools.find(pooled->PoolId());
    if (pool == manager->pools.end() || !pool->second.usedObjets.contains(*pooled)) return;
  }
  End();
}

void SFXInstance::End() {
  engine::GameObject& go = gameObject();
  if (ending_ || go.isDestroying()) return;
  if (auto* pooled = go.GetComponent<PooledObject>(); pooled != nullptr && pooled->PoolId() >= 0) {
    if (!pooled->Used()) return;  // already back in its pool
  }
  ending_ = true;
  PoolsManager::ReleaseObject(go);
  ending_ = false;
}

}  // namespace game
