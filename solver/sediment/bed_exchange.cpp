// The bed exchange of a sediment sub-step: erosion and deposition velocities, the relaxation
// of the load, and the equilibrium model. Exponents of the empirical laws are those of their
// single-precision forms, so that a rerun of an older case gives the same numbers.
#include "solver/sediment/bed_exchange.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/spline.hpp"
#include "solver/sediment/nsed_solve_conc.hpp"

namespace sol {

namespace {

constexpr double g = 9.807;
constexpr double silt_limit = 6.25e-5;     // [m] below it a load is at least as long as its suspended length
constexpr double min_bedload_length = 0.001;  // [m]
constexpr double max_seminara_length = 1.0e6;  // [m]
constexpr double rate_per_hour = 3.6e6;    // 3600 s per hour times 1000 kg/m3

// exponents of the empirical laws (single precision)
constexpr double third = static_cast<double>(0.333333f);
constexpr double e044 = static_cast<double>(0.44f), e055 = static_cast<double>(0.55f),
                 e027 = static_cast<double>(0.27f), e019 = static_cast<double>(0.19f),
                 e03 = static_cast<double>(0.3f), e06 = static_cast<double>(0.6f), e09 = static_cast<double>(0.9f),
                 e02 = static_cast<double>(0.2f), e123 = static_cast<double>(1.23f), e008 = static_cast<double>(0.08f),
                 e164 = static_cast<double>(1.64f);

// The active-layer fractions of cell i, gathered for the grain-size helpers.
std::span<const double> active_fractions(const Table3<const double>& P_bed, int i, int nk,
                                         std::array<double, max_sed_classes>& p) {
  for (int k = 1; k <= nk; ++k) p[entry_of(k)] = P_bed(i, 1, k);
  // The span views the caller's array p, so it lasts only as long as p and holds the fractions of
  // cell i only until the next call refills p.
  return {p.data(), static_cast<std::size_t>(nk)};
}

// van Rijn's critical Shields number of the dimensionless diameter D*.
double van_rijn_critical_shields(double Dstar) {
  // The limits are tested in ascending order, so each piece needs only its upper bound.
  // Neighbouring pieces meet at their limits to within rounding; a changed coefficient or exponent
  // would open a step there. D* = 8 takes the second piece: 0.13044 * 8^-0.55 = 0.0416.
  if (Dstar < 1.5) return 0.12475 * std::pow(Dstar, -e044);
  if (Dstar < 10.0) return 0.13044 * std::pow(Dstar, -e055);
  if (Dstar < 20.0) return 0.0684524 * std::pow(Dstar, -e027);
  if (Dstar < 40.0) return 0.017255 * std::pow(Dstar, e019);
  if (Dstar < 150.0) return 0.0115 * std::pow(Dstar, e03);
  return 0.05171;
}

// van Rijn's saltation length of a cell: 3 d50 D*^0.6 T^0.9, or the lower bound when the
// transport stage T is not positive.
double van_rijn_length(double d50, double d90, double h, double Ue, double Rg, double nu) {
  const double Dstar = d50 * std::pow(Rg / (nu * nu), third);
  const double theta_cr = van_rijn_critical_shields(Dstar);
  // The lower bound of 2 keeps the logarithm positive where the depth is less than half of d90, so
  // the coefficient never falls below 18 log10(2) = 5.4 and can be divided by.
  const double chezy = 18.0 * std::log10(std::max(4.0 * h / d90, 2.0));
  const double T = g * (Ue / chezy) * (Ue / chezy) / (Rg * d50 * theta_cr) - 1.0;
  // Leaving here also keeps a negative T out of the fractional power below, which would give NaN.
  if (T <= 0.0) return min_bedload_length;
  return 3.0 * d50 * std::pow(Dstar, e06) * std::pow(T, e09);
}

// The erosion rate [m/s of solids] of cohesive type t at bed shear tau [Pa].
double cohesive_erosion(const CohesiveProp& R, int t, double tau) {
  if (R.Func_ID_Ero >= 1) {
    const int id = R.Func_ID_Ero;
    if (3 * static_cast<std::size_t>(id) > pool.LFUNC.size())
      error_stop("Stopped in nsed_erosion_deposition: cohesive type " + std::to_string(t) +
                     " names a general function the case file does not give",
                 id);
    // Each general function owns three consecutive entries of LFUNC: its first point, its number
    // of points and its fit. Function 2 starts at the zero-based entry 3. The first point itself
    // counts from 1, hence the - 1 in the spans.
    const std::size_t row = 3 * entry_of(id);
    const int first = pool.LFUNC[row], points = pool.LFUNC[row + 1], fit = pool.LFUNC[row + 2];
    if (first < 1 || points < 1 || static_cast<std::size_t>(first - 1 + points) > pool.XFUNC.size())
      error_stop("Stopped in nsed_erosion_deposition: points of general function outside its tables", id);
    const std::span<const double> x(pool.XFUNC.data() + first - 1, static_cast<std::size_t>(points));
    const std::span<const double> y(pool.YFUNC.data() + first - 1, static_cast<std::size_t>(points));
    // The table gives mass per area and hour, while Ve is a velocity of solids. With a specific
    // gravity of 2.65, 36 kg/m2/hr becomes 36 / (3.6e6 * 2.65) = 3.8e-6 m/s.
    return function_g(1, tau, x, y, y, fit) / (rate_per_hour * sed.spec_grav_copy);  // kg/m2/hr
  }
  // The lines below divide by ss_em - ss_es and by ss_em, so a vanishing value of either stops the
  // run.
  if (std::abs(R.ss_em - R.ss_es) < 1e-10 || R.ss_em < 1e-10)
    error_stop("CS_SS_EM=0 or CS_SS_EM=CS_SS_ES occurred! Change your input", 10);
  if (tau <= R.ss_es) return 0.0;
  // The rate rises linearly from 0 at ss_es to slope_s at ss_em, where the next line takes over at
  // the same value. With ss_es = 0.1, ss_em = 0.5 and slope_s = 2e-6, a shear stress of 0.3 gives
  // 0.2 * 2e-6 / 0.4 = 1e-6.
  if (tau <= R.ss_em) return (tau - R.ss_es) * R.slope_s / (R.ss_em - R.ss_es);
  return std::max(0.0, R.slope_s + R.slope_m * (tau / R.ss_em - 1.0));
}

// The cohesive classes of wet cell i: their laws replace the adaptation-length velocities
// where the erosion law gives less.
void cohesive_laws(const ExchangeFlow& f, int i, double q) {
  const Table2<const double> conc = cell_class(sed.sed_conc), beta = cell_class(sed.sed_vel_ratio),
                             w_all = cell_class(sed.fall_vel);
  const Table2<double> Ve = cell_class(sed.Ve), Vd = cell_class(sed.Vd), cap = cell_class(sed.sed_capacity);
  const Table2<const int> type(sed.cohesive_type.data(), sed.ncell, max_bed_layers);
  // RUSER[4] replaces the default share of 0.75 of the shear stress that acts on the cohesive bed.
  // With the default, a shear velocity of 0.05 m/s gives 1000 * 0.0025 * 0.75 = 1.875 Pa.
  const double f_tau = run.RUSER[4] > 1e-10 ? run.RUSER[4] : 0.75;
  const double tau = 1000.0 * f.ustar(i) * f.ustar(i) * f_tau;
  const int t = type(i, 1);
  if (t < 1) {
    for (int k = 1; k <= sed.ncls_cohesive; ++k) Ve(i, k) = Vd(i, k) = 0.0;
    return;
  }
  if (t > static_cast<int>(sed.cohesive_prop.size()))
    error_stop("Stopped in nsed_erosion_deposition: cohesive type " + std::to_string(t) + " of cell " +
                   std::to_string(i) + " is not in the sediment block",
               t);
  const CohesiveProp& R = sed.cohesive_prop[entry_of(t)];
  for (int k = 1; k <= sed.ncls_cohesive; ++k) {
    const double E = cohesive_erosion(R, t, tau);
    // The adaptation-length velocities and capacity stand unless the erosion law gives less, so
    // this law can only limit erosion. Deposition and capacity change together with Ve or not at
    // all.
    if (!(Ve(i, k) > E)) continue;
    Ve(i, k) = E;
    const double C = conc(i, k), w = w_all(i, k);
    // The share of the concentration in excess of conc_eql: 0 at or below it, and 1 - 1e-4 / 4e-4
    // = 0.75 for C = 4e-4 and conc_eql = 1e-4.
    const double r_c = C > R.conc_eql ? 1.0 - R.conc_eql / (C + 1e-20) : 0.0;
    if (tau <= R.ss_df) {
      // 1 / tau_ref is the mean of 1 / ss_dp and 1 / ss_df with weights r_c and 1 - r_c. This
      // makes Vd continuous with the next branch at tau = ss_df. With ss_df = 0.1, ss_dp = 0.2 and
      // r_c = 0.5, tau_ref is 0.133, and at tau = 0.1 both branches give 0.25 w.
      const double tau_ref = R.ss_df * R.ss_dp / (R.ss_df * r_c + R.ss_dp * (1.0 - r_c));
      Vd(i, k) = w * (1.0 - tau / tau_ref);
    } else if (tau <= R.ss_dp && C > R.conc_eql) {
      Vd(i, k) = r_c * w * (1.0 - tau / R.ss_dp);
    } else {
      Vd(i, k) = 0.0;
    }
    // This is the capacity at which E and Vd balance, the same relation that Ve = cap / L and Vd =
    // q beta / L obey. Where nothing settles, the floor on Vd keeps the quotient finite but very
    // large.
    cap(i, k) = E / std::max(Vd(i, k), 1e-10) * beta(i, k) * q;
  }
}

// Branch A: capacity over an adaptation length.
void adaptation_length(const ExchangeFlow& f, int c) {
  const int nk = sed.sed_nfract;
  const Table3<const double> P_bed = cell_layer_class(sed.P_bed);
  const Table2<const double> cap = cell_class(sed.sed_capacity), conc = cell_class(sed.sed_conc),
                             beta_all = cell_class(sed.sed_vel_ratio), w_all = cell_class(sed.fall_vel),
                             r_all = cell_class(sed.susp_frac);
  const Table2<double> Ve = cell_class(sed.Ve), Vd = cell_class(sed.Vd);
  const double nu = water_viscosity(sed.sed_water_temp), Rg = sed.sed_reduced_gravity;
  const int method = sed.mod_adap_lng;
  // Seminara's threshold of a class uses the d50 of the hiding law
  const bool seminara_hiding = method == 4 && c == 16 && sed.cap_params[1] > 1e-5;
  std::array<double, max_sed_classes> p{};
  for (int i = 1; i <= sed.ncell; ++i) {
    if (f.wet(i) < 1) {
      for (int k = 1; k <= nk; ++k) Ve(i, k) = Vd(i, k) = 0.0;
      continue;
    }
    const double h = f.h(i);
    const double speed = std::sqrt(f.U(i) * f.U(i) + f.V(i) * f.V(i));
    // The bound of 5 sqrt(g h) keeps an excessive speed in a thin film from stretching the
    // lengths: at h = 0.01 m it is 1.57 m/s. The floor of 1e-10 keeps q above zero, so that L does
    // not vanish in still water when the load is wholly suspended.
    const double Ue =
        run.MOD_TURBIDITY == 0 ? std::max(1e-10, std::min(speed, 5.0 * std::sqrt(g * h))) : std::max(1e-10, speed);
    const double q = h * Ue;
    double d50 = 0.0, Lb_cell = 0.0;
    // The percentiles are worked out only for the two cases that read them; otherwise d50 and
    // Lb_cell stay 0 and are not used.
    if (method == 3 || seminara_hiding) {
      const std::span<const double> pa = active_fractions(P_bed, i, nk, p);
      d50 = sed_size_percentile(pa, 0.5, sed.DIAM_low, sed.DIAM_upp);
      if (method == 3)
        Lb_cell = van_rijn_length(d50, sed_size_percentile(pa, 0.9, sed.DIAM_low, sed.DIAM_upp), h, Ue, Rg, nu);
    }
    const double ustar2 = f.ustar(i) * f.ustar(i);
    for (int k = 1; k <= nk; ++k) {
      const double d = sed.DIAM_medium[entry_of(k)];
      const double beta = beta_all(i, k), r = r_all(i, k);
      // The cohesive classes take Stokes' velocity for the length only; cohesive_laws settles them
      // with the stored fall_vel.
      const double w = k <= sed.ncls_cohesive ? Rg * d * d / (18.0 * nu) : w_all(i, k);
      // A load above the bed's share of the capacity will deposit and takes alphad; otherwise the
      // cell erodes or is in balance and takes alphas. A larger alpha shortens Ls and so speeds up
      // the exchange.
      const double alpha = conc(i, k) * q * beta > P_bed(i, 1, k) * cap(i, k) ? sed.alphad[entry_of(i)]
                                                                               : sed.alphas[entry_of(i)];
      const double Ls = q * beta / (alpha * w);
      double Lb = 0.0;
      switch (method) {
        case 0: Lb = sed.adapt_length[entry_of(i)]; break;
        // Below the threshold of 0.047 this length is negative; the lower bound after the switch
        // lifts it to 0.001 m.
        case 1: Lb = 4000.0 * (ustar2 / (Rg * d) - 0.047) * d; break;
        case 2: Lb = 7.3 * h; break;
        case 3: Lb = Lb_cell; break;
        default: {
          double theta_c = 0.04;
          if (c == 16)
            theta_c = seminara_hiding ? sed.cap_params[0] / std::pow(std::min(d / d50, 10.0), sed.cap_params[1])
                                      : sed.cap_params[0];
          // Without excess shear the square root below has no valid value, so the length goes
          // straight to its upper bound, which makes the exchange very slow for a bed-load class.
          const double excess = ustar2 - theta_c * Rg * d;
          Lb = excess <= 0.0 ? max_seminara_length
                             : std::min(beta * Ue * d / (0.03 * std::sqrt(excess)), max_seminara_length);
        }
      }
      Lb = std::max(Lb, min_bedload_length);
      double L = (1.0 - r) * Lb + r * Ls;
      if (d < silt_limit) L = std::max(L, Ls);
      // Both velocities share L, so their ratio, and with it the equilibrium load, does not depend
      // on the length; L sets only how fast the load gets there.
      Ve(i, k) = cap(i, k) / L;
      Vd(i, k) = q * beta / L;
    }
    // The cohesive laws compare with the Ve just set, so they must follow the class loop, and the
    // zeroing of a fixed bed must come after them or they could give it a velocity again.
    if (sed.ncls_cohesive >= 1) cohesive_laws(f, i, q);
    if (sed.nlay[entry_of(i)] == -1)
      for (int k = 1; k <= nk; ++k) Ve(i, k) = Vd(i, k) = 0.0;
  }
}

// Branch B: entrainment (21 Garcia-Parker, 22 Wright-Parker) and settling.
void entrainment(const ExchangeFlow& f, int c) {
  const int nk = sed.sed_nfract;
  const Table3<const double> P_bed = cell_layer_class(sed.P_bed);
  const Table2<const double> conc = cell_class(sed.sed_conc), beta_all = cell_class(sed.sed_vel_ratio),
                             w_all = cell_class(sed.fall_vel);
  const Table2<double> Ve = cell_class(sed.Ve), Vd = cell_class(sed.Vd), cap = cell_class(sed.sed_capacity);
  const double nu = water_viscosity(sed.sed_water_temp), Rg = sed.sed_reduced_gravity;
  const double A = c == 21 ? 1.3e-7 : 7.8e-7;
  std::array<double, max_sed_classes> p{};
  for (int i = 1; i <= sed.ncell; ++i) {
    if (f.wet(i) < 1) {
      for (int k = 1; k <= nk; ++k) Ve(i, k) = Vd(i, k) = 0.0;
      continue;
    }
    const double q = f.h(i) * std::max(1e-10, std::sqrt(f.U(i) * f.U(i) + f.V(i) * f.V(i)));
    const std::span<const double> pa = active_fractions(P_bed, i, nk, p);
    const auto dF = [&](double F) { return sed_size_percentile(pa, F, sed.DIAM_low, sed.DIAM_upp); };
    const double d50 = dF(0.5), d84 = dF(0.84), d95 = dF(0.95), d16 = dF(0.16), d05 = dF(0.05);
    double C_tot = 0.0, log_sum = 0.0;
    for (int k = 1; k <= nk; ++k) {
      C_tot += conc(i, k);
      log_sum += conc(i, k) * std::log(sed.DIAM_medium[entry_of(k)]);
    }
    // The geometric mean size of the suspended load, weighted by concentration. Nearly clear water
    // has no weights to divide by and falls back on the bed's d50.
    const double dg = C_tot > 1e-10 ? std::exp(log_sum / C_tot) : d50;
    // The spread of the bed grading on a log2 scale. With d84 / d16 = 4 and d95 / d05 = 8 it is 2
    // / 4 + 3 / 6.6 = 0.95, so lambda is 0.73; a single grain size gives 0 and lambda 1.
    const double sigma = std::abs(std::log2(d84 / d16) / 4.0 + std::log2(d95 / d05) / 6.6);
    const double lambda = 1.0 - 0.288 * sigma;
    for (int k = 1; k <= nk; ++k) {
      const double d = sed.DIAM_medium[entry_of(k)], w = w_all(i, k);
      const double Re_p = std::sqrt(Rg * d * d * d) / nu;
      double Z = std::max(0.0, std::pow(d / d50, e02) * lambda * f.ustar(i) / w);
      if (c == 22) Z *= std::pow(f.S(i), e008);
      Z = Re_p > 2.36 ? Z * std::pow(Re_p, e06) : 0.586 * Z * std::pow(Re_p, e123);
      const double AZ5 = A * std::pow(Z, 5);
      // The rate saturates: for large Z it tends to 0.3 times the erosion factor, and at AZ5 = 0.3
      // it is half of that.
      const double Es = run.TC_EROSION_FACTOR * AZ5 / (1.0 + AZ5 / 0.3);
      // The near-bed concentration as a multiple of the mean: coarser grains stay closer to the
      // bed. A class at d = dg would give 2.04 and is held at 2.
      const double r0 = std::min(2.0, 1.64 + 0.4 * std::pow(d / dg, e164));
      Ve(i, k) = w * Es;
      Vd(i, k) = w * run.TC_DEPOSITION_FACTOR * r0;
      cap(i, k) = Ve(i, k) / std::max(Vd(i, k), 1e-20) * beta_all(i, k) * q;
      // The zeroing comes after the capacity, which is worked out from the unmodified Ve and Vd,
      // so a fixed bed keeps its capacity although it exchanges nothing.
      if (sed.nlay[entry_of(i)] == -1) Ve(i, k) = Vd(i, k) = 0.0;
    }
  }
}

}  // namespace

void nsed_erosion_deposition(const ExchangeFlow& f) {
  // The sign of the code plays no part in the choice of branch, and an empty list counts as code
  // 0, which leads to the adaptation length.
  const int c = std::abs(sed.mod_sed_cap.empty() ? 0 : sed.mod_sed_cap[0]);
  if (c <= 20) {
    if (sed.mod_adap_lng < 0 || sed.mod_adap_lng > 4)
      error_stop("Wrong mod_adap_lng in nsed_erosion_deposition", sed.mod_adap_lng);
    adaptation_length(f, c);
  } else {
    if (c != 21 && c != 22) error_stop("Stopped in nsed_erosion_depostion: Wrong Capacity Equation Chosen", c);
    entrainment(f, c);
  }
  if (run.IPRT < 9) return;
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    prt_array(cell_class(sed.Ve).column(k).all(), "Ve for size m");
    prt_array(cell_class(sed.Vd).column(k).all(), "Vd for size m");
  }
}

void sed_conc_relax(int k, OneBased<const int> wet, OneBased<const double> h, double dt) {
  const Table3<const double> P_bed = cell_layer_class(sed.P_bed);
  const OneBased<const double> X = cell_class(sed.sed_load).column(k), Ve = cell_class(sed.Ve).column(k),
                               Vd = cell_class(sed.Vd).column(k);
  const OneBased<double> exchange = cell_class(sed.bed_exchange).column(k);
  for (int i = 1; i <= sed.ncell; ++i) {
    if (wet(i) < 1) {
      exchange(i) = 0.0;
      continue;
    }
    const double a = Vd(i) * dt / std::max(h(i), 1e-10);
    const double fe = Ve(i) * dt * P_bed(i, 1, k);
    double next;
    // Above 25 the exponential is below 1e-10 and the load is at its equilibrium fe / a. Below
    // 0.05 the implicit form avoids dividing by a vanishing a; on a fixed bed, where a and fe are
    // 0, it returns X unchanged. Between them, a = 1, fe = 0.002 and X = 0.001 give 0.002 - 0.001
    // * 0.368 = 0.00163, an erosion of 0.00063 m.
    if (a > 25.0)
      next = fe / a;
    else if (a < 0.05)
      next = (fe + X(i)) / (1.0 + a);
    else
      next = fe / a + (X(i) - fe / a) * std::exp(-a);
    exchange(i) = next - X(i);
  }
}

void sed_equilibrium_exchange(int k, const MeshView& m, const ExchangeFlow& f, OneBased<double> face_load, double dt) {
  const Table3<const double> P_bed = cell_layer_class(sed.P_bed);
  const OneBased<const double> cap = cell_class(sed.sed_capacity).column(k);
  const OneBased<const double> qs =
      Table2<const double>(sed.qs_face.data(), sed.nface, sed.sed_nfract).column(k);
  const OneBased<double> X = cell_class(sed.sed_load).column(k), conc = cell_class(sed.sed_conc).column(k),
                         exchange = cell_class(sed.bed_exchange).column(k);
  for (int i = 1; i <= sed.ncell; ++i) {
    if (f.wet(i) < 1) {
      conc(i) = X(i) = 0.0;
      continue;
    }
    // the water holds at most the bound of the transport solve, and a film no deeper than
    // WD_MIN (which the maps show dry) none
    const double speed = std::sqrt(f.U(i) * f.U(i) + f.V(i) * f.V(i));
    // Capacity is a transport per unit width, so dividing the bed's share of it by the discharge
    // per unit width gives a concentration; the floor covers still water.
    const double C = P_bed(i, 1, k) * cap(i) / std::max(speed * f.h(i), 1e-10);
    conc(i) = f.h(i) > run.WD_MIN ? std::min(C, max_volume_fraction) : 0.0;
    X(i) = f.h(i) * conc(i);
  }
  for (int j = 1; j <= m.NFACE; ++j) {
    const int c1 = m.cell1(j), c2 = m.cell2(j);  // an outer face names its inner cell twice
    face_load(j) = (X(c1) + (X(c2) - X(c1)) * m.WTF(j)) * qs(j);
  }
  // The exchange reads the loads of neighbouring cells, so it needs a loop of its own after the
  // first one has set every load.
  for (int i = 1; i <= sed.ncell; ++i) exchange(i) = f.wet(i) < 1 ? 0.0 : equilibrium_cell_exchange(k, i, m, dt);
}

double equilibrium_cell_exchange(int k, int i, const MeshView& m, double dt) {
  const OneBased<const double> qs =
      Table2<const double>(sed.qs_face.data(), sed.nface, sed.sed_nfract).column(k);
  const OneBased<const double> X = cell_class(sed.sed_load).column(k), X_old = cell_class(sed.sed_load_old).column(k);
  double flux = 0.0;
  for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
    // A positive B is flow out of cell i and carries its own load; a negative one brings in the
    // neighbour's load and lowers the sum. An outer face names the cell itself as its neighbour.
    const double B = m.LOUT(s) * qs(m.LCLFC2(s));
    const int nb = m.LCLFC3(s);
    if (B >= 0.0)
      flux += B * X(i);
    else if (nb != i)  // inflow through an outer face is clear water
      flux += B * X(nb);
  }
  // What the cell stored plus what it sent out net must have come from the bed. A load rising from
  // 0.002 to 0.003 m with a net outflow of 0.01 over 10 s and VOL = 100 needs 0.001 + 0.001 =
  // 0.002 m of erosion.
  return X(i) - X_old(i) + dt * flux / m.VOL(i);
}

}  // namespace sol
