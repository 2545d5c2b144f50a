#pragma once
// Process-wide audio choices, read when a scene's AudioSystem is created.
//
//   engine::AudioSettings::SetOutput(engine::AudioOutput::Device);   // the game's window run
//
// Output:
//  - Device: OpenAL on the default sound device. With none, one warning is logged for the
//    whole run and the game goes on silently (Memory, not captured).
//  - Memory (the default, for tests and headless runs): OpenAL Soft's loopback device mixes
//    one frame of sound per engine frame, in step with the frame loop, into memory.
//  - Silent: no mixing at all; sounds still start, loop and end on time.
// The voice limit caps how many sounds are heard at once; past it the least important
// (AudioSource::priority) give way.

namespace engine {

enum class AudioOutput { Device, Memory, Silent };

class AudioSettings {
 public:
  static AudioOutput output() { return output_; }
  static void SetOutput(AudioOutput output) { output_ = output; }
  static int maxVoices() { return maxVoices_; }
  static void SetMaxVoices(int voices) { maxVoices_ = voices < 1 ? 1 : voices; }

 private:
  static inline AudioOutput output_ = AudioOutput::Memory;
  static inline int maxVoices_ = 32;
};

}  // namespace engine
