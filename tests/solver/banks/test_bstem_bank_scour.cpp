// The toe scour of one bank profile and the angle-of-repose failure of a non-cohesive one, on
// small profiles: the toe's erosion distance against T E (tau - tau_c) and its eroded area,
// the shear cap, the face made to fall, a dry toe, the split of the eroded area at a layer
// boundary, the toe deposit taken layer by layer from the bottom, the points above the toe
// (a dry one held only by the toe's final retreat), water at or above the top; the repose
// face from the shifted toe, the parallel retreat, the area the bank loses against the
// scoured area, the ground beyond the top, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "solver/banks/bank_stability.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/core/bank_profile_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/support/work_folder.hpp"

namespace {

double scour_deg(double d) { return d * std::numbers::pi / 180.0; }

// One soil layer of a test profile.
struct ScourSoil {
  double bottom;                    // [m] the lowest layer's is replaced by -1e6
  double tau_cri = 5.0;             // [Pa]
  double erodibility = 1e-7;        // [m/s]
  std::vector<double> composition = {0.3, 0.7};
  double porosity = 0.4;
  double angle_deg = 35.0;
};

// A straight face 5 m high from the top (10, 5) down to the toe (15, 0), a point at every metre
// of height, the bed on to 30 m: top 2, toe 7.
const std::vector<double> scour_face_d{0, 10, 11, 12, 13, 14, 15, 30}, scour_face_z{5, 5, 4, 3, 2, 1, 0, 0};

struct BstemScourTest : ::testing::Test {
  void SetUp() override {
    sol::bank_profiles = {};
    sol::bstem_work = {};
    sol::sed = {};
    sol::sed.sed_nfract = 2;
    sol::bstem_work.bank_scour_time = 3600.0;
  }

  // Profile p (earlier ones are left empty) with its points, layers and the flow at its toe.
  static sol::BankProfile& make(const std::vector<double>& d, const std::vector<double>& z, int top, int toe,
                                const std::vector<ScourSoil>& soils, double wse, double tau, double gw = 3.0, int p = 1) {
    sol::BankProfileData& b = sol::bank_profiles;
    b.N_PROF_MOVE = std::max(b.N_PROF_MOVE, p);
    b.profile.resize(static_cast<std::size_t>(b.N_PROF_MOVE));
    sol::BankProfile& r = b.profile[static_cast<std::size_t>(p - 1)];
    r = {};
    r.N_NODE = static_cast<int>(d.size());
    std::copy(d.begin(), d.end(), r.PROF_D.begin());
    std::copy(z.begin(), z.end(), r.PROF_Z.begin());
    r.Top_Point = top;
    r.Toe_Point = toe;
    r.GW_ELEV = gw;
    r.N_LAYER = static_cast<int>(soils.size());
    for (std::size_t k = 0; k < soils.size(); ++k) {
      r.Bottom_Elev[k + 1] = soils[k].bottom;
      r.Tau_cri[k] = soils[k].tau_cri;
      r.Erodibility[k] = soils[k].erodibility;
      r.Porosity[k] = soils[k].porosity;
      r.Fric_ang[k] = scour_deg(soils[k].angle_deg);
      for (std::size_t c = 0; c < soils[k].composition.size(); ++c)
        r.Composition[k + sol::max_bank_layers * c] = soils[k].composition[c];
    }
    r.Bottom_Elev[0] = z[static_cast<std::size_t>(top - 1)];  // the top of layer 1, as the scour sets it
    r.Bottom_Elev[soils.size()] = -1.0e6;
    r.WSE_BANK = wse;
    r.TAU_BANK = tau;
    return r;
  }
  static const sol::BankProfile& prof(int p = 1) { return sol::bank_profiles.profile[static_cast<std::size_t>(p - 1)]; }
  // How far point k moved landward in the last call.
  static double retreat(int k) { return sol::bstem_work.D_OLD[k - 1] - prof().PROF_D[k - 1]; }
  static double area(int layer) { return sol::bstem_work.AREA_ERODED[layer - 1]; }
  static double solid(int c) { return sol::bank_profiles.Scour_Solid[c - 1]; }

  // Area between the face before the step (D_OLD) and the face now, from the top down to the
  // toe, at the present elevations.
  static double area_lost(int p = 1) {
    const sol::BankProfile& r = prof(p);
    std::vector<double> x, y;
    for (int i = r.Top_Point; i <= r.Toe_Point; ++i) {
      x.push_back(sol::bstem_work.D_OLD[i - 1]);
      y.push_back(r.PROF_Z[i - 1]);
    }
    for (int i = r.Toe_Point; i >= r.Top_Point; --i) {
      x.push_back(r.PROF_D[i - 1]);
      y.push_back(r.PROF_Z[i - 1]);
    }
    return sol::polygon_area(std::span<const double>(x), std::span<const double>(y), static_cast<int>(x.size()));
  }
};

using BstemScour = BstemScourTest;

TEST_F(BstemScour, ToeErosionAgainstTheExcessShear) {
  // One layer, 3600 s at 1e-7 m/s: the toe always takes the toe shear itself.
  struct Case {
    const char* what;
    std::vector<double> d, z;
    int toe;
    double wse, tau, tau_cri;
    double eps;   // [m] expected at the toe
    double area;  // [m2] expected, or -1 not checked
  };
  const std::vector<double> d3{0, 10, 12, 20}, z3{5, 5, 0, 0};
  const Case cases[] = {
      {"only the toe wet: 10 Pa over 5 Pa give 1.8 mm", d3, z3, 3, 0.5, 10.0, 5.0, 1.8e-3, 0.5 * 1.8e-3 * 0.5},
      {"water a hair above the toe: no radius there, the toe shear itself", d3, z3, 3, 1e-11, 10.0, 5.0, 1.8e-3,
       0.5 * 1.8e-3 * 1e-11},
      {"deeper water over a face of three points", {0, 10, 11, 12, 20}, {5, 5, 2.5, 0, 0}, 4, 4.0, 10.0, 5.0, 1.8e-3, -1},
      {"toe shear at the critical shear: no move", d3, z3, 3, 0.5, 10.0, 10.0, 0.0, 0.0},
      {"toe shear below it", d3, z3, 3, 0.5, 4.0, 5.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SetUp();
    make(c.d, c.z, 2, c.toe, {{-1e6, c.tau_cri}}, c.wse, c.tau);
    sol::bstem_bank_scour(1);
    EXPECT_NEAR(retreat(c.toe), c.eps, 1e-15) << c.what;
    if (c.area >= 0.0) {
      EXPECT_NEAR(area(1), c.area, 1e-18) << c.what;
    }
    // pore-free, by the layer's composition
    for (int k = 1; k <= 2; ++k) EXPECT_NEAR(solid(k), 0.6 * area(1) * (k == 1 ? 0.3 : 0.7), 1e-18) << c.what;
    for (int k = 1; k <= prof().N_NODE; ++k) EXPECT_TRUE(std::isfinite(prof().PROF_D[k - 1])) << c.what;
  }
}

TEST_F(BstemScour, ShearNeverAboveOneAndAHalfToeShears) {
  // Without a critical shear the erosion distance is T E tau: a toe in a trench has a small
  // radius, and the points just above it reach the cap.
  struct Case {
    const char* what;
    std::vector<double> d, z;
    int toe;
    double wse;
    bool capped;  // some point reaches the cap
  };
  const Case cases[] = {
      {"a steep face whose toe lies in a trench", {0, 10, 10.05, 10.1, 10.15, 10.2, 10.4}, {5, 5, 2, 1.5, 1, 0, 1}, 6, 2.5,
       true},
      {"the straight face in 4.5 m of water", scour_face_d, scour_face_z, 7, 4.5, false},
  };
  const double T = 3600.0, E = 1e-7, tau0 = 10.0;
  for (const Case& c : cases) {
    SetUp();
    make(c.d, c.z, 2, c.toe, {{-1e6, 0.0, E}}, c.wse, tau0);
    sol::bstem_bank_scour(1);
    double largest = 0.0;
    for (int k = 2; k <= c.toe; ++k) {
      const double tau = retreat(k) / (T * E);
      EXPECT_LE(tau, 1.5 * tau0 * (1 + 1e-12)) << c.what << " point " << k;
      largest = std::max(largest, tau);
    }
    EXPECT_NEAR(retreat(c.toe) / (T * E), tau0, 1e-9) << c.what;
    if (c.capped) {
      EXPECT_NEAR(largest, 1.5 * tau0, 1e-9) << c.what;
    } else {
      EXPECT_LT(largest, 1.5 * tau0 * (1 - 1e-6)) << c.what;
    }
  }
}

TEST_F(BstemScour, FaceMadeToFall) {
  // Point 4 of the face, below point 3 at 3 m; the old elevations stay in Z_OLD.
  struct Case {
    const char* what;
    double z4, wse, z4_after;
  };
  const Case cases[] = {
      {"a flat step is lowered 0.0001 m", 3.0, 4.0, 3.0 - 0.0001},
      {"a rising step too", 3.5, 4.0, 3.0 - 0.0001},
      {"a falling step stays", 2.0, 4.0, 2.0},
      {"a dry toe: nothing is touched", 3.0, 0.0, 3.0},
  };
  for (const Case& c : cases) {
    SetUp();
    make({0, 10, 11, 12, 13, 20}, {5, 5, 3, c.z4, 0, 0}, 2, 5, {{-1e6}}, c.wse, 10.0);
    sol::bstem_bank_scour(1);
    EXPECT_DOUBLE_EQ(prof().PROF_Z[3], c.z4_after) << c.what;
    EXPECT_EQ(sol::bstem_work.Z_OLD[3], c.z4) << c.what;
  }
}

TEST_F(BstemScour, DryToeLeavesTheProfileButRefreshesTheLayers) {
  for (const double wse : {0.0, -1.0}) {
    SetUp();
    make(scour_face_d, scour_face_z, 2, 7, {{2.5}, {-1e6}}, wse, 50.0);
    sol::bstem_work.AREA_ERODED.fill(7.0);
    sol::bank_profiles.Scour_Solid.fill(7.0);
    sol::bstem_bank_scour(1);
    for (int k = 1; k <= 8; ++k) {
      EXPECT_EQ(prof().PROF_D[k - 1], scour_face_d[k - 1]) << wse;
      EXPECT_EQ(sol::bstem_work.D_OLD[k - 1], scour_face_d[k - 1]) << wse;
    }
    EXPECT_EQ(prof().Bottom_Elev[0], 5.0);
    EXPECT_EQ(prof().Layer_D[0], 10.0);
    EXPECT_NEAR(prof().Layer_D[1], 12.5, 1e-12);  // the boundary at 2.5 m on the face
    EXPECT_EQ(area(1) + area(2), 0.0);
    EXPECT_EQ(solid(1) + solid(2), 0.0);
  }
}

TEST_F(BstemScour, ErodedAreaSplitAtALayerBoundary) {
  // Layer 1 down to 2.4 m: the boundary cuts the segment from 3 m to 2 m 0.6 m below its
  // top; the erosion distance is taken linear between the points. A cohesive bank adds the
  // toe's share down to the bed beyond it, a non-cohesive one does not.
  for (const double gw : {3.0, -999.0}) {
    SetUp();
    std::vector<double> d = scour_face_d, z = scour_face_z;
    d[7] = 16.0;
    z[7] = -0.4;  // the bed falls 0.4 m beyond the toe
    make(d, z, 2, 7, {{2.4, 1.0}, {-1e6, 1.0}}, 4.5, 10.0, gw);
    sol::bstem_bank_scour(1);
    std::vector<double> e(9, 0.0);
    for (int k = 3; k <= 7; ++k) e[k] = retreat(k);
    const double e_b = e[4] + 0.6 * (e[5] - e[4]);
    const double a1 = 0.5 * e[3] * 0.5 + 0.5 * (e[3] + e[4]) + 0.5 * 0.6 * (e[4] + e_b);
    const double toe_share = gw > 0.0 ? 0.5 * e[7] * 0.4 : 0.0;
    const double a2 = 0.5 * 0.4 * (e_b + e[5]) + 0.5 * (e[5] + e[6]) + 0.5 * (e[6] + e[7]) + toe_share;
    EXPECT_NEAR(area(1), a1, 1e-15) << gw;
    EXPECT_NEAR(area(2), a2, 1e-15) << gw;
    // the layer boundary now meets the eroded face
    EXPECT_NEAR(prof().Layer_D[1], prof().PROF_D[3] + 0.6 * (prof().PROF_D[4] - prof().PROF_D[3]), 1e-12) << gw;
  }
}

TEST_F(BstemScour, ToeDepositTakenFromTheLowestLayerUp) {
  // The straight face in 4.5 m of water: points 3 and 4 in layer 1 (down to 2.5 m), 5 to 7 in
  // layer 2. Deposits in units of the layers' eroded areas A1, A2 without a deposit; each
  // layer then retreats by what the deposit leaves of its area.
  struct Case {
    const char* what;
    std::vector<double> comp1, comp2;
    double dep1_of_A1, dep1_of_A2, dep2_of_A2;  // deposit of class 1 and 2
    double kept1, kept2;                         // share of each layer's retreat
    double left1_of_A1, left1_of_A2, left2_of_A2;  // deposit left
  };
  const Case cases[] = {
      {"no deposit", {1, 0}, {0, 1}, 0, 0, 0, 1, 1, 0, 0, 0},
      {"class 2 beyond layer 2's area: layer 2 stays", {1, 0}, {0, 1}, 0, 0, 1.5, 1, 0, 0, 0, 0.5},
      {"class 1 beyond layer 1's area: layer 1 stays", {1, 0}, {0, 1}, 2, 0, 0, 0, 1, 1, 0, 0},
      {"half of layer 2", {1, 0}, {0, 1}, 0, 0, 0.5, 1, 0.5, 0, 0, 0},
      {"a quarter of a half-and-half layer 2", {1, 0}, {0.5, 0.5}, 0, 0.25, 0, 1, 0.75, 0, 0, 0},
      {"one class: layer 2 first, then half of layer 1", {1, 0}, {1, 0}, 0.5, 1, 0, 0.5, 0, 0, 0, 0},
  };
  make(scour_face_d, scour_face_z, 2, 7, {{2.5, 1.0}, {-1e6, 1.0}}, 4.5, 10.0);
  sol::bstem_bank_scour(1);
  const double A1 = area(1), A2 = area(2);
  std::vector<double> free_retreat(8);
  for (int k = 1; k <= 8; ++k) free_retreat[k - 1] = retreat(k);
  ASSERT_GT(A1, 0.0);
  ASSERT_GT(A2, 0.0);
  for (const Case& c : cases) {
    SetUp();
    sol::BankProfile& r = make(scour_face_d, scour_face_z, 2, 7, {{2.5, 1.0, 1e-7, c.comp1}, {-1e6, 1.0, 1e-7, c.comp2}}, 4.5, 10.0);
    r.Toe_Deposit[0] = c.dep1_of_A1 * A1 + c.dep1_of_A2 * A2;
    r.Toe_Deposit[1] = c.dep2_of_A2 * A2;
    sol::bstem_bank_scour(1);
    EXPECT_NEAR(area(1), A1, 1e-15) << c.what;
    EXPECT_NEAR(area(2), A2, 1e-15) << c.what;
    for (int k = 3; k <= 7; ++k)
      EXPECT_NEAR(retreat(k), (k <= 4 ? c.kept1 : c.kept2) * free_retreat[k - 1], 1e-12) << c.what << " point " << k;
    EXPECT_NEAR(r.Toe_Deposit[0], c.left1_of_A1 * A1 + c.left1_of_A2 * A2, 1e-15) << c.what;
    EXPECT_NEAR(r.Toe_Deposit[1], c.left2_of_A2 * A2, 1e-15) << c.what;
    // the solid counts what was eroded, deposit or not
    for (int j = 1; j <= 2; ++j)
      EXPECT_NEAR(solid(j), 0.6 * (A1 * c.comp1[j - 1] + A2 * c.comp2[j - 1]), 1e-15) << c.what;
  }
}

TEST_F(BstemScour, TwoPointsAboveTheToeNeverPassIt) {
  // A steep face above a soft toe that erodes 0.5 m at once.
  struct Case {
    const char* what;
    double tau_cri1, erodibility1;
    double deposit1;  // of class 1, all of layer 1
  };
  const Case cases[] = {
      {"a hard layer above a soft toe", 100.0, 1e-7, 0.0},
      {"a slow layer above a soft toe", 5.0, 1e-7, 0.0},
      {"a deposit holds the layer above a soft toe", 5.0, 1e-5, 1.0},
  };
  for (const Case& c : cases) {
    SetUp();
    make({0, 10, 10.8, 10.9, 11, 30}, {5, 5, 3, 2, 0, 0}, 2, 5,
         {{1.0, c.tau_cri1, c.erodibility1, {1, 0}}, {-1e6, 5.0, 1.4e-5, {0, 1}}}, 4.0, 15.0);
    sol::bank_profiles.profile[0].Toe_Deposit[0] = c.deposit1;
    sol::bstem_bank_scour(1);
    const double d_toe = prof().PROF_D[4];
    EXPECT_NEAR(d_toe, 11.0 - 3600 * 1.4e-5 * 10.0, 1e-12) << c.what;
    EXPECT_LE(prof().PROF_D[3], d_toe) << c.what;
    EXPECT_LE(prof().PROF_D[2], d_toe) << c.what;
  }
}

TEST_F(BstemScour, DryPointAboveTheToeFollowsOnlyTheToesFinalRetreat) {
  // Water 1 m deep: the point at 3 m above the toe is dry, the one at 0.5 m wet. The toe erodes
  // 3600 s x 1e-4 x 10 Pa = 3.6 m, far past the dry point 0.5 m behind it, less the share of
  // its layer's eroded area that failed material lying at the toe covers.
  struct Case {
    const char* what;
    double covered;  // share of the eroded area the toe deposit takes
  };
  const Case cases[] = {
      {"no deposit: the toe passes the dry point and takes it along", 0.0},
      {"a deposit covers 90 %: the toe stops short of the dry point", 0.9},
      {"a deposit covers 80 %: the toe reaches just past the dry point", 0.8},
  };
  const std::vector<double> d{0, 10, 10.5, 10.9, 11, 30}, z{5, 5, 3, 0.5, 0, 0};
  for (const Case& c : cases) {
    SetUp();
    make(d, z, 2, 5, {{-1e6, 5.0, 1e-4, {1, 0}}}, 1.0, 15.0);
    sol::bstem_bank_scour(1);
    const double A = area(1);
    SetUp();
    make(d, z, 2, 5, {{-1e6, 5.0, 1e-4, {1, 0}}}, 1.0, 15.0);
    sol::bank_profiles.profile[0].Toe_Deposit[0] = c.covered * A;
    sol::bstem_bank_scour(1);
    const double d_toe = 11.0 - (1.0 - c.covered) * 3.6;
    EXPECT_NEAR(prof().PROF_D[4], d_toe, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(prof().PROF_D[2], std::min(10.5, d_toe)) << c.what;
    EXPECT_LE(prof().PROF_D[3], d_toe) << c.what;
    EXPECT_DOUBLE_EQ(prof().PROF_D[1], 10.0) << c.what;
  }
}

TEST_F(BstemScour, WaterAtOrAboveTheTop) {
  // The top is the first wet point and erodes, but adds no area above itself. A thin top
  // layer over a hard one then has eroded no area at all: the top keeps its whole retreat.
  struct Case {
    const char* what;
    double wse;
    std::vector<ScourSoil> soils;
    bool layer_area;  // the layers' area is the face's trapezoids below the top; else none
  };
  const Case cases[] = {
      {"water at the top", 5.0, {{-1e6, 0.0}}, true},
      {"water above the top", 6.0, {{-1e6, 0.0}}, true},
      {"a thin top layer over a hard one", 5.0, {{4.9, 0.0}, {-1e6, 1000.0}}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    make(scour_face_d, scour_face_z, 2, 7, c.soils, c.wse, 10.0);
    sol::bstem_bank_scour(1);
    EXPECT_GT(retreat(2), 0.0) << c.what;
    double trapezoids = 0.0;
    for (int k = 3; k <= 7; ++k) trapezoids += 0.5 * (retreat(k - 1) + retreat(k));
    EXPECT_NEAR(area(1) + area(2), c.layer_area ? trapezoids : 0.0, 1e-12 * trapezoids) << c.what;
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(std::isfinite(prof().PROF_D[k - 1])) << c.what;
  }
}

TEST_F(BstemScour, ToeAtTheTopStops) {
  make(scour_face_d, scour_face_z, 3, 3, {{-1e6}}, 4.5, 10.0);
  const zan::Stop stop = testsupport::stop_of([] { sol::bstem_bank_scour(1); });
  EXPECT_EQ(std::string(stop.what()), "Stopped in nsed_bstem_bankscour_mod WetPoint");
  EXPECT_EQ(stop.code, 3);
}

// ---- the angle of repose of a non-cohesive bank ----

using BstemNoncohesive = BstemScourTest;

TEST_F(BstemNoncohesive, FaceFromTheShiftedToe) {
  // The straight 45-degree face of 5 m, the scour having taken 2 m2 from layer 1.
  struct Case {
    const char* what;
    double angle_deg;
    double K;  // horizontal metres per metre of height of the new face
    double S;  // the old bank beyond the repose line through the old toe [m2]
  };
  const double K35 = 1.0 / std::tan(scour_deg(35.0));
  const Case cases[] = {
      {"35 degrees on a 45-degree bank", 35.0, K35, 0.5 * (K35 - 1.0) * 25.0},
      {"60 degrees: the old bank lies behind the line", 60.0, 1.0 / std::tan(scour_deg(60.0)),
       0.5 * (1.0 / std::tan(scour_deg(60.0)) - 1.0) * 25.0},
      {"a negative angle retreats parallel", -10.0, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SetUp();
    make(scour_face_d, scour_face_z, 2, 7, {{-1e6, 5, 1e-7, {0.3, 0.7}, 0.4, c.angle_deg}}, 3.0, 10.0, -999.0);
    std::copy(scour_face_d.begin(), scour_face_d.end(), sol::bstem_work.D_OLD.begin());
    sol::bstem_work.AREA_ERODED[0] = 2.0;
    sol::bstem_noncohesive_failure(1);
    const double e = (2.0 - c.S) / 5.0;
    for (int i = 2; i <= 7; ++i)
      EXPECT_NEAR(prof().PROF_D[i - 1], 15.0 - e - c.K * scour_face_z[i - 1], 1e-12) << c.what << " point " << i;
    EXPECT_NEAR(std::atan(5.0 / (prof().PROF_D[6] - prof().PROF_D[1])),
                c.angle_deg > 0 ? scour_deg(c.angle_deg) : scour_deg(45.0), 1e-12)
        << c.what;
    EXPECT_NEAR(area_lost(), 2.0, 2e-9) << c.what;
    EXPECT_EQ(prof().PROF_D[7], 30.0) << c.what;  // the bed stays
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(prof().PROF_Z[i - 1], scour_face_z[i - 1]) << c.what;
  }
}

TEST_F(BstemNoncohesive, AreaLostIsTheScouredArea) {
  // Banks of other shapes (one crossing the repose line), the scoured area in two layers
  // (layer 1 down to `bottom1`) and the water line choosing the layers that count.
  struct Case {
    const char* what;
    std::vector<double> d_old, z;
    double angle_deg, bottom1, wse;
    double A1, A2;
    double lost;
  };
  const std::vector<double> bulge_d{0, 10, 10.2, 10.5, 12.5, 15, 30}, bulge_z{5, 5, 4, 3, 1.5, 0, 0};
  const Case cases[] = {
      {"a bulging bank crossing the 35-degree line", bulge_d, bulge_z, 35.0, 2.0, 3.5, 0.4, 1.1, 1.5},
      {"the same at 20 degrees", bulge_d, bulge_z, 20.0, 2.0, 3.5, 0.4, 1.1, 1.5},
      {"the same retreating parallel", bulge_d, bulge_z, -5.0, 2.0, 3.5, 0.4, 1.1, 1.5},
      {"a gentle bank under a steeper angle", {0, 10, 14, 18, 22, 40}, {5, 5, 3, 1, 0, 0}, 40.0, 2.0, 4.0, 0.3, 0.9,
       1.2},
      {"water below layer 1: its area does not count", scour_face_d, scour_face_z, 35.0, 4.5, 3.5, 0.4, 1.1, 1.1},
      {"water at the top takes layer 1 in", scour_face_d, scour_face_z, 35.0, 4.5, 5.0, 0.4, 1.1, 1.5},
  };
  for (const Case& c : cases) {
    SetUp();
    const int n = static_cast<int>(c.z.size());
    // the profile after its scour: the face a little behind the old one
    std::vector<double> d = c.d_old;
    for (int i = 2; i <= n - 2; ++i) d[static_cast<std::size_t>(i)] -= 0.05;
    make(d, c.z, 2, n - 1, {{c.bottom1, 5, 1e-7, {1, 0}, 0.4, c.angle_deg}, {-1e6, 5, 1e-7, {1, 0}, 0.4, 0}}, c.wse, 10.0,
         -999.0);
    std::copy(c.d_old.begin(), c.d_old.end(), sol::bstem_work.D_OLD.begin());
    sol::bstem_work.AREA_ERODED[0] = c.A1;
    sol::bstem_work.AREA_ERODED[1] = c.A2;
    sol::bstem_noncohesive_failure(1);
    EXPECT_NEAR(area_lost(), c.lost, 1e-9 * c.lost) << c.what;
  }
}

TEST_F(BstemNoncohesive, GroundBeyondTheTop) {
  // A parallel retreat of 0.4 m puts the top at 9.6 m; the point before it is pushed to
  // 1 m behind it, with everything beyond, once it lies within 0.1 m of it.
  struct Case {
    const char* what;
    double beyond;  // [m] the point before the top
    double shift;   // [m] of points 1 and 2
  };
  const Case cases[] = {
      {"5 m behind the new top: stays", 4.6, 0.0},
      {"0.05 m behind it", 9.55, 9.55 + 1.0 - 9.6},
      {"past the new top", 9.9, 9.9 + 1.0 - 9.6},
  };
  for (const Case& c : cases) {
    SetUp();
    const std::vector<double> d{-5, c.beyond, 10, 11, 12, 13, 14, 15, 30}, z{5, 5, 5, 4, 3, 2, 1, 0, 0};
    make(d, z, 3, 8, {{-1e6, 5, 1e-7, {1, 0}, 0.4, -10.0}}, 3.0, 10.0, -999.0);
    std::copy(d.begin(), d.end(), sol::bstem_work.D_OLD.begin());
    sol::bstem_work.AREA_ERODED[0] = 2.0;
    sol::bstem_noncohesive_failure(1);
    EXPECT_NEAR(prof().PROF_D[2], 9.6, 1e-12) << c.what;
    EXPECT_NEAR(prof().PROF_D[0], -5.0 - c.shift, 1e-12) << c.what;
    EXPECT_NEAR(prof().PROF_D[1], c.beyond - c.shift, 1e-12) << c.what;
  }
}

TEST_F(BstemNoncohesive, ErodedAreaAndAngleStops) {
  struct Case {
    const char* what;
    double angle_deg, A;
    std::string message;  // empty: no stop and no change
    long code;
  };
  const Case cases[] = {
      {"nothing scoured: no change", 35.0, 1e-21, "", 0},
      {"a negative area", 35.0, -1e-3, "Not ready nsed_bstem ERODED AREA is NEGATIVE", 1},
      {"a repose angle of 0", 0.0, 2.0,
       "The angle of repose of the non-cohesive bank of profile 2 is 0: give it a positive angle, or a negative one "
       "for a parallel retreat",
       2},
  };
  for (const Case& c : cases) {
    SetUp();
    make(scour_face_d, scour_face_z, 2, 7, {{-1e6}}, 3.0, 10.0, -999.0, 1);
    make(scour_face_d, scour_face_z, 2, 7, {{-1e6, 5, 1e-7, {1, 0}, 0.4, c.angle_deg}}, 3.0, 10.0, -999.0, 2);
    sol::bstem_work.D_OLD = sol::bank_profiles.profile[1].PROF_D;
    sol::bstem_work.AREA_ERODED[0] = c.A;
    if (c.message.empty()) {
      sol::bstem_noncohesive_failure(2);
      EXPECT_EQ(sol::bank_profiles.profile[1].PROF_D, sol::bstem_work.D_OLD) << c.what;
      continue;
    }
    const zan::Stop stop = testsupport::stop_of([] { sol::bstem_noncohesive_failure(2); }, c.what);
    EXPECT_EQ(std::string(stop.what()), c.message);
    EXPECT_EQ(stop.code, c.code) << c.what;
  }
}

TEST_F(BstemNoncohesive, ScourThenReposeLosesTheScouredArea) {
  // A non-cohesive bulging bank of two layers scoured in 3.5 m of water, then laid at its
  // repose angle: the bank as a whole loses what the scour took from the wet layers.
  for (const double angle : {35.0, -10.0}) {
    SetUp();
    make({0, 10, 10.2, 10.5, 12.5, 15, 30}, {5, 5, 4, 3, 1.5, 0, 0}, 2, 6,
         {{2.0, 1.0, 1e-6, {0.5, 0.5}, 0.35, angle}, {-1e6, 2.0, 2e-6, {0.2, 0.8}, 0.3, angle}}, 3.5, 12.0, -999.0);
    sol::bstem_bank_scour(1);
    const double A = area(1) + area(2);
    ASSERT_GT(A, 1e-3) << angle;
    sol::bstem_noncohesive_failure(1);
    EXPECT_NEAR(area_lost(), A, 1e-9 * A) << angle;
  }
}

}  // namespace
