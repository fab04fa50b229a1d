// The one-formula capacity driver: the transport capacity sed_capacity [m2/s] of every cell
// and size class when the first entry of mod_sed_cap names one formula for all classes.
// Under a turbidity current a code above 20 belongs to the erosion rates: nothing changes.
// Otherwise it limits the speed of a wet cell to max(1e-10, min(5 sqrt(9.808 h), |V|)) (a dry
// cell 0; under a turbidity current the caller's speed stays), replaces u* by
// sqrt(RUSER(2) k^RUSER(3)) held within 0.1..10 u* when RUSER(2) and RUSER(3) are both above
// 1e-20, runs the formula of the code in every wet cell (0 in dry ones), multiplies every
// capacity by RUSER(1) when that is above 1e-5 and dumps each class to the run summary at
// IPRT >= 9. Code 1 is Engelund-Hansen, 4 Meyer-Peter-Muller; 8 writes the median diameter
// of every cell and zero capacity; the other formula codes stop "Not ready in nsed_capacity"
// with their keyword.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

// The caller's fields, cells 1..NCELL, classes 1..nfract.
struct CapacityFields {
  Table2<const double> fall_vel;     // (cell, class) settling velocity [m/s]
  OneBased<const double> h, U, V;    // depth [m], velocity [m/s]
  OneBased<double> ustar;            // bed shear velocity [m/s]; rewritten from k on request
  OneBased<const double> S;          // energy slope
  OneBased<double> speed;            // [m/s], written
  OneBased<const double> factor;     // threshold factor read under USER(3) = 1; none: 1
  OneBased<double> d50;              // median diameter of the active layer [m], written by code 8
  OneBased<const double> n;          // Manning's n
  Table2<const double> vel_ratio;    // (cell, class) bed-load over flow velocity; may be none
  OneBased<const double> TK;         // turbulent kinetic energy [m2/s2]
  OneBased<const int> wet;           // > 0 wet
  int NCELL = 0, nfract = 0;
};

// sed_capacity of every cell and class by the formula code mod_sed_cap(1). Stops: "Stopped
// in nsed_capacity KE model should be used with TKE-based shear stress!" (1) when u* is to
// come from k without a k-epsilon model (MOD_TURB < 3); "Stopped in nsed_capacity Seminara eq
// not ready" (16) for Seminara in the morphological mode; "Wrong Sediment Capacity Selection
// ISED1" (the code) for a code that names no formula.
void nsed_capacity(const CapacityFields& f);

}  // namespace sol
