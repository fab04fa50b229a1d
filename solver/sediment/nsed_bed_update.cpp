// nsed_bed_update: the active layer and the removal of thin subsurface layers.
#include "solver/sediment/nsed_bed_update.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

constexpr double least_share = 1e-10;  // [m] the least taken from layer 3

// Thickness of the solids of a layer of bulk thickness L whose class fractions and solid
// fractions are those of layer l of cell c; a class the layer does not hold adds nothing
// (whatever its solid fraction), and a layer of no classes holds no solids.
double solids_of(double L, int c, int l) {
  const Table3<const double> P = cell_layer_class(sed.P_bed), phi = cell_layer_class(sed.bed_solid_fraction);
  double sum = 0.0;
  for (int k = 1; k <= sed.sed_nfract; ++k)
    if (P(c, l, k) != 0.0) sum += P(c, l, k) / phi(c, l, k);
  return sum > 0.0 ? L / sum : 0.0;
}

void copy_layer(int c, int from, int to) {
  Table3<double> P = cell_layer_class(sed.P_bed), phi = cell_layer_class(sed.bed_solid_fraction);
  Table2<double> thick(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
  thick(c, to) = thick(c, from);
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    P(c, to, k) = P(c, from, k);
    phi(c, to, k) = phi(c, from, k);
  }
  if (sed.mod_cohesive > 0) {
    Table2<int> type(sed.cohesive_type.data(), sed.ncell, max_bed_layers);
    type(c, to) = type(c, from);
  }
}

void remove_thin_layers(int c) {
  Table2<double> thick(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
  int n = sed.nlay[entry_of(c)];
  for (int C = 2; C <= n; ++C) {
    if (thick(c, C) >= thinnest_layer) continue;
    if (C < n) {
      for (int l = C + 1; l <= n; ++l) copy_layer(c, l, l - 1);
      thick(c, n) = 0.0;
    }
    --n;  // the layer moved into position C is not tested again
  }
  sed.nlay[entry_of(c)] = n;
}

// The target thickness of every cell's active layer is above 0: one that is not (no number,
// or 0 or below) leaves the bed unable to exchange sediment, and is a fault of the method's
// parameter or of the gradation that gave it.
void check_active_layer_targets() {
  const SedimentData& s = sed;
  std::array<double, max_sed_classes> p{};
  for (int c = 1; c <= s.ncell; ++c) {
    if (s.nlay[entry_of(c)] < 2) continue;
    const double nalt = s.nalt[entry_of(c)];
    const double d90 = s.mod_alayer == 2 ? sed_size_percentile(layer_fractions(c, 2, p), 0.9, s.DIAM_low, s.DIAM_upp)
                                         : 1.0;
    const double T = nalt * d90;
    if (T > 0.0 && std::isfinite(T)) continue;
    error_stop(s.mod_alayer == 1
                   ? zan::ffmt("(A,I9,A,1PE12.4,A)", "Stopped in nsed_bed_update: the active layer of cell", c,
                               " would be", T, " m thick (mod_alayer 1, nalt); it must be above 0")
                   : zan::ffmt("(A,I9,A,1PE12.4,A,1PE12.4,A,1PE12.4,A)",
                               "Stopped in nsed_bed_update: the active layer of cell", c, " would be", T,
                               " m thick (mod_alayer 2: nalt", nalt, " times the d90", d90,
                               " m of layer 2); it must be above 0"),
               c);
  }
}

}  // namespace

void nsed_bed_update() {
  if (sed.mod_alayer == 1 || sed.mod_alayer == 2) check_active_layer_targets();
  SedimentData& s = sed;
  const int nk = s.sed_nfract;
  Table2<double> thick(s.lay_thick.data(), s.ncell, s.nlay_max);
  Table3<double> P = cell_layer_class(s.P_bed), phi = cell_layer_class(s.bed_solid_fraction);
  const int method = s.mod_alayer;
  int counted = 0;
  double sum_d90 = 0.0, sum_thik = 0.0;
  std::array<double, max_sed_classes> p{};
  if (method == 1 || method == 2) {
    for (int c = 1; c <= s.ncell; ++c) {
      double& thik_al = s.thik_al[entry_of(c)];
      const int n = s.nlay[entry_of(c)];
      if (n < 2) {
        thick(c, 1) = 0.0;
        thik_al = 0.0;
        continue;
      }
      double T = s.nalt[entry_of(c)], d90 = 0.0;
      if (method == 2) {
        d90 = sed_size_percentile(layer_fractions(c, 2, p), 0.9, s.DIAM_low, s.DIAM_upp);
        T *= d90;
      }
      thick(c, 1) = T;
      const double L2 = thick(c, 2);
      if (L2 > T) {  // the active layer fits in layer 2
        thik_al = solids_of(T, c, 2);
        thick(c, 2) = std::max(L2 - T, 0.0);
        if (method == 2) {
          ++counted;
          sum_d90 += d90;
          sum_thik += thik_al;
        }
      } else if (n < 3) {  // all of layer 2
        thick(c, 1) = L2;
        if (method == 2) {
          for (int k = 1; k <= nk; ++k) {
            P(c, 1, k) = P(c, 2, k);
            phi(c, 1, k) = phi(c, 2, k);
          }
          if (s.mod_cohesive > 0) {
            Table2<int> type(s.cohesive_type.data(), s.ncell, max_bed_layers);
            type(c, 1) = type(c, 2);
          }
          thik_al = solids_of(L2, c, 1);
        } else {
          thik_al = solids_of(L2, c, 2);
        }
        thick(c, 2) = 0.0;
      } else {  // all of layer 2 and what is missing from layer 3
        const double L3 = thick(c, 3);
        double f = L3;
        if (T <= L2 + L3) {
          f = std::max(T - L2, least_share);
          thick(c, 3) = std::max(L3 - f, 0.0);
        } else {
          thick(c, 1) = L2 + L3;
          thick(c, 3) = 0.0;
        }
        for (int k = 1; k <= nk; ++k) {
          const double P2 = P(c, 2, k), P3 = P(c, 3, k);
          P(c, 1, k) = (f * P3 + L2 * P2) / (L2 + f);
          const double held = P3 * f + P2 * L2;  // a class in neither layer: the mean of the two
          phi(c, 1, k) = held > 0.0 ? (phi(c, 3, k) * f * P3 + phi(c, 2, k) * L2 * P2) / held
                                    : 0.5 * (phi(c, 2, k) + phi(c, 3, k));
        }
        thik_al = solids_of(thick(c, 1), c, 1);
        thick(c, 2) = 0.0;
      }
    }
  }
  if (method == 2 && counted >= 1) {
    const double n = static_cast<double>(static_cast<float>(counted));
    if (zan::unit_is_open(s.sed_log_unit)) {
      zan::unit_write(s.sed_log_unit, "");
      zan::unit_write(s.sed_log_unit, zan::ffmt("(A,1P,2E15.5)", "==> Average d90(mm) & active layer thickness(m) on river bed: ",
                                                1000.0 * sum_d90 / n, sum_thik / n));
    }
  }
  for (int c = 1; c <= s.ncell; ++c)
    if (s.nlay[entry_of(c)] >= 2) remove_thin_layers(c);
}

}  // namespace sol
