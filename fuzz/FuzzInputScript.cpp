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
  // One engine for the whole run: building one per input cost far more than the script.
  static engine::Engine& engine = [] -> engine::Engine& {
    engine::Engine& e = sbfuzz::HeadlessEngine();
    e.scene().GetOrAddSystem<engine::InputSystem>();
    return e;
  }();
  const auto file = sbfuzz::Scratch() / "script.txt";
  sbfuzz::WriteFile(file, data, size);
  engine::GameObject& holder = engine.scene().CreateGameObject("Script");
  auto& script = holder.AddComponent<engine::ScriptedInput>();
  std::string error;
  if (stackbridge::LoadInputScript(file, script, error)) engine.RunFrames(30, 1.0f / 60.0f);
  // Each input starts from no key or touch held, as a fresh program would.
  engine.scene().DestroyImmediate(holder);
  engine::Input::Reset();
  return 0;
}
