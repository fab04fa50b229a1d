// The active-layer gradation of a sediment sub-step, cell by cell; two small arrays of the
// size-class limit hold the new fractions and packings of the cell at hand.
#include "solver/sediment/nsed_activelayer_solver.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "solver/core/error_stop.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

// Re-mixes a cell's active layer from its own old solids, the bed exchange and, under net erosion,
// the supply from layer 2. The fractions come first, because the packings need old and new
// fractions together; both are written back last. Layer 1 is read from the start-of-sub-step
// copies but layer 2 from the current arrays, so the copies, bed_exchange and dz_bed must be
// filled before the call.
constexpr double trace_fraction = 1e-4;                            // below it a class keeps its packing
constexpr double loosest_packing = static_cast<double>(0.01f);     // porosity 0.99

[[noreturn]] void porosity_stop() {
  error_stop("*** Error Stop ***\n"
             "*    Porosity has been increased above 0.99 in nsed_activelayer_solver.\n"
             "*    The sediment module diverges with the cohesive sediemnt.\n"
             "*    Check your inputs related to cohesive sediemnt.",
             1);
}

}  // namespace

void nsed_activelayer_solver(double dt) {
  const int nk = sed.sed_nfract;
  const Table3<double> P = cell_layer_class(sed.P_bed), phi_bed = cell_layer_class(sed.bed_solid_fraction);
  const Table3<const double> P_old = cell_layer_class(sed.P_bed_old),
                             phi_old = cell_layer_class(sed.bed_solid_fraction_old);
  const Table2<const double> E = cell_class(sed.bed_exchange);
  std::array<double, max_sed_classes> F{}, phi{};
  for (int i = 1; i <= sed.ncell; ++i) {
    const int nlay = sed.nlay[entry_of(i)];
    const double dz = sed.dz_bed[entry_of(i)];
    if (nlay == -1 || std::abs(dz) < 1e-15 * dt) continue;
    double& La = sed.thik_al[entry_of(i)];
    bool keep = false;  // the cell keeps its fractions
    if (nlay < 2) {
      double sum = 0.0;
      for (int k = 1; k <= nk; ++k) {
        // La must still hold the old store here: with La 0.02, old fraction 0.5 and E 0.004 the
        // class keeps 0.006.
        F[entry_of(k)] = std::max(P_old(i, 1, k) * La - E(i, k), 0.0);
        sum += F[entry_of(k)];
      }
      La = sum;
      if (sum > 0.0)
        for (int k = 1; k <= nk; ++k) F[entry_of(k)] /= std::max(sum, 1e-10);
      else
        keep = true;
    } else if (La > 0.0) {
      double sum = 0.0;
      for (int k = 1; k <= nk; ++k) {
        // With La 0.1, dz 0.005, old fraction 0.5, E 0.002 and 0.3 in layer 2, the new fraction is
        // 0.5 - 0.0005 / 0.1 = 0.495.
        const double Fk = dz >= 0.0 ? P_old(i, 1, k) - (E(i, k) - P(i, 2, k) * dz) / La
                                    : (P_old(i, 1, k) - E(i, k) / La) / (1.0 - dz / La);
        F[entry_of(k)] = std::clamp(Fk, 0.0, 1.0);
        sum += F[entry_of(k)];
      }
      if (sum > 0.0)
        for (int k = 1; k <= nk; ++k) F[entry_of(k)] /= sum;
      else
        keep = true;
    } else {
      keep = true;
    }
    if (keep)
      for (int k = 1; k <= nk; ++k) F[entry_of(k)] = P_old(i, 1, k);
    for (int k = 1; k <= nk; ++k) {
      double& p = phi[entry_of(k)];
      p = phi_old(i, 1, k);
      const double F0 = P_old(i, 1, k), Fk = F[entry_of(k)];
      // These classes keep the old packing set above; the tests also keep a zero La or F0 out of
      // the divisions below.
      if (k > sed.ncls_cohesive || keep || nlay < 2 || F0 < trace_fraction || Fk < trace_fraction) continue;
      const double b = p, b2 = phi_bed(i, 2, k), s = sed.solid_fraction[entry_of(k)], Ek = E(i, k);
      if (dz >= 0.0 && Ek >= 0.0) {  // layer 2 enters
        // r is the entering solids over those present. Solids and bulk volumes both add up, so r
        // 0.5, b 0.4 and b2 0.6 give 0.6 / 1.333 = 0.45.
        const double r = dz * P(i, 2, k) / (La * F0);
        p = (1.0 + r) * b / (1.0 + r * b / b2);
      } else if (dz >= 0.0) {  // layer 2 and a fresh deposit enter
        const double q = b / b2;
        // Layer 2's share follows from the class balance as (Fk - F0) + Ek / La, and the deposit's
        // share is -Ek / La.
        p = b * Fk / (F0 + (Fk - F0) * q + Ek * (q - b / s) / La);
      } else if (Ek < 0.0) {  // a fresh deposit enters
        const double r = -Ek / (La * F0);
        p = (1.0 + r) * b / (1.0 + r * b / s);
      }
      if (p < loosest_packing) porosity_stop();
    }
    for (int k = 1; k <= nk; ++k) {
      P(i, 1, k) = F[entry_of(k)];
      phi_bed(i, 1, k) = phi[entry_of(k)];
    }
  }
}

}  // namespace sol
