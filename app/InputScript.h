#pragma once
// Input scripts: timed touches and keys played into the game, for recorded runs and
// screenshots. One event per line, times in seconds of game time from the start; '#' starts
// a comment:
//   key right 4.0 0.5            # hold the right arrow at 4 s for half a second (left, a, d,
//                                # escape, enter, space, f1)
//   drag 270 400 330 400 6 0.4   # finger from (270, 400) to (330, 400) at 6 s over 0.4 s
//   tap 270 800 9                # pixels, origin at the bottom left
//   close 30                     # the window's close button at 30 s: the game quits
//   clock real                   # times count real seconds instead (a slowed or paused game
//                                # does not stretch them); for the whole script
//   type hello 10                # typed text (one word) into the focused text field
//   focus lost 12                # the window loses (or, "gained", gets back) the focus
//   minimise 14                  # the window is minimised, and restored again:
//   restore 16                   # (a script that pauses the game needs "clock real")
//   wait VICTORY                 # holds until a log line holding the text (the rest of the
//                                # line) is written after the previous wait ended (or the
//                                # script was loaded); it waits from the end of the events
//                                # above it, and the times below it count from its end

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class ScriptedInput;
}

namespace stackbridge {

// The largest script read: some hours of dense input, far below what would hurt.
inline constexpr std::size_t kMaxInputScriptBytes = std::size_t{16} << 20;

// Where the window's own events go when a script fakes them (the program: the engine's
// SetFocused and SetPaused). A script that uses one that is not set does not load.
struct ScriptApplication {
  std::function<void(bool focused)> focus;
  std::function<void(bool minimised)> minimise;
};

// Adds the file's events to `script`. False, with `error` naming the
// file and line, on an unreadable file (also: not a regular file, larger than
// kMaxInputScriptBytes) or a line that does not parse (nothing is added then).
bool LoadInputScript(const std::filesystem::path& file, engine::ScriptedInput& script,
                     std::string& error, const ScriptApplication& application = {});

}  // namespace stackbridge
