#include "solver/sediment/front_search.hpp"

#include <algorithm>
#include <cmath>

namespace sol {

namespace {

constexpr long long buckets_per_entry = 4;  // the grid holds at most 4 buckets per front entry (plus 16)

double distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

void FrontGrid::build(std::span<const int> front, OneBased<const double> X, OneBased<const double> Y, double radius) {
  R = radius;
  empty = front.empty();
  px.resize(front.size());
  py.resize(front.size());
  if (empty) return;
  double x1 = X(front[0]), y1 = Y(front[0]);
  x0 = x1;
  y0 = y1;
  for (const int c : front) {
    x0 = std::min(x0, X(c));
    x1 = std::max(x1, X(c));
    y0 = std::min(y0, Y(c));
    y1 = std::max(y1, Y(c));
  }
  const double ex = x1 - x0, ey = y1 - y0;
  const double most = static_cast<double>(buckets_per_entry * static_cast<long long>(front.size()) + 16);
  // a bucket no smaller than R, and not so small that the grid outgrows the front
  h = std::max({R, std::sqrt(ex * ey / most), ex / most, ey / most});
  if (!(h > 0.0)) h = 1.0;
  nx = static_cast<int>(std::floor(ex / h)) + 1;
  ny = static_cast<int>(std::floor(ey / h)) + 1;
  const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  start.assign(n + 1, 0);
  bucket.resize(front.size());
  for (std::size_t e = 0; e < front.size(); ++e) {
    const int c = front[e];
    const int ix = std::min(nx - 1, static_cast<int>((X(c) - x0) / h));
    const int iy = std::min(ny - 1, static_cast<int>((Y(c) - y0) / h));
    bucket[e] = iy * nx + ix;
    ++start[static_cast<std::size_t>(bucket[e]) + 1];
  }
  for (std::size_t b = 0; b < n; ++b) start[b + 1] += start[b];
  for (std::size_t e = 0; e < front.size(); ++e) {  // fill, advancing each bucket's start
    const std::size_t at = static_cast<std::size_t>(start[static_cast<std::size_t>(bucket[e])]++);
    px[at] = X(front[e]);
    py[at] = Y(front[e]);
  }
  for (std::size_t b = n; b > 0; --b) start[b] = start[b - 1];  // restore the starts
  start[0] = 0;
}

bool FrontGrid::near(double x, double y) const {
  if (no_front_distance <= R) return true;  // the plain search's distance never exceeds it
  if (empty) return false;
  const double fx = std::floor((x - x0) / h), fy = std::floor((y - y0) / h);
  // the buckets are at least R wide: only the 3 x 3 around the point can hold a centre within R
  if (!(fx >= -1.0 && fx <= nx && fy >= -1.0 && fy <= ny)) return false;
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  for (int j = std::max(iy - 1, 0); j <= std::min(iy + 1, ny - 1); ++j)
    for (int i = std::max(ix - 1, 0); i <= std::min(ix + 1, nx - 1); ++i) {
      const std::size_t b = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i);
      for (int e = start[b]; e < start[b + 1]; ++e)
        if (distance(x - px[static_cast<std::size_t>(e)], y - py[static_cast<std::size_t>(e)]) <= R) return true;
    }
  return false;
}

double front_distance(std::span<const int> front, OneBased<const double> X, OneBased<const double> Y, double x,
                      double y) {
  double d = no_front_distance;
  for (const int c : front) d = std::min(d, distance(x - X(c), y - Y(c)));
  return d;
}

}  // namespace sol
