// Counts the memory allocations of a benchmark program: the global operator new goes through
// `zanbench::allocations`, which the program reads around its timed part. Included by one
// source of each program only (it defines the replacement operators).
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

namespace zanbench {
inline std::atomic<long long> allocations{0};
}  // namespace zanbench

void* operator new(std::size_t n) {
  ++zanbench::allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
