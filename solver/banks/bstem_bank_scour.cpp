// Toe scour of one bank profile over a bank step. The averaged toe shear is spread over the
// wetted face by each point's hydraulic radius (its share of the water between the face and
// the bisector of the toe angle), capped at 1.5 times the toe shear; every wet point moves
// back by T E (tau - tau_c)^a in the properties of its layer. The eroded area of each layer and
// the pore-free area of each size class follow, less what the failed material lying at the
// toe covers. Metres, seconds, pascals.
#include <algorithm>
#include <array>
#include <cmath>

#include "solver/banks/bank_stability.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

constexpr double half_pi = 1.5707963267949;
constexpr double face_step = 0.0001;                     // [m] a flat or rising step of the face is lowered by this
constexpr double least_share = 1.000000013351432e-10;    // [m2] or [m]: a smaller area or wetted length has no radius
constexpr double zero_radius = 9.999999682655225e-21;    // [m] a radius below this is repaired from its neighbours
constexpr double shear_cap = 1.5;                        // the most a point takes, in toe shears
constexpr double least_erosion = 1e-20;                  // [m] a point eroding less adds no area
constexpr double cohesive_above = -998.9;                // [m] a groundwater elevation above this: a cohesive bank

// The scour's work lists, indexed like the profile points (from 1), sized once.
struct ScourLists {
  std::array<double, MAX_NumberofPointsXsec> mx, mz;  // [m] midpoints of the wetted face's segments
  std::array<double, MAX_NumberofPointsXsec> s;       // [m] where each point's share meets the water surface
  std::array<double, MAX_NumberofPointsXsec> R;       // [m] hydraulic radius of each wet point
  std::array<double, MAX_NumberofPointsXsec> eps;     // [m] erosion distance
  std::array<int, MAX_NumberofPointsXsec> layer;      // the layer of each wet point
  std::array<double, max_bank_layers * max_sed_classes> E;  // [m2] eroded area by layer and class
  std::array<double, 5> px, pz;                             // [m] one point's polygon
};
ScourLists scour_lists;

double distance(double x1, double z1, double x2, double z2) { return std::hypot(x2 - x1, z2 - z1); }

}  // namespace

void bstem_bank_scour(int p) {
  BankProfile& pr = bank_profiles.profile[entry_of(p)];
  BstemWork& w = bstem_work;
  ScourLists& L = scour_lists;
  const int n = pr.N_NODE, top = pr.Top_Point, toe = pr.Toe_Point, NL = pr.N_LAYER, nf = sed.sed_nfract;
  const OneBased<double> d{pr.PROF_D}, z{pr.PROF_Z}, d_old{w.D_OLD}, z_old{w.Z_OLD};
  const OneBased<double> zl{pr.Bottom_Elev}, xl{pr.Layer_D}, A{w.AREA_ERODED};
  const OneBased<double> mx{L.mx}, mz{L.mz}, s{L.s}, R{L.R}, eps{L.eps};
  const OneBased<int> P{L.layer};
  const Table2<double> E(L.E.data(), max_bank_layers, max_sed_classes);
  const Table2<const double> C(pr.Composition.data(), max_bank_layers, max_sed_classes);
  const OneBased<double> solid{bank_profiles.Scour_Solid}, deposit{pr.Toe_Deposit};
  const double WSE = pr.WSE_BANK, tau0 = pr.TAU_BANK;
  // the layer that holds an elevation: entry 1 of Bottom_Elev is the top of the bank
  const auto layer_of = [&](double level) { return std::max(1, count_levels_above(level, zl, NL + 1)); };
  const auto layer_positions = [&] { layer_face_distance(NL + 1, n, d, z, top, xl, zl); };

  for (int k = 1; k <= n; ++k) {
    d_old(k) = d(k);
    z_old(k) = z(k);
  }
  layer_positions();
  w.AREA_ERODED.fill(0.0);
  L.E.fill(0.0);
  bank_profiles.Scour_Solid.fill(0.0);
  if (WSE <= z(toe)) return;
  // a toe at or above the top leaves no face to scour
  if (toe <= top) error_stop("Stopped in nsed_bstem_bankscour_mod WetPoint", toe);

  // The face falls strictly from the top to the toe.
  for (int k = top + 1; k <= toe; ++k)
    if (z(k) >= z(k - 1)) z(k) = z(k - 1) - face_step;

  // Water line; a water surface at or above the top puts it at the top, the first wet point.
  int full = 0;
  double d_w = 0.0;
  profile_level_crossing(d, z, WSE, top, toe, full, d_w);
  const bool bank_full = full != 0;

  // Bisector of the angle between the face and the bed beyond the toe, from the vertical.
  const double bed_run = d(toe + 1) - d(toe), bed_drop = z(toe) - z(toe + 1);
  const double beta = bed_run == 0.0 ? std::atan2(bed_drop, 0.0) : std::atan(bed_drop / bed_run);
  const double theta = half_pi + beta + std::atan((d(top) - d(toe)) / (z(top) - z(toe)));
  const double x_b = d(toe) + std::tan(0.5 * theta) * (WSE - z(toe));

  int I = top;
  if (!bank_full) {
    while (I <= toe && !(z(I) < WSE)) ++I;
    if (I > toe) error_stop("Stopped in nsed_bstem_bankscour_mod WetPoint", I);
  }

  // Midpoints of the wetted face, from the water line down to the bed beyond the toe.
  mx(I - 1) = d_w;
  mz(I - 1) = bank_full ? z(top) : WSE;
  double wet_height = 0.0;
  for (int k = I; k <= toe; ++k) {
    mx(k) = 0.5 * (d(k) + d(k + 1));
    mz(k) = 0.5 * (z(k) + z(k + 1));
    wet_height += std::fabs(mz(k) - mz(k - 1));
  }
  const bool short_bisector = d(toe + 1) > x_b;  // the bisector meets the water beyond the next bed point
  mx(toe + 1) = short_bisector ? d(toe + 1) : x_b;
  mz(toe + 1) = z(toe + 1);

  // The water surface from the water line to the bisector, shared by height along the face.
  s(I - 1) = d_w;
  double climbed = 0.0;
  for (int k = I; k <= toe; ++k) {
    climbed += std::fabs(mz(k) - mz(k - 1));
    s(k) = d_w + (x_b - d_w) * (wet_height > 0.0 ? climbed / wet_height : 1.0);
  }

  // Hydraulic radius of every wet point: the water between its two midpoints and the surface,
  // over its wetted length.
  const OneBased<double> px{L.px}, pz{L.pz};
  for (int J = I; J <= toe + 1; ++J) {
    int np = 0;
    const auto add = [&](double x, double y) {
      ++np;
      px(np) = x;
      pz(np) = y;
    };
    add(mx(J - 1), mz(J - 1));
    if (J > I || bank_full) add(s(J - 1), WSE);
    if (J <= toe) {
      add(s(J), WSE);
      add(mx(J), mz(J));
    } else if (!short_bisector) {
      add(x_b, z(toe + 1));
    }
    add(d(J), z(J));
    const double area = polygon_area(px, pz, np);
    const double length = distance(mx(J - 1), mz(J - 1), d(J), z(J)) + distance(d(J), z(J), mx(J), mz(J));
    R(J) = area < least_share || length < least_share ? 0.0 : area / length;
  }
  if (I < toe) {
    for (int J = I; J <= toe + 1; ++J) {
      if (!(R(J) < zero_radius)) continue;
      if (J == I)
        R(J) = R(J + 1);
      else if (J < toe)
        R(J) = 0.5 * (R(J - 1) + R(J + 1));
      else
        R(J) = R(J - 1);
    }
  }

  // Shear and erosion distance of every wet point; a toe without radius passes its own shear.
  const double R_toe = R(toe);
  for (int J = I; J <= toe; ++J) {
    const double tau = R_toe > 0.0 ? std::min(tau0 * R(J) / R_toe, shear_cap * tau0) : tau0;
    P(J) = layer_of(z(J));
    const int Lp = P(J);
    const double tc = pr.Tau_cri[entry_of(Lp)];
    eps(J) = tc >= tau ? 0.0
                       : w.bank_scour_time * pr.Erodibility[entry_of(Lp)] * std::pow(tau - tc, bank_profiles.scour_exponent);
  }

  // Eroded area of every layer, between the old face and the eroded one; a step across a
  // layer boundary is split at it.
  int prev = P(I);
  for (int J = I; J <= toe; ++J) {
    if (eps(J) < least_erosion) continue;
    const int Lp = P(J);
    if (J == I) {
      if (I > top) A(Lp) += 0.5 * eps(I) * (WSE - z_old(I));
    } else if (Lp == prev) {
      A(Lp) += 0.5 * (eps(J - 1) + eps(J)) * (z_old(J - 1) - z_old(J));
    } else if (Lp > prev) {
      const double h1 = z_old(J - 1) - zl(prev + 1), h2 = zl(prev + 1) - z_old(J);
      const double eps_b = h1 + h2 != 0.0 ? (eps(J) * h1 + eps(J - 1) * h2) / (h1 + h2) : 0.5 * (eps(J - 1) + eps(J));
      A(prev) += 0.5 * h1 * (eps(J - 1) + eps_b);
      A(Lp) += 0.5 * h2 * (eps_b + eps(J));
      prev = Lp;
    } else {
      error_stop("Stopped in nsed_bstem_bankScour_mod Layer_old", prev);
    }
    if (J == toe && pr.GW_ELEV > cohesive_above) A(Lp) += 0.5 * eps(toe) * std::max(0.0, z_old(toe) - z_old(toe + 1));
  }

  // The two points above the toe never pass it. Before the deposit shortens the retreat only
  // the wet points are held: a dry point is not shortened, so the eroded toe must not pull it
  // back by more than the toe's final retreat.
  const auto hold_behind_toe = [&](int from) {
    for (int k = std::max({toe - 2, from, 1}); k <= toe - 1; ++k) d(k) = std::min(d(k), d(toe));
  };
  for (int J = I; J <= toe; ++J) d(J) = d_old(J) - eps(J);
  hold_behind_toe(I);

  // Eroded area of every class, pore-free; the toe deposit is taken first, from the lowest
  // eroded layer up.
  double lowest = 99999999.0;
  for (int k = 1; k <= toe + 1; ++k) lowest = std::min(lowest, z(k));
  const int P1 = layer_of(z(I)), P2 = layer_of(lowest);
  if (P2 >= P1) {
    for (int Lp = P1; Lp <= P2; ++Lp)
      for (int c = 1; c <= nf; ++c) E(Lp, c) = A(Lp) * C(Lp, c);
    for (int c = 1; c <= nf; ++c) {
      for (int Lp = P1; Lp <= P2; ++Lp) solid(c) += (1.0 - pr.Porosity[entry_of(Lp)]) * E(Lp, c);
      double D = deposit(c);
      for (int Lp = P2; Lp >= P1; --Lp) {
        if (E(Lp, c) > D) {
          E(Lp, c) -= D;
          D = 0.0;
        } else {
          D -= E(Lp, c);
          E(Lp, c) = 0.0;
        }
      }
      deposit(c) = D;
    }
  }

  // Each point retreats by the share of its layer's eroded area the deposit left; a layer
  // that lost no area keeps its points' whole retreat.
  for (int J = I; J <= toe; ++J) {
    if (!(d_old(J) > d(J))) continue;
    const int Lp = P(J);
    if (A(Lp) == 0.0) continue;
    double left = 0.0;
    for (int c = 1; c <= nf; ++c) left += E(Lp, c);
    d(J) = d_old(J) - left / A(Lp) * (d_old(J) - d(J));
  }
  // a deposit that holds the toe's layer but not the layer above would leave those points
  // channelward of the toe; the layer boundaries are those of the final face
  hold_behind_toe(1);
  layer_positions();
}

}  // namespace sol
