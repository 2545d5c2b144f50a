#pragma once
// Counts every heap allocation of the program: the C allocator is replaced, not only operator
// new, since Bullet, Recast and Detour allocate through malloc. glibc lets a program supply
// these (and the aligned ones it uses) and keeps its own under the __libc_ names. Include it
// in ONE source file of a program, which defines what a count does:
//
//   void sbtest::CountAllocation() { ++allocations; }
//
// Under AddressSanitizer, whose allocator is its own, nothing is replaced and nothing counted.

#include <cerrno>
#include <cstddef>

namespace sbtest {
void CountAllocation();
}  // namespace sbtest

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
  sbtest::CountAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  sbtest::CountAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  sbtest::CountAllocation();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
  sbtest::CountAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  sbtest::CountAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  sbtest::CountAllocation();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif
