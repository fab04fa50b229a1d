// Geometry helpers of one bank profile: the crossing of a level with the bank face, the area
// of a polygon (shoelace), the stability unit weights of the layers above the groundwater
// and the distances at which the layer boundaries meet the profile. Metres, N/m3.
#include <algorithm>
#include <cmath>

#include "solver/banks/bank_stability.hpp"

namespace sol {

void profile_level_crossing(OneBased<const double> xP, OneBased<const double> zP, double level, int first,
                            int last, int& flag, double& x_cross) {
  if (level >= zP(first)) {
    flag = -1;
    x_cross = xP(first);
    return;
  }
  flag = 0;
  int j = first + 1;
  while (j <= last + 1 && !(zP(j) < level)) ++j;  // a point exactly at the level is no crossing
  if (j > last + 1) j = last + 1;                 // none below: extrapolate on segment last..last+1
  const double rise = zP(j) - zP(j - 1);
  // a level segment has no crossing point of its own: its first point stands for it
  x_cross = rise == 0.0 ? xP(j - 1) : xP(j - 1) + (level - zP(j - 1)) * (xP(j) - xP(j - 1)) / rise;
}

double polygon_area(OneBased<const double> x, OneBased<const double> y, int n) {
  if (n < 2) return 0.0;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int k = i == n ? 1 : i + 1;
    sum += x(i) * y(k) - y(i) * x(k);
  }
  return std::fabs(0.5 * sum);
}

int layer_unit_weight(int NL, OneBased<const double> zl, double z_bottom, double gw,
                      OneBased<const double> gamma_sat, OneBased<double> gamma) {
  constexpr double reduction = 617.841;  // [N/m3 per m] of height above the groundwater
  if (NL < 1) return 0;
  for (int k = 1; k <= NL; ++k) gamma(k) = gamma_sat(k);
  for (int k = 1; k <= NL; ++k) {
    if (gw >= zl(k)) return k;
    const double z_mid = 0.5 * (zl(k) + (k == NL ? z_bottom : zl(k + 1)));
    gamma(k) = std::max(0.0, gamma_sat(k) + std::min(0.0, (gw - z_mid) * reduction));
  }
  return NL;
}

void layer_face_distance(int n, int m, OneBased<const double> xP, OneBased<const double> zP, int k,
                         OneBased<double> xl, OneBased<double> zl) {
  xl(1) = xP(k);
  zl(1) = zP(k);
  for (int i = 2; i <= n; ++i) {
    int j = 1;
    while (j <= m - 1 && !(zP(j + 1) < zl(i))) ++j;
    if (j > m - 1) {
      // the profile never goes below the boundary
      xl(i) = zP(m) > zl(i) ? xP(m - 1) : xP(m);
      continue;
    }
    const double rise = zP(j + 1) - zP(j);
    // point 1 itself may lie below the boundary: a level first segment then stands for it
    xl(i) = rise == 0.0 ? xP(j) : xP(j) + (zl(i) - zP(j)) * (xP(j + 1) - xP(j)) / rise;
  }
}

}  // namespace sol
