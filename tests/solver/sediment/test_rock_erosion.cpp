// Rock erosion on one cell whose sediment is worn down to the active layer over a rock layer
// of 1 m: both models against hand values, the cover and flow limits, the layer that runs
// out, the abrasion of saltating classes; and the field of the critical stream power from a
// number or a 2DM dataset. The cover test compares two lengths as they stand: thik_al holds
// the solids of the active layer per bed area [m of solids, no pores], d_cover the depth of
// sediment cover that shields the rock [m of bed, pores included].
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/rock_erosion.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

struct RockErosionTest : soltest::SolverTest {
  std::vector<int> wet = {1};
  std::vector<double> U = {2.0}, V = {0.0}, WD = {1.0}, ustar = {0.15};

  // The cell, one class unless said, the KOV model without abrasion: Kh 1e-6, Tau_cri 10 Pa,
  // d_cover 0.5 m under an active layer of 0.1 m.
  void SetUp() override {
    SolverTest::SetUp();
    sed.rock_prop.assign(1, {});
    sedtest::size_bed(1, 3, 2);
    sed.SPEC_GRAV = 2.65;
    sed.mod_bedrock = 1;
    sed.thik_al[0] = 0.1;
    sed.lay_thick = {0.1, 1.0, 0.0};
    sol::cell_layer_class(sed.P_bed)(1, 2, 1) = -1.0;
    sol::cell_layer_class(sed.P_bed)(1, 1, 1) = sol::cell_layer_class(sed.P_bed)(1, 1, 2) = 0.5;
    sol::RockProp& r = sed.rock_prop[0];
    r.d_cover = 0.5;
    r.Kh = 1e-6;
    r.Tau_cri = 10.0;
  }
  sol::RockProp& prop() { return sed.rock_prop[0]; }
  double erode(double dt = 10.0) {
    const double before = sed.dz_bed[0];
    sol::RockFlowFields f;
    f.cell_wet = std::span<const int>(wet);
    f.U = std::span<const double>(U);
    f.V = std::span<const double>(V);
    f.WD = std::span<const double>(WD);
    f.PCFU1 = std::span<const double>(ustar);
    sol::rock_erosion(f, dt);
    return sed.dz_bed[0] - before;
  }
};

TEST_F(RockErosionTest, HydraulicAndStreamPower) {
  const double cap = 2.0 * std::sqrt(9.807 * 0.05);
  EXPECT_NEAR(cap, 1.4005, 5e-5);
  struct Case {
    const char* what;
    int model;
    double d_cover, thik_al, depth, speed, ustar;
    int nlay, wet;
    double P21;
    double loss;
  };
  const double sp = 1e-5 * 10 * 0.8 * 2 * std::pow(1.25, 1.5);
  const Case cases[] = {
      {"KOV, F 0.8, S 2, tau 22.5", 1, 0.5, 0.1, 1.0, 2.0, 0.15, 1, 1, -1.0, 2e-5},
      {"stream power, p 45 over 20", 2, 0.5, 0.1, 1.0, 2.0, 0.15, 1, 1, -1.0, sp},
      {"cover equal to d_cover", 1, 0.5, 0.5, 1.0, 2.0, 0.15, 1, 1, -1.0, 0.0},
      {"cover above d_cover", 2, 0.5, 0.6, 1.0, 2.0, 0.15, 1, 1, -1.0, 0.0},
      {"negative d_cover: F 1.2", 1, -0.5, 0.1, 1.0, 2.0, 0.15, 1, 1, -1.0, 1.2 * 1e-6 * 2 * 1.25 * 10},
      {"negative d_cover, stream power: F 1.2", 2, -0.5, 0.1, 1.0, 2.0, 0.15, 1, 1, -1.0, sp * 1.2 / 0.8},
      {"speed capped at 0.05 m depth", 1, 0.5, 0.1, 0.05, 5.0, 0.15, 1, 1, -1.0, 0.8 * 1e-6 * cap * 1.25 * 10},
      {"tau below Tau_cri", 1, 0.5, 0.1, 1.0, 2.0, 0.09, 1, 1, -1.0, 0.0},
      {"sediment layer 2 still there", 1, 0.5, 0.1, 1.0, 2.0, 0.15, 2, 1, -1.0, 0.0},
      {"dry cell", 1, 0.5, 0.1, 1.0, 2.0, 0.15, 1, -2, -1.0, 0.0},
      {"no rock marker", 1, 0.5, 0.1, 1.0, 2.0, 0.15, 1, 1, 0.5, 0.0},
  };
  for (const Case& c : cases) {
    sed.mod_bedrock = c.model;
    if (c.model == 2) {
      prop().Kh = 1e-5;
      prop().Alpha = 1.5;
      prop().Beta = 1.0;
      sol::rock.rock_kh = {20.0};
    } else {
      prop().Kh = 1e-6;
    }
    prop().d_cover = c.d_cover;
    sed.thik_al[0] = c.thik_al;
    WD[0] = c.depth;
    U[0] = c.speed * 0.6;
    V[0] = c.speed * 0.8;
    ustar[0] = c.ustar;
    sed.nlay[0] = c.nlay;
    wet[0] = c.wet;
    sed.lay_thick[1] = 1.0;
    sol::cell_layer_class(sed.P_bed)(1, 2, 1) = c.P21;
    sed.dz_bed[0] = 0.001;  // the rock loss adds to the sub-step's bed change
    const double loss = erode();
    EXPECT_NEAR(loss, c.loss, 1e-9 * std::max(c.loss, 1e-12)) << c.what;
    EXPECT_NEAR(sed.lay_thick[1], 1.0 - c.loss, 1e-15) << c.what;
  }
  EXPECT_NEAR(sp, 2.2361e-4, 5e-9);
}

TEST_F(RockErosionTest, ThinRockLayerRunsOut) {
  sed.lay_thick[1] = 0.002;
  prop().Kh = 0.005 / (0.8 * 2 * 1.25 * 10);  // would take 0.005 m
  EXPECT_NEAR(erode(), 0.002, 1e-18);
  EXPECT_EQ(sed.lay_thick[1], 0.0);
  EXPECT_EQ(erode(), 0.0);
  sed.lay_thick[1] = 0.001;  // not above 0.001 m
  EXPECT_EQ(erode(), 0.0);
}

// KOV abrasion alone (Kh 0): class 1 settles slower than u* and hops no more, class 2 (fall
// velocity 0.3 m/s) strikes the rock.
TEST_F(RockErosionTest, Abrasion) {
  prop().Kh = 0.0;
  prop().Young = 5e4;
  prop().Ka = 1e6;
  prop().Tensile = 7.0;
  const sol::Table2<double> conc = sol::cell_class(sed.sed_conc), ratio = sol::cell_class(sed.sed_vel_ratio);
  const sol::Table2<double> w = sol::cell_class(sed.fall_vel);
  for (int k = 1; k <= 2; ++k) {
    conc(1, k) = 0.001;
    ratio(1, k) = 0.5;
  }
  w(1, 1) = 0.1;
  w(1, 2) = 0.3;
  const double s = 2.65;
  const double A = 0.07999999821186066 * (s - 1) * 9807 * s * 5e4 / (1e6 * 1e6 * 49.0);
  const double stage = 22.5 / ((s - 1) * 9807 * 0.001) / 0.029999999329447746 - 1;
  const double q = 0.5 * 2.0 * 1.0 * 0.001;
  const double rate = A * q * std::pow(0.75, 1.5) / std::sqrt(stage);
  EXPECT_NEAR(erode(), rate * 0.8 * 10, 1e-12 * rate);

  // no class hops: nothing
  w(1, 2) = 0.15;
  EXPECT_EQ(erode(), 0.0);

  // a negative d_cover takes the exposure from the exchange: 1 - Vd C / (Ve P) = 0.5
  w(1, 2) = 0.3;
  prop().d_cover = -0.5;
  const sol::Table2<double> Ve = sol::cell_class(sed.Ve), Vd = sol::cell_class(sed.Vd);
  Ve(1, 2) = 0.001;
  Vd(1, 2) = 0.25;
  EXPECT_NEAR(erode(), rate * 0.5 * 10, 1e-12 * rate);
}

struct RockKhTest : soltest::SolverTest {
  sedtest::QuadMesh mesh{2, 2};
  void SetUp() override {
    SolverTest::SetUp();
    run.NCELL = 4;
    run.NVERT = 9;
    sed.rock_prop.assign(1, {});
  }
  void init() {
    std::vector<double> SCR1(9);
    sol::rock_kh_init(mesh.view.LCLVT1, mesh.view.LCLVT2, std::span<double>(SCR1));
  }
};

TEST_F(RockKhTest, NumberOrDataset) {
  sed.rock_prop[0].Kh_file = "25.0";
  init();
  EXPECT_EQ(sol::rock.rock_kh, std::vector<double>(4, 25.0));

  std::string text = "MESH2D\n";
  for (int c = 1; c <= 4; ++c) {
    text += "E4Q " + std::to_string(c);
    for (int j = mesh.LCLVT1[c - 1]; j < mesh.LCLVT1[c]; ++j) text += " " + std::to_string(mesh.LCLVT2[j]);
    text += " 1\n";
  }
  for (int v = 1; v <= 9; ++v)
    text += "ND " + std::to_string(v) + " " + std::to_string(mesh.X[v - 1]) + " " + std::to_string(mesh.Y[v - 1]) +
            " " + std::to_string(10 * v) + "\n";
  soltest::write_file(dir / "kh.2dm", text);
  sed.rock_prop[0].Kh_file = "kh.2dm";
  init();
  // cell 1: vertices 1, 2, 5, 4; cell 4: 5, 6, 9, 8
  EXPECT_EQ(sol::rock.rock_kh[0], (10 + 20 + 50 + 40) / 4.0);
  EXPECT_EQ(sol::rock.rock_kh[3], (50 + 60 + 90 + 80) / 4.0);

  sed.rock_prop[0].Kh_file = "missing.2dm";
  EXPECT_FALSE(runs([&] { init(); }));
  EXPECT_EQ(stop_message, "KH 2DM file for Kh of Varnel Rock Eorsion Model does not exist!");
  EXPECT_EQ(stop_code, 1);
}

}  // namespace
