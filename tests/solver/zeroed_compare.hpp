// Comparison of the module arrays that live on zero pages with plain vectors of expected
// values, as the tests write them.
#pragma once
#include <algorithm>
#include <vector>

#include "solver/core/zeroed_pages.hpp"

namespace sol {

template <class T>
bool operator==(const ZeroedVector<T>& a, const std::vector<T>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace sol
