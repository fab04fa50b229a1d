// Storage whose pages the system gives, zero, at their first touch: the work pools and the
// large arrays of the optional modules. Such an array is not cleared (and every page of it
// touched) when it is made, a page the run never uses costs it nothing, and a block of 2 MiB
// or more takes large pages where the system offers them.
#pragma once
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "platform/large_pages.hpp"

namespace sol {

// An allocator of such blocks. An element
// a vector adds without a value is left as the block holds it: zero in a fresh block, which
// every growth beyond the capacity allocates (a vector that shrinks and grows again within
// its capacity would find its old values there; the pools are only ever made whole).
template <class T>
struct ZeroedPages {
  using value_type = T;
  ZeroedPages() = default;
  template <class U>
  ZeroedPages(const ZeroedPages<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* p = zan::platform::zeroed_block(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { zan::platform::release_zeroed_block(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  friend bool operator==(const ZeroedPages&, const ZeroedPages&) { return true; }
};

// A vector on such blocks.
template <class T>
using ZeroedVector = std::vector<T, ZeroedPages<T>>;

// `v` made afresh with `n` elements, all zero, none of them touched.
template <class T>
void make_zeroed(ZeroedVector<T>& v, std::size_t n) {
  ZeroedVector<T>().swap(v);
  v.resize(n);
}

}  // namespace sol
