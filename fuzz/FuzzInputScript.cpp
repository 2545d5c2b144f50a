// An --input-script file, loaded into a scripted input and played for a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  sbfuzz::Quiet();
  engine::EngineConfig config;
  config.render = false;
  engine::Engine engine(config);
  engine.scene().GetOrAddSystem<engine::InputSystem>();
  const auto file = sbfuzz::Scratch() / "script.txt";
  sbfuzz::WriteFile(file, data, size);
  auto& script = engine.scene().CreateGameObject("Script").AddComponent<engine::ScriptedInput>();
  std::string error;
  if (stackbridge::LoadInputScript(file, script, error)) engine.RunFrames(30, 1.0f / 60.0f);
  return 0;
}
