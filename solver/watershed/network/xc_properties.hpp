// A section's hydraulic state from its table. xc_properties looks the table up from a stage
// (mode 1: at, a, wt, w, p, n) or from a total area (mode 2: z, a, wt, w, p, n). Between
// two points the top width varies linearly, so the area grows as a quadratic in the height,
// matched to both tabulated areas; above the top point the section goes on with vertical
// walls (area grows by the top width, perimeter by 2 per unit height); at or below the bed
// the stage is the bed's and everything takes point 1's values. xc_hydraulics derives
// velocity, depths, conveyance (k_manning / n) a rh^(2/3), friction slope q|q| / conv^2, shear
// gamma rh |sf| and Froude number |v| / sqrt(d grav) of the wet sections.
#pragma once
#include <span>

#include "solver/watershed/network/network_data.hpp"

namespace sol {

inline constexpr int xc_from_stage = 1;  // xc_properties mode: z given
inline constexpr int xc_from_area = 2;   // xc_properties mode: at given

// Any other mode leaves var unchanged. The table must have strictly increasing stages,
// non-decreasing total areas, at_tab(npts) > at_tab(1) and wt_tab(npts) > 0 (the readers
// refuse others).
void xc_properties(int mode, const Xc& xc, XcVar& var);

// v, d, rh, conv, sf, tau and fr of one wet section.
void section_hydraulics(XcVar& var, double k_manning, double gamma, double grav);

// section_hydraulics of every section that is not dry, with the constants of net.
void xc_hydraulics(Zan1D& net);

}  // namespace sol
