/*
 * Wraps the glibc heap controls and reads the process's memory figures from the Linux proc file
 * system, each behind a platform check so the calls still compile elsewhere.
 */
#include "engine/platform/ProcessMemory.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__unix__)
#include <unistd.h>
#endif

namespace engine {

void ProcessMemory::LimitHeapArenas(int arenas) {
#if defined(__GLIBC__)
  // At least 1, because glibc takes 0 as no fixed cap.
  mallopt(M_ARENA_MAX, std::max(arenas, 1));
#else
  (void)arenas;
#endif
}

void ProcessMemory::ReleaseFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

MemoryFigures ProcessMemory::Current() {
  MemoryFigures figures;
#if defined(__linux__)
  // statm: size resident shared text lib data dt, in pages; "shared" is the file-backed part.
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long long size = 0, resident = 0, shared = 0;
    // Unless all three numbers are read, the figures stay zero.
    if (std::fscanf(f, "%llu %llu %llu", &size, &resident, &shared) == 3) {
      const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
      figures.residentBytes = resident * page;
      // The min keeps the unsigned subtraction below from wrapping. With 4096-byte pages, 1000
      // resident and 300 shared give 4096000, 1228800 and 2867200 anonymous.
      figures.fileBytes = std::min(shared, resident) * page;
      figures.anonymousBytes = figures.residentBytes - figures.fileBytes;
    }
    std::fclose(f);
  }
#endif
  return figures;
}

// Each figure is rounded by itself, so the two parts may not add up to the total shown.
std::string ProcessMemory::Describe(const MemoryFigures& figures) {
  constexpr double kMB = 1024.0 * 1024.0;
  return fmt::format("{:.0f} MB resident ({:.0f} MB anonymous, {:.0f} MB mapped files)",
                     static_cast<double>(figures.residentBytes) / kMB,
                     static_cast<double>(figures.anonymousBytes) / kMB,
                     static_cast<double>(figures.fileBytes) / kMB);
}

}  // namespace engine
