// water_viscosity, water_viscosity_2, fall_velocity_table, automatic_fall_velocity, the
// watershed's fall_velocity, and nsed_fall_velocity with its report to the sediment log:
// " ==> Fall Velocity (m/s) for all size classes:", then per class
// "     Size V_avg V_min V_max =" with the class (I3) and the three values (1P,3E12.3).
#include "solver/capacity/fall_velocity.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

constexpr double table_gravity = 9.807;    // [m/s2]
constexpr double watershed_gravity = 9.808;  // [m/s2] of the watershed sediment
constexpr double stokes_limit_mm = 0.0625;  // below: Stokes' law or the fine-grain fit
constexpr double table_limit_mm = 10.0;     // above: 1.1 sqrt(g' d)
constexpr double coarse_factor = 1.1;
constexpr double no_user_value = -998.0;    // a user fall velocity at or below: computed
constexpr int no_fall_curve = -999;         // a cohesive type without a fall-velocity curve

constexpr int table_rows = 13, table_columns = 5;
// Diameter [mm], then the fall velocity [cm/s] at 0, 10, 20, 30 and 40 C.
constexpr std::array<std::array<double, table_columns + 1>, table_rows> fall_table = {{
    {0.00001, 0.001, 0.001, 0.001, 0.001, 0.001},
    {0.06, 0.24, 0.32, 0.4, 0.49, 0.57},
    {0.1, 0.6, 0.76, 0.92, 1.1, 1.26},
    {0.2, 1.8, 2.2, 2.5, 2.85, 3.2},
    {0.4, 4.6, 5.3, 5.8, 6.3, 6.7},
    {0.8, 9.5, 10.5, 11.0, 11.6, 12.0},
    {1.5, 16.1, 16.9, 17.5, 17.9, 18.1},
    {2.0, 19.9, 20.3, 20.7, 21.1, 21.5},
    {3.0, 25.3, 25.6, 25.9, 26.2, 26.5},
    {7.0, 39.5, 39.5, 39.5, 39.5, 39.5},
    {8.0, 41.5, 41.5, 41.5, 41.5, 41.5},
    {9.0, 43.5, 43.5, 43.5, 43.5, 43.5},
    {10.0, 45.0, 45.0, 45.0, 45.0, 45.0},
}};

// The settling velocity of fine grains from the dimensionless diameter d G, with
// G = ((s - 1) 9.807 / nu^2)^(1/3).
double fine_grain_velocity(double d, double nu, double G) {
  const double x = std::log10(d * G);
  const double P = -1.25572 + x * (2.92944 + x * (-0.29445 + x * (-0.05175 + x * 0.01512)));
  return nu * std::pow(10.0, P) / d;
}

// The velocity W [mm/s] of a cohesive type's four-point curve at concentration C [g/l]:
// the end values outside it, log-log between its points.
double curve_velocity(const CohesiveProp& t, double C) {
  if (C < t.FV_conc[0]) return t.FV_Vel[0];
  for (std::size_t i = 0; i + 1 < t.FV_conc.size(); ++i) {
    if (C >= t.FV_conc[i + 1]) continue;
    const double share = (std::log10(C) - std::log10(t.FV_conc[i])) /
                         (std::log10(t.FV_conc[i + 1]) - std::log10(t.FV_conc[i]));
    return std::pow(10.0, std::log10(t.FV_Vel[i]) + share * (std::log10(t.FV_Vel[i + 1]) - std::log10(t.FV_Vel[i])));
  }
  return t.FV_Vel[3];
}

// W [mm/s] of sediment general function `id` at C [g/l].
double function_velocity(int id, double C) {
  if (3 * static_cast<std::size_t>(id) > sed.LFUNC.size())
    error_stop("Stopped in nsed_fall_velocity: no sediment function", id);
  const std::size_t row = 3 * entry_of(id);
  const int first = sed.LFUNC[row], points = sed.LFUNC[row + 1], fit = sed.LFUNC[row + 2];
  if (first < 1 || points < 1 || static_cast<std::size_t>(first - 1 + points) > sed.XFUNC.size())
    error_stop("Stopped in nsed_fall_velocity: points of sediment function outside its tables", id);
  const std::span<const double> x(sed.XFUNC.data() + first - 1, static_cast<std::size_t>(points));
  const std::span<const double> y(sed.YFUNC.data() + first - 1, static_cast<std::size_t>(points));
  return function_g(1, C, x, y, y, fit);
}

// The cohesive classes of every cell whose active layer is cohesive rise to the velocity
// of its type's curve at the cell's cohesive concentration.
void cohesive_adjustment(Table2<double> fall_vel, Table2<const double> conc) {
  const int ncls = sed.ncls_cohesive;
  if (ncls < 1) return;
  if (sed.cohesive_type.size() < static_cast<std::size_t>(fall_vel.n1) * max_bed_layers)
    error_stop("Stopped in nsed_fall_velocity: no cohesive types of the bed layers", ncls);
  const Table2<const int> type(sed.cohesive_type.data(), sed.ncell, max_bed_layers);
  for (int c = 1; c <= fall_vel.n1; ++c) {
    const int t = type(c, 1);
    if (t < 1) continue;
    if (t > static_cast<int>(sed.cohesive_prop.size()))
      error_stop("Stopped in nsed_fall_velocity: cohesive type without a record", t);
    const CohesiveProp& prop = sed.cohesive_prop[entry_of(t)];
    if (prop.Func_ID_FV == no_fall_curve) error_stop("Stopped in nsed_fall_velocity", no_fall_curve);
    double volume = 0.0;
    for (int k = 1; k <= ncls; ++k) volume += conc(c, k);
    const double C = 1000.0 * sed.SPEC_GRAV * volume;  // [g/l]
    const double W = prop.Func_ID_FV >= 1 ? function_velocity(prop.Func_ID_FV, C) : curve_velocity(prop, C);
    for (int k = 1; k <= ncls; ++k) fall_vel(c, k) = std::max(fall_vel(c, k), 0.001 * W);
  }
}

void report(Table2<const double> fall_vel, int NTSTEP) {
  const int count = run.sed_step_count;
  if (run.MOD_EROSION != 2 || fall_vel.n1 < 1) return;
  if (run.IPRT < 1 && count > 1 && !(NTSTEP >= 1 && count >= NTSTEP)) return;
  if (!zan::unit_is_open(sed.sed_log_unit)) return;
  zan::unit_write(sed.sed_log_unit, "");
  zan::unit_write(sed.sed_log_unit, " ==> Fall Velocity (m/s) for all size classes:");
  for (int k = 1; k <= fall_vel.n2; ++k) {
    const OneBased<const double> w = fall_vel.column(k);
    double sum = 0.0, low = w(1), high = w(1);
    for (const double v : w.all()) {
      sum += v;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    zan::unit_write(sed.sed_log_unit,
                    zan::ffmt("(A,I3,1P,3E12.3)", "     Size V_avg V_min V_max =", k, sum / fall_vel.n1, low, high));
  }
}

}  // namespace

double water_viscosity(double T) { return 1.792e-6 / (1.0 + T * (0.03368 + 0.000221 * T)); }

double water_viscosity_2(double T) { return 1.792e-6 / (1.0 + 0.0337 * T + 0.000221 * T * T); }

double fall_velocity(double d, double T) {
  const double d_mm = 1000.0 * d, g = (sed.SPEC_GRAV - 1.0) * watershed_gravity;
  if (d_mm < stokes_limit_mm) return g * d * d / (18.0 * water_viscosity_2(T));
  if (d_mm > table_limit_mm) return coarse_factor * std::sqrt(g * d);
  return fall_velocity_table(d_mm, T);
}

double fall_velocity_table(double d_mm, double T) {
  // the readers refuse temperatures outside 0 to 40 C
  const double a = 1.0 + std::clamp(T, 0.0, 40.0) / 10.0;
  const int k0 = std::min(static_cast<int>(a), table_columns);  // column k0 (1 is 0 C)
  const double f = k0 == table_columns ? 0.0 : a - k0;          // 40 C: that column alone
  const auto logs = [&](int row) {
    const auto& r = fall_table[static_cast<std::size_t>(row)];
    const double lo = std::log10(r[static_cast<std::size_t>(k0)]);
    return std::array<double, 2>{lo, f == 0.0 ? lo : std::log10(r[static_cast<std::size_t>(k0) + 1])};
  };
  std::array<double, 2> L;
  if (d_mm >= table_limit_mm) {
    L = logs(table_rows - 1);
  } else {
    int k = 1;  // from the second row, the first whose diameter exceeds d_mm
    while (k < table_rows - 1 && !(fall_table[static_cast<std::size_t>(k)][0] > d_mm)) ++k;
    const double lo = std::log10(fall_table[static_cast<std::size_t>(k) - 1][0]);
    const double hi = std::log10(fall_table[static_cast<std::size_t>(k)][0]);
    const double v = (std::log10(d_mm) - lo) / (hi - lo);
    const std::array<double, 2> below = logs(k - 1), above = logs(k);
    for (std::size_t c = 0; c < 2; ++c) L[c] = (1.0 - v) * below[c] + v * above[c];
  }
  return 0.01 * std::pow(10.0, (1.0 - f) * L[0] + f * L[1]);
}

double automatic_fall_velocity(double d, double s, double T, bool fine_grain_fit) {
  const double d_mm = 1000.0 * d, g = (s - 1.0) * table_gravity;
  if (d_mm > table_limit_mm) return coarse_factor * std::sqrt(g * d);
  if (d_mm >= stokes_limit_mm) return fall_velocity_table(d_mm, T);
  const double nu = water_viscosity(T);
  if (!fine_grain_fit) return g * d * d / (18.0 * nu);
  return fine_grain_velocity(d, nu, std::cbrt(g / (nu * nu)));
}

void nsed_fall_velocity(int mode, Table2<double> fall_vel, Table2<const double> conc, int NTSTEP) {
  if (mode == 1) {
    const bool fine_grain_fit = run.MOD_TURBIDITY > 0;
    for (int k = 1; k <= fall_vel.n2; ++k) {
      const double d = sed.DIAM_medium[entry_of(k)];
      double w = automatic_fall_velocity(d, sed.SPEC_GRAV, sed.sed_water_temp, fine_grain_fit);
      const bool given = sed.mod_fall_velocity == 1 && sed.user_fall_vel[entry_of(k)] > no_user_value;
      if (given) w = sed.user_fall_vel[entry_of(k)];
      // every later quantity of the class divides by or scales with it: a fall velocity
      // that is no number, or not above 0, is a fault of what made it
      if (!(w > 0.0 && std::isfinite(w))) {
        // the stop goes to the run summary, which never holds a value that is no number
        const auto value = [](double v) { return std::isfinite(v) ? zan::ffmt("(1PE12.4)", v) : std::string(" no number"); };
        error_stop(given ? "Stopped in nsed_fall_velocity: size class" + zan::fmt_I(k, 3) + " is given the fall velocity" +
                               value(w) + " m/s (Fall_Velocity), which is not above 0"
                         : "Stopped in nsed_fall_velocity: size class" + zan::fmt_I(k, 3) +
                               " has no fall velocity above 0 from its diameter" + value(d) + " m, SPEC_GRAV" +
                               value(sed.SPEC_GRAV) + " and water temperature" + value(sed.sed_water_temp) + " C",
                   k);
      }
      for (double& v : fall_vel.column(k).all()) v = w;
    }
  }
  cohesive_adjustment(fall_vel, conc);
  report(fall_vel, NTSTEP);
}

}  // namespace sol
