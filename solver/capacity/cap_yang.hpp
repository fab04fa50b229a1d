// Yang's unit-stream-power total load: log10 Ct = a0 - a1 X + a2 Y + (b0 - b1 X + b2 Y)
// log10 C, X = log10(w d / nu), Y = log10(u*' / w), Ct the concentration by weight [ppm]; a
// class of 2 mm or more takes the 1984 gravel equation, a finer one the 1973 (code 5) or 1979
// (code 6) sand equation. C = V S / w, less (Vcr/w) S for gravel and 1973. The capacity [m2/s]
// is V h Cw / (Cw + (1 - Cw) s), Cw = min(Ct 1e-6, 1), and 0 where C is not positive. u*' is
// the grain shear velocity (variant C) where Yang's published equations take the total u*: the
// model's choice, kept. The two forms differ in precision only: the cell form's 2 mm is the
// single-precision 0.002, the class form's 1973 a2 and b2 are single precision.
#pragma once
#include <span>

#include "solver/capacity/capacity_inputs.hpp"

namespace sol {

// Yang's critical velocity over the fall velocity at shear Reynolds number Re = u*' d / nu:
// 131 at Re <= 1.2, 2.5 / (log10 Re - 0.06) + 0.66 up to 72.2, 2.05 above.
double yang_critical_ratio(double Re);

// The N capacities of a wet cell by formula code 5 or 6 into q(0..N-1), with its fall
// velocities w(0..N-1) [m/s] and kinematic viscosity nu [m2/s].
void cap_yang_cell(const CapacityParams& c, int code, double nu, const CapacityCell& cell, std::span<const double> w,
                   std::span<double> q);

// Class k (from 1) by code 5 or 6 in every cell into q(1..NCELL), with the depth, slope and
// fall velocity of `cells`; a dry cell gets 0.
void cap_yang_class(const CapacityParams& c, int code, double nu, int k, const CapacityCells& cells,
                    OneBased<double> q);

}  // namespace sol
