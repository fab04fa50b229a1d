// Every allocation of a benchmark program counted: the program's global operator new adds one
// to `allocations`. Included by one source of the program only (it defines the operators).
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

namespace benchalloc {
inline std::atomic<long long> allocations{0};
}  // namespace benchalloc

void* operator new(std::size_t n) {
  ++benchalloc::allocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
