#include <string>
#include <vector>

#include "app/Cli.h"
#include "engine/platform/ProcessMemory.h"

int main(int argc, char** argv) {
  // Before any thread starts: the GL driver's workers and ours share two heap arenas
  // instead of keeping one each.
  engine::ProcessMemory::LimitHeapArenas(2);
  std::vector<std::string> args(argv, argv + argc);
  return stackbridge::RunCli(args);
}
