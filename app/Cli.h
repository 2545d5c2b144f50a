#pragma once
// The `stackbridge` command line: options, sub-commands and their drivers. Split from main()
// so tests can run the program's commands in-process.

#include <string>
#include <vector>

namespace stackbridge {

// Runs the program with argv-style arguments; returns the exit code
// (0 success, 1 failure, 2 bad command line).
int RunCli(const std::vector<std::string>& args);

}  // namespace stackbridge
