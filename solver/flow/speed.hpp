// speed: the gravity-wave celerity c = sqrt(g' h) + 1e-20 [m/s] of the cells, which decides
// whether an EXIT-AD face takes its given level (subcritical outflow) or extrapolates.
#pragma once
#include "solver/core/boundary_table.hpp"

namespace sol {

// What a turbidity current changes in the celerity: g' = max(RG_SED conc_tot, 1e-10) per cell
// instead of GRAV.
struct TurbidityGravity {
  OneBased<const double> conc_tot;  // total volumetric suspended concentration per cell
  double RG_SED = 0.0;              // (SPEC_GRAV - 1) 9.807 [m/s2]
};

// The sediment module's conc_tot and (SPEC_GRAV - 1) 9.807; conc_tot empty where the run
// holds none.
TurbidityGravity turbidity_gravity();

// The gravity that drives the flow of cell c [m/s2]: GRAV, or under a turbidity current
// (MOD_TURBIDITY not 0) the reduced gravity RG_SED conc_tot(c) of its sediment.
inline double driving_gravity(const TurbidityGravity& t, int c) {
  return run.MOD_TURBIDITY != 0 ? t.RG_SED * t.conc_tot(c) : run.GRAV;
}

// Mode 1: the inner cell of every row with ICELL > 0 and |ITYPE| 8 (others keep their
// value); any other mode: every cell. WD the depth [m]; `turbidity` is read only when
// MOD_TURBIDITY is not 0, the sediment module's (turbidity_gravity) when left empty.
void speed(int mode, const BoundaryTable& bt, OneBased<const double> WD, OneBased<double> CEL,
           const TurbidityGravity& turbidity = {});

}  // namespace sol
