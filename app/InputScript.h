#pragma once
// Input scripts: timed touches and keys played into the game, for recorded runs and
// screenshots. One event per line, times in seconds of game time from the start; '#' starts
// a comment:
//   key right 4.0 0.5            # hold the right arrow at 4 s for half a second (left, a, d,
//                                # escape, enter, space, f1)
//   drag 270 400 330 400 6 0.4   # finger from (270, 400) to (330, 400) at 6 s over 0.4 s
//   tap 270 800 9                # pixels, origin at the bottom left
//   clock real                   # times count real seconds instead (a slowed or paused game
//                                # does not stretch them); for the whole script

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {
class ScriptedInput;
}

namespace stackbridge {

// The largest script read: some hours of dense input, far below what would hurt.
inline constexpr std::size_t kMaxInputScriptBytes = std::size_t{16} << 20;

// Adds the file's events to `script`. False, with `error` naming the file and line, on an
// unreadable file (also: not a regular file, larger than kMaxInputScriptBytes) or a line that
// does not parse (nothing is added then).
bool LoadInputScript(const std::filesystem::path& file, engine::ScriptedInput& script,
                     std::string& error);

}  // namespace stackbridge
