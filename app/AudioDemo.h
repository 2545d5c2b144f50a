#pragma once
// `stackbridge --demo audio`: plays a short generated tune through the sound device, or runs
// the same scene silently with --headless or when there is no device. Exit code 0 either way.

namespace stackbridge {

struct AudioDemoOptions {
  bool headless = false;
  float dt = 1.0f / 60.0f;  // frame duration when headless
};

int RunAudioDemo(const AudioDemoOptions& options);

}  // namespace stackbridge
