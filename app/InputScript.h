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
//   shot victory 2               # with --screenshot: that frame saved as <file>-victory.png
//                                # (names of letters, digits, '-' and '_')
//   wait VICTORY                 # the times of the lines below count from the frame a log
//                                # line holding the text (the rest of the line) comes, after
//                                # the stretch above began; the lines above play on their own
//                                # times meanwhile (a key held over a wait is let go on time)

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
  // Saves the frame under way, at its end, as the screenshot `name`.
  std::function<void(const std::string& name)> screenshot;
};

// Adds the file's events to `script`. False, with `error` naming the
// file and line, on an unreadable file (also: not a regular file, larger than
// kMaxInputScriptBytes) or a line that does not parse (nothing is added then).
bool LoadInputScript(const std::filesystem::path& file, engine::ScriptedInput& script,
                     std::string& error, const ScriptApplication& application = {});

}  // namespace stackbridge
