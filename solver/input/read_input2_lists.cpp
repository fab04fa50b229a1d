// Records of <case>.DAT after the cell arrays, as the preprocessor writes them, each after
// its "//" label ([condition]):
//   [MOD_CHAN 1 or 2] CELL_LINK, CELL_NODE (NCELL each); CHAN_NLINK link count; CHAN_NODE_PROP
//     per link its node count, then one line per node: TYPE WIDTH DEPTH [m] SLOPE MANNING
//     SINUO Z_weir [m];
//   [NTVF > 0] LTVF one line per function: first point, points, type; TVF_PERI (NTVF);
//     per function its pairs t [s] y, any number per line;
//   [n_func_case > 0] LFUNC one line per function: first point, points, fit; per function
//     its pairs x y (a cubic fit gets its natural-spline second derivatives);
//   [N_inletQ > 0] per inlet six integers (ID_TS_Q ID_TS_T ID_FUNC ID_monitor v_dist
//     ID_WEIR) and eight reals (Q [m3/s] T ZC [m] - LW [m] CW - -); then LMDOT (2 N_Qbdf);
//     at most 999 rating-curve exits and 999 weir exits, as their log names hold three digits;
//   [N_tdbc > 0] LTDBC (3 N_tdbc); [NMASS > 0] per zone its cells; [N_OVERBANK > 0] cells.
#include "solver/input/read_input2_lists.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/text.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/record_reader.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

constexpr int channel_slots = 49999;  // node slots of all links together
constexpr double end_shift = 1e-20;   // moves the end abscissae of a table just outward
constexpr double natural_end = 1e30;  // end slope that gives a natural spline end
constexpr int cubic_fit = 2;          // fit code of a cubic-spline table

// A table of `n` points from position `first` (1-based) must lie inside a table of `size`.
bool fits(int first, int n, std::size_t size) {
  return first >= 1 && n >= 0 && static_cast<long long>(first) - 1 + n <= static_cast<long long>(size);
}

// One read of n pairs into x(first ..) and y(first ..).
void read_pairs(std::span<double> x, std::span<double> y) {
  std::vector<zan::LdTarget> targets;
  targets.reserve(2 * x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    targets.emplace_back(&x[i]);
    targets.emplace_back(&y[i]);
  }
  read_targets(targets);
}

// The first point of `x` that does not come after the one before it (or, with `repeats`,
// that comes before it), counted from 1; 0 when there is none.
std::size_t out_of_order(std::span<const double> x, bool repeats) {
  for (std::size_t i = 1; i < x.size(); ++i)
    if (repeats ? x[i] < x[i - 1] : !(x[i] > x[i - 1])) return i + 1;
  return 0;
}

// Stops naming function `f` of the record `label` (`what`: its kind) and the point k of
// abscissae `x` that is out of order.
[[noreturn]] void refuse_order(std::string_view what, std::size_t f, std::string_view label, std::span<const double> x,
                               std::size_t k, std::string_view rule) {
  error_stop("Stopped in read_input2.f90: " + std::string(what) + " " + std::to_string(f) + " (record \"" +
                 std::string(zan::trim(label)) + "\"): point " + std::to_string(k) + " at " +
                 fmt::format("{}", x[k - 1]) + " follows point " + std::to_string(k - 1) + " at " +
                 fmt::format("{}", x[k - 2]) + "; " + std::string(rule),
             static_cast<long>(f));
}

}  // namespace

// The preprocessor writes the channel records for channel modes 1 and 2 only.
void read_channel_network() {
  if (run.MOD_CHAN != 1 && run.MOD_CHAN != 2) return;
  if (run.MOD_COUP != 1) error_stop("Not ready in read_inpu2.f90 mod-coup", 1);
  read_label();
  read_list(islice(pool.is.cell_link));
  read_label();
  read_list(islice(pool.is.cell_node));
  int n_link = 0;
  read_label();
  read_values({&n_link});
  case_data.CHAN_NLINK.assign(table_length(n_link, "CHAN_NLINK"), ChanLink{});
  std::vector<ChanNodeProp> slots;
  int offset = 0;
  read_label();
  for (std::size_t k = 0; k < case_data.CHAN_NLINK.size(); ++k) {
    int n = 0;
    read_values({&n});
    if (n < 0)
      error_stop("Stopped in read_input2.f90: negative node count of a channel link", static_cast<long>(k + 1));
    if (n > channel_slots - offset) error_stop("Stopped in read_input2.f90 temp-mem", 2);
    case_data.CHAN_NLINK[k] = ChanLink{n, offset};
    slots.resize(static_cast<std::size_t>(offset + n + 1));  // each link keeps one spare slot
    for (int j = 0; j < n; ++j) {
      ChanNodeProp& p = slots[static_cast<std::size_t>(offset + j)];
      read_values({&p.TYPE, &p.WIDTH, &p.DEPTH, &p.SLOPE, &p.MANNING, &p.SINUO, &p.Z_weir});
    }
    offset += n + 1;
  }
  case_data.CHAN_NODE_PROP = std::move(slots);
}

// The times of a linear table (type 1) may not go back (a time given twice is a step); those
// of a spline (type 2) must increase, as its second derivatives divide by every interval.
// A spline gets natural-spline second derivatives, a linear table none (it does not use
// them); both have their end abscissae moved outward by 1e-20. A negative type is an
// analytic series whose coefficients stand in t.
void read_time_value_functions() {
  if (run.NTVF <= 0) return;
  std::span<int> ltvf = islice(pool.is.LTVF);
  std::span<double> t = rslice(pool.rs.TVFT), y = rslice(pool.rs.TVFY), y2 = rslice(pool.rs.TVFY2);
  std::span<double> work = rslice(pool.rs.SCR1);
  read_label();
  const std::string label = case_data.label;
  for (std::size_t f = 0; f < count_of(run.NTVF); ++f) read_values({&ltvf[3 * f], &ltvf[3 * f + 1], &ltvf[3 * f + 2]});
  read_list(rslice(pool.rs.TVF_PERI));
  for (std::size_t f = 0; f < count_of(run.NTVF); ++f) {
    const int first = ltvf[3 * f], n = ltvf[3 * f + 1], type = ltvf[3 * f + 2];
    if (!fits(first, n, t.size()))
      error_stop("Stopped in read_input2.f90: time-value function outside its table", static_cast<long>(f + 1));
    const std::size_t s = entry_of(first), m = static_cast<std::size_t>(n);
    const std::span<double> times = t.subspan(s, m);
    read_pairs(times, y.subspan(s, m));
    if (type <= 0 || m == 0) continue;
    const bool spline = type == cubic_fit;
    if (const std::size_t k = out_of_order(times, !spline))
      refuse_order("time-value function", f + 1, label, times, k,
                   spline ? "the times of a spline must increase" : "the times of a series may not go back");
    times.front() -= end_shift;
    times.back() += end_shift;
    if (spline)
      spline_setup(times, y.subspan(s, m), y2.subspan(s, m), work.first(m), natural_end, natural_end);
    else
      std::fill(y2.begin() + static_cast<std::ptrdiff_t>(s), y2.begin() + static_cast<std::ptrdiff_t>(s + m), 0.0);
  }
}

void read_general_functions() {
  if (run.n_func_case <= 0) return;
  std::vector<int>& lfunc = pool.LFUNC;
  read_label();
  const std::string label = case_data.label;
  for (std::size_t f = 0; f < count_of(run.n_func_case); ++f)
    read_values({&lfunc[3 * f], &lfunc[3 * f + 1], &lfunc[3 * f + 2]});
  for (std::size_t f = 0; f < count_of(run.n_func_case); ++f) {
    const int first = lfunc[3 * f], n = lfunc[3 * f + 1];
    if (!fits(first, n, pool.XFUNC.size()))
      error_stop("Stopped in read_input2.f90: general function outside its table", static_cast<long>(f + 1));
    const std::size_t s = entry_of(first), m = static_cast<std::size_t>(n);
    const std::span<double> x = std::span<double>(pool.XFUNC).subspan(s, m),
                            y = std::span<double>(pool.YFUNC).subspan(s, m);
    read_pairs(x, y);
    if (lfunc[3 * f + 2] == cubic_fit) {
      if (const std::size_t k = out_of_order(x, false))
        refuse_order("general function", f + 1, label, x, k, "the abscissae of a spline must increase");
      std::vector<double> work(m);
      spline_setup(x, y, std::span<double>(pool.YFUNC2).subspan(s, m), work, natural_end, natural_end);
    }
  }
}

void read_inlet_records() {
  if (run.N_inletQ <= 0) return;
  read_label();
  for (InletQ& q : case_data.inlet_q) {
    read_values({&q.ID_TS_Q, &q.ID_TS_T, &q.ID_FUNC, &q.ID_monitor, &q.v_dist, &q.ID_WEIR});
    read_values({&q.Q, &q.T_GIVEN, &q.ZC, &q.reserved1, &q.LW, &q.CW, &q.reserved2, &q.reserved3});
  }
  long rating_curves = 0, weirs = 0;
  for (const InletQ& q : case_data.inlet_q) {
    if (q.ID_FUNC > 0)
      ++rating_curves;
    else if (q.ID_WEIR != 0)
      ++weirs;
  }
  if (rating_curves > max_exit_logs)
    error_stop("Stopped in read_input2.f90: more than 999 EXIT-Q boundaries with a rating curve", rating_curves);
  if (weirs > max_exit_logs)
    error_stop("Stopped in read_input2.f90: more than 999 EXIT-Q boundaries with a weir", weirs);
  read_list(islice(pool.is.LMDOT));
}

void keep_inlet_profiles() {
  const std::span<const int> lmdot = islice(pool.is.LMDOT);
  const BoundaryTable bt = boundary_table();
  case_data.inlet_profile.assign(lmdot.size() / 2, 0.0);
  for (std::size_t i = 0; i < case_data.inlet_profile.size(); ++i)
    case_data.inlet_profile[i] = bt.RBND(run.NVU, lmdot[2 * i]);
}

void keep_sediment_inflow() {
  case_data.sediment_inflow.clear();
  const int nk = run.MSED_NFRACT;
  if (run.MOD_EROSION != 20 || run.MOD_SOLVER >= 3 || nk < 1) return;
  const BoundaryTable bt = boundary_table();
  const std::size_t n = count_of(nk);
  case_data.sediment_inflow.assign(n * count_of(bt.NBDF), 0.0);
  for (int b = 1; b <= bt.NBDF; ++b)
    for (int k = 1; k <= nk; ++k) case_data.sediment_inflow[entry_of(k) + n * entry_of(b)] = bt.RBND(k + 3, b);
  const int weight_class = run.NVU - 3;  // the class whose row holds the profile weight
  if (weight_class < 1 || weight_class > nk) return;
  const std::span<const int> lmdot = islice(pool.is.LMDOT);
  for (std::size_t i = 0; i + 1 < lmdot.size(); i += 2) {
    const int b = lmdot[i], inlet = lmdot[i + 1];
    if (b < 1 || b > bt.NBDF || inlet < 1 || static_cast<std::size_t>(inlet) > case_data.inlet_q.size()) continue;
    if (case_data.inlet_q[entry_of(inlet)].v_dist == 4)
      case_data.sediment_inflow[entry_of(weight_class) + n * entry_of(b)] = 0.0;
  }
}

void read_cell_lists() {
  if (run.N_tdbc > 0) {
    read_label();
    read_list(islice(pool.is.LTDBC));
  }
  if (run.NMASS > 0) {
    std::span<int> lmass = islice(pool.is.LMASS);
    std::size_t used = 0;
    read_label();
    for (const MassZone& z : case_data.mass_zone) {
      const std::size_t n = count_of(z.NCELL);
      read_list(lmass.subspan(used, n));
      used += n;
    }
  }
  if (run.N_OVERBANK > 0) {
    case_data.overbank.assign(table_length(run.N_OVERBANK, "N_OVERBANK"), 0);
    read_label();
    read_list(case_data.overbank);
  }
}

}  // namespace sol
