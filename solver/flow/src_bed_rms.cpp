// src_bed_rms and bed_conduction_step: the heat exchange of the water with a bed of two
// layers. The short-wave that reaches the bed, SW (1 - bed_top_sol)^(h/0.6) in the top 0.6 m
// and SW (1 - bed_top_sol) exp(-bed_extinc (h - 0.6)) below, less the share the bed
// reflects, leaves the water into the upper layer. The layers conduct through half their
// thicknesses, k = 2.19 W/(m C), rho c = 2845000 J/(m3 C): g = k / (0.5 bed_thk_top) between
// water and upper layer, k / (0.5 (bed_thk_top + bed_thk_deep)) between the layers; the lower
// layer is insulated below. The water takes g (T1 - T) implicitly in its own temperature; the
// upper layer gives back the same flux at the solved temperature, so water and bed together
// keep their heat.
#include <cmath>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/temperature.hpp"

namespace sol {

namespace {

double conduction_top(const TemperatureBlock& tb) { return bed_conductivity / (0.5 * tb.bed_thk_top); }

}  // namespace

void src_bed_rms(TemperatureBlock& tb, OneBased<const int> wet, OneBased<const double> SW, OneBased<double> SU,
                 OneBased<double> SP, OneBased<const double> TT, OneBased<const double> WD,
                 OneBased<const double> VOL, OneBased<double> Sb, double dt) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of src_bed_rms", zan::To::summary);
  }
  const int n = run.NCELL;
  const bool sun = tb.start_day >= 0.5;
  if (sun) {
    const double kept = 1.0 - tb.bed_top_sol;
    for (int c = 1; c <= n; ++c) {
      if (wet(c) != 1) continue;
      const double h = WD(c);
      const double reaching = h < surface_layer ? SW(c) * std::pow(kept, h / surface_layer)
                                                : SW(c) * kept * std::exp(-tb.bed_extinc * (h - surface_layer));
      Sb(c) = reaching * (1.0 - tb.bed_albedo);
      SU(c) -= Sb(c) * VOL(c) / rho_c_water;
    }
  }
  if (tb.bed_thk_top >= thin_bed_layer) {
    const double g = conduction_top(tb);
    const bool deep = tb.bed_thk_deep >= thin_bed_layer;
    const double g2 = deep ? bed_conductivity / (0.5 * (tb.bed_thk_top + tb.bed_thk_deep)) : 0.0;
    const double top = dt / (rho_c_bed * tb.bed_thk_top), bottom = deep ? dt / (rho_c_bed * tb.bed_thk_deep) : 0.0;
    for (int c = 1; c <= n; ++c) {
      if (wet(c) != 1) continue;
      double& T1 = tb.bed_temp_top[entry_of(c)];
      double& T2 = tb.bed_temp_deep[entry_of(c)];
      const double q2 = (T1 - T2) * g2;  // from the upper into the lower layer [W/m2]
      double absorbed = 0.0;
      if (sun)
        absorbed = Sb(c);
      else
        Sb(c) = 0.0;
      T1 += (absorbed - q2) * top;
      T2 += q2 * bottom;
      SU(c) += (T1 - TT(c)) * g * VOL(c) / rho_c_water;
      SP(c) -= g * VOL(c) / rho_c_water;
    }
  }
  if (run.IPRT > 8) prt_array(SU.all().first(static_cast<std::size_t>(n)), " SU in src_bed_rms");
  if (run.IPRT > 2) zan::say("END of src_bed_rms", zan::To::summary);
}

void bed_conduction_step(TemperatureBlock& tb, OneBased<const int> wet, OneBased<const double> TT, double dt) {
  if (tb.bed_thk_top < thin_bed_layer) return;
  const double g = conduction_top(tb);
  const double top = dt / (rho_c_bed * tb.bed_thk_top);
  for (int c = 1; c <= run.NCELL; ++c) {
    if (wet(c) != 1) continue;
    double& T1 = tb.bed_temp_top[entry_of(c)];
    T1 -= (T1 - TT(c)) * g * top;
  }
}

}  // namespace sol
