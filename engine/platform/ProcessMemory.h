#pragma once
// ProcessMemory: the process's resident memory, and how its heap hands freed memory back.
//
//   engine::ProcessMemory::LimitHeapArenas(2);        // first thing in main, before threads
//   ...build the scene...
//   engine::ProcessMemory::ReleaseFreeHeap();         // start-up's scratch goes back
//   engine::Log::Info(engine::ProcessMemory::Describe());   // "112 MB resident (...)"
//
// The C library's allocator gives every thread that allocates an arena of its own (up to
// eight per core) and keeps what is freed in it for that arena's next requests; a window
// with a dozen driver threads keeps megabytes that way. Capping the arenas shares them
// between threads; releasing returns the free pages inside every arena, not only the
// heap's top. Where the C library has no such controls these do nothing.

#include <cstdint>
#include <string>

namespace engine {

struct MemoryFigures {
  uint64_t residentBytes = 0;   // pages of the process in memory
  uint64_t anonymousBytes = 0;  // of those, the ones no file backs (heap, stacks, buffers)
  uint64_t fileBytes = 0;       // of those, mapped files: program code and shared libraries
};

class ProcessMemory {
 public:
  // Caps the allocator's arenas at `arenas` (at least 1). Effective for threads that first
  // allocate after the call.
  static void LimitHeapArenas(int arenas);
  // Gives the free pages of every arena back to the system. Costs about a millisecond per
  // hundred megabytes of heap; meant for the moments after a big build, not every frame.
  static void ReleaseFreeHeap();
  // Now (Linux: /proc/self/statm); zeros where the system does not say.
  static MemoryFigures Current();
  // "142 MB resident (61 MB anonymous, 81 MB mapped files)".
  static std::string Describe(const MemoryFigures& figures);
  static std::string Describe() { return Describe(Current()); }
};

}  // namespace engine
