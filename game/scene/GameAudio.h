#pragma once
// The game's sounds, music and effects, all made by code: the clips synthesised at start-up,
// the mixer (groups "Music" and "SFX" under the master, exposed as "MusicVolume" and
// "SFXVolume"), the pooled effect templates (splash, confetti, plank dust, appear and
// respawn puffs), and their wiring into the runner, tile and pickup templates.
//
//   BuildGameAudio(assets);          // after BuildCoursePrefabs, before the sections load
//   BuildSceneAudio(scene, assets, camera);   // the AudioManager, the listener, the music
//
// Clip names: "pickup", "plank", "hop", "splash", "knockout", "crackle", "tile", "fanfare",
// "coin", "coin_done", "click", "beep", "beep_go", "gacha_tick", "pop", and the music loops
// "music_<group>" of kMusicGroups (the first is the default).

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace engine {
class AssetDb;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class AudioManager;
struct SFX;

// On an effect template: its copies stay at the given world height, keeping their x and z
// (a splash shows on the water's surface, however deep the fall was caught). Applied after
// every move of the frame, before the particles are emitted.
class AtWorldHeight : public engine::Behaviour {
 public:
  float height = 0.0f;
  void LateUpdate() override;
  static void Reflect(engine::Fields<AtWorldHeight>& f);
};

// The ambiances' groups that have a loop of their own.
inline constexpr const char* kMusicGroups[] = {"sunny", "evening", "seasons", "fantasy", "fire"};
inline constexpr const char* kGameMixer = "GameMixer";

void BuildGameAudio(engine::AssetDb& assets);
// An SFX of the named clip on the effects group (empty when the clip or mixer is missing).
SFX GameSound(engine::AssetDb& assets, const std::string& clip);
// The scene's AudioManager (with its mixer), the listener on `listenerObject`, and the music.
AudioManager& BuildSceneAudio(engine::Scene& scene, engine::AssetDb& assets,
                              engine::GameObject& parent, engine::GameObject& listenerObject);

}  // namespace game
