// src_sed and the relaxation toward capacity, and the two land-sediment steps: the explicit
// transport gen_getrhs_exp with its outflow limit, and the implicit transport through the
// equation kit with its residual history and its stops.
#include "solver/watershed/land_sediment.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/results/output_residual.hpp"

namespace sol {

namespace {

constexpr double land_gravity = 9.807;         // [m/s2]
constexpr double unit_weight_water = 9807.0;   // [N/m3]
constexpr double shear_exponent = 0.33333;     // of the depth in the shear velocity
constexpr double kr_factor = 1.54733e8;        // Kilinc-Richardson
constexpr double kr_slope_power = 1.66;
constexpr double kr_discharge_power = 1.034999966621399;  // 1.035 as a single-precision number
constexpr double eh_theta_min = 0.027;         // Engelund-Hansen: no transport below
constexpr double eh_sp_factor = 1e4;           // a surplus of code 2 settles almost at once
constexpr double pickup_alpha = 0.25;
constexpr double exponent_limit = 50.0;        // exp(-50) and less is taken as 0
constexpr int kilinc_richardson = 1, engelund_hansen = 2;
constexpr int land_cell = 1, channel_cell = 2;
constexpr double converged = 0.001, diverged = 1e10;
constexpr int max_sweeps = 2;

void print(OneBased<const double> a, int n, const std::string& title) {
  prt_array(a.all().first(static_cast<std::size_t>(n)), title);
}

// Without an open summary unit the text is dropped, so callers need no check of their own.
void log_line(const std::string& text) {
  if (zan::unit_is_open(unit_inf)) zan::unit_write(unit_inf, text);
}

// The capacity code of cell c's soil type and the product KUSLE CUSLE PUSLE; code 0 for a
// cell without a soil type or a land-use class.
struct CellSoil {
  int code = 0;
  double usle = 0.0;
};

CellSoil cell_soil(const LandSediment& f, int c) {
  const int soil = f.cell_soil(c), land = f.cell_land(c);
  if (soil < 1 || land < 1) return {};
  // An index below 1 is a valid "none" and gives code 0; an index past the table stops the run
  // here, before it is used to read the table.
  if (static_cast<std::size_t>(soil) > case_data.soil_type.size())
    error_stop("Stopped in src_sed: cell " + std::to_string(c) + " has soil type " + std::to_string(soil) +
                   ", which the case does not define",
               soil);
  if (static_cast<std::size_t>(land) > case_data.landuse_class.size())
    error_stop("Stopped in src_sed: cell " + std::to_string(c) + " has land-use class " + std::to_string(land) +
                   ", which the case does not define",
               land);
  const SoilType& s = case_data.soil_type[entry_of(soil)];
  const LanduseClass& l = case_data.landuse_class[entry_of(land)];
  return {s.cap_formula, s.KUSLE * l.CUSLE * l.PUSLE};
}

// The capacity (volume fraction) of cell c for class diameter D at depth h.
double capacity(const LandSediment& f, int c, const CellSoil& soil, double D, double h) {
  // Both formulas work on the speed v; v2 is kept as well because the Engelund-Hansen branch needs
  // the square itself.
  const double v2 = f.U(c) * f.U(c) + f.V(c) * f.V(c), v = std::sqrt(v2);
  switch (soil.code) {
    case 0:
      return 0.0;
    case kilinc_richardson: {
      const double S = std::sqrt(f.SFX(c) * f.SFX(c) + f.SFY(c) * f.SFY(c));
      // The division by SPEC_GRAV * 1000 turns a mass into a volume of sediment, by 2650 for a
      // SPEC_GRAV of 2.65. v * h is the discharge per unit width.
      return kr_factor / (sed.SPEC_GRAV * 1000.0) * std::pow(S, kr_slope_power) *
             std::pow(v * h, kr_discharge_power) * soil.usle;
    }
    case engelund_hansen: {
      const double n = f.N_MANN(c);
      // The 1e-30 keeps a depth of 0 from dividing by zero.
      const double ustar = n * std::sqrt(land_gravity * v2 / std::pow(h + 1e-30, shear_exponent));
      const double dg = (sed.SPEC_GRAV - 1.0) * unit_weight_water;
      const double theta = 1000.0 * ustar * ustar / (dg * D);
      const double qs = theta >= eh_theta_min ? 0.05 * v2 * theta * std::sqrt(theta) * std::sqrt(1000.0 * D / dg) : 0.0;
      // Dividing by the water discharge per unit width turns the transport rate into a
      // concentration. In still water theta and with it qs are 0, and the floor of 1e-10 makes the
      // result 0 instead of 0 / 0.
      return qs / std::max(v * h, 1e-10);
    }
    default:
      error_stop("Stopped in solve_landflow_imp: sed capacity not ready", soil.code);
  }
}

// RBND row `code` of every boundary row saved, and replaced by the class's inflow value.
std::vector<double> saved_rows;

// saved_rows has room for one class only, so restore_rows must follow with the same k before the
// next class is put in.
void put_inflow_values(const BoundaryTable& bt, int k) {
  const std::size_t n = static_cast<std::size_t>(sed.sed_nfract);
  const std::vector<double>& given = case_data.sediment_inflow;
  saved_rows.resize(static_cast<std::size_t>(bt.NBDF));
  for (int b = 1; b <= bt.NBDF; ++b) {
    double& r = bt.RBND(k + 3, b);
    saved_rows[entry_of(b)] = r;
    // The inflow values lie class by class within each boundary: with 3 classes, class 2 of
    // boundary 4 is at 1 + 3 * 3 = 10. A boundary beyond the end of the list brings in no
    // sediment.
    const std::size_t at = entry_of(k) + n * entry_of(b);
    r = at < given.size() ? given[at] : 0.0;
  }
}

void restore_rows(const BoundaryTable& bt, int k) {
  for (int b = 1; b <= bt.NBDF; ++b) bt.RBND(k + 3, b) = saved_rows[entry_of(b)];
}

}  // namespace

// The tables point straight into the vectors of sed, so a set of fields taken before one of these
// is resized must not be used afterwards.
LandSediment land_sediment_fields() {
  const RealSlices& rs = pool.rs;
  const int n = run.NCELL, nk = sed.sed_nfract;
  LandSediment f;
  f.cell_type = int_view(pool.is.cell_type);
  f.cell_soil = int_view(pool.is.cell_soil);
  f.cell_land = int_view(pool.is.cell_land);
  f.U = real_view(rs.U);
  f.V = real_view(rs.V);
  f.SFX = real_view(rs.SFX);
  f.SFY = real_view(rs.SFY);
  f.N_MANN = real_view(rs.N_MANN);
  f.VOL = real_view(rs.VOL);
  f.WD = real_view(rs.WD);
  f.WDO = real_view(rs.WDO);
  f.VELF = real_view(rs.VELF);
  f.sed_conc = Table2<double>(sed.sed_conc.data(), n, nk);
  f.sed_dep = Table2<double>(sed.sed_dep.data(), n, nk);
  f.sed_ero = Table2<double>(sed.sed_ero.data(), n, nk);
  f.P_bed = Table2<const double>(sed.P_bed.data(), n, nk);
  f.cell_d50 = OneBased<const double>(std::span<const double>(sed.cell_d50));
  return f;
}

// Prepares the exchange with the bed for one class: the capacity C, the fall velocity w and the
// linear source SU with its coefficient SP. The depth is an argument because the explicit step
// passes WDO and the implicit one WD. relax_sediment needs C and SP from here, so this must run
// first for the same k.
void src_sed(int k, OneBased<const double> depth, const LandSediment& f, const SedimentExchange& x) {
  const int n = f.sed_conc.n1;
  if (run.IPRT >= 3) {
    log_line("");
    log_line(" START of SRC_SED");
  }
  const double D = sed.DIAM_medium[entry_of(k)];
  const double w_class = fall_velocity(D, sed.sed_water_temp);
  double d50 = -1.0, w_d50 = 0.0;  // the last bed's d50 and its fall velocity: neighbours share theirs
  for (int c = 1; c <= n; ++c) {
    const CellSoil soil = cell_soil(f, c);
    const double h = depth(c);
    const double C = capacity(f, c, soil, D, h);
    // sed_conc is an amount per unit area, concentration times depth, which is why the capacity is
    // multiplied by h before the two are compared. P_bed limits the class to its part of the bed.
    const double deficit = C * f.P_bed(c, k) * h - f.sed_conc(c, k);
    double w = w_class, alpha = 1.0;
    // Below capacity the bed supplies the sediment, so the fall velocity is that of the cell's
    // d50, slowed by pickup_alpha. With Engelund-Hansen alpha is 0, which makes SU and SP 0: that
    // code picks nothing up. Above capacity the class settles with its own fall velocity and alpha
    // 1.
    if (deficit >= 0.0) {
      if (f.cell_d50(c) != d50) {
        d50 = f.cell_d50(c);
        w_d50 = fall_velocity(d50, sed.sed_water_temp);
      }
      w = w_d50;
      alpha = soil.code == engelund_hansen ? 0.0 : pickup_alpha;
    }
    // The floor keeps the division finite in a cell with a depth of 0 or below.
    const double beta = w * f.VOL(c) * alpha / std::max(h, 1e-50);
    x.C(c) = C;
    x.w(c) = w;
    x.SU(c) = deficit * beta;
    // SP is never above 0 for a fall velocity of 0 or more. With w 0.01, h 0.1 and DT 1 a surplus
    // has the exponent 0.01 / 0.1 = 0.1 in relax_sediment and keeps exp(-0.1) = 0.905 of itself;
    // the factor of code 2 raises the exponent to 1000, past exponent_limit, and nothing of the
    // surplus stays.
    x.SP(c) = soil.code == engelund_hansen ? -beta * eh_sp_factor : -beta;
  }
  if (run.IPRT >= 3) {
    print(x.w, n, "fall_velo for Size Fraction in src_sed");
    print(x.C, n, "Capacity for Size Fraction in src_sed");
    print(x.SU, n, "SU for Size Fraction in src_sed");
    print(x.SP, n, "SP for Size Fraction in src_sed");
    log_line("");
    log_line(" END of SRC_SED");
  }
}

// Moves the amount toward capacity by the exact exponential decay, so it cannot overshoot capacity
// however long DT is. Whatever the water gains or loses is booked on the bed in the same units.
// Only land cells take part; the amounts on channel cells stay as transport left them.
void relax_sediment(int k, const LandSediment& f, const SedimentExchange& x) {
  for (int c = 1; c <= f.sed_conc.n1; ++c) {
    if (f.cell_type(c) != land_cell) continue;
    const double e = -x.SP(c) * run.DT / f.VOL(c);
    const double m = e > exponent_limit ? 0.0 : std::exp(-e);
    // The target uses the depth WD even when src_sed worked with WDO, as in the explicit step,
    // because the amount it is compared with has already been transported.
    const double E = f.P_bed(c, k) * x.C(c) * f.WD(c);
    const double o = f.sed_conc(c, k);
    // With an amount o of 0.002, a target E of 0.001 and m 0.5, t is 0.0015 and 0.0005 goes to
    // sed_dep.
    const double t = E + m * (o - E);
    if (o < t) {
      // Pickup uses up the earlier deposit first and only the rest counts as erosion: a pickup of
      // 0.0005 from a deposit of 0.0002 leaves sed_dep 0 and adds 0.0003 to sed_ero.
      const double r = f.sed_dep(c, k) - (t - o);
      if (r < 0.0) {
        f.sed_ero(c, k) -= r;
        f.sed_dep(c, k) = 0.0;
      } else {
        f.sed_dep(c, k) = r;
      }
    } else {
      f.sed_dep(c, k) += o - t;
    }
    f.sed_conc(c, k) = t;
  }
}

// Upwind transport of class k, then the exchange with the bed. The amounts change only after every
// N is known, so both sides of a face reckon with the same values; N and sent must therefore not
// share storage with the concentrations.
void gen_getrhs_exp(int k, const MeshView& m, const LandSediment& f, const SedimentExchange& x, OneBased<double> N,
                    OneBased<double> sent) {
  const int n = m.NCELL;
  const OneBased<double> conc = f.sed_conc.column(k);
  if (run.IPRT >= 3) {
    zan::say("", zan::To::summary);
    zan::say(" START of gen_getrhs_exp", zan::To::summary);
  }
  // what each cell's outgoing faces carry: its amount, scaled down where the step would
  // take more than the cell holds
  for (int c = 1; c <= n; ++c) {
    double out = 0.0;
    // LOUT gives the face flux its sign as seen from c, so the maximum with 0 keeps only what
    // leaves.
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) out += std::max(m.LOUT(s) * f.VELF(m.LCLFC2(s)), 0.0);
    const double held = conc(c) * f.VOL(c), leaving = out * conc(c) * run.DT;
    // If the outflow over DT is twice the cell's area, a cell with amount 0.02 would send 0.04 per
    // unit area; sent becomes 0.01 and exactly 0.02 leaves. An amount of 0 or below is passed on
    // unscaled.
    sent(c) = leaving > held && leaving > 0.0 ? conc(c) * (held / leaving) : conc(c);
  }
  for (int c = 1; c <= n; ++c) {
    double in = 0.0;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const double F = m.LOUT(s) * f.VELF(m.LCLFC2(s));
      // A slot that names the cell itself has no neighbour to draw from, so inflow there carries
      // the cell's own amount.
      const int nb = m.LCLFC3(s);
      in -= F * (F >= 0.0 ? sent(c) : nb == c ? conc(c) : sent(nb));
    }
    N(c) = in;
  }
  for (int c = 1; c <= n; ++c) {
    // A channel cell is set to what arrived in this step, without its earlier amount, while a land
    // cell adds the net inflow to what it holds. Cells of other types keep their value.
    if (f.cell_type(c) == channel_cell)
      conc(c) = N(c) * run.DT / f.VOL(c);
    else if (f.cell_type(c) == land_cell)
      conc(c) += N(c) * run.DT / f.VOL(c);
  }
  relax_sediment(k, f, x);
  if (run.IPRT >= 3) {
    print(conc, n, "Sed_Conc for Size Fraction in gen_getrhs_exp");
    print(x.SU, n, "SU for Size Fraction in gen_getrhs_exp");
    zan::say("", zan::To::summary);
    zan::say(" END of gen_getrhs_exp", zan::To::summary);
  }
}

void landflow_sed_exp(const MeshView& m, const LandSediment& f, const SedimentExchange& x, OneBased<double> N) {
  for (int k = 1; k <= f.sed_conc.n2; ++k) {
    src_sed(k, f.WDO, f, x);
    // x.w doubles as the array of sent amounts: src_sed has finished with it, and relax_sediment
    // does not read it.
    gen_getrhs_exp(k, m, f, x, N, x.w);
  }
}

// The scratch slices are overwritten for each class. SCR4 also holds the channel solver's sub-step
// depths, so neither step may count on its contents outlasting the other.
void landflow_sed_exp() {
  const RealSlices& rs = pool.rs;
  landflow_sed_exp(mesh_view(), land_sediment_fields(),
                   {real_view(rs.SCR1), real_view(rs.SCR2), real_view(rs.SCR3), real_view(rs.SCR4)},
                   real_view(rs.SCR7));
}

// Transport is solved first for all classes with no capacity terms in the equations; the exchange
// with the bed follows once, after the last sweep, through the same two functions as in the
// explicit step.
void solve_sed_imp_tload(const MeshView& m, const BoundaryTable& bt, const LandSediment& f) {
  const RealSlices& rs = pool.rs;
  const int n = m.NCELL, nk = f.sed_conc.n2;
  if (nk > max_implicit_land_classes)
    error_stop("Stopped in solve_sed_imp_tload: " + std::to_string(nk) +
                   " size classes; the implicit overland solver takes at most " +
                   std::to_string(max_implicit_land_classes),
               nk);
  const Table2<double> old(sed.sed_load_old.data(), n, nk);
  // Every sweep starts its time step from this copy, since sed_conc is overwritten by the
  // solution.
  std::copy_n(f.sed_conc.first, static_cast<std::size_t>(n) * static_cast<std::size_t>(nk), old.first);
  for (int k = 1; k <= nk; ++k) run.ressum[static_cast<std::size_t>(k + 3)] = 1e20;
  const OneBased<double> ACOEF = real_view(rs.ACOEF), AP = real_view(rs.AP), SU = real_view(rs.SUX_overland),
                         SP = real_view(rs.SP), fp = real_view(rs.fp);
  const LinkMatrix A = link_matrix(m, ACOEF);
  const LineqSlices solve{AP, SU, fp, SP, real_view(rs.SUY_overland)};
  const CgsVectors work = solver_work();
  const WaterStorage storage = water_storage();
  const std::size_t cells = static_cast<std::size_t>(n);
  for (int sweep = 1; sweep <= max_sweeps; ++sweep) {
    double sum = 0.0;
    for (int k = 1; k <= nk; ++k) {
      // Class k is variable k + 3 of the equation kit, which is both its index in ressum and its
      // row in RBND.
      const int code = k + 3;
      const OneBased<double> conc = f.sed_conc.column(k);
      // The matrix and source slices are shared by the classes, so sources are cleared and
      // coefficients built again for each one.
      std::fill_n(SU.first, cells, 0.0);
      std::fill_n(SP.first, cells, 0.0);
      gen_links(1, code, m, bt, AP, ACOEF, {}, f.VELF, {}, {});
      // The class's inflow values stand in RBND only while gen_bcf reads them.
      put_inflow_values(bt, k);
      gen_bcf(code, m, bt, ACOEF, SU, SP, conc, f.VELF);
      restore_rows(bt, k);
      const OneBased<const double> before = old.column(k);
      gen_getrhs(code, m, AP, ACOEF, SU, SP, conc, before, before, storage, run.DT);
      gen_resid(code, SU, conc, AP);
      if (gen_lineq(code, sweep, A, solve, work) == 0) run.ressum[static_cast<std::size_t>(code)] = 1e-20;
      gen_fcorr(code, conc, fp);
      sum += run.ressum[static_cast<std::size_t>(code)];
    }
    // The test is on the mean: residuals of 0.0002, 0.0002 and 0.002 give 0.0008 and end the
    // sweeps, although one class is above 0.001.
    const double R = sum / nk;
    output_residual(residual_sediment, R, sweep);
    if (R < converged) break;
    // the residual is normalised: one that is no number is the sign of divergence
    if (!(R <= diverged))
      diverged_stop("The transport of the land-surface sediment has a mean residual" + zan::ffmt("(1PE12.3)", R) + ".",
                    "Sediment Implicit Solution");
    // Running out of sweeps does not stop the run: it is logged, and the step goes on with the
    // last solution.
    if (sweep == max_sweeps)
      log_line(zan::ffmt("(/,\" Maximum NITER_SED reached: itime niter_sed ResMax =\",I6,I4,1PE12.3)", run.ITIME,
                         max_sweeps, R));
  }
  const SedimentExchange x{real_view(rs.SCR1), real_view(rs.SCR2), real_view(rs.SCR3), real_view(rs.SCR4)};
  for (int k = 1; k <= nk; ++k) {
    src_sed(k, f.WD, f, x);
    relax_sediment(k, f, x);
    if (run.IPRT >= 3) print(f.sed_conc.column(k), n, "Sed_Conc in solve_sed_imp_tload_1");
  }
}

void solve_sed_imp_tload() { solve_sed_imp_tload(mesh_view(), boundary_table(), land_sediment_fields()); }

}  // namespace sol
