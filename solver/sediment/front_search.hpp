// The cells near the front of a turbidity current: which cells lie within a distance R of
// the centre of some front cell. FrontGrid files the front centres in buckets of side at
// least R, so that a query reads the 3 x 3 buckets around its point instead of the whole
// front; the answer is the plain search's (some front centre at sqrt(dx^2 + dy^2) <= R).
// The grid keeps its storage from call to call; it grows only with the front.
#pragma once
#include <span>
#include <vector>

#include "solver/core/pool_view.hpp"

namespace sol {

// Distance of a cell to an empty front.
inline constexpr double no_front_distance = 1e10;

struct FrontGrid {
  double x0 = 0, y0 = 0, h = 1, R = 0;
  int nx = 0, ny = 0;
  bool empty = true;
  std::vector<int> start;      // first entry of each bucket in px, py (nx ny + 1)
  std::vector<double> px, py;  // front centres, bucket by bucket
  std::vector<int> bucket;     // bucket of each front entry (work)

  // Files the centres of the cells `front` (duplicates allowed) for queries at distance R.
  void build(std::span<const int> front, OneBased<const double> X, OneBased<const double> Y, double R);
  // True when some front centre lies within R of (x, y); an empty front is at distance 1e10.
  bool near(double x, double y) const;
};

// The plain search: the smallest distance from (x, y) to the centre of a front cell, 1e10
// for an empty front.
double front_distance(std::span<const int> front, OneBased<const double> X, OneBased<const double> Y, double x,
                      double y);

}  // namespace sol
