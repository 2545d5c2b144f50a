#pragma once
// OpenALLibrary: OpenAL Soft is loaded when the audio system first opens a device, not when
// the program starts. The program links OpenALLibrary.cpp instead of libopenal: it defines
// the OpenAL functions the back end calls, each handing on to libopenal.so.1's own. A run
// that plays no sound (headless, or the silent output) never loads it. Without OpenAL on the
// system the functions do nothing and return zeros (no device, no extension), so the game
// falls back to silent timing.

#include <string>

namespace engine::audio {

// Loads OpenAL Soft if it is not loaded yet. False, with `error` saying why, when it can't be.
bool LoadOpenAL(std::string& error);

}  // namespace engine::audio
