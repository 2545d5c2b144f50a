/*
 * Turns a sound description into a playing object. Play takes an instance from the custom
 * template, else from the AudioManager's default template, else builds one, then activates it,
 * applies clip and group, names it and starts its source. Callers get the instance back to adjust
 * it further.
 */
#include "game/services/SFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "game/foundation/PoolsManager.h"
#include "game/services/AudioManager.h"
#include "game/services/SFXInstance.h"

namespace game {

void SFX::Reflect(engine::Fields<SFX>& f) {
  f("customPrefab", &SFX::customPrefab);
  f("clip", &SFX::clip);
  f("group", &SFX::group);
}

namespace {

// The default sound object when no AudioManager offers its pooled one: made for this sound.
SFXInstance* NewDefaultInstance(engine::Transform* parent) {
  // A parent decides the scene, so the new object lands beside it; without one the active scene is
  // used.
  engine::Scene* scene =
      parent != nullptr ? &parent->gameObject().scene() : engine::Scene::Active();
  if (scene == nullptr) return nullptr;
  engine::GameObject& go = scene->CreateGameObject("SFX", parent);
  // Inactive while its components are added and set up; Play activates it afterwards.
  go.SetActive(false);
  auto& source = go.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;  // played below, once its clip is set
  auto& instance = go.AddComponent<SFXInstance>();
  // This object belongs to no pool, so it has to remove itself when the sound ends.
  instance.autoDestroyOnEnd = true;
  return &instance;
}

}  // namespace

SFXInstance* SFX::Play(engine::Transform* parent) const {
  if (!customPrefab && !clip) return nullptr;
  SFXInstance* instance = nullptr;
  const engine::Vector3 origin(0.0f);
  const engine::Quaternion unrotated(1.0f, 0.0f, 0.0f, 0.0f);
  if (customPrefab) {
    instance = PoolsManager::InstantiatePrefab(*customPrefab, parent, origin, unrotated, false);
  } else if (auto manager = AudioManager::Instance(); manager && manager->DefaultSoundTemplate()) {
    instance = PoolsManager::InstantiatePrefab(*manager->DefaultSoundTemplate(), parent, origin,
                                               unrotated, false);
  } else {
    instance = NewDefaultInstance(parent);
  }
  if (instance == nullptr) return nullptr;
  engine::GameObject& go = instance->gameObject();
  go.SetActive(true);
  engine::AudioSource* source = instance->audioSource.Get();
  // A template without an audio source is still returned, active but with nothing started here.
  if (source == nullptr) return instance;
  // An empty clip or group leaves the value the source already has, so a custom template can bring
  // its own.
  if (clip) source->clip = clip.Get();
  if (group) source->outputAudioMixerGroup = group.Get();
  // Named after what it plays; a pooled object that plays the same clip again keeps its name.
  const std::string& clipName = source->clip ? source->clip->name() : std::string();
  const std::string_view suffix = source->clip ? std::string_view(clipName) : "noclip";
  const std::string& current = go.name();
  // Compares piece by piece to avoid building a string for each sound: for the clip "pickup" the
  // name must have 4 + 6 characters, start with "SFX_" and end with the clip's name.
  if (current.size() != 4 + suffix.size() || current.compare(0, 4, "SFX_") != 0 ||
      current.compare(4, std::string::npos, suffix) != 0) {
    std::string name = "SFX_";
    name.append(suffix);
    go.SetName(std::move(name));
  }
  // Comes last, so that the sound starts with the clip and group set above.
  source->Play();
  return instance;
}

}  // namespace game
