// Counts every allocation of the benchmark program whose one source includes it (it defines
// the replaceable operator new and delete, so a second source of the same program must not):
// `allocations` before and after a timed call tells what the call allocated.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long long> allocations{0};

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// These are the pair of the operator new above, which takes its memory from malloc: g++ sees
// only free() meeting a pointer from operator new when it inlines them, and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
