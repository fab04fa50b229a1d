// read_input1_options: records R17 to R27b of the first pass of <case>.DAT, as written:
//   [MOD_CHAN 1 or 2: R17 CHAN_NNODET, R18 EXIT%IJ]; R19 RAIN_START RAIN_END [h]
//   CONST_INTENSITY [mm/h]; [R19a NGAUGE NFILE; R19b X Y per gauge; R19c (A300) a file name
//   per line]; R20 NCLASS; [R20a MANNING INTERCEPT [m] CUSLE PUSLE per class]; R21 soil_ntype;
//   [R21a H_COND [m/s; cm/h in a watershed run] S_HEAD [m; cm in a watershed run] M_DEFICIT
//   T_END [h]]; [watershed run with a mobile bed
//   (MOD_EROSION written 2 or 20): R21b capacity code, R21c KUSLE per soil type];
//   R22 prt%interval prt%time_int(s) prt%user_for_print; [R22a the times (s)];
//   R23 prt%nhydrog; [R23a qunit; R23b ICELL AREA]; R24 NPOINT; [R24a CELL_ID X Y];
//   R25 nline; [R25a per line Nface Flag, then the face ids]; R26 NMASS; [R26a NCELL QCMS];
//   R27 n_Drawdown n_exitQ_special; [R27a drawdown, no label]; [R27b special exits: type
//   2 special exit, 3 gated exit; INLET_Q record; levels and gate factor].
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/rain_bounds.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/series_files.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

constexpr int unit_dd = 492;

void summary(std::string_view text) { zan::unit_write(zan::unit_summary, text); }

// The channel records go with the one-dimensional channel network (channel modes 1 and 2).
bool channel_network() { return run.MOD_CHAN == 1 || run.MOD_CHAN == 2; }

void read_channel_records() {
  if (channel_network()) {
    read_label();
    read_values({&run.CHAN_NNODET});
    summary("");
    summary(" TOTAL NUMEBR OF CHANNEL NODES/CELLS:");
    summary(zan::ffmt("(5X,A,I10)", " Total number of channel cells:     ", run.CHAN_NNODET));
    if (run.MOD_COUP != 1) error_stop("Not ready in read_input1.f90 mod_coup", run.MOD_COUP);
  }
  summary("");
  summary(" MISCELLENEOUS PARAMETERS:");
  if (channel_network()) {
    read_label();
    read_values({&case_data.watershed_exit_cell});
    summary(zan::ffmt("(5X,A,I10)", " Watershed Exit Cell ID:", case_data.watershed_exit_cell));
  }
}

void read_rain_records() {
  read_label();
  read_values({&run.RAIN_START, &run.RAIN_END, &run.CONST_INTENSITY});
  if (run.MOD_RAIN != 0) {
    run.RAIN_START *= zan::seconds_per_hour;
    run.RAIN_END *= zan::seconds_per_hour;
  }
  if (run.MOD_RAIN == 1) {
    // a rain below 0 takes water out of cells that may hold none; past the bound it is no rain
    const std::string intensity =
        "Stopped in read_input1.f90: " + record_value("CONST_INTENSITY", run.CONST_INTENSITY, " mm/h", case_data.label);
    if (!(run.CONST_INTENSITY >= 0.0)) error_stop(intensity + " is below 0", 1);
    if (!(run.CONST_INTENSITY <= zan::rain_bound_mm_per_hour))
      error_stop(intensity + fmt::format(" is above {:g} mm/h, {}", zan::rain_bound_mm_per_hour, zan::rain_bound_reason), 1);
    run.CONST_INTENSITY /= zan::millimetres_per_metre * zan::seconds_per_hour;
    run.NGAUGE = run.NFILE = 0;
  } else {
    run.CONST_INTENSITY = 0.0;
  }
  if (run.MOD_RAIN != 2) return;
  read_label();
  read_values({&run.NGAUGE, &run.NFILE});
  if (run.NGAUGE < 1) error_stop("number of rain gauges less than 1", run.NGAUGE);
  if (run.NFILE != 1 && run.NFILE != run.NGAUGE) error_stop("number of rain gauge files should be 1 or ngauge", run.NFILE);
  case_data.rain_gauge.assign(table_length(run.NGAUGE, "NGAUGE"), RainGauge{});
  read_label();
  for (RainGauge& g : case_data.rain_gauge) read_values({&g.X, &g.Y});
  summary("");
  read_label();
  for (int k = 0; k < run.NFILE; ++k) {
    std::string& file = case_data.rain_gauge[static_cast<std::size_t>(k)].file;
    zan::ffread(read_text_line(), "(A300)", file);
    file = std::string(zan::trim(file));
  }
}

// The Green-Ampt values of soil type (zone) k as the case file holds them: a conductivity
// below 0 would take no water where the soil is meant to, a suction or a moisture deficit
// below 0 makes the rate no number, and a deficit above 1 is more pore space than the soil
// has. A conductivity of 0 keeps the zone dry.
void check_green_ampt(const SoilType& s, int k) {
  const auto refuse = [&](const char* name, double value, const char* range) {
    error_stop("Stopped in read_input1.f90: soil type (zone) " + std::to_string(k) + " has " +
                   record_value(name, value, "", case_data.label) + "; " + range,
               k);
  };
  if (!(s.H_COND >= 0.0)) refuse("H_COND", s.H_COND, "the conductivity is 0 or more");
  if (!(s.S_HEAD >= 0.0)) refuse("S_HEAD", s.S_HEAD, "the suction head is 0 or more");
  if (!(s.M_DEFICIT >= 0.0 && s.M_DEFICIT <= 1.0)) refuse("M_DEFICIT", s.M_DEFICIT, "the moisture deficit lies in 0 .. 1");
}

void read_land_and_soil() {
  read_label();
  read_values({&run.NCLASS});
  case_data.landuse_class.assign(table_length(run.NCLASS, "NCLASS"), LanduseClass{});
  if (run.NCLASS > 0) {
    read_label();
    int k = 0;
    for (LanduseClass& c : case_data.landuse_class) {
      read_values({&c.MANNING, &c.INTERCEPT, &c.CUSLE, &c.PUSLE});
      ++k;
      // a store below 0 would make the rain that fills it; one past the bound is millimetres
      // typed for metres, and would swallow the storm
      if (c.INTERCEPT < 0.0)
        error_stop("Stopped in read_input1.f90: land-use class " + std::to_string(k) + " has " +
                       record_value("INTERCEPT", c.INTERCEPT, "", case_data.label) + ", below 0",
                   k);
      if (c.INTERCEPT > zan::intercept_bound_m)
        error_stop("Stopped in read_input1.f90: land-use class " + std::to_string(k) + " has " +
                       record_value("INTERCEPT", c.INTERCEPT, " m", case_data.label) +
                       fmt::format(", above {:g} m: the interception depth is in metres ({:g} mm is {:g} m)",
                                   zan::intercept_bound_m, c.INTERCEPT, c.INTERCEPT / zan::millimetres_per_metre),
                   k);
    }
  }
  read_label();
  read_values({&run.soil_ntype});
  case_data.soil_type.assign(table_length(run.soil_ntype, "soil_ntype"), SoilType{});
  if (run.soil_ntype > 0 && run.MOD_INFIL > 0) {
    read_label();
    int k = 0;
    for (SoilType& s : case_data.soil_type) {
      read_values({&s.H_COND, &s.S_HEAD, &s.M_DEFICIT, &s.T_END});
      check_green_ampt(s, ++k);
    }
    // a watershed run's soils are answered in cm/h and cm, a river run's zones in m/s and m
    if (run.MOD_MODULE == 2)
      for (SoilType& s : case_data.soil_type) {
        s.H_COND *= zan::metres_per_centimetre / zan::seconds_per_hour;
        s.S_HEAD *= zan::metres_per_centimetre;
      }
  }
  // a mobile bed of a watershed run: written 20 under the diffusive solvers, 2 otherwise
  const int erosion = case_data.written_erosion;
  if (run.soil_ntype > 0 && run.MOD_MODULE == 2 && (erosion == 2 || erosion == 20)) {
    read_label();
    for (SoilType& s : case_data.soil_type) read_values({&s.cap_formula});
    read_label();
    for (SoilType& s : case_data.soil_type) read_values({&s.KUSLE});
  }
}

void read_output_control() {
  summary("");
  summary(" INTERMEDIATE RESULT PRINTOUT CONTROL:");
  read_label();
  read_values({&run.prt.interval, &run.prt.time_int, &run.prt.user_for_print});
  // a map every step at most: a shorter interval writes one per step all the same
  if (run.prt.time_int > 0.0 && run.prt.time_int < run.DT)
    error_stop("Stopped in read_input1.f90: " + record_value("prt%time_int", run.prt.time_int, " s", case_data.label) +
                   " is below the time step DT = " + fmt::format("{}", run.DT) + " s",
               1);
  if (run.prt.user_for_print > max_user_times)
    error_stop("Stopped in read_input1.f90: more than 100 user output times", run.prt.user_for_print);
  case_data.user_times.assign(count_of(run.prt.user_for_print), 0.0);
  case_data.user_done.assign(count_of(run.prt.user_for_print), 0);
  if (run.prt.user_for_print > 0) {
    read_label();
    read_list(case_data.user_times);
  }
  run.next_print_time = run.TSTART;

  read_label();
  read_values({&run.prt.nhydrog});
  if (run.prt.nhydrog > max_hydrograph_points)
    error_stop("prt%hydrog exceeds maximum allowed in read_input1.f90", run.prt.nhydrog);
  case_data.HydroG.assign(count_of(run.prt.nhydrog), HydroGPoint{});
  if (run.prt.nhydrog > 0) {
    read_label();
    read_values({&run.prt.qunit});
    read_label();
    for (HydroGPoint& h : case_data.HydroG) read_values({&h.ICELL, &h.AREA});
    // a hot start goes on with the series of the run it continues (continue_hydrograph_series)
    open_series(unit_qw, case_data.casename + "_QW.dat", series_continued(), " *** ERROR: unable to open QW file! name: ");
    if (run.MOD_EROSION == 20)
      open_series(unit_qs, case_data.casename + "_QS.dat", series_continued(),
                  " *** ERROR: unable to open QS file! name: ");
  }
}

void read_monitors() {
  read_label();
  read_values({&run.NPOINT});
  case_data.monitor_point.assign(table_length(run.NPOINT, "NPOINT"), MonitorPoint{});
  if (run.NPOINT > 0) {
    read_label();
    for (MonitorPoint& m : case_data.monitor_point) read_values({&m.CELL_ID, &m.X, &m.Y});
  }
  read_label();
  read_values({&run.nline});
  case_data.monitor_line.assign(table_length(run.nline, "nline"), MonitorLine{});
  for (MonitorLine& line : case_data.monitor_line) {
    read_label();
    read_values({&line.Nface, &line.Flag});
    if (line.Nface > max_monitor_line_faces || line.Nface < 0)
      error_stop("Stopped in read_input1.f90: more than 2214 faces (or fewer than 0) on a monitor line", line.Nface);
    line.Face_ID.assign(count_of(line.Nface), 0);
    read_list(line.Face_ID);
  }
}

void read_mass_sources() {
  read_label();
  read_values({&run.NMASS});
  case_data.mass_zone.assign(table_length(run.NMASS, "NMASS"), MassZone{});
  if (run.NMASS > 0) {
    read_label();
    // the cells of all zones make one list of the integer pool
    long long cells = 0;
    for (MassZone& z : case_data.mass_zone) {
      read_values({&z.NCELL, &z.QCMS});
      cells += count_of(z.NCELL);
      check_table_count(cells, "NCELL of the mass sources");
    }
  }
}

// Surface areas of the storage curve: the slope dV/dz of the neighbouring intervals.
void storage_areas() {
  const std::vector<double>& v = case_data.sc_volume;
  const std::vector<double>& z = case_data.sc_wse;
  std::vector<double>& a = case_data.sc_area;
  const std::size_t n = v.size();
  a.assign(n, 0.0);
  auto slope = [&](std::size_t i) { return (v[i + 1] - v[i]) / (z[i + 1] - z[i]); };
  a[0] = slope(0);
  a[n - 1] = slope(n - 2);
  for (std::size_t i = 1; i + 1 < n; ++i) a[i] = 0.5 * (slope(i - 1) + slope(i));
}

void open_drawdown_log() {
  const std::string name = case_data.casename + "_DD1.dat";
  const bool exists = zan::file_exists(name);
  if (!exists && run.IREST > 0) {
    zan::say("", zan::To::both);
    zan::say(" *** WARNING: _DDi.dat file does not exist named:" + name, zan::To::both);
    zan::say("     A new _DDi.dat file is created and used.", zan::To::both);
  }
  const bool append = exists && run.IREST != 0;
  if (!zan::unit_open(unit_dd, name, append ? zan::FileStatus::append : zan::FileStatus::unknown))
    plain_stop("\n *** ERROR: unable to open _DDi.dat file! name: " + name);
  if (append) return;
  const bool english = run.UNIT == 2;
  zan::unit_write(unit_dd, std::string("    Time(hr)  ") + (english ? "  q_out_desired(cfs)" : "  q_out_desired(cms)") +
                               (english ? " q_dis_cap(cfs)" : " q_dis_cap(cms)") +
                               (english ? " wse_reserv(ft)" : " wse_reserv(m) ") +
                               (english ? "  q_inflow(cfs)" : "  q_inflow(cms)") +
                               (english ? " dd_rate(ft/day)" : " dd_rate(m/day) "));
}

// A drawdown curve file: n points of two values per data line, comment lines "//" or "!"
// and blank lines skipped; unit flag 2 converts from cubic feet (or cubic feet per second)
// and feet. Points are kept as they are read, so a count the file does not hold allocates
// nothing. Stops on a missing file, a wrong point count, fewer than two points or equal
// consecutive levels.
void read_drawdown_curve(const std::string& file_name, int n, int unit_flag, const char* kind,
                         const char* mismatch_message, std::vector<double>& first, std::vector<double>& level) {
  constexpr int unit_curve = 45;
  const std::string open_message = std::string("\n *** ERROR: unable to open ") + kind + " file! name: " + file_name;
  if (n <= 0 || !zan::unit_open(unit_curve, file_name, zan::FileStatus::old)) plain_stop(open_message);
  first.clear();
  level.clear();
  int k = 0;
  std::string line;
  while (zan::unit_read_line(unit_curve, line)) {
    const std::string_view data = zan::trim(line);
    if (data.empty() || data.starts_with("//") || data.starts_with("!")) continue;
    if (++k > n) break;
    double a = 0.0, z = 0.0;
    const zan::LdTarget targets[] = {&a, &z};
    zan::ReadFault fault;
    if (const zan::ReadStatus status = zan::list_read_text(data, targets, &fault); status != zan::ReadStatus::ok) {
      const std::string place = zan::unit_place(unit_curve);
      zan::unit_close(unit_curve);
      error_stop(std::string("Stopped in read_input1.f90: bad data line in ") + kind + " file " + file_name + " (" +
                     place + "): " +
                     (status == zan::ReadStatus::end ? "a value is left out" : zan::not_a_number(fault.value, fault.kind)),
                 k);
    }
    if (unit_flag == 2) {
      a /= zan::cubic_feet_per_cubic_metre;
      z /= zan::feet_per_metre;
    }
    first.push_back(a);
    level.push_back(z);
  }
  zan::unit_close(unit_curve);
  if (k != n) error_stop(mismatch_message, k);
  if (n < 2) error_stop(std::string("Stopped in read_input1.f90: fewer than 2 points in ") + kind + " file", n);
  for (std::size_t i = 1; i < level.size(); ++i)
    if (level[i] == level[i - 1])
      error_stop(std::string("Stopped in read_input1.f90: equal consecutive levels in ") + kind + " file",
                 static_cast<long>(i + 1));
}

// One curve of the drawdown record: its file name on a line of its own, its unit flag and
// point count, then the curve file.
void read_curve_record(int& count, const char* kind, const char* mismatch_message, std::vector<double>& first,
                       std::vector<double>& level) {
  const std::string name(zan::trim(read_text_line()));
  int unit_flag = 0;
  read_values({&unit_flag, &count});
  read_drawdown_curve(name, count, unit_flag, kind, mismatch_message, first, level);
}

// R27a: the drawdown record and its two curve files.
void read_drawdown() {
  if (run.n_Drawdown != 1) error_stop("n_drawdown=1 is required at present READ_INPUT1.f90", run.n_Drawdown);
  case_data.drawdown.assign(1, Drawdown{});
  Drawdown& d = case_data.drawdown[0];
  read_values({&d.WSE_CELL_ID, &d.ID_INLET, &d.ID_EXIT, &d.WSE_MIN});
  read_curve_record(d.n_storage, "Storage-Capacity-Curve", "Mismatch in the number of data in the file",
                    case_data.sc_volume, case_data.sc_wse);
  storage_areas();
  read_curve_record(d.n_discharge, "Discharge_Capacity_Curve",
                    "Mismatch in the number of data in the Discharge_Capacity file", case_data.dc_q, case_data.dc_wse);
  open_drawdown_log();
}

// The special-exit type of the solver for the type the case file gives an exit: 2
// (EXIT-Q-SPECIAL, opening law with gate factor) stays 2, 3 (EXIT-Q-GATE, opening law only)
// becomes 1; 0 for any other code.
int exit_special_type(int written_type) {
  switch (written_type) {
    case 2: return 2;  // EXIT-Q-SPECIAL: opening law with the gate factor
    case 3: return 1;  // EXIT-Q-GATE: opening law between sill and top only
    default: return 0;
  }
}

void read_modeling_options() {
  read_label();
  read_values({&run.n_Drawdown, &run.n_exitQ_special});
  if (run.n_Drawdown > 0) read_drawdown();
  case_data.exit_special.assign(table_length(run.n_exitQ_special, "n_exitQ_special"), ExitSpecial{});
  if (run.n_exitQ_special <= 0) return;
  read_label();
  for (std::size_t k = 0; k < case_data.exit_special.size(); ++k) {
    ExitSpecial& e = case_data.exit_special[k];
    int written_type = 0;
    read_values({&written_type, &e.ID_Q, &e.Z_base, &e.Z_top, &e.Multiplier, &e.Z_min, &e.Z_max, &e.Exponent});
    e.ITYPE = exit_special_type(written_type);
    if (e.ITYPE == 0)
      error_stop("Stopped in read_input1.f90: special exit type " + std::to_string(written_type) +
                     " (2 EXIT-Q-SPECIAL or 3 EXIT-Q-GATE expected)",
                 static_cast<long>(k + 1));
    // the opening law and the gate factor divide by the heights of their ranges
    if (!(e.Z_top > e.Z_base))
      error_stop("Stopped in read_input1.f90: special exit " + std::to_string(k + 1) +
                     " has its top Z_top at or below its base Z_base",
                 static_cast<long>(k + 1));
    if (e.ITYPE == 2 && e.Multiplier > 1.0 && !(e.Z_max > e.Z_min))
      error_stop("Stopped in read_input1.f90: special exit " + std::to_string(k + 1) +
                     " has its gate level Z_max at or below Z_min",
                 static_cast<long>(k + 1));
  }
}

}  // namespace

void read_input1_options() {
  read_channel_records();
  read_rain_records();
  read_land_and_soil();
  read_output_control();
  read_monitors();
  read_mass_sources();
  read_modeling_options();

  if (run.MOD_EROSION != 1) {
    summary("");
    summary("");
    summary(" ************************************************************");
    summary(" *       End of Input Parameters and Variables Summary      *");
    summary(" ************************************************************");
  }
  run.n_func_case = run.N_FUNC;
  run.pointer_func_case = run.POINTER_FUNC;
  if (run.MOD_MANNING > 0) {
    long long points = run.POINTER_FUNC;
    for (const ManningZone& z : case_data.manning_zone) points += z.Np;
    if (points > std::numeric_limits<int>::max())
      error_stop("Stopped in read_input1.f90: more general-function points than POINTER_FUNC can count", 1);
    run.N_FUNC += run.MOD_MANNING;
    run.POINTER_FUNC = static_cast<int>(points);
  }
}

}  // namespace sol
