// bstem_profile_update: every RETREAT profile brought into line with the mesh before a bank
// step. A flat or non-cohesive bank is rebuilt as a straight face between the mesh toe and
// top; a cohesive bank keeps the shape of its face, whose points slide along their own
// segments as the toe and the top follow the bed, never by more than 95 % of a gap.
#include <algorithm>
#include <cmath>

#include "solver/banks/bstem_step.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double tiny = 1e-20;               // [m] an elevation change smaller than this is none
constexpr double gap_share = 0.95;           // of the gap to its neighbour a point may slide
constexpr double no_beyond_top_run = 10.0;   // [m] landward of a top on the mesh boundary

// The gap between two points, none when they do not fall.
double gap(double upper, double lower) { return upper - lower < tiny ? 0.0 : upper - lower; }

// `part` of a height as a share of the face's height `span`; on a face without height every
// point slides by its whole cap.
double share(double part, double span) { return span > tiny ? part / span : 1.0; }

// The face between F and E of a cohesive bank, its toe and its top moved to the mesh
// elevations z_toe and z_top.
void shaped_bank(BankProfile& P, BankNode& r, int p, double z_toe, double z_top) {
  const OneBased<double> D = std::span<double>(P.PROF_D), Z = std::span<double>(P.PROF_Z);
  const int E = P.Toe_Point, F = P.Top_Point;

  const double delta = Z(E) - z_toe;
  if (delta > tiny) {  // toe lowered: each point slides down toward the one below it
    for (int m = F + 1; m <= E - 1; ++m) {
      const double g = gap(Z(m), Z(m + 1));
      const double s = std::min(share(Z(F) - Z(m), Z(F) - Z(E)) * delta, gap_share * g);
      Z(m) -= s;
      D(m) += (D(m + 1) - D(m)) * s / (g + tiny);
    }
  } else if (delta < -tiny) {  // toe raised: the toe moves up its face, each point toward the one above
    double shift = 0.0;
    if (Z(E - 1) - z_toe < tiny) {
      shift = D(E) - D(E - 1);
      D(E) = D(E - 1);
    } else {
      shift = -delta * (D(E) - D(E - 1)) / (Z(E - 1) - Z(E));
      D(E) -= shift;
    }
    r.toe_retreat += shift;
    if (E - F >= 2)
      for (int m = E - 1; m >= F + 1; --m) {
        const double g = gap(Z(m - 1), Z(m));
        const double s = std::min(share(Z(F) - Z(m), Z(F) - Z(E)) * -delta, gap_share * g);
        D(m) -= (D(m) - D(m - 1)) * s / (g + tiny);
        Z(m) += s;
      }
  }
  Z(E) = z_toe;

  const double dt = Z(F) - z_top;
  if (dt > tiny) {  // top lowered: the top moves down its face
    double v = 0.0;
    if (z_top - Z(F + 1) < tiny) {
      v = D(F + 1) - D(F);
      D(F) = D(F + 1);
    } else {
      // run per unit drop of the face below the top; a vertical face (the bottom of a
      // tension crack below the top) lowers the top where it stands, an overhang cannot
      v = (D(F + 1) - D(F)) / (Z(F) - Z(F + 1));
      if (v < 0.0) error_stop("in nsed_bstem wrong bank angle #3", p);
      v *= dt;
      D(F) += v;
    }
    r.top_retreat -= v;
    if (E - F >= 2)
      for (int m = F + 1; m <= E - 1; ++m) {
        const double g = gap(Z(m), Z(m + 1));
        const double s = std::min(share(Z(m) - Z(E), Z(F) - Z(E)) * dt, gap_share * g);
        Z(m) -= s;
        D(m) += (D(m + 1) - D(m)) * s / (g + tiny);
      }
  } else if (dt < -tiny && E - F >= 2) {  // top raised: each point rises toward the one above
    for (int m = E - 1; m >= F + 1; --m) {
      const double g = gap(Z(m - 1), Z(m));
      const double s = std::min(share(Z(m) - z_toe, Z(F) - z_toe) * -dt, gap_share * g);
      D(m) -= (D(m) - D(m - 1)) * s / (g + tiny);
      Z(m) += s;
    }
  }
  Z(F) = z_top;
}

}  // namespace

void bstem_profile_update(OneBased<const double> X, OneBased<const double> Y, OneBased<const double> ELEV) {
  BankProfileData& d = bank_profiles;
  const auto distance = [&](int a, int b) { return std::hypot(X(a) - X(b), Y(a) - Y(b)); };
  for (int p = 1; p <= d.N_PROF_MOVE; ++p) {
    BankProfile& P = d.profile[entry_of(p)];
    BankNode& r = bank.bank_node[entry_of(bank.NODE_OF_BANK[entry_of(d.BANK_OF_PROF[entry_of(p)])])];
    const double z_top = ELEV(r.top_node), z_toe = ELEV(r.toe_node);
    if (z_top - z_toe < run.FLAT_BANK_HEIGHT) r.top_retreat = flat_bank_flag;
    const int E = P.Toe_Point, F = P.Top_Point;
    if (E - F < 1) error_stop("Toe & Top become one in nsed_bstem N_compression #1", p);

    const OneBased<double> D = std::span<double>(P.PROF_D), Z = std::span<double>(P.PROF_Z);
    if (r.top_retreat < flat_bank_below || P.GW_ELEV < non_cohesive_below) {
      // a straight face, its points evenly spaced by index
      Z(E) = z_toe;
      Z(F) = z_top;
      for (int j = 1; j <= E - F - 1; ++j) {
        const double f = static_cast<double>(j) / (E - F);
        Z(E - j) = Z(E) + (Z(F) - Z(E)) * f;
        D(E - j) = D(E) + (D(F) - D(E)) * f;
      }
    } else {
      shaped_bank(P, r, p, z_toe, z_top);
    }

    Z(E + 1) = ELEV(r.beyond_toe);
    D(E + 1) = D(E) + distance(r.beyond_toe, r.toe_node);
    if (F >= 2) {
      Z(F - 1) = ELEV(r.beyond_top);
      D(F - 1) = D(F) - (r.beyond_top == r.top_node ? no_beyond_top_run : distance(r.beyond_top, r.top_node));
    }
  }
}

}  // namespace sol
