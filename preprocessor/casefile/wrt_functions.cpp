// wrt_function_counts, wrt_function_tables, wrt_inlets_and_cell_lists: the function tables
// of <case>.DAT (records 21, 22, 56, 57), the discharge boundaries and time-dependent
// boundary entries (58, 59) and the cell lists of the mass sources and overbank (60, 61).
//   (3I8)  NTVF NTVFTB NTVFSZ: time-value functions, files read, next free point
//   (2I8)  N_FUNC POINTER_FUNC: general functions, next free point
//   [NTVF > 0] per function (3I10) first point, point count, fit code; (1P,7E16.8) TVF_PERI
//          (repeat period [s]) of every function; per function (2X,1P,6E16.8) its pairs
//          time [s], value (an empty line for a function without points)
//   [N_FUNC > 0] per function (3I10) Pointer np ifit; per function (2X,1P,6E16.8) its x, y pairs
//   [N_inletQ > 0] per discharge boundary (6I5) ID_TS_Q, temperature series, ID_FUNC,
//          ID_monitor (written line), v_dist, weir switch and (1P,8E16.8) Q [m3/s],
//          temperature [C], weir crest ZC [m], 0, weir length LW [m], CW, 0, 0;
//          then (10I8) LQBDF: boundary-face row and discharge record of every discharge face
//   [N_tdbc > 0] (20I5) IDBD IVAR ID_TVF of every entry (a positive IVAR as a written line)
//   [NMASS > 0] per mass source (8I10) its cells
//   [N_OVERBANK > 0] (10I10) the overbank cells
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/line_order.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/special_options.hpp"

namespace pre {

namespace {

// Per function its first three integers (first point, point count, fit code).
void wrt_function_heads(int count, const std::vector<std::array<int, 4>>& table) {
  check_records(table.size(), count, "the function count");
  for (int k = 1; k <= count; ++k) wrt("(3I10)", table[k][0], table[k][1], table[k][2]);
}

// Per function one list of its points as (x, y) pairs; the points of all functions are
// stored one function after the other from entry 1.
void wrt_function_points(int count, const std::vector<std::array<int, 4>>& table, const std::vector<double>& x,
                         const std::vector<double>& y) {
  int before = 0;  // points of the functions before function k
  for (int k = 1; k <= count; ++k) {
    const int n = table[k][1];
    const std::span<const double> xs = entries(x, before + n), ys = entries(y, before + n);
    std::vector<zan::FArg> pairs;
    for (int j = before; j < before + n; ++j) {
      pairs.push_back(zan::farg(xs[j]));
      pairs.push_back(zan::farg(ys[j]));
    }
    wrt_items("(2X,1P,6E16.8)", pairs);
    before += n;
  }
}

}  // namespace

void wrt_function_counts() {
  wrt_label("// NTVF NTVFTB NTVFSZ:");
  wrt("(3I8)", tvf.NTVF, tvf.NTVFTB, tvf.NTVFSZ);
  wrt_label("// N_FUNC POINTER_FUNC");
  wrt("(2I8)", gfunc.N_FUNC, gfunc.POINTER_FUNC);
}

void wrt_function_tables() {
  if (tvf.NTVF > 0) {
    wrt_label("// ENTRY: LTVF TVF_PERI TVFT TVFY arrays:");
    wrt_function_heads(tvf.NTVF, tvf.LTVF);
    wrt_list("(1P,7E16.8)", entries(tvf.TVF_PERI, tvf.NTVF));
    wrt_function_points(tvf.NTVF, tvf.LTVF, tvf.TVFT, tvf.TVFY);
  }
  if (gfunc.N_FUNC > 0) {
    wrt_label("// ENTRY: LFUNC(Pointer;np;ifit) & XFUNC YFUNC arrays:");
    wrt_function_heads(gfunc.N_FUNC, gfunc.LFUNC);
    wrt_function_points(gfunc.N_FUNC, gfunc.LFUNC, gfunc.XFUNC, gfunc.YFUNC);
  }
}

void wrt_inlets_and_cell_lists() {
  if (bnd.N_inletQ > 0) {
    check_records(bnd.INLET_Q.size(), bnd.N_inletQ, "N_inletQ");
    // the references are translated, and checked, before the label is written
    std::vector<int> monitor(static_cast<std::size_t>(bnd.N_inletQ) + 1, 0);
    for (int k = 1; k <= bnd.N_inletQ; ++k) monitor[k] = written_line(bnd.INLET_Q[k].ID_monitor, LineRef::inlet, k);
    wrt_label("// INLET_Q INFO: ID_TS_Q,t,ID_FUNC,ID_monitor,v_dist; Q,t,LQBDF");
    for (int k = 1; k <= bnd.N_inletQ; ++k) {
      const InletQ& q = bnd.INLET_Q[k];
      wrt("(6I5)", q.ID_TS_Q, q.t_series, q.ID_FUNC, monitor[k], q.v_dist, q.weir);
      wrt("(1P,8E16.8)", q.Q, q.t_value, q.ZC, 0.0, q.LW, q.CW, 0.0, 0.0);
    }
    // LQBDF is a flat list of (row, record) pairs from entry 0
    const std::size_t n = 2 * static_cast<std::size_t>(std::max(bnd.N_Qbdf, 0));
    if (n > bnd.LQBDF.size()) fatal_stop("Stopped in out_form: N_Qbdf exceeds the discharge-face list", bnd.N_Qbdf);
    wrt_list("(10I8)", std::span<const int>(bnd.LQBDF).first(n));
  }
  if (bnd.N_tdbc > 0) {
    check_records(bnd.Ltdbc.size(), bnd.N_tdbc, "N_tdbc");
    std::vector<int> fields;
    for (int k = 1; k <= bnd.N_tdbc; ++k) {
      const Tdbc& t = bnd.Ltdbc[k];
      fields.insert(fields.end(), {t.IDBD, written_line(t.IVAR, LineRef::rating_curve, k), t.ID_TVF});
    }
    wrt_label("// Ltdbc(IDBD IVAR ID_TVF):");
    wrt_list("(20I5)", fields);
  }
  if (spo.NMASS > 0) {
    check_records(spo.mass_sources.size(), spo.NMASS, "NMASS");
    wrt_label("// Lmass: list of cells for each NMASS zone");
    int before = 0;  // cells of the sources before source k
    for (int k = 1; k <= spo.NMASS; ++k) {
      const int n = spo.mass_sources[k].NCELL;
      wrt_list("(8I10)", entries(spo.Lmass, before + n).subspan(static_cast<std::size_t>(before)));
      before += n;
    }
  }
  if (spo.N_OVERBANK > 0) {
    wrt_label("// overbank(): list of CELL IDs of all overbank cells");
    wrt_list("(10I10)", entries(spo.overbank, spo.N_OVERBANK));
  }
}

}  // namespace pre
