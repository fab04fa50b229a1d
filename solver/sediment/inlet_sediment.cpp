// bc_inlet_qs and bc_inlet_qs_uniform: the sediment inlets' loads on their boundary faces,
// and the history files <case>_QS<i>.dat of the rating-curve inlets.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/spline.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/sediment/sediment_sources.hpp"

namespace sol {

namespace {

constexpr double least_width = 1e-10;     // [m] wetted width of an inlet that still flows
constexpr double least_capacity = 1e-10;  // [m3/s] capacity below which a class goes by discharge
constexpr double least_discharge = 1e-10; // [m3/s]
constexpr double most_inlet_conc = 0.9;   // volumetric concentration of a capacity inlet's cell
constexpr double gravity = 9.807;
constexpr int most_history_files = 999;
constexpr int default_print_interval = 100;

enum InletType { constant = 0, capacity = 1, time_series = 2, rating_curve = 3 };

using Rates = std::array<double, max_series_classes>;

// The inlet's sums over its faces of wet cells.
struct WetSums {
  double W = 0.0;  // wetted width [m]
  double Q = 0.0;  // discharge [m3/s]
  Rates Qcap{};    // capacity inflow of each class [m3/s]
};

struct InletFace {
  int row = 0, face = 0, cell = 0;
  bool wet = false;
};

template <class Act>
void for_each_face(const InletFlow& flow, int inlet, Act act) {
  for (const QsBdf& pair : sed.qs_bdf) {
    if (pair.ID_qs_nbd != inlet) continue;
    const BoundaryRowOf<const int> r = boundary_row(flow.LBND, pair.ID_BDF);
    const int cell = r.cell();
    act(InletFace{pair.ID_BDF, r.IFACE, cell, flow.cell_wet(cell) >= 1});
  }
}

WetSums wet_sums(const InletFlow& flow, int inlet) {
  const int nk = sed.sed_nfract;
  const Table2<const double> cap = cell_class(std::as_const(sed.sed_capacity));
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  WetSums s;
  for_each_face(flow, inlet, [&](const InletFace& f) {
    const int type = std::abs(boundary_row(flow.LBND, f.row).ITYPE);
    if (type != INLET_SC && type != INLET_V) error_stop("Stopped in nsed_solver ITYPE", type);
    if (!f.wet) return;
    s.W += flow.AREA(f.face);
    s.Q += std::abs(flow.CONV(f.face));
    for (int k = 1; k <= nk; ++k) s.Qcap[entry_of(k)] += cap(f.cell, k) * flow.AREA(f.face) * P(f.cell, 1, k);
  });
  return s;
}

[[noreturn]] void dried_out(const InletFlow& flow, int inlet, const WetSums& wet, double sed_time) {
  double Q = 0.0, W = 0.0;
  for_each_face(flow, inlet, [&](const InletFace& f) {
    Q += std::abs(flow.CONV(f.face));
    W += flow.AREA(f.face);
  });
  zan::say("\n");
  zan::say(zan::ffmt("(A,1P,2E12.3)", "*** Error: INLET dried out completely! Wetted Width&Q = ", wet.W, wet.Q));
  zan::say("    This may occur due to blowup of the model run; reduce time step may help.");
  zan::say("\n");
  zan::say(zan::ffmt("(A,1P,3E12.3)", "*** Computed_Q & Width including dry cells & TIME (HR) = ", Q, W,
                     sed_time / zan::seconds_per_hour));
  error_stop("Stopped in bc_inlet_qs QH_SUM", inlet);
}

// The sediment rate of a rating curve (function id of the sediment rating tables) at Q: a
// power law between its points; no discharge carries no sediment.
double rating_rate(int id, double Q) {
  const SedimentData& s = sed;
  if (id < 1 || 3 * static_cast<std::size_t>(id) > s.LFUNC.size())
    error_stop("Stopped in nsed_solver QS Rating Curve", id);
  if (!(Q > 0.0)) return 0.0;
  const std::size_t row = 3 * static_cast<std::size_t>(id - 1);
  const std::size_t first = static_cast<std::size_t>(std::max(s.LFUNC[row] - 1, 0));
  const std::size_t n = static_cast<std::size_t>(std::max(s.LFUNC[row + 1], 0));
  if (first + n > s.XFUNC.size()) error_stop("Stopped in nsed_solver QS Rating Curve", id);
  const std::span<const double> x(s.XFUNC.data() + first, n), y(s.YFUNC.data() + first, n);
  return function_g(2, Q, x, y, y, s.LFUNC[row + 2]);
}

// The labels of a history file: time, discharge, the total rate and one label per class
// (Qs1(cms), Qs2(cms), ...), so that every column of a record is named.
std::string history_header() {
  std::string header = " Time(hours)   Discharge(cms)  Qs_tot(cms)";
  for (int k = 1; k <= sed.sed_nfract; ++k) header += " Qs" + std::to_string(k) + "(cms)";
  return header;
}

// Opens inlet i's history file <case>_QS<i>.dat in the run folder: a new run starts it with
// its header; a hot start appends to it, or starts it without a header when it cannot.
void open_history(int inlet, int unit) {
  if (inlet > most_history_files) error_stop("Stopped in bc_inlet_qs Number of _QSi.dat files>999 occurred!", inlet);
  const std::string name = std::string(zan::trim(case_data.casename)) + "_QS" + std::to_string(inlet) + ".dat";
  if (run.IREST < 1) {
    if (zan::unit_open(unit, name, zan::FileStatus::unknown)) {
      zan::unit_write(unit, history_header());
      return;
    }
  } else {
    if (zan::file_exists(name) && zan::unit_open(unit, name, zan::FileStatus::append)) return;
    zan::say("");
    zan::say(" *** WARNING: unable to open _QSi.dat file! name: " + name);
    zan::say("     A new _QSi.dat file is opened and used.");
    if (zan::unit_open(unit, name, zan::FileStatus::unknown)) return;
  }
  zan::say("");
  zan::say(" *** ERROR: unable to open _QSi.dat file! name: " + name);
  error_stop("Stopped in bc_inlet_qs: unable to open " + name, inlet);
}

// A record of sub-steps 1, 1 + sed_print_freq, ...: time [h], Q, the total and every class's rate.
void write_history(int inlet, double sed_time, const QsBcState& state) {
  const int unit = sed.qs_unit_base + inlet;
  if (!zan::unit_is_open(unit)) open_history(inlet, unit);
  const int interval = run.itime_freq_sed > 0 ? run.itime_freq_sed : default_print_interval;
  if ((run.sed_step_count - 1) % interval != 0) return;
  const int nk = sed.sed_nfract;
  std::array<double, 3 + max_series_classes> values{};
  values[0] = sed_time / zan::seconds_per_hour;
  values[1] = state.Q;
  for (int k = 1; k <= nk; ++k) {
    values[2] += state.rate[entry_of(k)];
    values[entry_of(3 + k)] = state.rate[entry_of(k)];
  }
  static std::string text;  // kept, so that a record allocates nothing once the first is written
  text.clear();
  zan::fortran_write_list(text, zan::cached_format("(1P,23E16.8)"),
                          std::span<const double>(values.data(), static_cast<std::size_t>(3 + nk)));
  zan::unit_write(unit, text);
}

// Constant and time-series rates: by capacity share, or by discharge share where the class
// has no capacity or a turbidity current runs; rating-curve rates (by_discharge) all by
// discharge share.
void spread(const InletFlow& flow, int inlet, const WetSums& wet, const Rates& QS, bool by_discharge,
            Table2<double> bdf) {
  const int nk = sed.sed_nfract;
  const Table2<const double> cap = cell_class(std::as_const(sed.sed_capacity));
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  const bool turbidity = run.MOD_TURBIDITY != 0;
  const double Q = std::max(wet.Q, least_discharge);
  for_each_face(flow, inlet, [&](const InletFace& f) {
    for (int k = 1; k <= nk; ++k) {
      const std::size_t e = entry_of(k);
      double v = 0.0;
      if (f.wet && (by_discharge || turbidity || wet.Qcap[e] <= least_capacity))
        v = QS[e] * std::abs(flow.CONV(f.face)) / Q;
      else if (f.wet)
        v = QS[e] * cap(f.cell, k) * flow.AREA(f.face) * P(f.cell, 1, k) / wet.Qcap[e];
      bdf(k, f.row) = v;
    }
  });
}

// A capacity inlet: its faces take minus the capacity inflow, which holds their cells at the
// capacity concentration; returns the rates that enter. `reset` gains the solids [m3] of each
// class the held cells took when their load was set (what the budget books for it now).
Rates capacity_inflow(const InletFlow& flow, int inlet, Table2<double> bdf, Rates& reset) {
  SedimentData& s = sed;
  const int nk = s.sed_nfract, ncoh = s.ncls_cohesive;
  const double factor = run.RUSER[11];
  const Table2<const double> cap = cell_class(std::as_const(s.sed_capacity));
  const Table3<const double> P = cell_layer_class(std::as_const(s.P_bed));
  const Table2<const double> beta = cell_class(std::as_const(s.sed_vel_ratio));
  const Table2<const double> Ve = cell_class(std::as_const(s.Ve));
  const Table2<double> conc = cell_class(s.sed_conc), load = cell_class(s.sed_load);
  const bool layer_types = s.cohesive_type.size() >= static_cast<std::size_t>(s.ncell) * max_bed_layers;
  const Table2<const int> cohesive_type(s.cohesive_type.data(), s.ncell, layer_types ? max_bed_layers : 0);
  Rates QS{};
  for_each_face(flow, inlet, [&](const InletFace& f) {
    const int c = f.cell;
    const double wet = f.wet ? 1.0 : 0.0;
    const double h = flow.WD(c);
    const double Ue = std::max(1e-10, std::min(std::hypot(flow.U(c), flow.V(c)),
                                               5.0 * std::sqrt(gravity * std::max(h, 0.0))));
    const int patch = boundary_row(flow.LBND, f.row).BD_ID;
    for (int k = ncoh + 1; k <= nk; ++k) {
      const double C =
          std::min(most_inlet_conc, cap(c, k) * factor * wet * P(c, 1, k) / std::max(beta(c, k) * Ue * h, 1e-20));
      // the load the cell held before is replaced: the difference came from the inlet
      if (!flow.VOL.empty()) {
        const double taken = (C * h - load(c, k)) * flow.VOL(c);
        budget_inlet_supply(patch, k, taken);
        reset[entry_of(k)] += taken;
      }
      conc(c, k) = C;
      load(c, k) = C * h;
    }
    for (int k = 1; k <= nk; ++k) {
      double v = 0.0;
      if (k > ncoh) {
        v = -flow.AREA(f.face) * wet * factor * cap(c, k) * P(c, 1, k);
      } else if (f.wet && Ve(c, k) > 0.0) {
        // a cell whose bed has no cohesive type holds no cohesive equilibrium concentration
        const int type = cohesive_type.empty() ? 0 : cohesive_type(c, 1);
        const bool typed = type >= 1 && type <= static_cast<int>(s.cohesive_prop.size());
        v = typed ? -P(c, 1, k) * std::abs(flow.CONV(f.face)) * s.cohesive_prop[entry_of(type)].conc_eql : 0.0;
      }
      bdf(k, f.row) = v;
      QS[entry_of(k)] -= v;
    }
  });
  return QS;
}

}  // namespace

void bc_inlet_qs(const InletFlow& flow, double sed_time, double dt_sed_step) {
  SedimentData& s = sed;
  const int nk = s.sed_nfract;
  const Table2<double> bdf(s.bdf_sed.data(), nk, s.nbdf);
  if (s.qs_unit_base == 0) {
    s.qs_unit_base = run.next_unit;
    run.next_unit += s.qs_nbd;
  }
  for (int i = 1; i <= s.qs_nbd; ++i) {
    QsBc& bc = s.qs_bc[entry_of(i)];
    QsBcState& state = s.qs_bc_state[entry_of(i)];
    const WetSums wet = wet_sums(flow, i);
    if (wet.W < least_width) dried_out(flow, i, wet, sed_time);
    state.Q = wet.Q;
    const int type = std::abs(bc.type);
    switch (type) {
      case time_series:
        for (int k = 1; k <= nk; ++k) {
          const int id = bc.function[entry_of(k)];
          if (id < 1) error_stop("Stopped in nsed_solver BC_QS1", 1);
          bc.rate[entry_of(k)] = sed_tvf_value(sed_time, id);
        }
        [[fallthrough]];
      case constant:
        state.rate = bc.rate;
        spread(flow, i, wet, state.rate, false, bdf);
        break;
      case rating_curve:
        for (int k = 1; k <= nk; ++k) {
          const int id = bc.function[entry_of(k)];
          if (id < 1) error_stop("Stopped in nsed_solver QS Rating Curve", id);
          bc.rate[entry_of(k)] = rating_rate(id, wet.Q);
        }
        state.rate = bc.rate;
        write_history(i, sed_time, state);
        spread(flow, i, wet, state.rate, true, bdf);
        break;
      case capacity: {
        // the rate of the solids the budget books for the inlet: the held cells' reset now;
        // the transport adds what they passed on (budget_transport)
        Rates reset{};
        state.rate = capacity_inflow(flow, i, bdf, reset);
        if (!flow.VOL.empty() && dt_sed_step > 0.0)
          for (int k = 1; k <= nk; ++k) state.rate[entry_of(k)] = reset[entry_of(k)] / dt_sed_step;
        break;
      }
      default:
        error_stop("Stopped in nsed_solver Btype", type);
    }
    state.water_volume += wet.Q * dt_sed_step;
    for (int k = 1; k <= nk; ++k) state.volume[entry_of(k)] += state.rate[entry_of(k)] * dt_sed_step;
  }
}

void bc_inlet_qs_uniform() {
  SedimentData& s = sed;
  const int nk = s.sed_nfract;
  const Table2<double> bdf(s.bdf_sed.data(), nk, s.nbdf);
  for (const QsBdf& pair : s.qs_bdf)
    for (int k = 1; k <= nk; ++k) bdf(k, pair.ID_BDF) = s.qs_bc[entry_of(pair.ID_qs_nbd)].rate[entry_of(k)];
}

}  // namespace sol
