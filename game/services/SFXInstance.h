#pragma once
// SFXInstance: the short-lived sound object an SFX plays through. While autoDestroyOnEnd it
// goes away (back to its pool, or destroyed) once its source stops playing, or when it is
// disabled. Pitch can be shifted by semitones of a ratio of 1.06, or by walking a scale:
//
//   instance->RisingPitchShiftingScale(SFXInstance::majorScale, stackHeight);  // do re mi...

#include <array>
#include <span>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace game {

class SFXInstance : public engine::Behaviour {
 public:
  static constexpr float kSemitoneRatio = 1.06f;
  static constexpr std::array<int, 7> majorScale{2, 2, 1, 2, 2, 2, 1};
  static constexpr std::array<int, 14> majorScaleMirrored{2,  2,  1,  2,  2,  2,  1,
                                                          -1, -2, -2, -2, -1, -2, -2};
  static constexpr std::array<int, 7> majorScaleLoop{2, 2, 1, 2, 2, 2, -13};
  static constexpr std::array<int, 10> test{2, 2, 1, -5, 0, 2, 2, 1, 2, -7};

  bool autoDestroyOnEnd = true;
  engine::Ref<engine::AudioSource> audioSource;  // the object's own, found at creation

  // The source's pitch becomes 1.06^semitoneCount; returns it.
  float RisingPitchShiftingSemiTone(int semitoneCount);
  // The sum of the first `count` steps of `scale` (wrapping around) as semitones.
  float RisingPitchShiftingScale(std::span<const int> scale, int count);
  static int ScaleSemitones(std::span<const int> scale, int count);

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnEnable() override;

  static void Reflect(engine::Fields<SFXInstance>& f);

 private:
  void End();
  float authoredPitch_ = 1.0f;
  float authoredVolume_ = 1.0f;
  bool ending_ = false;
};

}  // namespace game
