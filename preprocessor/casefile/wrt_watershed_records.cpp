// wrt_watershed_records and wrt_sources_and_exits: the coastal wave parameters, the
// watershed inputs and the output controls of <case>.DAT (records 23 to 35), and the mass
// sources, the reservoir drawdown and the gated exits (records 40 to 44).
//   [MOD_MODULE 3] (1P,E18.8,2I6) dt_wave [s] n_theta n_sigma; (1P,4E18.8) Ang_Mean and the
//          direction bounds [deg], S_Para; (1P,3E18.8) Freq_Peak Freq_Min Freq_Max [Hz]; (2I4)
//          freq_type (spectrum kind), ang_type (1: COS2S spreading with S_Para); (1P,2E18.8)
//          Freq_STD, Wave_Height [m]; (A) spectrum file in 300 characters; sources
//          (I4,1P,2E18.8) wind switch, speed [m/s], direction [deg]; (I4,1P,4E18.8) white
//          capping WC_COEF WC_Del WC_p WC_n; (2I4) quadruplet, triad; (I4,1P,2E18.8) breaking
//          C1 C2; (I4,1P,E18.8) bed friction; (4I4) the coastal terms WIND_SHEAR CORIOLIS
//          A_PRESSURE RADIATION (1 ON)
//   [MOD_CHAN 1 or 2] (I10) channel nodes; (I10) the watershed exit cell
//   (1P,3E16.7) RAIN_START RAIN_END [h] CONST_INTENSITY [mm/h]
//   [MOD_RAIN 2] (2I4) NGAUGE NFILE; per gauge (1P,2E16.7) X Y [m]; per file (A) its name (300 characters)
//   (I4) NCLASS; [NCLASS > 0] per class (1P,4E16.7) MANNING INTERCEPT CUSLE PUSLE
//   (I4) soil zones n (one more for the 2-D channel zone of MOD_CHAN 3); [MOD_INFIL > 0] per
//          zone (1P,4E16.7) H_COND [m/s] S_HEAD [m] M_DEFICIT T_END [h]; [watershed mobile bed]
//          per zone (1X,I3) capacity formula, then per zone (1P,E16.7) KUSLE
//   (I8,1P,E16.7,I4) prt%interval prt%time_int [s] prt%user_for_print; [times] (1P,10E16.7) the times [s]
//   (I6) prt%nhydrog; [gauges] (I4) prt%qunit; per gauge (I8,1P,E16.7) its cell and area
//   (I4) NMASS; per source (I4,1P,E16.7) NCELL QCMS [m3/s]
//   (2I6) n_Drawdown n_exitQ_special (after its text line); per drawdown (3I8,E16.8)
//          CELL_ID_WSE ID_INLET ID_EXIT WSE_MIN [m], (A) storage file (300 characters), (2I8)
//          its unit (1 SI, 2 EN) and data lines, the same for the discharge file
//   [special exits] per exit (2I4,1P,6E16.8) type, INLET_Q record, Z_base Z_top [m],
//          Multiplier, Z_min Z_max [m], Exponent
#include <algorithm>
#include <span>
#include <string>

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "preprocessor/modules/wave_data.hpp"

namespace pre {

namespace {

// The active cell of raster cell (i, j).
int raster_cell(int i, int j) {
  const int r = i + (j - 1) * msh.blk_im;
  if (r < 1 || r >= static_cast<int>(msh.LCELLF.size()))
    fatal_stop("Stopped in out_form: a raster cell outside the raster", r);
  return msh.LCELLF[r];
}

void wrt_waves() {
  const WaveParam& w = wave_param;
  wrt_label("// Wave Module Parameters: dt_wave n_theta n_sigma ...");
  wrt("(1P,E18.8,2I6)", w.dt_wave, w.n_theta, w.n_sigma);
  wrt("(1P,4E18.8)", w.Ang_Mean, w.ang_min, w.ang_max, w.S_Para);
  wrt("(1P,3E18.8)", w.Freq_Peak, w.Freq_Min, w.Freq_Max);
  wrt("(2I4)", w.freq_type, w.ang_type);
  wrt("(1P,2E18.8)", w.Freq_STD, w.Wave_Height);
  wrt_line(full_length(w.spectrum_file, file_name_length));
  wrt_label("// Wave Module Sources: Wind; White-Capping; Quadruplet; Triad; Breaking; Friction");
  wrt("(I4,1P,2E18.8)", w.wind_on, w.WIND_SPEED, w.WIND_DIRECTION);
  wrt("(I4,1P,4E18.8)", w.wc_on, w.WC_COEF, w.WC_Del, w.WC_p, w.WC_n);
  wrt("(2I4)", w.quad_on, w.triad_on);
  wrt("(I4,1P,2E18.8)", w.break_on, w.BREAK_C1, w.BREAK_C2);
  wrt("(I4,1P,E18.8)", w.fric_on, w.FRIC_COEF);
  wrt_label("// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation");
  wrt("(4I4)", spo.WIND_SHEAR, spo.CORIOLIS, spo.A_PRESSURE, spo.RADIATION);
}

void wrt_channel_size() {
  check_records(chan.chan_link.size(), chan.CHAN_NLINK, "CHAN_NLINK");
  int nodes = 0;
  for (int k = 1; k <= chan.CHAN_NLINK; ++k) nodes += std::max(chan.chan_link[k].nnode, 0);
  wrt_label("// CHAN_NNODET");
  wrt("(I10)", nodes);
  if (pd.MOD_COUP != 1) fatal_stop("Not ready in out_form mod_coup", pd.MOD_COUP);
  if (pd.IGFORM == 0) bnd.exit.ij = raster_cell(bnd.exit.i, bnd.exit.j);
  wrt_label("// EXIT%IJ");
  wrt("(I10)", bnd.exit.ij);
}

void wrt_rain() {
  wrt_label("// Rainfall: RAIN_START RAIN_END CONST_INTENSITY");
  wrt("(1P,3E16.7)", rain.RAIN_START, rain.RAIN_END, rain.CONST_INTENSITY);
  if (pd.MOD_RAIN != 2) return;
  wrt_rain_gauges({"(2I4)", "// Rain Gage Info: (X Y) in meter for each gage",
                   "// Rain Gage Info: Data File Name for each gage", true});
}

void wrt_land_and_soil() {
  wrt_label("// Landuse: NCLASS");
  wrt("(I4)", rough.NCLASS);
  if (rough.NCLASS > 0) {
    check_records(rough.landuse_prop.size(), rough.NCLASS, "NCLASS");
    wrt_label("// Landuse Properties: MANNING INTERCEPT CUSLE PUSLE");
    for (int k = 1; k <= rough.NCLASS; ++k) {
      const LanduseProp& p = rough.landuse_prop[k];
      wrt("(1P,4E16.7)", p.MANNING, p.INTERCEPT, p.CUSLE, p.PUSLE);
    }
  }
  if (pd.MOD_MODULE == 1 && pd.MOD_INFIL > 0) soil.soil_ntype = pd.MOD_INFIL;
  const int n = soil_zone_count();
  wrt_label("// Soil Type: soil_ntype");
  wrt("(I4)", n);
  if (n <= 0) return;
  check_records(soil.bed_zone_list.size(), n, "the soil zone count");
  if (pd.MOD_INFIL > 0) {
    wrt_label("// Infiltration Parameters: H_COND S_HEAD M_DEFICIT T_END(hour)");
    for (int z = 1; z <= n; ++z) {
      const BedZone& b = soil.bed_zone_list[z];
      wrt("(1P,4E16.7)", b.H_COND, b.S_HEAD, b.M_DEFICIT, b.T_END);
    }
  }
  if (pd.MOD_MODULE == 2 && pd.MOD_EROSION == 2) {
    wrt_label("// Sediment Transport Capacity in Soil Type Zones + the 2D Channel Zone (last one)");
    for (int z = 1; z <= n; ++z) wrt("(1X,I3)", soil.bed_zone_list[z].capacity_id);
    wrt_label("// KUSLE parameter for Kilinc-Richardson Cap Eqn in all soil_type zones");
    for (int z = 1; z <= n; ++z) wrt("(1P,E16.7)", soil.bed_zone_list[z].KUSLE);
  }
}

void wrt_output_control() {
  wrt_label("// Intermediate Result Output Control: prt%interval prt%time_int(s) prt%user_for_print");
  wrt("(I8,1P,E16.7,I4)", pd.prt.interval, pd.prt.time_int, pd.prt.user_for_print);
  if (pd.prt.user_for_print > 0) {
    // time k at entry k-1
    if (pd.out_times.size() < static_cast<std::size_t>(pd.prt.user_for_print))
      fatal_stop("Stopped in out_form: prt%user_for_print exceeds the output times", pd.prt.user_for_print);
    wrt_label("// Intermediate Result: User List of Times(HOUR) are as the following:");
    wrt_list("(1P,10E16.7)",
             std::span<const double>(pd.out_times).first(static_cast<std::size_t>(pd.prt.user_for_print)));
  }
  wrt_label("// Watershed Exit Q Qs Printout at Gages: prt%nhydrog");
  wrt("(I6)", pd.prt.nhydrog);
  if (pd.prt.nhydrog <= 0) return;
  // gauge g at entry g-1
  if (pd.gauge_info.size() < static_cast<std::size_t>(pd.prt.nhydrog))
    fatal_stop("Stopped in out_form: prt%nhydrog exceeds the gauges", pd.prt.nhydrog);
  wrt_label("// Hydrograph Printout at Points: prt%qunit");
  wrt("(I4)", pd.prt.qunit);
  wrt_label("// Hydrograph Printout: HydroG%ICELL %AREA");
  for (int g = 0; g < pd.prt.nhydrog; ++g) {
    GaugeInfo& gauge = pd.gauge_info[g];
    if (pd.IGFORM == 0) gauge.ICELL = raster_cell(gauge.I, gauge.J);
    wrt("(I8,1P,E16.7)", gauge.ICELL, gauge.AREA);
  }
}

}  // namespace

int soil_zone_count() { return soil.soil_ntype + (pd.MOD_CHAN == 3 ? 1 : 0); }

void wrt_rain_gauges(const RainGaugeLayout& layout) {
  check_records(rain.rain_gage.size(), std::max(rain.NGAUGE, rain.NFILE), "NGAUGE");
  wrt_label("// Rain Gage Info: NGAUGE NFILE");
  wrt(layout.count_format, rain.NGAUGE, rain.NFILE);
  wrt_label(layout.positions_label);
  for (int k = 1; k <= rain.NGAUGE; ++k) wrt("(1P,2E16.7)", rain.rain_gage[k].X, rain.rain_gage[k].Y);
  wrt_label(layout.files_label);
  for (int k = 1; k <= rain.NFILE; ++k) {
    const std::string& file = rain.rain_gage[k].file;
    wrt_line(layout.full_names ? full_length(file, file_name_length) : std::string(trimmed(file)));
  }
}

void wrt_watershed_records() {
  if (pd.MOD_MODULE == 3) wrt_waves();
  if (pd.MOD_CHAN == 1 || pd.MOD_CHAN == 2) wrt_channel_size();
  wrt_rain();
  wrt_land_and_soil();
  wrt_output_control();
}

void wrt_sources_and_exits() {
  wrt_label("// Momemtumless Mass Sources: nmass=number of mesh zones");
  wrt("(I4)", spo.NMASS);
  if (spo.NMASS > 0) {
    check_records(spo.mass_sources.size(), spo.NMASS, "NMASS");
    wrt_label("// NCELL QCMS for each NMASS");
    for (int k = 1; k <= spo.NMASS; ++k) wrt("(I4,1P,E16.7)", spo.mass_sources[k].NCELL, spo.mass_sources[k].QCMS);
  }
  wrt_label("// New Modeling Options: n_Drawdown,n_exitQ_special");
  wrt("(2I6)", spo.n_Drawdown, bnd.n_exitQ_special);
  check_records(spo.drawdown_list.size(), spo.n_Drawdown, "n_Drawdown");
  for (int k = 1; k <= spo.n_Drawdown; ++k) {
    const Drawdown& d = spo.drawdown_list[k];
    wrt("(3I8,E16.8)", d.CELL_ID_WSE, d.ID_INLET, d.ID_EXIT, d.WSE_MIN);
    wrt_line(full_length(d.FN_S, file_name_length));
    wrt("(2I8)", d.UNIT_S, d.Np_S);
    wrt_line(full_length(d.FN_D, file_name_length));
    wrt("(2I8)", d.UNIT_D, d.Np_D);
  }
  if (bnd.n_exitQ_special <= 0) return;
  check_records(bnd.exitQ_special.size(), bnd.n_exitQ_special, "n_exitQ_special");
  wrt_label("// Exit-Q-Gate (or EXIT-Q-Special) Parameters");
  for (int k = 1; k <= bnd.n_exitQ_special; ++k) {
    const ExitQSpecial& e = bnd.exitQ_special[k];
    wrt("(2I4,1P,6E16.8)", e.type, e.inlet, e.Z_base, e.Z_top, e.Multiplier, e.Z_min, e.Z_max, e.Exponent);
  }
}

}  // namespace pre
