// Engelund-Hansen and Meyer-Peter-Muller against hand values (specific gravity 2.65, u* 0.05
// m/s, V 1 m/s, one bed layer, the whole bed shear), in the cell and the class forms; the
// hiding of Meyer-Peter-Muller's cell form; and the grain-shear correction as a table of
// grain-shear parameters, bed layers and formulas.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "solver/capacity/cap_eh_mpm.hpp"
#include "solver/capacity/capacity_inputs.hpp"

namespace {

constexpr double one_mm = 0.001;  // [m]
constexpr double spec_grav = 2.65;

// One class of diameter d [m] between d / 2 and 2 d (its median is d).
struct OneClass {
  std::vector<double> lower, upper, d;
  explicit OneClass(double diameter) : lower{diameter / 2}, upper{diameter * 2}, d{diameter} {}
  sol::CapacityParams params(double Rp_Grain) const {
    return sol::capacity_params(spec_grav, Rp_Grain, lower, upper, d);
  }
};

const std::vector<double> whole_bed{1.0};

sol::CapacityCell cell_of(double ustar, int nlay, std::span<const double> p, double n = 0.03) {
  sol::CapacityCell cell;
  cell.ustar = ustar;
  cell.speed = 1.0;
  cell.h = 1.0;
  cell.n = n;
  cell.nlay = nlay;
  cell.p = p;
  return cell;
}

// Cells of a one-class bed (fraction 1 in both layers) as a class form reads them.
struct ClassCells {
  std::vector<int> wet, nlay;
  std::vector<double> ustar, n;
  std::vector<double> speed = std::vector<double>(wet.size(), 1.0), P = std::vector<double>(2 * wet.size(), 1.0);
  sol::CapacityCells view() const {
    sol::CapacityCells cells;
    cells.wet = std::span<const int>(wet);
    cells.nlay = std::span<const int>(nlay);
    cells.ustar = std::span<const double>(ustar);
    cells.speed = std::span<const double>(speed);
    cells.n = std::span<const double>(n);
    cells.P_bed = sol::Table3<const double>(P.data(), static_cast<int>(wet.size()), 2, 1);
    return cells;
  }
};

double cell_form(void (*formula)(const sol::CapacityParams&, const sol::CapacityCell&, std::span<double>),
                 const sol::CapacityParams& c, const sol::CapacityCell& cell) {
  std::array<double, 1> q{-1.0};
  formula(c, cell, q);
  return q[0];
}

TEST(EngelundHansen, HandValuesAndTheThreshold) {
  const OneClass sand(0.5 * one_mm);
  const sol::CapacityParams c = sand.params(-1.0);
  EXPECT_NEAR(1000.0 * 0.05 * 0.05 * c.shields_per_pa[0], 0.308994, 5e-7);
  const double q = cell_form(sol::cap_eh_cell, c, cell_of(0.05, 1, whole_bed));
  EXPECT_NEAR(q, 4.7739e-5, 5e-10);
  EXPECT_NEAR(q, 0.05 * std::sqrt(0.5 * one_mm / (1.65 * 9.807)) * std::pow(0.308994, 1.5), 1e-10);

  const double scale = c.eh_scale[0];
  EXPECT_NEAR(sol::engelund_hansen(0.027, 1.0, scale), scale * std::pow(0.027, 1.5), 1e-20);
  EXPECT_GT(sol::engelund_hansen(0.027, 1.0, scale), 0.0);
  EXPECT_EQ(sol::engelund_hansen(std::nextafter(0.027, 0.0), 1.0, scale), 0.0);
  EXPECT_EQ(sol::engelund_hansen(std::numeric_limits<double>::quiet_NaN(), 1.0, scale), 0.0);
  EXPECT_NEAR(sol::engelund_hansen(0.1, 2.0, scale), 4.0 * sol::engelund_hansen(0.1, 1.0, scale), 1e-20);
}

// One class of 1 mm as the whole bed (d = d50): the Wong-Parker and the classic form of the
// cell form, and the class form, whose Shields number takes 9.808 where the cell form takes
// 9807 N/m3.
TEST(MeyerPeterMuller, HandValuesOfBothForms) {
  const OneClass sand(1.0 * one_mm);
  sol::CapacityParams c = sol::capacity_params(spec_grav, -1.0, sand.lower, sand.upper, sand.d, {0.0, 0.905});
  // hiding is 1 at d = d50
  EXPECT_NEAR(2.5 * c.shields_per_pa[0], 0.154497, 5e-7);
  const double cell = cell_form(sol::cap_mpm_cell, c, cell_of(0.05, 1, whole_bed));
  EXPECT_NEAR(cell, 1.7685e-5, 5e-10);
  EXPECT_NEAR(cell, 4.93 * std::pow(0.154497 - 0.047, 1.6) * std::sqrt(1.65 * 9.808 * 1e-9), 2e-10);
  c.classic_mpm = true;
  EXPECT_NEAR(cell_form(sol::cap_mpm_cell, c, cell_of(0.05, 1, whole_bed)), 3.5869e-5, 5e-10);

  const ClassCells wet_and_dry{{1, 0}, {1, 1}, {0.05, 0.05}, {0.03, 0.03}};
  const sol::CapacityCells cells = wet_and_dry.view();
  std::vector<double> q(2, -1.0);
  sol::cap_mpm_class(sand.params(-1.0), 1, cells, std::span<double>(q));
  EXPECT_NEAR(q[0], 1.7681e-5, 5e-10);
  EXPECT_LT(q[0], cell);  // the forms differ as they are pinned
  EXPECT_EQ(q[1], 0.0);   // dry
  sol::cap_eh_class(sand.params(-1.0), 1, cells, std::span<double>(q));
  EXPECT_EQ(q[0], cell_form(sol::cap_eh_cell, sand.params(-1.0), cell_of(0.05, 1, whole_bed)));
  EXPECT_EQ(q[1], 0.0);
}

// A bed of 1 mm (d50) with a class of 32 mm of no share: the coarse class hides behind d50
// at most as a class of 10 d50 does; HF 0 gives every class theta_c 0.047; the classic form
// takes theta_c d50 / d, at least theta_c / 10.
TEST(MeyerPeterMuller, HidingOfTheCellForm) {
  const std::vector<double> lower{0.5 * one_mm, 16.0 * one_mm}, upper{2.0 * one_mm, 64.0 * one_mm},
      d{1.0 * one_mm, 32.0 * one_mm};
  const std::vector<double> p{1.0, 0.0};
  const double u = 0.2, tau = 1000.0 * u * u;
  const double theta_fine = tau / (1.65 * 9807.0 * 1.0 * one_mm), theta_coarse = theta_fine / 32.0;
  const double scale_fine = std::sqrt(9.808 * 1.65 * std::pow(1.0 * one_mm, 3)),
               scale_coarse = std::sqrt(9.808 * 1.65 * std::pow(32.0 * one_mm, 3));
  const struct {
    double HF;
    bool classic;
    double theta_c_fine, theta_c_coarse;
  } cases[] = {
      {0.905, false, 0.047, 0.047 * std::pow(10.0, -0.905)},
      {0.0, false, 0.047, 0.047},
      {0.905, true, 0.047, 0.0047},  // HF not read
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << "HF " << row.HF << (row.classic ? " classic" : ""));
    sol::CapacityParams c = sol::capacity_params(spec_grav, -1.0, lower, upper, d, {0.0, row.HF});
    c.classic_mpm = row.classic;
    std::array<double, 2> q{-1.0, -1.0};
    sol::cap_mpm_cell(c, cell_of(u, 1, p), q);
    const auto expected = [&](double theta, double theta_c, double scale) {
      const double e = theta - theta_c;
      return row.classic ? 8.0 * std::pow(e, 1.5) * scale : 4.93 * std::pow(e, static_cast<double>(1.6f)) * scale;
    };
    EXPECT_NEAR(q[0] / expected(theta_fine, row.theta_c_fine, scale_fine), 1.0, 1e-12);
    EXPECT_NEAR(q[1] / expected(theta_coarse, row.theta_c_coarse, scale_coarse), 1.0, 1e-12);
  }
}

// The grain shear of each formula and form as the share of the bed shear it keeps: each
// capacity equals the capacity of the whole bed shear (Rp_Grain -1) at u* sqrt(share).
// The d90 branch with Rp_Grain 3 on a bed of 2 mm, n 0.03: r = (0.006)^(1/6) / (25.37 0.03).
TEST(GrainShear, ShareOfTheBedShearByParameterLayersAndFormula) {
  const std::vector<double> lower{2.0 * one_mm}, upper{2.0 * one_mm}, d{0.5 * one_mm};
  const sol::CapacityParams rough = sol::capacity_params(spec_grav, 3.0, lower, upper, d);
  const double kept = std::pow(sol::d90_ratio(rough, 2, 0.03, whole_bed), 1.5);
  EXPECT_NEAR(sol::d90_ratio(rough, 2, 0.03, whole_bed), 0.56008, 5e-6);
  EXPECT_NEAR(kept, 0.41916, 5e-6);
  EXPECT_EQ(sol::d90_ratio(rough, 1, 0.03, whole_bed), 1.0);
  EXPECT_EQ(sol::d90_ratio(rough, 2, 0.01, whole_bed), 1.0);  // a rough bed: r at most 1
  {  // d90 of 0.4 of 0.25-0.5 and 0.6 of 0.5-1 mm: in the second class, at the single-precision 0.9
    const std::vector<double> low{0.25 * one_mm, 0.5 * one_mm}, upp{0.5 * one_mm, 1.0 * one_mm},
        mid{0.35 * one_mm, 0.7 * one_mm};
    const sol::CapacityParams two = sol::capacity_params(spec_grav, 3.0, low, upp, mid);
    const double d90 = std::pow(0.5, (1.0 - 0.8999999761581421) / 0.6) * one_mm;
    const double hand = std::pow(3.0 * d90, 0.1666666716337204) / (25.3700008392334 * 0.03);
    EXPECT_NEAR(sol::d90_ratio(two, 2, 0.03, std::vector<double>{0.4, 0.6}) / hand, 1.0, 1e-11);
  }
  enum Formula { EH, MPM };
  const struct {
    double Rp_Grain;
    int nlay;
    double n;
    double eh_share, mpm_share;
  } cases[] = {
      {-0.5, 0, 0.03, 0.5, 1.0}, {-0.5, 1, 0.03, 0.5, 1.0}, {-0.5, 2, 0.03, 0.5, 0.5},
      {0.0, 1, 0.03, 1.0, 1.0},  {0.0, 2, 0.03, 0.0, 0.0},  {3.0, 2, 0.03, kept, kept},
      {3.0, 1, 0.03, 1.0, 1.0},  {3.0, 3, 0.01, 1.0, 1.0},
  };
  for (const auto& row : cases) {
    for (const Formula formula : {EH, MPM}) {
      SCOPED_TRACE(testing::Message() << (formula == EH ? "EH" : "MPM") << " Rp_Grain " << row.Rp_Grain << " nlay "
                                      << row.nlay << " n " << row.n);
      const double share = formula == EH ? row.eh_share : row.mpm_share;
      const double u = 0.1;
      const sol::CapacityParams c = sol::capacity_params(spec_grav, row.Rp_Grain, lower, upper, d);
      const sol::CapacityParams whole = sol::capacity_params(spec_grav, -1.0, lower, upper, d);
      const auto cell_formula = formula == EH ? sol::cap_eh_cell : sol::cap_mpm_cell;
      const auto class_formula = formula == EH ? sol::cap_eh_class : sol::cap_mpm_class;
      const double expected = cell_form(cell_formula, whole, cell_of(u * std::sqrt(share), row.nlay, whole_bed, row.n));
      EXPECT_NEAR(cell_form(cell_formula, c, cell_of(u, row.nlay, whole_bed, row.n)), expected, 1e-12 * expected);

      const ClassCells cells{{1}, {row.nlay}, {u}, {row.n}};
      const ClassCells kept_cells{{1}, {row.nlay}, {u * std::sqrt(share)}, {row.n}};
      std::vector<double> q{-1.0}, q_whole{-1.0};
      class_formula(c, 1, cells.view(), std::span<double>(q));
      class_formula(whole, 1, kept_cells.view(), std::span<double>(q_whole));
      EXPECT_NEAR(q[0], q_whole[0], 1e-12 * q_whole[0]);
      if (share > 0.0) {
        EXPECT_GT(q[0], 0.0);
      }
    }
  }
}

}  // namespace
