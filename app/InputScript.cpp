/*
 * Parses a text script line by line and turns it into timed events on a ScriptedInput. Parsing and
 * applying are two passes: each valid line leaves a closure in a list, and the list runs only
 * after the last line has parsed, so an error at any point leaves the script untouched. Lines that
 * need the window or screenshots go through the callbacks in ScriptApplication. Waits share one
 * log capture, kept alive by their closures.
 */
#include "app/InputScript.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"

namespace stackbridge {

namespace {

// Tested beside the sign checks because NaN compares false with everything, so "at < 0" alone
// would let it through.
bool Finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

bool LoadInputScript(const std::filesystem::path& file, engine::ScriptedInput& script,
                     std::string& error, const ScriptApplication& application) {
  std::string text;
  if (const engine::FileResult read = engine::ReadRegularFile(file, text, kMaxInputScriptBytes);
      !read) {
    error = read.error;
    return false;
  }
  std::istringstream in(text);
  // Applied only when every line parsed, in file order: each wait begins a stretch that the
  // lines after it go into.
  std::vector<std::function<void()>> adds;
  std::shared_ptr<engine::LogCapture> log;  // what the waits read, from the script's loading on
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Cuts at the first '#' wherever it stands, so neither typed text nor the text of a wait can
    // contain one.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string kind;
    // Blank and comment-only lines are skipped but still counted, which keeps the numbers in error
    // messages equal to those in an editor.
    if (!(words >> kind)) continue;
    // Returns false so that a branch can set the error and leave the loader in one statement.
    auto fail = [&](const char* expected) {
      error = fmt::format("{}:{}: expected {}", file.string(), number, expected);
      return false;
    };
    std::string rest;
    if (kind == "key") {
      std::string name;
      float at = 0.0f, hold = 0.0f;
      // Reading into rest must fail: if it succeeds, the line has a word too many. A hold of zero
      // is accepted, a negative one is not.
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
      // None still standing means that no name matched. This gets its own message, because the
      // shape of the line was right.
      if (key == engine::KeyCode::None) {
        return fail("a key of left, right, a, d, escape, enter, space or f1");
      }
      adds.emplace_back([&script, key, at, hold] { script.Key(key, at, hold); });
    } else if (kind == "drag") {
      engine::Vector2 from, to;
      float at = 0.0f, duration = 0.0f;
      // Coordinates may be negative, but the duration must be above zero, unlike the hold of a
      // key.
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
    } else if (kind == "close") {
      float time = 0.0f;
      if (!(words >> time) || (words >> rest) || !std::isfinite(time) || time < 0.0f) {
        return fail("close <time>");
      }
      adds.emplace_back(
          [&script, time] { script.Add(time, engine::InputEvent::CloseRequest()); });
    } else if (kind == "clock") {
      std::string which;
      if (!(words >> which) || (words >> rest) || (which != "game" && which != "real")) {
        return fail("clock <game|real>");
      }
      const bool real = which == "real";
      // Sets one flag for the whole script, so with several clock lines the last one wins,
      // wherever it stands.
      adds.emplace_back([&script, real] { script.realTime = real; });
    } else if (kind == "type") {
      std::string typed;
      float time = 0.0f;
      if (!(words >> typed >> time) || (words >> rest) || !std::isfinite(time) || time < 0.0f) {
        return fail("type <text> <time>");
      }
      adds.emplace_back([&script, typed, time] {
        script.Add(time, engine::InputEvent::Typed(typed));
      });
    } else if (kind == "focus") {
      std::string change;
      float time = 0.0f;
      if (!(words >> change >> time) || (words >> rest) || (change != "lost" && change != "gained") ||
          !std::isfinite(time) || time < 0.0f) {
        return fail("focus <lost|gained> <time>");
      }
      if (!application.focus) return fail("no focus events here (they need the game's window)");
      const bool focused = change == "gained";
      // The callback is copied into both closures. The inner one runs during play, when the
      // application argument, perhaps the default temporary, no longer exists.
      adds.emplace_back([&script, focus = application.focus, focused, time] {
        script.Call(time, [focus, focused] { focus(focused); });
      });
    } else if (kind == "minimise" || kind == "restore") {
      // One branch serves both words: they differ only in the flag handed to the callback, true
      // for minimise and false for restore.
      float time = 0.0f;
      if (!(words >> time) || (words >> rest) || !std::isfinite(time) || time < 0.0f) {
        return fail(kind == "minimise" ? "minimise <time>" : "restore <time>");
      }
      if (!application.minimise) {
        return fail("no minimise events here (they need the game's window)");
      }
      const bool minimised = kind == "minimise";
      adds.emplace_back([&script, minimise = application.minimise, minimised, time] {
        script.Call(time, [minimise, minimised] { minimise(minimised); });
      });
    } else if (kind == "shot") {
      std::string name;
      float time = 0.0f;
      // The name becomes part of a file name, so separators and dots are refused. The cast is
      // needed because isalnum is undefined for negative char values.
      const bool named = (words >> name >> time) && !(words >> rest) && !name.empty() &&
                         std::all_of(name.begin(), name.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' ||
                                  c == '_';
                         });
      if (!named || !std::isfinite(time) || time < 0.0f) return fail("shot <name> <time>");
      if (!application.screenshot) return fail("no shot lines here (they need --screenshot)");
      adds.emplace_back([&script, save = application.screenshot, name, time] {
        script.Call(time, [save, name] { save(name); });
      });
    } else if (kind == "wait") {
      std::string awaited;
      // Takes the rest of the line, inner spaces included, as the awaited text. Trailing white
      // space is trimmed below, which also drops the carriage return of a Windows line ending.
      std::getline(words >> std::ws, awaited);
      while (!awaited.empty() && std::isspace(static_cast<unsigned char>(awaited.back()))) {
        awaited.pop_back();
      }
      if (awaited.empty()) return fail("wait <text of a log line>");
      // Created at the first wait line, while still parsing, so that log lines written before play
      // reaches the wait are captured too. Later waits reuse it.
      if (!log) log = std::make_shared<engine::LogCapture>(/*quiet=*/false);
      adds.emplace_back([&script, log, awaited] {
        // A line holding the text since the wait before opened (or the script loaded).
        script.Wait([log, awaited] { return log->TakeIfLogged(awaited); });
      });
    } else {
      return fail("key, drag, tap, close, clock, type, focus, minimise, restore, shot or wait");
    }
  }
  // File order matters: "wait VICTORY" followed by "tap 270 800 1" means a tap one second after
  // the log line, so the wait has to be added before the tap.
  for (auto& add : adds) add();
  return true;
}

}  // namespace stackbridge
