// One-based views of pool slices: the system numbers cells, faces, vertices, cell-face slots
// and boundary rows from 1 and stores those numbers in its lists, so a kernel indexes a view
// with a stored number as it is: LFCCL(2 * f - 1), LCLFC2(s), X(iv). A view is a pointer and
// a length, built once per run from the slice and passed by value to the kernels.
#pragma once
#include <cassert>
#include <span>

#include "solver/core/pool_data.hpp"

namespace sol {

template <class T>
struct OneBased {
  T* first = nullptr;  // entry 1
  int n = 0;           // number of entries

  OneBased() = default;
  OneBased(std::span<T> s) : first(s.data()), n(static_cast<int>(s.size())) {}
  template <class U>
  OneBased(const OneBased<U>& other) : first(other.first), n(other.n) {}

  T& operator()(int i) const {
    assert(i >= 1 && i <= n);
    return first[i - 1];
  }
  int size() const { return n; }
  bool empty() const { return n == 0; }
  std::span<T> all() const { return {first, static_cast<std::size_t>(n)}; }
};

inline OneBased<int> int_view(const Slice& s) { return islice(s); }
inline OneBased<double> real_view(const Slice& s) { return rslice(s); }

}  // namespace sol
