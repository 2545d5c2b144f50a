#include "app/InputScript.h"

#include <fmt/core.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/input/ScriptedInput.h"

namespace stackbridge {

namespace {

bool Finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

bool LoadInputScript(const std::filesystem::path& file, engine::ScriptedInput& script,
                     std::string& error) {
  std::string text;
  if (const engine::FileResult read = engine::ReadRegularFile(file, text, kMaxInputScriptBytes);
      !read) {
    error = read.error;
    return false;
  }
  std::istringstream in(text);
  std::vector<std::function<void()>> adds;  // applied only when every line parsed
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    auto fail = [&](const char* expected) {
      error = fmt::format("{}:{}: expected {}", file.string(), number, expected);
      return false;
    };
    std::string rest;
    if (kind == "key") {
      std::string name;
      float at = 0.0f, hold = 0.0f;
      if (!(words >> name >> at >> hold) || (words >> rest) || !Finite(at, hold) || at < 0.0f ||
          hold < 0.0f) {
        return fail("key <left|right|a|d|escape|enter|space|f1> <time> <hold>");
      }
      engine::KeyCode key = engine::KeyCode::None;
      if (name == "left") key = engine::KeyCode::LeftArrow;
      if (name == "right") key = engine::KeyCode::RightArrow;
      if (name == "a") key = engine::KeyCode::A;
      if (name == "d") key = engine::KeyCode::D;
      if (name == "escape") key = engine::KeyCode::Escape;
      if (name == "enter") key = engine::KeyCode::Return;
      if (name == "space") key = engine::KeyCode::Space;
      if (name == "f1") key = engine::KeyCode::F1;
      if (key == engine::KeyCode::None) {
        return fail("a key of left, right, a, d, escape, enter, space or f1");
      }
      adds.emplace_back([&script, key, at, hold] { script.Key(key, at, hold); });
    } else if (kind == "drag") {
      engine::Vector2 from, to;
      float at = 0.0f, duration = 0.0f;
      if (!(words >> from.x >> from.y >> to.x >> to.y >> at >> duration) || (words >> rest) ||
          !Finite(at, duration) || !Finite(from.x, from.y) || !Finite(to.x, to.y) || at < 0.0f ||
          duration <= 0.0f) {
        return fail("drag <x0> <y0> <x1> <y1> <time> <duration>");
      }
      adds.emplace_back(
          [&script, from, to, at, duration] { script.Drag(0, from, to, at, duration); });
    } else if (kind == "tap") {
      engine::Vector2 at;
      float time = 0.0f;
      if (!(words >> at.x >> at.y >> time) || (words >> rest) || !Finite(at.x, at.y) ||
          !std::isfinite(time) || time < 0.0f) {
        return fail("tap <x> <y> <time>");
      }
      adds.emplace_back([&script, at, time] { script.Tap(0, at, time); });
    } else if (kind == "clock") {
      std::string which;
      if (!(words >> which) || (words >> rest) || (which != "game" && which != "real")) {
        return fail("clock <game|real>");
      }
      const bool real = which == "real";
      adds.emplace_back([&script, real] { script.realTime = real; });
    } else {
      return fail("key, drag, tap or clock");
    }
  }
  for (auto& add : adds) add();
  return true;
}

}  // namespace stackbridge
