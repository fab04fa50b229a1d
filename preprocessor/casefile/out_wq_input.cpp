// out_wq_input: <case>_WQ_input.dat, the input file of the outside water-quality program,
// the last file of the output driver. The program reads it by position: each record is a
// label line and its data, in this order and under these conditions:
//   three banner lines
//   (1P,2E18.8,2X,I10,2X,1P,E18.8,2X,I3) DT_WQ [s], TIME_PERIOD [h], N_PERIOD, TSTART [h], 0
//   without a meteorological file: (A) its 300-character name field (NO_USE...), (1P,4E18.8)
//     K_EQ T0 TA PERIOD; with one: (I4,1X,A) the layout option and the file name in 300
//     characters, (6I4) the water-quality series of CC TAIR TDEW|VPAIR PAIR WIND SOLAR
//   (2X,2I6) advected and all state variables; per variable (A,2X,1P,2E18.8) name (20
//     characters), Schmidt number, initial value
//   (2I8) rows and columns of the initial-condition table; [rows] per row (1P,100E18.8) its
//     values, X and Y in metres; (100I4) the column of every variable (0: constant)
//   (1P,4E18.8) Hg0 MeHg SO4 DOC
//   (2I10) water-quality boundaries and their inflow faces; per boundary (100I6) the value
//     types of the advected variables (-999 SYMM, 0 constant, > 0 series) and, when one is
//     a constant, (1P,100E18.8) the values of all of them; (20I4) every inflow face row
//     with its water-quality boundary
//   (2I10) series and their points; per series (2I10) number and points; per series
//     (2X,1P,6E16.8) its time [s] and value pairs
//   (I4) monitor points, per point (I9,2X,1P,2E20.10) cell, X, Y [m]
//   (I4) monitor lines (exits left out), per line in the order of <case>.DAT (I8) its face
//     count and (8I10) its signed faces
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/line_order.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/temperature_data.hpp"
#include "preprocessor/modules/wq_data.hpp"

namespace pre {

namespace {

constexpr std::size_t open_message_name_length = 320;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

void wrt_time_and_meteorology() {
  wrt_label("// =========================================");
  wrt_label("// = Water Quality Module Input Parameters =");
  wrt_label("// =========================================");
  wrt_label("// Time Parameters: Dt_WQ(s) Flow_Duration(hr) N_Duration Tstart(hr) MOD_RK5E");
  wrt("(1P,2E18.8,2X,I10,2X,1P,E18.8,2X,I3)", wq.DT_WQ, wq.TIME_PERIOD, wq.N_PERIOD,
      pd.TSTART / zan::seconds_per_hour, 0);
  if (wq.met_file.starts_with("NO_USE")) {
    wrt_label(
        "// Meteorology data file is not used & SIMPLE-EQUILIBRIUM-TEMP-PARAMETERS: Keq(1/day) T0(C) TA(C) "
        "Period(day)");
    wrt_line(full_length(wq.met_file, file_name_length));
    wrt("(1P,4E18.8)", wq.K_EQ, wq.T0, wq.TA, wq.PERIOD);
    return;
  }
  if (wq.met_option == 1)
    wrt_label("// Meterology data file name + 6 TVF IDs: CC Tair(C) VPAir(mb) Pair(Atm) WS(m/s) Solar(W/m2)");
  else
    wrt_label("// Meterology data file name + 6 TVF IDs: CC Tair(C) TdewpAir(C) Pair(mb) WS(m/s) Solar(W/m2)");
  wrt("(I4,1X,A)", wq.met_option, full_length(wq.met_file, file_name_length));
  for (const int id : tem_param.met_tvf)
    if (id < 1 || id > WQ_TVF.NTVF)
      fatal_stop("Stopped in out_wq_input: a meteorological series is not a series of the water-quality run", id);
  wrt_list("(6I4)", tem_param.met_tvf);
}

void wrt_state_variables() {
  const int n = wq.N_STATE_V;
  check_records(wq.sv_name.size(), n, "N_STATE_V");
  check_records(wq.sv_schmidt.size(), n, "N_STATE_V");
  check_records(wq.sv_init.size(), n, "N_STATE_V");
  check_records(wq.sv_column.size(), n, "N_STATE_V");
  check_records(wq.sv_ic_data.size(), wq.sv_ic_nrow, "the initial-condition rows");
  wrt_label("// Number of Advected/Transported State Variables & Total number of scalars");
  wrt("(2X,2I6)", wq.N_ADV_STATE_V, n);
  wrt_label("// State Variable Info: Name, Schmidt, Initial Condition Value (or spatial-distribution below)");
  for (int i = 1; i <= n; ++i)
    wrt("(A,2X,1P,2E18.8)", full_length(wq.sv_name[at(i)], sv_name_length), wq.sv_schmidt[at(i)], wq.sv_init[at(i)]);
  wrt_label("// State Variable Initial Condition from Data File: N_of_Row N_of_Column)");
  wrt("(2I8)", wq.sv_ic_nrow, wq.sv_ic_ncol);
  if (wq.sv_ic_nrow < 1) return;
  wrt_label("// (X Y SV1 SV2 ...) Initial Condition Data for Selected State Variables (X Y in meter already):");
  for (int r = 1; r <= wq.sv_ic_nrow; ++r) {
    std::vector<double> values = wq.sv_ic_data[at(r)];
    if (values.size() < at(wq.sv_ic_ncol) + 1)
      fatal_stop("Stopped in out_wq_input: a row of the initial-condition table is short", r);
    values[1] /= pd.GSCALE;
    values[2] /= pd.GSCALE;
    wrt_list("(1P,100E18.8)", entries(values, wq.sv_ic_ncol));
  }
  wrt_label("// FLag for All State Variables: >0 means it is selected and the Column ID in the data file");
  wrt_list("(100I4)", entries(wq.sv_column, n));
}

void wrt_boundary_values(int n_faces, const std::vector<int>& l_fixed) {
  wrt_label("// RiVU Module Extra Inputs: Hg00 MeHg0 SO42 DOC2");
  wrt("(1P,4E18.8)", wq.Hg0, wq.MeHg, wq.SO4, wq.DOC);
  const int nbd = bnd.N_BD_having_FixedValues;
  const int nadv = wq.N_ADV_STATE_V;
  wrt_label("// Boundary Condition: N_BD_having_FixedValues  N_of_BDF_having_FixedValues");
  wrt("(2I10)", nbd, n_faces);
  if (nbd < 1) return;
  check_records(wq.wq_bd_value.size(), nbd, "N_BD_having_FixedValues");
  for (int k = 1; k <= nbd; ++k) {
    const std::vector<WqBoundaryValue>& values = wq.wq_bd_value[at(k)];
    check_records(values.size(), nadv, "N_ADV_STATE_V");
    std::vector<int> types;
    std::vector<double> constants;
    for (int i = 1; i <= nadv; ++i) {
      const WqBoundaryValue& v = values[at(i)];
      if (v.type > WQ_TVF.NTVF || (v.type < 0 && v.type != wq_symmetric))
        fatal_stop("Stopped in out_wq_input: an inflow value names no water-quality series", v.type);
      types.push_back(v.type);
      constants.push_back(v.value);
    }
    wrt_label(zan::ffmt("(A,2X,I3)", "// BD Type for all Advected State Variable (-999=SYMM; 0=Constant; >0=TVF) at BD_ID =", k));
    wrt_list("(100I6)", types);
    if (std::find(types.begin(), types.end(), wq_constant) != types.end()) {
      wrt_label(zan::ffmt("(A,2X,I3)", "// BD Constant Values at BD_ID =", k));
      wrt_list("(1P,100E18.8)", constants);
    }
  }
  wrt_label("// BD Auxillary Array: L_fixed() = (IBDF IDBD) at each boundary face of the BD");
  wrt_list("(20I4)", l_fixed);
}

void wrt_series() {
  const TvfSet& set = WQ_TVF;
  check_records(set.LTVF.size(), set.NTVF, "the water-quality series count");
  wrt_label("// TVF Info: Ntvf Ntvfsz <-- used for Time Dependent BC, MeteorologyData, ...");
  wrt("(2I10)", set.NTVF, set.NTVFSZ - 1);
  if (set.NTVF < 1) return;
  wrt_label("// TVF Info: [ID_TVF NP] pair for each TVF; NP=number of data points");
  for (int w = 1; w <= set.NTVF; ++w) wrt("(2I10)", set.LTVF[at(w)][3], set.LTVF[at(w)][1]);
  const std::span<const double> t = entries(set.TVFT, set.NTVFSZ - 1), y = entries(set.TVFY, set.NTVFSZ - 1);
  std::size_t before = 0;  // points of the series before series w
  for (int w = 1; w <= set.NTVF; ++w) {
    const int np = set.LTVF[at(w)][1];
    wrt_label(zan::ffmt("(A,I3,A,I10)", "// [Time(s) Value] for TVF =", w, " and SIZE=", np));
    std::vector<zan::FArg> pairs;
    for (std::size_t j = before; j < before + at(np); ++j) {
      pairs.push_back(zan::farg(t[j]));
      pairs.push_back(zan::farg(y[j]));
    }
    wrt_items("(2X,1P,6E16.8)", pairs);
    before += at(np);
  }
}

void wrt_monitors() {
  wrt_label("// Monitoring Point Info: Number_of_Points & then list of CELL_ID x(m) y(m) data");
  wrt("(I4)", pd.NPOINT);
  const std::size_t n = static_cast<std::size_t>(std::max(pd.NPOINT, 0));
  if (pd.mon_cell.size() < n || pd.mon_x.size() < n || pd.mon_y.size() < n)
    fatal_stop("Stopped in out_wq_input: NPOINT exceeds the monitor points", pd.NPOINT);
  for (std::size_t i = 0; i < n; ++i)
    wrt("(I9,2X,1P,2E20.10)", pd.mon_cell[i], pd.mon_x[i] / pd.GSCALE, pd.mon_y[i] / pd.GSCALE);

  check_records(bnd.prt_line.size(), pd.prt.nline, "prt%nline");
  build_line_order();
  int monitor_lines = 0;
  for (int k = 1; k <= pd.prt.nline; ++k)
    if (bnd.prt_line[at(k)].Flag == 0) ++monitor_lines;
  wrt_label("// Monitor Line Info: Number_of_Lines & then [Nface] + [Face_ID()]");
  wrt("(I4)", monitor_lines);
  for (int k = 1; k <= pd.prt.nline; ++k) {
    const PrtLine& line = bnd.prt_line[at(case_lines.line_order[at(k)])];
    if (line.Flag != 0) continue;  // exits are not monitor lines
    wrt("(I8)", line.Nface);
    wrt_list("(8I10)", entries(line.Face_ID, line.Nface));
  }
}

}  // namespace

void out_wq_input() {
  int n_faces = 0;
  std::vector<int> l_fixed;
  bc_mdot(2, bnd.N_BD_having_FixedValues, n_faces, l_fixed, max_discharge_faces);
  const std::string name = case_file("_WQ_input.dat");
  if (!zan::unit_open(unit_aux, name, zan::FileStatus::unknown))
    throw zan::Stop(zan::Stop::plain,
                    "\n *** ERROR: unable to open _WQ.dat file! name: " + full_length(name, open_message_name_length));
  case_text = CaseText{};
  write_case_text(unit_aux, [&] {
    wrt_time_and_meteorology();
    wrt_state_variables();
    wrt_boundary_values(n_faces, l_fixed);
    wrt_series();
    wrt_monitors();
  });
  zan::unit_close(unit_aux);
}

}  // namespace pre
