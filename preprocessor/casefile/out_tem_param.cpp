// out_tem_param: the temperature block appended to <case>.DAT after the flow records, on the
// still open unit 11, which it closes. Each record is a label line and its data:
//   three banner lines
//   (1P,E17.8) start day; (1P,3E17.8) latitude, longitude [deg], fog-lift hour
//   (I8) shade points, then per point (1P,6E17.8) X Y [m] AZI [deg] H D W [m]
//   (1P,2E17.8) FR_SOLAR FR_AIR_T; (1P,3E17.8) FR_TOP FR_BED EXTINC [1/m]
//   (1P,2E17.8) bed layer thicknesses [cm]; (1P,2E17.8) AA BB
//   (6I4) the time-value functions of CC TAIR TDEW PAIR WIND SOLAR
//   (I4) initial-temperature points, then per point (1P,3E17.8) X Y [m] TEM [C]
// The solver evaluates the six series by their numbers, from the first to the last: a
// block that names them needs each of them, in that order, with two points at least.
#include <string>

#include "common/units.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/temperature_data.hpp"

namespace pre {

namespace {

constexpr const char* met_series_names[n_met_series] = {"cloud cover",  "air temperature", "dew-point temperature",
                                                        "air pressure", "wind speed",      "solar radiation"};

void check_met_series() {
  const auto& ids = tem_param.met_tvf;
  bool named = false;
  for (const int id : ids) named = named || id != 0;
  if (!named) return;
  for (int k = 0; k < n_met_series; ++k) {
    const int id = ids[static_cast<std::size_t>(k)];
    const std::string series = "Stopped in out_tem_param: the " + std::string(met_series_names[k]) + " series";
    const bool defined = id >= 1 && id <= tvf.NTVF && static_cast<std::size_t>(id) < tvf.LTVF.size();
    if (!defined || tvf.LTVF[static_cast<std::size_t>(id)][1] < 2)
      fatal_stop(series + " of the meteorological data is missing or has fewer than two points", id);
    if (k > 0 && id <= ids[static_cast<std::size_t>(k) - 1])
      fatal_stop(series + " must be numbered after the " + met_series_names[k - 1] + " series", id);
  }
}

void wrt_tem_records() {
  const TemParam& t = tem_param;
  check_records(t.shade_pt.size(), t.n_shade, "the shade point count");
  check_records(t.init_tem_pt.size(), t.n_init_tem, "the initial-temperature point count");
  check_met_series();
  wrt_label("// =======================================");
  wrt_label("// = Start Temperature Module Parameters =");
  wrt_label("// =======================================");
  wrt_label("// Start Day of Temperature Module");
  wrt("(1P,E17.8)", t.start_day);
  wrt_label("// Latitude(deg) Longitude(deg) Time_Fog_Lift(hr)");
  wrt("(1P,3E17.8)", t.LATITUDE, t.LONGITUDE, t.FOG_LIFT);
  wrt_label("// N_point & X(m) Y(m) Azi(deg) Shade_Height(m) Distance(m) river_width(m)");
  wrt("(I8)", t.n_shade);
  for (int k = 1; k <= t.n_shade; ++k) {
    const ShadePoint& p = t.shade_pt[static_cast<std::size_t>(k)];
    wrt("(1P,6E17.8)", p.X, p.Y, p.AZI, p.H, p.D, p.W);
  }
  wrt_label("// Shaded Water Para: Shade_solar Shade_air_temperature");
  wrt("(1P,2E17.8)", t.FR_SOLAR, t.FR_AIR_T);
  wrt_label("// Bed Conduction Para: bed_top_sol,bed_albedo,bed_extinc(1/m)");
  wrt("(1P,3E17.8)", t.FR_TOP, t.FR_BED, t.EXTINC);
  wrt_label("// Bed Conduction Effective Length: bed_thk_top(cm),bed_thk_deep(cm)");
  wrt("(1P,2E17.8)", t.BED_THK_TOP, t.BED_THK_BOT);
  wrt_label("// Wind Coefficients: AA + BB*Cloud_Cover");
  wrt("(1P,2E17.8)", t.AA, t.BB);
  wrt_label("// 6 TVF IDs for Meterological Data: CC Tair(C) TDew(C) Pair(mb) WS(m/s) Solar(J/m2/s)");
  wrt_list("(6I4)", t.met_tvf);
  wrt_label("// Initial Temperature along river: np X(m) Y(m) TEM(C)");
  wrt("(I4)", t.n_init_tem);
  for (int k = 1; k <= t.n_init_tem; ++k) {
    const InitTemPoint& p = t.init_tem_pt[static_cast<std::size_t>(k)];
    wrt("(1P,3E17.8)", p.X, p.Y, p.TEM);
  }
}

}  // namespace

void out_tem_param() {
  write_case_text(unit_aux, wrt_tem_records);
  zan::unit_close(unit_aux);
}

}  // namespace pre
