// Failure of a non-cohesive bank profile by its angle of repose, after the toe scour of the
// step: the face from the top down to the toe becomes a straight line at the repose angle
// (K = 1 / tan(angle) horizontal metres per metre of height) through a toe shifted by e, such
// that the area the bank loses is the area the scour took from the wet layers, A = S + e H,
// S being the bank before the step beyond the repose line through its old toe. A negative
// angle keeps the bank's own mean slope (equal lateral retreat). Metres, radians.
#include <algorithm>
#include <cmath>
#include <string>

#include "solver/banks/bank_stability.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

namespace {

constexpr double least_area = 1e-20;    // [m2] a smaller eroded area leaves the bank as it stands
constexpr double top_clearance = 0.1;   // [m] the point beyond the top closer than this to it is pushed back
constexpr double beyond_top_gap = 1.0;  // [m] where it is pushed: this far landward of the top

}  // namespace

void bstem_noncohesive_failure(int p) {
  BankProfile& pr = bank_profiles.profile[entry_of(p)];
  const BstemWork& w = bstem_work;
  const int u = pr.Toe_Point, v = pr.Top_Point, NL = pr.N_LAYER;
  const OneBased<double> d{pr.PROF_D};
  const OneBased<const double> z{pr.PROF_Z}, d_old{w.D_OLD}, zl{pr.Bottom_Elev}, A{w.AREA_ERODED};
  const double WSE = pr.WSE_BANK;
  const auto layer_of = [&](double level) { return std::max(1, count_levels_above(level, zl, NL + 1)); };

  // The layers the scour reached: from the first wet point (the top when the water stands at
  // or above it) down to the lowest point up to the bed beyond the toe.
  int j = v;
  if (WSE < z(v)) {
    while (j <= u && !(WSE > z(j))) ++j;
    if (j > u) error_stop("Stopped in nsed_bstem WetPoint", j);
  }
  double lowest = 99999999.0;
  for (int i = 1; i <= u + 1; ++i) lowest = std::min(lowest, z(i));
  const int k1 = layer_of(z(j)), k2 = layer_of(lowest);
  double area = 0.0;
  for (int k = k1; k <= k2; ++k) area += A(k);
  if (area < -least_area) error_stop("Not ready nsed_bstem ERODED AREA is NEGATIVE", 1);
  if (area < least_area) return;

  const double H = z(v) - z(u);
  const double angle = pr.Fric_ang[0];
  if (angle == 0.0)
    error_stop("The angle of repose of the non-cohesive bank of profile " + std::to_string(p) +
                   " is 0: give it a positive angle, or a negative one for a parallel retreat",
               p);
  const double K = angle > 0.0 ? 1.0 / std::tan(angle) : (d_old(u) - d_old(v)) / H;

  // The bank before the step beyond the repose line through its old toe, signed (behind the
  // line negative): the offset is linear in z on every segment, so the trapezoids integrate it
  // exactly, also across the line.
  const auto beyond = [&](int i) { return K * (z(i) - z(u)) + (d_old(i) - d_old(u)); };
  double S = 0.0;
  for (int i = u - 1; i >= v; --i) S += 0.5 * (z(i) - z(i + 1)) * (beyond(i) + beyond(i + 1));

  const double e = (area - S) / H;
  d(u) = d_old(u) - e;
  for (int i = u - 1; i >= v; --i) d(i) = std::min(d_old(u) - e - K * (z(i) - z(u)), d(u));

  // The ground beyond the top keeps its distance from the new top.
  if (d(v - 1) > d(v) - top_clearance) {
    const double shift = d(v - 1) + beyond_top_gap - d(v);
    for (int i = 1; i <= v - 1; ++i) d(i) -= shift;
  }
}

}  // namespace sol
