// Rain per cell: the gauges' rain of a step as the integral of their step functions, their
// spreading over the cells, the rain window, the interception store of a watershed cell and
// the rain total.
#include <gtest/gtest.h>

#include <vector>

#include "common/conversions.hpp"
#include "solver/core/run_data.hpp"
#include "solver/watershed/rain.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

constexpr double mm_h = 1.0 / (zan::millimetres_per_metre * zan::seconds_per_hour);  // [m/s] per mm/h

struct RainTest : soltest::SolverTest {
  // cells: their type, centres and what tain_cell_int fills
  std::vector<int> type;
  std::vector<double> x, y, rain, intercept, total;

  void cells(std::vector<int> types) {
    type = std::move(types);
    const std::size_t n = type.size();
    x.assign(n, 0.0);
    y.assign(n, 0.0);
    for (std::size_t c = 0; c < n; ++c) x[c] = 10.0 * static_cast<double>(c);
    rain.assign(n, -1.0);
    intercept.assign(n, 0.0);
    total.assign(n, 0.0);
  }
  sol::RainCells fields() {
    return {std::span<const int>(type), std::span<const double>(x), std::span<const double>(y), std::span<double>(rain),
            std::span<double>(intercept), std::span<double>(total)};
  }
  void rain_at(double time, std::span<const sol::RainGauge> gauges = {}) {
    run.TIME = time;
    sol::tain_cell_int(fields(), gauges);
  }
};

// Two gauges whose points share their times: point k of gauge j at (k - 1) 2 + j - 1. The
// rain of a step is each series' integral over the part of the step within the rain window
// (300 s to 1500 s or on), over the step's length: a point's value holds over the interval
// that ends at its time, the first value before the first time, nothing after the last.
TEST_F(RainTest, GaugeRainOfAStepIsTheIntegralOfItsSeries) {
  std::vector<sol::RainGauge> gauges(2);
  gauges[0].np = gauges[1].np = 3;
  const std::vector<double> time = {600, 600, 1200, 1200, 1800, 1800};
  const std::vector<double> value = {10 * mm_h, 1 * mm_h, 20 * mm_h, 2 * mm_h, 30 * mm_h, 3 * mm_h};
  const struct {
    double from, to, rain_end;  // [s]
    double first;               // the first gauge's mean intensity [mm/h]; the second's is a tenth
  } rows[] = {
      {0, 299, 1e9, 0},                                     // before the window
      {0, 600, 1e9, 5},                                     // half the step after the window opens
      {300, 600, 1e9, 10},                                  // the first value before the first time
      {590, 610, 1e9, 15},                                  // a change within the step
      {600, 600.5, 1e9, 20},                                // a point's value ends at its time
      {1150, 1850, 1e9, (50 * 20 + 600 * 30) / 700.0},      // past the last time nothing
      {1800, 1800.5, 1e9, 0},                               // after the last time
      {600, 1200, 900, 10},                                 // the window closes within the step
  };
  for (const auto& r : rows) {
    sol::uti_intp_rain(gauges, {time, value}, r.from, r.to, 300.0, r.rain_end);
    EXPECT_NEAR(gauges[0].intensity / mm_h, r.first, 1e-12) << r.from << " to " << r.to;
    EXPECT_NEAR(gauges[1].intensity / mm_h, r.first / 10, 1e-12) << r.from << " to " << r.to;
  }
  gauges[1].np = 0;  // a gauge without points gives none
  sol::uti_intp_rain(gauges, {time, value}, 900.0, 1000.0, 300.0, 1e9);
  EXPECT_EQ(gauges[1].intensity, 0.0);
}

// Steps of 60 s, 500 s and 37.3 s over a storm whose changes fall between step ends (at 1000,
// 2345 and 4100.5 s): the rain booked is the series' to round-off, the interception store's
// share included (a cell on each gauge, the first with a store of 1 mm). Sampling the series
// at the step's end shifted every change to a step end: the first gauge got 1.2 % too much
// at 60 s steps and 18 % too little at 500 s.
TEST_F(RainTest, RainOfARunIsTheSeriesWhateverTheStep) {
  const std::vector<double> time = {0, 0, 1000, 1000, 2345, 2345, 4100.5, 4100.5};
  const std::vector<double> value = {0, 0, 12 * mm_h, 5 * mm_h, 40 * mm_h, 0, 3 * mm_h, 25 * mm_h};
  const double hand[] = {(12 * 1000.0 + 40 * 1345.0 + 3 * 1755.5) * mm_h, (5 * 1000.0 + 25 * 1755.5) * mm_h};  // [m]
  run.MOD_RAIN = 2;
  run.MOD_MODULE = 2;
  run.RAIN_END = 1e6;
  for (const double dt : {60.0, 500.0, 37.3}) {
    SCOPED_TRACE(dt);
    std::vector<sol::RainGauge> gauges(2);
    gauges[0].np = gauges[1].np = 4;
    gauges[1].X = 10.0;
    cells({1, 1});
    intercept[0] = 1e-3;
    run.DT = dt;
    for (int step = 1; step * dt < 4200.0 + dt; ++step) {
      run.TIME = step * dt;
      sol::uti_intp_rain(gauges, {time, value}, run.TIME - dt, run.TIME, run.RAIN_START, run.RAIN_END);
      sol::tain_cell_int(fields(), gauges);
    }
    EXPECT_EQ(intercept[0], 0.0);
    EXPECT_NEAR(total[0] + 1e-3, hand[0], 1e-12 * hand[0]);
    EXPECT_NEAR(total[1], hand[1], 1e-12 * hand[1]);
  }
}

// The ground rain of a step in pieces that end at the gauges' times within it: over the step
// 500 to 1300 s the pieces of 100, 600 and 100 s carry 10, 20 and 30 mm/h on the cell at the
// first gauge and a tenth of that on the cell at the second; the store of 0.5 mm takes the
// first of the rain, half of the first piece and then all the rest of it from the second, not
// a share of every piece. A step with more changes than pieces is cut into pieces of one
// length; the pieces of a cell add up to what it books.
TEST_F(RainTest, StepRainInPiecesAsItFalls) {
  std::vector<sol::RainGauge> gauges(2);
  gauges[1].X = 10.0;
  gauges[0].np = gauges[1].np = 3;
  const std::vector<double> time = {600, 600, 1200, 1200, 1800, 1800};
  const std::vector<double> value = {10 * mm_h, 1 * mm_h, 20 * mm_h, 2 * mm_h, 30 * mm_h, 3 * mm_h};
  run.MOD_RAIN = 2;
  run.MOD_MODULE = 2;
  run.RAIN_END = 1e6;
  run.DT = 800.0;
  run.TIME = 1300.0;
  const auto sized = [](std::size_t ncell, std::size_t ngauge) {
    sol::RainPieces p;
    p.depth.assign(ncell * sol::RainPieces::most, -1.0);
    p.gauge.assign(ngauge * sol::RainPieces::most, -1.0);
    return p;
  };
  const struct {
    double store;        // the first cell's interception store [mm]
    double first[3];     // the first cell's pieces [mm]
  } rows[] = {{0.0, {10.0 / 36, 20.0 / 6, 30.0 / 36}}, {0.5, {0.0, 20.0 / 6 - (0.5 - 10.0 / 36), 30.0 / 36}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.store);
    cells({1, 1});
    intercept[0] = r.store / 1000.0;
    sol::RainPieces p = sized(2, 2);
    sol::uti_intp_rain(gauges, {time, value}, run.TIME - run.DT, run.TIME, run.RAIN_START, run.RAIN_END);
    sol::tain_cell_int(fields(), gauges, {time, value}, &p);
    ASSERT_EQ(p.count, 3);
    EXPECT_DOUBLE_EQ(p.length[0], 100.0);
    EXPECT_DOUBLE_EQ(p.length[1], 600.0);
    EXPECT_DOUBLE_EQ(p.length[2], 100.0);
    for (int c = 1; c <= 2; ++c) {
      double sum = 0.0;
      for (int i = 0; i < 3; ++i) {
        const double expected = c == 1 ? r.first[i] : (i == 0 ? 1.0 / 36 : i == 1 ? 2.0 / 6 : 3.0 / 36);
        EXPECT_NEAR(sol::piece_rain(p, c, i) * 1000.0, expected, 1e-12) << c << ' ' << i;
        sum += sol::piece_rain(p, c, i);
      }
      EXPECT_NEAR(sum, run.DT * rain[static_cast<std::size_t>(c - 1)], 1e-18);
    }
  }
  // a gauge of 5 and 40 mm/h by turns every 10 s: 16 pieces of 50 s, each with its own rain
  // (three blocks of 5 and two of 40, or the other way round)
  std::vector<double> t(100), v(100);
  for (int k = 0; k < 100; ++k) {
    t[static_cast<std::size_t>(k)] = 10.0 * (k + 1);
    v[static_cast<std::size_t>(k)] = (k % 2 == 0 ? 5.0 : 40.0) * mm_h;
  }
  std::vector<sol::RainGauge> one(1);
  one[0].np = 100;
  run.DT = 800.0;
  run.TIME = 900.0;
  cells({1});
  sol::RainPieces p = sized(1, 1);
  sol::uti_intp_rain(one, {t, v}, run.TIME - run.DT, run.TIME, run.RAIN_START, run.RAIN_END);
  sol::tain_cell_int(fields(), one, {t, v}, &p);
  ASSERT_EQ(p.count, sol::RainPieces::most);
  double sum = 0.0;
  for (int i = 0; i < p.count; ++i) {
    EXPECT_DOUBLE_EQ(p.length[static_cast<std::size_t>(i)], 50.0);
    EXPECT_NEAR(sol::piece_rain(p, 1, i), (i % 2 == 0 ? 95.0 : 130.0) * mm_h * 10.0, 1e-15);
    sum += sol::piece_rain(p, 1, i);
  }
  EXPECT_NEAR(sum, run.DT * rain[0], 1e-18);
}

// A constant intensity over the share of the step within the window: the steps ending at
// the window's ends hold none of it (599.999 to 600) or all (1800), those across them half.
TEST_F(RainTest, ConstantRainOverTheShareOfTheStepInTheWindow) {
  run.MOD_RAIN = 1;
  run.MOD_MODULE = 2;
  run.CONST_INTENSITY = 50 * mm_h;
  run.RAIN_START = 600.0;
  run.RAIN_END = 1800.0;
  run.DT = 10.0;
  const struct {
    double TIME, share;
  } rows[] = {{600.0, 0.0}, {605.0, 0.5}, {610.0, 1.0}, {1800.0, 1.0}, {1805.0, 0.5}, {1810.0, 0.0}};
  for (const auto& r : rows) {
    cells({1});
    intercept[0] = 1e-3;
    rain_at(r.TIME);
    EXPECT_EQ(rain[0], 0.0) << r.TIME;  // the store takes the step's rain
    EXPECT_NEAR(intercept[0], 1e-3 - r.share * 50 * mm_h * 10, 1e-18) << r.TIME;
  }
}

// 1 mm of interception under 50 mm/h at 10 s steps: seven steps fill the store (0.861 mm
// left after the first), the eighth empties it and passes 40 mm/h, then the whole rain
// reaches the ground; the total counts only what does.
TEST_F(RainTest, InterceptionStoreFillsFirst) {
  run.MOD_RAIN = 1;
  run.MOD_MODULE = 2;
  run.CONST_INTENSITY = 50 * mm_h;
  run.RAIN_END = 3600.0;
  run.DT = 10.0;
  cells({1});
  intercept[0] = 1e-3;
  for (int step = 1; step <= 9; ++step) {
    rain_at(step * run.DT);
    const double expected = step <= 7 ? 0.0 : step == 8 ? 40.0 : 50.0;
    EXPECT_NEAR(rain[0] / mm_h, expected, 1e-9) << "step " << step;
    if (step == 1) {
      EXPECT_NEAR(intercept[0], 0.861111111111111e-3, 1e-15);
    }
    if (step >= 8) {
      EXPECT_EQ(intercept[0], 0.0);
    }
    const double ground = (step <= 7 ? 0.0 : 40.0 + (step - 8) * 50.0) * mm_h * run.DT;
    EXPECT_NEAR(total[0], ground, 1e-15) << "step " << step;
  }
}

// Which cells rain: not the cells that take no part in the flow (their water is not kept);
// channel cells unless USER(1) > 0 in a watershed run; dry cells of the 2-D solver (-2),
// whose water is kept. A river run has no interception but counts its rain.
TEST_F(RainTest, CellsThatRain) {
  const struct {
    const char* what;
    int module, user1;
    std::vector<double> expected;  // for cells of type 0 1 2 -2, [mm/h]
  } rows[] = {{"watershed", 2, 0, {0, 20, 20, 20}},
              {"watershed, no rain on channels", 2, 1, {0, 20, 0, 20}},
              {"river", 1, 1, {0, 20, 20, 20}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    run.MOD_RAIN = 1;
    run.MOD_MODULE = r.module;
    run.USER[1] = r.user1;
    run.CONST_INTENSITY = 20 * mm_h;
    run.RAIN_END = 1e6;
    run.DT = 5.0;
    cells({0, 1, 2, -2});
    rain_at(100.0);
    for (std::size_t c = 0; c < 4; ++c) {
      EXPECT_NEAR(rain[c] / mm_h, r.expected[c], 1e-12) << "cell " << c + 1;
      EXPECT_NEAR(total[c], r.expected[c] * mm_h * run.DT, 1e-18) << "cell " << c + 1;
    }
  }
}

// Gauges of 10 and 40 mm/h at 1 m and 2 m from a centre give (10 + 40/4) / (1 + 1/4) = 16 mm/h;
// a centre within 1e-5 m of a gauge takes it whole; one gauge rains everywhere.
TEST_F(RainTest, GaugesSpreadByInverseDistanceSquared) {
  run.MOD_RAIN = 2;
  run.RAIN_END = 1e6;
  run.DT = 1.0;
  std::vector<sol::RainGauge> gauges(2);
  gauges[0].X = 1.0;
  gauges[0].intensity = 10 * mm_h;
  gauges[1].Y = -2.0;
  gauges[1].intensity = 40 * mm_h;
  cells({1, 1, 1});
  x = {0.0, 1.0 + 0.9e-5, 3.0};
  y = {0.0, 0.0, 4.0};
  rain_at(1.0, gauges);
  EXPECT_NEAR(rain[0] / mm_h, 16.0, 1e-12);
  EXPECT_NEAR(rain[1] / mm_h, 10.0, 1e-12);
  const double d1 = 2.0 * 2.0 + 4.0 * 4.0, d2 = 3.0 * 3.0 + 6.0 * 6.0;
  EXPECT_NEAR(rain[2] / mm_h, (10 / d1 + 40 / d2) / (1 / d1 + 1 / d2), 1e-12);
  gauges.resize(1);
  rain_at(1.0, gauges);
  for (double r : rain) EXPECT_NEAR(r / mm_h, 10.0, 1e-12);
}

TEST_F(RainTest, AnotherRainModeStops) {
  run.MOD_RAIN = 3;
  run.RAIN_END = 1e6;
  run.DT = 10.0;
  cells({1});
  soltest::expect_stop([&] { rain_at(10.0); }, "Stopped in tain_cell_int MOD_RAIN>2", 3);
  run.TIME = 2e6;  // outside the window nothing is asked of the mode
  EXPECT_TRUE(runs([&] { sol::tain_cell_int(fields(), {}); }));
}

}  // namespace
