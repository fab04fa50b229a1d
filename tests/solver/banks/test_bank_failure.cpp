// Failure of one profile: the candidate base points along the face, the threshold of 1, the
// new profile after a cut (a plane beyond point 1, the crack bottom, surplus points, the
// point limit) with the stops of the cut, and a homogeneous dry bank against the planar
// critical height: it stands at 3 m and fails when the toe is scoured to 6 m, the removed
// area equals the failed volume, water on the face steadies it, groundwater weakens it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "common/console.hpp"
#include "common/fatal.hpp"
#include "tests/solver/banks/bank_test_support.hpp"
#include "tests/support/work_folder.hpp"

namespace {

using banktest::Bank;
using banktest::in;
using banktest::out;

// Runs bank_failure on b with class fractions `fractions` (one row per layer) and returns FS;
// the failed volume per class goes to V.
double fail(Bank& b, std::vector<double>& V, const std::vector<std::vector<double>>& fractions = {{1.0}}) {
  const int classes = static_cast<int>(fractions[0].size());
  std::vector<double> C(10 * static_cast<std::size_t>(classes), 0.0);
  for (std::size_t k = 0; k < fractions.size(); ++k)
    for (int c = 0; c < classes; ++c) C[k + 10 * static_cast<std::size_t>(c)] = fractions[k][static_cast<std::size_t>(c)];
  V.assign(static_cast<std::size_t>(classes), 0.0);
  double FS = -1.0;
  sol::bank_failure(b.nP, b.i_toe, b.i_top, out(b.xP), out(b.zP), b.NL(), in(b.xl), in(b.zl),
                    sol::Table2<const double>(C.data(), 10, classes), in(b.gamma), in(b.c_prim), in(b.phi),
                    in(b.phib), b.z_gw, b.z_ws, out(V), FS);
  return FS;
}

// Area between the profile and a datum 10 m below the bed.
double area_under(const Bank& b) {
  std::vector<double> x(b.xP.begin(), b.xP.begin() + b.nP), z(b.zP.begin(), b.zP.begin() + b.nP);
  x.push_back(x.back());
  z.push_back(-10.0);
  x.push_back(x.front());
  z.push_back(-10.0);
  return sol::polygon_area(in(x), in(z), b.nP + 2);
}

TEST(BankFailure, CandidateBasePoints) {
  // A straight face 5 m high at 45 degrees from the toe (15, 0), a point on it at distance
  // `knee` from the toe: a hundred candidates from a quarter step above the toe, held a tenth
  // of a step from either end of their segment.
  const double L = 5.0 * std::sqrt(2.0), step = L / 100.0;
  struct Case {
    const char* what;
    double knee;   // in steps; 0: none
    double first;  // distance of the first candidate from the toe, in steps
    int segment;   // its segment, counted up from the toe's
  };
  const Case cases[] = {
      {"one segment", 0.0, 0.25, 0},
      {"first segment 0.3 steps: held 0.1 from its top", 0.3, 0.2, 0},
      {"first segment 0.2 steps: carried over, held 0.1 above the knee", 0.2, 0.3, 1},
  };
  for (const Case& c : cases) {
    const double k = c.knee * step / std::sqrt(2.0);
    Bank b = c.knee > 0 ? Bank({0, 10, 15 - k, 15, 30}, {5, 5, k, 0, 0}, 2, 4) : Bank({0, 10, 15, 30}, {5, 5, 0, 0}, 2, 3);
    b.layers({5, -1e6}, 18000, 1e6, 30, 0);  // too strong to fail
    std::vector<double> V;
    EXPECT_GT(fail(b, V), 1.0) << c.what;
    EXPECT_EQ(sol::bank_work.n_candidates, 100) << c.what;
    const double s = std::hypot(sol::bank_work.cand_x[0] - 15.0, sol::bank_work.cand_z[0]);
    EXPECT_NEAR(s, c.first * step, 1e-12) << c.what;
    EXPECT_EQ(sol::bank_work.cand_i[0], b.i_toe - 1 - c.segment) << c.what;
    const double last = std::hypot(sol::bank_work.cand_x[99] - 15.0, sol::bank_work.cand_z[99]);
    EXPECT_NEAR(last, 99.25 * step, 1e-9) << c.what;
  }
}

TEST(BankFailure, FailsBelowOne) {
  // The cohesion that puts the least factor of a 6 m bank at 1: the doubles next to it on
  // either side, and 0.999 of it.
  auto run = [](double c, Bank& b) {
    b = banktest::straight_bank(6.0);
    b.c_prim.assign(1, c);
    std::vector<double> V;
    return fail(b, V);
  };
  Bank b = banktest::straight_bank(6.0);
  double lo = 5000.0, hi = 9000.0;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    if (mid == lo || mid == hi) break;
    (run(mid, b) < 1.0 ? lo : hi) = mid;
  }
  EXPECT_GE(run(hi, b), 1.0);
  EXPECT_EQ(b.nP, 4);
  EXPECT_LT(run(lo, b), 1.0);
  EXPECT_EQ(b.nP, 5);
  EXPECT_LT(run(0.999 * hi, b), 1.0);
  EXPECT_EQ(b.nP, 5);
}

TEST(BankFailure, HomogeneousDryBank) {
  // 70 degree face, c' 5 kPa, phi' 30 degrees, 18 kN/m3: the planar critical height is
  // 4c' sin i cos phi' / (g (1 - cos(i - phi'))) = 3.86 m, and base points start a tenth of the
  // height above the toe.
  const double i = banktest::deg(70), phi = banktest::deg(30);
  const double Hc = 4.0 * 5000.0 * std::sin(i) * std::cos(phi) / (18000.0 * (1.0 - std::cos(i - phi)));
  EXPECT_NEAR(Hc, 3.86, 0.005);
  std::vector<double> V;

  Bank low = banktest::straight_bank(3.0);
  const std::vector<double> x_before(low.xP), z_before(low.zP);
  const double F3 = fail(low, V);
  EXPECT_GT(F3, 1.0);
  EXPECT_EQ(low.nP, 4);
  EXPECT_EQ(low.xP, x_before);
  EXPECT_EQ(low.zP, z_before);
  EXPECT_EQ(V[0], 0.0);

  // scoured to 6 m: the block goes, and the toe deposit gets its area in both classes
  Bank high = banktest::straight_bank(6.0);
  const double A_before = area_under(high);
  const double F6 = fail(high, V, {{0.25, 0.75}});
  EXPECT_LT(F6, 1.0);
  const double removed = A_before - area_under(high);
  EXPECT_GT(removed, 1.0);
  EXPECT_NEAR(V[0] + V[1], removed, 1e-9 * removed);
  EXPECT_NEAR(V[1], 3.0 * V[0], 1e-9 * V[1]);
  // the exit on the floodplain, then the base point on the face, the toe and bed kept
  EXPECT_EQ(high.nP, 5);
  EXPECT_EQ(high.i_top, 2);
  EXPECT_EQ(high.i_toe, 4);
  EXPECT_NEAR(high.zP[1], 6.0, 1e-12);
  EXPECT_LT(high.xP[1], 20.0);
  EXPECT_GE(high.zP[2], 0.6 - 1e-12);  // not in the lowest tenth of the height
  EXPECT_EQ(high.xP[3], 20.0 + 6.0 / std::tan(i));
  EXPECT_EQ(high.zP[4], 0.0);

  // water at two thirds of the height holds the face; groundwater at the top weakens it
  Bank wet = banktest::straight_bank(6.0);
  wet.z_ws = 4.0;
  EXPECT_GT(fail(wet, V), F6);
  Bank saturated = banktest::straight_bank(6.0);
  saturated.z_gw = 6.0;
  EXPECT_LT(fail(saturated, V), F6);
}

TEST(BankFailure, FailedVolumeIsTheCutArea) {
  // The 6 m bank above in two and three layers of one soil but different composition: the
  // block cut from the profile is the one whose volume goes to the toe, that of the critical
  // plane, not of the last angle the search tried. Each layer's fractions sum to 1, so the
  // classes together hold the removed area. In two layers the critical plane leaves the face
  // just below its top, which the cut moves back from the exit: the ground that move takes
  // (0.0099 of 0.57 m2) fails with the block.
  struct Case {
    const char* what;
    std::vector<double> boundaries;
    std::vector<std::vector<double>> fractions;
  };
  const Case cases[] = {
      {"two layers", {6.0, 3.0, -1e6}, {{0.25, 0.75}, {1.0, 0.0}}},
      {"three layers", {6.0, 4.5, 2.5, -1e6}, {{0.25, 0.75}, {0.5, 0.5}, {0.0, 1.0}}},
  };
  for (const Case& c : cases) {
    Bank b = banktest::straight_bank(6.0);
    b.layers(c.boundaries, 18000, 5000, 30, 0);
    const double A_before = area_under(b);
    std::vector<double> V;
    EXPECT_LT(fail(b, V, c.fractions), 1.0) << c.what;
    const double removed = A_before - area_under(b);
    EXPECT_GT(removed, 0.5) << c.what;
    EXPECT_NEAR(V[0] + V[1], removed, 1e-9 * removed) << c.what;
  }
}

TEST(BankFailure, EveryRiverLevel) {
  // From the toe to above the top, dry and with the groundwater at the river: a factor that
  // is a number, and a failed volume that is one.
  for (const double gw_at_river : {0.0, 1.0}) {
    for (double z_ws = 0.0; z_ws <= 7.0; z_ws += 0.5) {
      Bank b = banktest::straight_bank(6.0);
      b.layers({6.0, 3.0, -1e6}, 18000, 5000, 30, 15);
      b.z_ws = z_ws;
      b.z_gw = gw_at_river > 0 ? z_ws : -100.0;
      std::vector<double> V;
      const double FS = fail(b, V, {{0.5, 0.5}, {1.0, 0.0}});
      EXPECT_TRUE(FS >= 0.0) << "river " << z_ws << ": " << FS;
      EXPECT_TRUE(std::isfinite(V[0]) && std::isfinite(V[1])) << "river " << z_ws;
      for (int k = 0; k < b.nP; ++k) EXPECT_TRUE(std::isfinite(b.xP[k]) && std::isfinite(b.zP[k]));
    }
  }
}

// The profile of the cut tests: floodplain 0..10 at 5 m, the face down to the bed at 12.
Bank cut_bank() { return Bank({0, 4, 10, 11, 12, 20}, {5, 5, 5, 2.5, 0, 0}, 3, 5); }

TEST(CutFailedBlock, NewProfile) {
  struct Case {
    const char* what;
    sol::FailureBlock block;
    std::vector<double> x, z;
    int nP, i_top, i_toe;
  };
  const Case cases[] = {
      {"exit on the floodplain, base on the lower face segment",
       {11.5, 1.25, 4, 1.0, 7.0, 5.0, 0.0, 3},
       {0, 4, 7, 11.5, 12, 20}, {5, 5, 5, 1.25, 0, 0}, 6, 3, 5},
      {"a crack below the exit",
       {11.5, 1.25, 4, 1.0, 7.0, 5.0, 1.0, 3},
       {0, 4, 7, 7, 11.5, 12, 20}, {5, 5, 5, 4, 1.25, 0, 0}, 7, 3, 6},
      {"exit within 5 % of the point before it: that point moves back 5 % of the segment",
       {11.5, 1.25, 4, 1.0, 4.1, 5.0, 0.0, 3},
       {0, 3.7, 4.1, 11.5, 12, 20}, {5, 5, 5, 1.25, 0, 0}, 6, 3, 5},
      {"the plane leaves the profile beyond point 1: a point 1 m behind the exit",
       {11.5, 1.25, 4, 0.1, -3.0, 5.0, 0.0, 1},
       {-4, -3, 4.25, 11.5, 12, 20}, {5, 5, 3.125, 1.25, 0, 0}, 6, 2, 5},
  };
  for (const Case& c : cases) {
    Bank b = cut_bank();
    sol::cut_failed_block(c.block, 5.0, b.nP, b.i_toe, b.i_top, out(b.xP), out(b.zP));
    EXPECT_EQ(b.nP, c.nP) << c.what;
    EXPECT_EQ(b.i_top, c.i_top) << c.what;
    EXPECT_EQ(b.i_toe, c.i_toe) << c.what;
    for (int k = 0; k < std::min(b.nP, c.nP); ++k) {
      EXPECT_NEAR(b.xP[k], c.x[k], 1e-12) << c.what << " point " << k + 1;
      EXPECT_NEAR(b.zP[k], c.z[k], 1e-12) << c.what << " point " << k + 1;
    }
  }
}

TEST(CutFailedBlock, PointsAlongThePlane) {
  // Forty face points between the exit and the base: n_t = trunc(nP (5 - 1) / 5) intervals
  // stay, laid evenly on the line, the rest go.
  std::vector<double> x{0, 10}, z{5, 5};
  for (int k = 1; k <= 40; ++k) {
    x.push_back(10.0 + 0.05 * k);
    z.push_back(5.0 - 0.1 * k);
  }
  x.push_back(20.0);
  z.push_back(1.0);
  const int nP = static_cast<int>(x.size());  // 43; the toe at point 42, z = 1
  Bank b(x, z, 2, nP - 1);
  // exit on the floodplain at 9, base on the segment below point 41 (z = 1.1)
  const sol::FailureBlock block{11.98, 1.04, 41, 1.0, 9.0, 5.0, 0.0, 2};
  sol::cut_failed_block(block, 4.0, b.nP, b.i_toe, b.i_top, out(b.xP), out(b.zP));
  // growth 1 + 2 - 41 < 0: the exit at 2, the base at 41, 39 intervals between them; the
  // target count is trunc(43 * (5 - 1.04) / 4) = 42, so the points are relaid, none go
  EXPECT_EQ(b.nP, 43);
  EXPECT_EQ(b.xP[1], 9.0);
  EXPECT_EQ(b.xP[40], 11.98);
  for (int k = 1; k < 39; ++k) {
    const double f = static_cast<double>(static_cast<float>(39 - k) / 39.0f);
    EXPECT_NEAR(b.xP[1 + k], 11.98 - (11.98 - 9.0) * f, 1e-12) << k;
  }

  // measured against a bank 40 m high, the target is trunc(43 * 3.96 / 40) = 4 intervals:
  // three points between the exit and the base, and 35 points go
  Bank c(x, z, 2, nP - 1);
  sol::cut_failed_block(block, 40.0, c.nP, c.i_toe, c.i_top, out(c.xP), out(c.zP));
  const int n_t = 4, surplus = 39 - n_t;
  EXPECT_EQ(c.nP, 43 - surplus);
  EXPECT_EQ(c.i_toe, 42 - surplus);
  EXPECT_EQ(c.xP[1], 9.0);
  EXPECT_EQ(c.xP[1 + n_t], 11.98);  // the base point
  for (int k = 1; k < n_t; ++k) {
    const double f = static_cast<double>(static_cast<float>(n_t - k) / static_cast<float>(n_t));
    EXPECT_NEAR(c.xP[1 + k], 11.98 - (11.98 - 9.0) * f, 1e-12) << k;
    EXPECT_NEAR(c.zP[1 + k], 1.04 - (1.04 - 5.0) * f, 1e-12) << k;
  }
  EXPECT_EQ(c.xP[2 + n_t], 12.0);  // the point after the base, moved down
  EXPECT_EQ(c.xP[c.nP - 1], 20.0);
}

TEST(CutFailedBlock, Stops) {
  struct Case {
    const char* what;
    sol::FailureBlock block;
    int nP;  // 0: the cut bank as it is
    const char* message;
    long code;
  };
  const Case cases[] = {
      {"exit within 5 % of the point after it, base above it", {10.5, 3.75, 2, 1.0, 9.95, 5.0, 0.0, 3}, 0,
       "Stopped in nsed_bstem_bankfailure_mod BaseFP1 ", 2},
      {"base segment more than one point above the exit", {11.5, 1.25, 1, 1.0, 7.0, 5.0, 0.0, 3}, 0,
       "Stopped in nsed_bstem_bankfailure_mod BaseFP2", 1},
      {"base segment at the toe", {13.0, 0.0, 5, 0.5, 7.0, 5.0, 0.0, 3}, 0,
       "Stopped in nsed_bstem_bankfailure_mod ToeBase", 5},
      {"toe above the base segment", {13.0, 0.0, 6, 0.5, 7.0, 5.0, 0.0, 6}, 0,
       "Stopped in nsed_bstem_bankfailure_mod Toe_Point", 6},
      {"more than 300 points", {11.5, 1.25, 4, 1.0, 10.2, 4.5, 1.0, 4}, 299,
       "MAX_NumberofPointsXsec is exceeded in nsed_bstem_bankFailure", 2},
  };
  for (const Case& c : cases) {
    Bank b = cut_bank();
    if (c.nP > 0) b.nP = c.nP;  // the bed continues flat beyond point 6
    std::ostringstream screen;
    zan::units.screen = &screen;
    const zan::Stop stop = testsupport::stop_of(
        [&] { sol::cut_failed_block(c.block, 5.0, b.nP, b.i_toe, b.i_top, out(b.xP), out(b.zP)); }, c.what);
    zan::units.screen = nullptr;
    EXPECT_EQ(stop.what(), std::string(c.message)) << c.what;
    EXPECT_EQ(stop.code, c.code) << c.what;
    if (std::string(c.message).ends_with("BaseFP2")) {
      EXPECT_EQ(screen.str(), "   3   1\n");
    }
  }
}

TEST(BankFailure, ProfileStops) {
  struct Case {
    const char* what;
    Bank bank;
    const char* message;
    long code;
  };
  Bank flat({0, 10, 12, 20}, {5, 5, 4.995, 4.995}, 2, 3);
  Bank reversed({0, 10, 12, 20}, {5, 5, 0, 0}, 3, 2);
  for (Case c : {Case{"bank lower than 1 cm", flat, "Stopped AAA Bank Height", 1},
                 Case{"toe before the top: no candidate", reversed, "Stopped in FAILURE2", 0}}) {
    c.bank.layers({5, -1e6}, 18000, 5000, 30, 0);
    std::vector<double> V;
    const zan::Stop stop = testsupport::stop_of([&] { fail(c.bank, V); }, c.what);
    EXPECT_STREQ(stop.what(), c.message) << c.what;
    EXPECT_EQ(stop.code, c.code) << c.what;
  }
}

}  // namespace
