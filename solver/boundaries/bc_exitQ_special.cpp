// bc_exitQ_special: the outflow of the special and gated exits, opened by the water level at
// their faces.
#include <algorithm>
#include <cmath>

#include "solver/boundaries/discharge_exits.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

// Throttles the discharge already held in Q_NOW by a factor found from the mean water surface of
// the exit's wet faces. One pass per exit collects that level, turns it into an opening from 0 to
// 1 and, for gate_factor, multiplies in a gate term. Q_NOW is scaled in place, so it must be set
// afresh before each call or the factors compound.
constexpr int opening_law = 1, gate_factor = 2;  // ITYPE of a special exit

// The mean water surface of the wet cells of record k's faces, and how many there are.
struct FaceLevel {
  double sum = 0.0;  // [m]
  int count = 0;
};

FaceLevel face_level(const BoundaryTable& bt, const InletTable& inlets, const ExitSpecial& e, const ExitFlow& f) {
  FaceLevel l;
  for (int i = 1; i <= inlets.pairs(); ++i) {
    if (inlets.record_of(i) != e.ID_Q) continue;
    const int c = bt.row(inlets.row(i)).cell();
    const bool pressurised = run.N_PRESS != 0 && f.cell_press(c) > 0;
    // The opening law stops on a pressurised cell even when it is dry; gate_factor stops only on a
    // wet one.
    if (e.ITYPE == opening_law && pressurised) error_stop("Stopped in bc_exitQ_special.f90 PRESS #1", 1);
    if (f.cell_type(c) <= 0) continue;
    if (pressurised) error_stop("Stopped in bc_exitQ_special.f90 PRESS #2", 2);
    l.sum += f.WSE(c);
    ++l.count;
  }
  return l;
}

// A Multiplier up to 1 applies at any level; a larger one ramps from 1 at Z_min to Multiplier at
// Z_max. With Multiplier 3 and Exponent 1, a level midway gives 2.
double gate(const ExitSpecial& e, double eta) {
  if (e.Multiplier <= 1.0) return e.Multiplier;
  if (eta <= e.Z_min) return 1.0;
  return (e.Multiplier - 1.0) * std::min(std::pow((eta - e.Z_min) / (e.Z_max - e.Z_min), e.Exponent), 1.0) + 1.0;
}

}  // namespace

void bc_exitQ_special(const BoundaryTable& bt, const InletTable& inlets, std::span<const ExitSpecial> exits,
                      const ExitFlow& f) {
  for (const ExitSpecial& e : exits) {
    if (e.ITYPE != opening_law && e.ITYPE != gate_factor) error_stop("Stopped in bc_exitQ_special.f90 ITYPE=", e.ITYPE);
    if (inlets.inlet_q.empty()) {
      if (e.ITYPE == opening_law) error_stop("Stopped in bc_exitQ_special.f90 MDOT", 1);
      error_stop("Stopped in bc_exiytQ_special.f90 MDOT", 2);
    }
    InletQ& q = inlets.inlet_q[entry_of(e.ID_Q)];
    const FaceLevel l = face_level(bt, inlets, e, f);
    // Without a wet face there is no mean level, so the exit closes before the division by count.
    if (l.count == 0) {
      q.Q_NOW = 0.0;
      continue;
    }
    const double eta = l.sum / l.count;
    double opening = 0.0;
    if (eta > e.Z_base) {
      // The opening grows as x^1.5, so a quarter of the height gives 0.125.
      const double x = (eta - e.Z_base) / (e.Z_top - e.Z_base);
      opening = std::min(std::sqrt(x) * x, 1.0);
    }
    q.Q_NOW *= e.ITYPE == gate_factor ? gate(e, eta) * opening : opening;
  }
}

void bc_exitQ_special() { bc_exitQ_special(boundary_table(), inlet_table(), case_data.exit_special, exit_flow()); }

}  // namespace sol
