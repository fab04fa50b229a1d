// Erosion of the rock below a worn-down sediment cover.
#include "solver/sediment/rock_erosion.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/read_2dm.hpp"

namespace sol {

namespace {

constexpr double g = 9.807;            // [m/s2] in the speed cap
constexpr double rho = 1000.0;         // [kg/m3] water, in the shear stress
constexpr double rho_g = 9807.0;       // in the Shields number and the abrasion factor
constexpr double mpa = 1000000.0;      // [Pa/MPa]
constexpr double tiny = 1.000000013351432e-10;  // 1e-10 in single precision: speed, Tau_cri, Young
constexpr double cover_floor = 1e-10;  // [m] a d_cover below selects the exposure from the exchange
constexpr double stage_floor = 0.1;
constexpr double capacity_floor = 1e-20;
constexpr double thinnest_rock = 0.001;  // [m] a rock layer at or below erodes no more

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The abrasion rate [m/s] of the KOV model for cell i: the saltating load of every class
// striking the rock, with exposure F, or with D below cover_floor the share of the class's
// erosion capacity that deposition leaves.
double abrasion_rate(const RockProp& r, int i, double S, double h, double ustar, double tau, double F, double D) {
  const double s = sed.SPEC_GRAV;
  const double A = abrasion_coefficient * (s - 1.0) * rho_g * s * r.Young / (r.Ka * mpa * r.Tensile * r.Tensile);
  const Table2<const double> conc = cell_class(std::as_const(sed.sed_conc));
  const Table2<const double> ratio = cell_class(std::as_const(sed.sed_vel_ratio));
  const Table2<const double> w = cell_class(std::as_const(sed.fall_vel));
  const Table2<const double> Ve = cell_class(std::as_const(sed.Ve)), Vd = cell_class(std::as_const(sed.Vd));
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  double sum = 0.0;
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    const double q = ratio(i, k) * S * h * conc(i, k);
    const double stage =
        std::max(tau / ((s - 1.0) * rho_g * sed.DIAM_medium[entry_of(k)]) / critical_shields - 1.0, stage_floor);
    const double u = ustar / w(i, k);
    const double hop = std::max(0.0, 1.0 - u * u);
    const double exposure =
        D >= cover_floor ? F : std::max(0.0, 1.0 - Vd(i, k) * conc(i, k) / std::max(Ve(i, k) * P(i, 1, k), capacity_floor));
    sum += q * std::pow(hop, 1.5) * exposure / std::sqrt(stage);
  }
  return std::max(0.0, A * sum);
}

}  // namespace

void rock_kh_init(OneBased<const int> LCLVT1, OneBased<const int> LCLVT2, OneBased<double> SCR1) {
  const int ncell = run.NCELL;
  rock.rock_kh.assign(static_cast<std::size_t>(ncell), 0.0);
  if (sed.rock_prop.empty()) return;
  const std::string text = trimmed(sed.rock_prop[0].Kh_file);
  int err = 0;
  const double value = zan::word_to_real(text, err);
  if (err == 0 && !text.empty()) {
    std::fill(rock.rock_kh.begin(), rock.rock_kh.end(), value);
    return;
  }
  if (!zan::file_exists(text)) error_stop("KH 2DM file for Kh of Varnel Rock Eorsion Model does not exist!", 1);
  std::vector<int> cell_mat;  // not read in the node-value mode
  int mat = 0;
  read_2dm(mode_node_values, rock.rock_kh, SCR1.all(), LCLVT1.all(), LCLVT2.all(), cell_mat, mat, text);
}

void rock_erosion(const RockFlowFields& flow, double sed_substep_dt) {
  const int model = sed.mod_bedrock;
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed));
  const Table2<double> thick(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
  if (sed.nlay_max < 2) return;
  if (model == 2 && rock.rock_kh.size() < static_cast<std::size_t>(sed.ncell))
    error_stop("rock_erosion: the critical stream power rock_kh is not set", 2);
  for (int i = 1; i <= sed.ncell; ++i) {
    if (flow.cell_wet(i) <= 0 || sed.nlay[entry_of(i)] != 1) continue;
    const double J = thick(i, 2);
    if (!(J > thinnest_rock) || !(P(i, 2, 1) < 0.0)) continue;
    const int type = static_cast<int>(-P(i, 2, 1));
    if (type < 1 || type > static_cast<int>(sed.rock_prop.size())) continue;  // no such rock: left alone
    const RockProp& r = sed.rock_prop[entry_of(type)];
    const double L = sed.thik_al[entry_of(i)], D = r.d_cover;
    if (!(L < std::abs(D))) continue;
    const double F = 1.0 - L / D;

    const double h = flow.WD(i), ustar = flow.PCFU1(i);
    const double S = std::max(std::min(2.0 * std::sqrt(g * h), std::hypot(flow.U(i), flow.V(i))), tiny);
    const double tau = rho * ustar * ustar;
    double G = 0.0;
    if (model == 1) {
      const double hydraulic = r.Tau_cri > tiny && tau > r.Tau_cri ? F * r.Kh * S * (tau / r.Tau_cri - 1.0) : 0.0;
      const double abrasive = r.Young > tiny ? abrasion_rate(r, i, S, h, ustar, tau, F, D) : 0.0;
      G = std::max(hydraulic + abrasive, 0.0) * sed_substep_dt;
    } else if (model == 2) {
      const double p = tau * S, pc = std::pow(rock.rock_kh[entry_of(i)], r.Beta);
      if (p > pc) G = r.Kh * sed_substep_dt * F * S * std::pow(p / pc - 1.0, r.Alpha);
    }
    G = std::min(G, J);
    sed.dz_bed[entry_of(i)] += G;
    thick(i, 2) = J - G;
  }
}

}  // namespace sol
