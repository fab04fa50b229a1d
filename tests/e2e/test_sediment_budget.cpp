// The sediment budget of mobile-bed runs through both programs, 2 h each on the small channel
// of mobile_bed_case.hpp with a monitor line along its exit: clear water that degrades the
// bed, an overloaded inflow that aggrades it, a capacity inlet, and clear water over a bed
// of sand and gravel that armours. In each the summary's sediment budget closes to 1e-6 of its
// largest term, the exit line's sediment volume (its discharges over the steps) is the
// budget's exit term, the budget's terms come out by hand from the run's own files (the
// inflow from the inlet's rates, the load at the end from the concentrations and depths of
// the last map, the bed's gain from its bed change), and the water's mass error, with the
// water the bed displaced on its own line, is round-off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/map_table.hpp"
#include "tests/e2e/mobile_bed_case.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/sediment_budget.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

namespace fs = std::filesystem;

constexpr double run_hours = 2.0;
constexpr double step = 10.0;  // [s]

// The channel with a fourth nodestring, a monitor line along the exit.
exact::Rectangle channel_with_exit_line() {
  exact::Rectangle r = mobile_bed_channel();
  r.strings.push_back(r.strings[1]);
  return r;
}

// The columns of a text file by the words of its first line.
struct Table {
  std::vector<std::string> titles;
  std::vector<std::vector<double>> rows;
  std::size_t at(const std::string& title) const {
    const auto it = std::find(titles.begin(), titles.end(), title);
    if (it == titles.end()) throw std::runtime_error("no column " + title);
    return static_cast<std::size_t>(it - titles.begin());
  }
};

Table read_table(const fs::path& file, bool commas) {
  std::ifstream in(file);
  Table t;
  std::string line;
  std::getline(in, line);
  if (commas) std::replace(line.begin(), line.end(), ',', ' ');
  std::istringstream words(line);
  for (std::string w; words >> w;) t.titles.push_back(w);
  while (std::getline(in, line)) {
    if (commas) std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream numbers(line);
    t.rows.emplace_back();
    for (double v; numbers >> v;) t.rows.back().push_back(v);
  }
  return t;
}

struct BudgetCase {
  const char* what;
  const char* classes;  // the answers of the size classes: bounds [mm]
  const char* inlet;    // the inlet's value card
  double rate;          // the inlet's constant rate of each class [m3/s]; below 0 a capacity inlet
  double hours;
  bool equilibrium = false;  // the equilibrium model, over an active layer of 0.5 m
};

// ppm by mass of sediment of specific gravity s as a volumetric concentration.
double volumetric(double ppm, double s) { return ppm / (1e6 * s - (s - 1.0) * ppm); }

// The area of each quadrilateral of `r` [m2], jittered as grid() places its vertices, in the
// order of write_quads_2dm.
std::vector<double> quad_areas(const exact::Rectangle& r) {
  const exact::Grid g = exact::grid(r);
  std::vector<double> area;
  for (int j = 0; j < r.ny; ++j)
    for (int i = 0; i < r.nx; ++i) {
      const int v[] = {g.id(r, i, j), g.id(r, i + 1, j), g.id(r, i + 1, j + 1), g.id(r, i, j + 1)};
      double a = 0.0;
      for (int q = 0; q < 4; ++q) {
        const std::size_t p0 = static_cast<std::size_t>(v[q] - 1), p1 = static_cast<std::size_t>(v[(q + 1) % 4] - 1);
        a += 0.5 * (g.x[p0] * g.y[p1] - g.x[p1] * g.y[p0]);
      }
      area.push_back(a);
    }
  return area;
}

// The last ZANC map of the run `name` in `dir`: the one of the highest index.
Table last_map(const fs::path& dir, const std::string& name) {
  const fs::path last = last_map_file(dir, name);
  if (last.empty()) throw std::runtime_error("no map of " + name);
  return read_table(last, true);
}

struct SedimentBudgetCaseTest : RoundTripTest {
  std::string summary;

  void run_case(const BudgetCase& b, const exact::Rectangle& mesh = channel_with_exit_line(), bool quads = false) {
    exact::Case c;
    c.name = "sed";
    c.mesh = "sed.2dm";
    c.hours = b.hours;
    c.dt = step;
    c.zone_levels = {0.5};
    c.manning = 0.03;
    c.boundaries = {{"INLET-Q", b.inlet}, {"EXIT-H", "0.5 SI"}, {"MONITORING", ""}, {"MONITORING", ""}};
    std::string script = mobile_bed_answers(c);
    replace_record(script, "\n0.5 1\n1 2\n", std::string("\n") + b.classes);
    if (b.equilibrium) replace_record(script, "\n1 0.05\n", "\n1 0.5\n");
    if (quads) {
      exact::write_quads_2dm(dir / "sed.2dm", mesh);
    } else {
      exact::write_2dm(dir / "sed.2dm", mesh);
    }
    ASSERT_TRUE(run_preprocessor("sed", script));
    testsupport::write_file(dir / "sed_DIP.dat", std::string("&DATAC ITIME_FREQ = 1") +
                                                     (b.equilibrium ? " EQUILIBRIUM_SED_MODEL = 1" : "") + " /\n");
    ASSERT_EQ(run_solver("sed", *this), 0) << screen.str();
    summary = testsupport::read_file(dir / "sed_OUT.dat");
  }

  // A channel 20 m by 6 m in three rows of 2 m on jittered cells (its mesh into r), the bed
  // falling 0.01 along x and the outer edges `rise` higher; either the middle row mobile
  // between fixed rows or the middle row fixed between mobile ones (fixed_channel); the
  // overloaded inflow of the aggradation case for half an hour, maps every 0.1 h and a
  // monitor point in the channel. Its budget closes.
  void run_three_rows(exact::Rectangle& r, bool quads, bool fixed_channel, double rise) {
    r.LX = 20;
    r.LY = 6;
    r.nx = 10;
    r.ny = 3;
    r.jitter = 0.2;
    r.seed = 7;
    r.bed = [rise](double x, double y) { return 0.01 * (20 - x) + (y < 1 || y > 5 ? rise : 0.0); };
    const int channel = fixed_channel ? 2 : 1, banks = fixed_channel ? 1 : 2;
    r.material = [=](double, double y) { return y > 2 && y < 4 ? channel : banks; };
    r.strings.resize(2);
    for (int j = 0; j <= r.ny; ++j) {
      r.strings[0].push_back({0, j});
      r.strings[1].push_back({r.nx, j});
    }
    exact::Case c;
    c.name = "sed";
    c.mesh = "sed.2dm";
    c.hours = 0.5;
    c.dt = step;
    c.interval = 0.1;
    c.zone_levels = {0.5};
    c.manning = 0.03;
    c.points = {{10.5, 3.0}};
    c.boundaries = {{"INLET-Q", "2 0.002 0.002 SI"}, {"EXIT-H", "0.5 SI"}};
    std::string script = mobile_bed_answers(c);
    replace_record(script, "\nUNIFORM\n2\n0.5 SI\nFRACTION 0.5 0.5\n1 SI\nFRACTION 0.25 0.75\n",
                   "\nZONAL\n2\n2\n0.5 SI\nFRACTION 0.5 0.5\n1 SI\nFRACTION 0.25 0.75\n"
                   "-1\nFRACTION 0.5 0.5\nsed.2dm 2DM\n");
    if (quads) {
      exact::write_quads_2dm(dir / "sed.2dm", r);
    } else {
      exact::write_2dm(dir / "sed.2dm", r);
    }
    ASSERT_TRUE(run_preprocessor("sed", script));
    testsupport::write_file(dir / "sed_DIP.dat", "&DATAC ITIME_FREQ = 1 /\n");
    ASSERT_EQ(run_solver("sed", *this), 0) << screen.str();
    summary = testsupport::read_file(dir / "sed_OUT.dat");
    EXPECT_LT(budget(" All size classes", " Percentage of above Error relative to the Largest Term"), 1e-4);
  }

  // The value of the label's line in the block after `heading` of the sediment budget.
  double budget(const std::string& heading, const std::string& label) const {
    const std::size_t block = summary.find("\n" + heading + "\n", summary.find(" = Sediment Volume Analysis"));
    if (block == std::string::npos) throw std::runtime_error("no block " + heading);
    const std::size_t at = summary.find(label, block);
    if (at == std::string::npos) throw std::runtime_error("no line " + label);
    return std::stod(summary.substr(summary.find('=', at) + 1));
  }
};

// Every class's block and the block of all classes closes to 1e-6 of its largest term.
void expect_closed(const SedimentBudgetCaseTest& t) {
  for (const char* heading : {" Size class =  1", " Size class =  2", " All size classes"}) {
    EXPECT_LT(t.budget(heading, " Percentage of above Error relative to the Largest Term"), 1e-4) << heading;
    EXPECT_GT(t.budget(heading, " Total Sediment Volume out of domain at boundaries"), 0.1) << heading;
  }
}

TEST_F(SedimentBudgetCaseTest, ClosesAndAgreesWithTheRunsFiles) {
  const BudgetCase cases[] = {
      {"clear-water degradation", "0.5 1\n1 2\n", "2 0 0 SI", 0.0, 4.0},
      {"overloading aggradation", "0.5 1\n1 2\n", "2 0.002 0.002 SI", 0.002, run_hours},
      {"capacity inlet", "0.5 1\n1 2\n", "2 CAPACITY SI", -1.0, run_hours},
      {"armouring of sand and gravel", "0.5 2\n2 16\n", "2 0 0 SI", 0.0, run_hours},
      {"clear water, the equilibrium model", "0.5 1\n1 2\n", "2 0 0 SI", 0.0, run_hours, true},
  };
  for (const BudgetCase& b : cases) {
    SCOPED_TRACE(b.what);
    SetUp();
    run_case(b);
    expect_closed(*this);
    const sol::SedBudget& B = sol::sed_budget;
    ASSERT_EQ(B.nk, 2);
    ASSERT_EQ(B.npatch, 2);
    const std::size_t exit_patch = 1;  // patches 1 the inlet, 2 the exit
    const double out = B.patch_out[exit_patch] + B.patch_out[exit_patch + 2];
    EXPECT_NEAR(out, B.outflow[0] + B.outflow[1], 1e-12 * out);

    // the exit line: the volume of its sums and of its file's discharges over the steps
    ASSERT_FALSE(sol::monitor.line_sums.empty());
    const sol::LineSums& line = sol::monitor.line_sums.back();  // the last nodestring's
    const double line_volume = line.line_qs_volume[0] + line.line_qs_volume[1];
    const Table file = read_table(dir / "Output_MISC/sed_LN2.dat", false);
    double file_volume = 0.0, water = 0.0;
    for (const std::vector<double>& row : file.rows) {
      file_volume += row.at(file.at("QS_tot(m3/s)")) * step;
      water += row.at(file.at("Q(m3/s)")) * step;
    }
    ASSERT_EQ(file.rows.size(), static_cast<std::size_t>(std::lround(b.hours * 3600 / step)));
    const double sign = water < 0 ? -1.0 : 1.0;  // the line's direction is its nodestring's
    EXPECT_NEAR(sign * line_volume, out, 1e-6 * out);
    EXPECT_NEAR(sign * file_volume, out, 1e-6 * out);

    // the terms by hand from the run's files: the load at the end from the last map's
    // concentrations and depths (the concentration is taken before the sub-step's bed change
    // moves the depth, which the map shows after it: 1e-3), the bed's gain from the cells' bed
    // change the restart file carries (one packing for both classes), the outflow from the
    // exit line's file and a constant inflow from its rates
    const double s = sol::sed.SPEC_GRAV, packing = sol::sed.solid_fraction[0];
    EXPECT_EQ(sol::sed.solid_fraction[1], packing);
    const Table map = last_map(dir, "sed");
    const std::vector<double> area = exact::cell_areas(channel_with_exit_line());
    ASSERT_EQ(map.rows.size(), area.size());
    ASSERT_EQ(sol::sed.ero_dep.size(), area.size());
    double load = 0.0, bed = 0.0;
    for (std::size_t c = 0; c < area.size(); ++c) {
      const std::vector<double>& row = map.rows[c];
      const double h = std::max(row.at(map.at("Water_Depth_m")), 0.0);
      EXPECT_GE(row.at(map.at("CONC_T_ppm")), h > 0.0 ? 0.0 : -999.0) << "cell " << c + 1;
      load += volumetric(std::max(row.at(map.at("CONC_T_ppm")), 0.0), s) * h * area[c];
      bed -= sol::sed.ero_dep[c] * packing * area[c];
    }
    const std::string all = " All size classes";
    const double in = budget(all, " Total Sediment Volume into   domain at boundaries");
    EXPECT_NEAR(budget(all, " Final Sediment Volume (m3)   in Water"), load, 1e-3 * load);
    EXPECT_NEAR(B.bed_gain[0] + B.bed_gain[1], bed, 1e-9 * std::abs(bed));
    EXPECT_NEAR(budget(all, " Sediment Volume gained by the Bed"), bed, 5e-5 * std::abs(bed));
    EXPECT_NEAR(budget(all, " Total Sediment Volume out of domain at boundaries"), sign * file_volume, 5e-5 * out);
    if (b.rate >= 0) {
      EXPECT_NEAR(in, 2 * b.rate * b.hours * 3600, 5e-5 * in + 1e-12);
    }
    EXPECT_EQ(budget(all, " Initial Sediment Volume (m3) in Water"), 0.0);
    // what entered and left is what the water and the bed gained, by the hand sums (what
    // entered as the run holds it: the summary prints five digits)
    const double entered = B.inflow[0] + B.inflow[1];
    EXPECT_NEAR(entered, in, 5e-5 * in + 1e-12);
    EXPECT_NEAR(entered - sign * file_volume, load + bed, 1e-3 * load + 1e-6 * std::max(entered, out));

    // the first inlet's file reports what the budget books: its rates over the steps, and the
    // inlet's running volume, are what entered (a capacity inlet's held cells included)
    double inlet_state = 0.0;
    for (int k = 0; k < 2; ++k) inlet_state += sol::sed.qs_bc_state.front().volume[static_cast<std::size_t>(k)];
    EXPECT_NEAR(inlet_state, entered, 1e-9 * entered + 1e-12);
    std::ifstream inlet_file(dir / "Output_MISC/sed_LN_InletQ1.dat");
    std::string inlet_line;
    std::getline(inlet_file, inlet_line);  // the comment and the labels
    std::getline(inlet_file, inlet_line);
    double inlet_volume = 0.0;
    std::size_t inlet_rows = 0;
    while (std::getline(inlet_file, inlet_line)) {
      std::istringstream numbers(inlet_line);
      double hours = 0.0, qs1 = 0.0, qs2 = 0.0;
      ASSERT_TRUE(numbers >> hours >> qs1 >> qs2) << inlet_line;
      inlet_volume += (qs1 + qs2) * step;
      ++inlet_rows;
    }
    EXPECT_EQ(inlet_rows, file.rows.size());
    EXPECT_NEAR(inlet_volume, entered, 1e-6 * entered + 1e-12);

    // the water: the bed's displaced water on its line, the error at round-off
    const double v_in = exact::summary_value(summary, " Total Water Volume into   domain at boundaries (m3)");
    EXPECT_NE(exact::summary_value(summary, " Water volume displaced by bed change (m3)"), 0.0);
    EXPECT_LT(std::abs(exact::summary_value(summary, " Mass Conservation Error in Volume (m3)")), 1e-9 * v_in);
    TearDown();
  }
}

// The bed the maps show holds what the budget says the bed gained: the cells' bed change
// (ERO_DEP of the last map) times their areas is the budget's bed gain, in bulk, to 1e-6 of
// it, on regular triangles, on uneven triangles and on uneven quadrilaterals, where the
// vertex average of the bed change would gain or lose bed of its own. Half an hour of an
// overloaded inflow that aggrades the reach unevenly.
TEST_F(SedimentBudgetCaseTest, MapsBedHoldsTheBudgetsBedGain) {
  struct Mesh {
    const char* what;
    double jitter;
    bool quads;
  };
  for (const Mesh& k : {Mesh{"regular triangles", 0.0, false}, Mesh{"uneven triangles", 0.35, false},
                        Mesh{"uneven quadrilaterals", 0.35, true}}) {
    SCOPED_TRACE(k.what);
    SetUp();
    exact::Rectangle r = channel_with_exit_line();
    r.jitter = k.jitter;
    r.seed = 7;
    run_case({"aggradation", "0.5 1\n1 2\n", "2 0.002 0.002 SI", 0.002, 0.5}, r, k.quads);
    expect_closed(*this);
    const double packing = sol::sed.solid_fraction[0];
    ASSERT_EQ(sol::sed.solid_fraction[1], packing);
    const Table map = last_map(dir, "sed");
    const std::vector<double> area = k.quads ? quad_areas(r) : exact::cell_areas(r);
    ASSERT_EQ(map.rows.size(), area.size());
    double maps_bed = 0.0;
    for (std::size_t c = 0; c < area.size(); ++c) maps_bed -= map.rows[c].at(map.at("ERO_DEP_meter")) * area[c];
    const double gained = (sol::sed_budget.bed_gain[0] + sol::sed_budget.bed_gain[1]) / packing;
    EXPECT_GT(gained, 1.0);
    EXPECT_NEAR(maps_bed, gained, 1e-6 * gained);
    TearDown();
  }
}

// A mobile channel one cell wide between fixed-bed floodplains: 20 m by 6 m in three rows
// of 2 m, the middle row of two layers, the rows either side fixed (no layers), so that every
// vertex of the channel's cells is one a fixed cell holds; the overloaded inflow of the
// aggradation case for half an hour, maps every 0.1 h and a monitor point in the channel.
// The channel's cells deposit on their own beds while no vertex of theirs moves: their levels
// stay, yet every map shows their deposit in ERO_DEP (below 0 in every channel cell), the
// last map's bed holds the budget's bed gain, in bulk, to 1e-6 of it, and the sediment point
// file shows the deposit at the point; on jittered triangles and on jittered quadrilaterals.
TEST_F(SedimentBudgetCaseTest, ChannelBetweenFixedFloodplainsShowsItsDeposit) {
  for (const bool quads : {false, true}) {
    SCOPED_TRACE(quads ? "quadrilaterals" : "triangles");
    SetUp();
    exact::Rectangle r;
    ASSERT_NO_FATAL_FAILURE(run_three_rows(r, quads, false, 0.0));

    const std::vector<double> area = quads ? quad_areas(r) : exact::cell_areas(r);
    const std::size_t per_row = area.size() / 3;  // the cells of each row, row by row
    const auto channel = [&](std::size_t i) { return i / per_row == 1; };
    std::vector<double> bed_start;
    double maps_bed = 0.0;
    for (int n = 1; n <= 5; ++n) {
      const Table map = read_table(dir / ("sed_ZANC" + std::to_string(n) + ".dat"), true);
      ASSERT_EQ(map.rows.size(), area.size());
      maps_bed = 0.0;
      for (std::size_t i = 0; i < area.size(); ++i) {
        const std::vector<double>& row = map.rows[i];
        if (n == 1) bed_start.push_back(row.at(map.at("Bed_Elev_meter")));
        EXPECT_EQ(row.at(map.at("Bed_Elev_meter")), bed_start[i])
            << "map " << n << " cell " << i + 1 << ": no vertex moves";
        if (channel(i)) {
          EXPECT_LT(row.at(map.at("ERO_DEP_meter")), 0.0) << "map " << n << " cell " << i + 1 << ": its deposit";
        }
        maps_bed -= row.at(map.at("ERO_DEP_meter")) * area[i];
      }
    }
    const double packing = sol::sed.solid_fraction[0];
    ASSERT_EQ(sol::sed.solid_fraction[1], packing);
    const double gained = (sol::sed_budget.bed_gain[0] + sol::sed_budget.bed_gain[1]) / packing;
    EXPECT_GT(gained, 1.0);
    EXPECT_NEAR(maps_bed, gained, 1e-6 * gained);
    const Table point = read_table(dir / "Output_MISC/sed_PT1_SED.dat", false);
    ASSERT_FALSE(point.rows.empty());
    EXPECT_LT(point.rows.back().at(point.at("ERO_DEP(m)")), 0.0);
    TearDown();
  }
}

// The other way round: a fixed-bed channel between erodible floodplains whose outer edges
// stand 0.6 m above the channel, 20 m by 6 m in three rows of 2 m, the overloaded inflow of
// the aggradation case for half an hour. A floodplain cell whose vertices under its water
// lie on the channel's edge, which the fixed bed holds, while its outer vertices stand above
// the water, scours or deposits on its own level: the last map's bed holds the budget's bed
// change, in bulk, to 1e-6 of it, the floodplains show theirs, and the outer vertices of the
// lower half, above the water throughout, have not moved (the change moves no vertex above
// the water); on jittered triangles and on jittered quadrilaterals.
TEST_F(SedimentBudgetCaseTest, FloodplainOverAFixedChannelShowsItsBedChange) {
  constexpr double rise = 0.6;  // [m] of the floodplains' outer edges above the channel
  for (const bool quads : {false, true}) {
    SCOPED_TRACE(quads ? "quadrilaterals" : "triangles");
    SetUp();
    exact::Rectangle r;
    ASSERT_NO_FATAL_FAILURE(run_three_rows(r, quads, true, rise));

    const std::vector<double> area = quads ? quad_areas(r) : exact::cell_areas(r);
    const std::size_t per_row = area.size() / 3;  // the cells of each row, row by row
    const Table map = last_map(dir, "sed");
    ASSERT_EQ(map.rows.size(), area.size());
    double maps_bed = 0.0, floodplain = 0.0;
    for (std::size_t i = 0; i < area.size(); ++i) {
      const double change = map.rows[i].at(map.at("ERO_DEP_meter"));
      maps_bed -= change * area[i];
      if (i / per_row != 1) floodplain = std::max(floodplain, std::abs(change));
    }
    EXPECT_GT(floodplain, 1e-3);
    const double packing = sol::sed.solid_fraction[0];
    ASSERT_EQ(sol::sed.solid_fraction[1], packing);
    const double gained = (sol::sed_budget.bed_gain[0] + sol::sed_budget.bed_gain[1]) / packing;
    EXPECT_GT(std::abs(gained), 1.0);
    EXPECT_NEAR(maps_bed, gained, 1e-6 * std::abs(gained));
    // the outer edges are the only vertices that started above the channel's 0.2 m
    const sol::OneBased<const double> ELEV = sol::real_view(sol::pool.rs.ELEV);
    const sol::OneBased<const double> start = sol::real_view(sol::pool.rs.ELEV_INI);
    int outer = 0;
    for (int v = 1; v <= ELEV.size(); ++v)
      if (start(v) >= rise && start(v) <= rise + 0.1) {
        ++outer;
        EXPECT_EQ(ELEV(v), start(v)) << "vertex " << v;
      }
    EXPECT_EQ(outer, 2 * (r.nx / 2 + 1));
    TearDown();
  }
}

// A channel 80 m by 10 m of 10 m by 5 m cells, the bed falling from 0.1 m to 0.02 m, 2 m3/s
// in at x = 0 with 0.001 m3/s of each of the two classes, a level of 0.5 m at x = 80, half an
// hour of 10 s steps: once as quadrilaterals of a 2DM mesh with nodestrings, once as a
// PLOT3D grid of two blocks whose interface the modeller pairs, its inlet and its sediment
// on a boundary line and its uniform values. Both runs take the inlet's load, 3.6 m3 of
// solids, their budgets close, and their beds gain the same.
TEST_F(SedimentBudgetCaseTest, TwoBlockStructuredMeshTakesTheInletsLoad) {
  exact::Rectangle r;
  r.LX = 80;
  r.LY = 10;
  r.nx = 8;
  r.ny = 2;
  r.bed = [](double x, double) { return 0.1 - 0.001 * x; };
  r.strings = {{{0, 0}, {0, 1}, {0, 2}}, {{8, 0}, {8, 1}, {8, 2}}};
  exact::Case c;
  c.name = "sed";
  c.mesh = "quads.2dm";
  c.hours = 0.5;
  c.dt = step;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.boundaries = {{"INLET-Q", "2 0.001 0.001 SI"}, {"EXIT-H", "0.5 SI"}};
  const std::string unstructured = mobile_bed_answers(c);
  double inflow[2] = {}, bed[2] = {};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "quadrilaterals" : "two blocks");
    SetUp();
    std::string script = unstructured;
    if (k == 0) {
      exact::write_quads_2dm(dir / "quads.2dm", r);
    } else {
      std::ostringstream grid;  // two blocks of 5 x 3 points
      grid << "2\n5 3 1 5 3 1\n";
      for (const double x0 : {0.0, 40.0})
        for (int axis = 0; axis < 3; ++axis) {
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 5; ++i) grid << (axis == 0 ? x0 + 10 * i : axis == 1 ? 5.0 * j : r.bed(x0 + 10 * i, 0)) << ' ';
          grid << '\n';
        }
      testsupport::write_file(dir / "channel.p3d", grid.str());
      replace_record(script, "quads.2dm SMS\n", "channel.p3d PLOT3D\n");
      const std::size_t from = script.find("// Boundary Type"), to = script.find("// Wall-Roughess");
      ASSERT_NE(from, std::string::npos);
      script.replace(from, to - from,
                     "1 INLET-Q 1 1 1 1 3 2 CMS\n2 EXIT-H 2 5 5 1 3\n3 BLOCK-FACE 1 5 5 1 3\n4 BLOCK-FACE 2 1 1 1 3\n\n"
                     "// SPATIALLY-UNIFORM BC-Setup: Boundary-Patch-ID\n1\n"
                     "// Steady-Uniform-Boundary-Condition-Value\n0 0.001 0.001 SI\n"
                     "2\n// Steady-Uniform-Boundary-Condition-Value\n0.5\n\n");
      script += "// Block-Interface-Patching\n3 4\n\n";
    }
    ASSERT_TRUE(run_preprocessor("sed", script));
    EXPECT_EQ(pre::bnd.qs_nbd, 1);
    EXPECT_EQ(pre::bnd.qs_bd[1].BC_TYPE, 0);
    EXPECT_EQ(pre::bnd.qs_nbdf, 2);  // the two faces of the inlet
    ASSERT_EQ(run_solver("sed", *this), 0) << screen.str();
    summary = testsupport::read_file(dir / "sed_OUT.dat");
    EXPECT_LT(budget(" All size classes", " Percentage of above Error relative to the Largest Term"), 1e-4);
    inflow[k] = sol::sed_budget.inflow[0] + sol::sed_budget.inflow[1];
    EXPECT_NEAR(inflow[k], 2 * 0.001 * 1800, 1e-12);
    EXPECT_GT(budget(" All size classes", " Total Sediment Volume out of domain at boundaries"), 0.01);
    bed[k] = sol::sed_budget.bed_gain[0] + sol::sed_budget.bed_gain[1];
    TearDown();
  }
  EXPECT_NEAR(bed[1], bed[0], 1e-3 * bed[0]);  // the same channel: the same deposit
}

// A channel with a barely wet margin, 100 m by 40 m of 10 m by 4 m rectangles: a flat bed
// 20 m wide at 10 m, a bank face 4 m wide rising to a floodplain at 12 m that reaches to
// 40 m; 20 m3/s with 0.0055 m3/s of each class comes in across the whole width, the exit
// holds 11.2 m and the water starts there, so that the face and the floodplain start partly
// dry and the inlet spills onto them; half an hour. Films of a few millimetres lie on the face
// and the floodplain: there the bound of the transport solve acts, the equilibrium load asks
// more than the bed gives, and the bed rises above the water. Under the non-equilibrium
// model at 10 s steps on regular rectangles and at 2 s on uneven ones, under the
// equilibrium model at 10 s, and quasi-unsteady (events of 60 s, sediment sub-steps of 10 s,
// so that a film the bed buries dries while sub-steps of its event follow, and its faces
// carry nothing into it): the summary's budget closes to 1e-6 of its largest term, no cell
// ends with a load below 0 or a class above the bound of a quarter of its depth, the last
// map shows no concentration where it shows no water, the water's error is round-off, and
// under the non-equilibrium model "Water volume displaced by bed change" has the sign and,
// within 10 %, the size of minus the wet cells' bed change in the last map (quasi-unsteady:
// of all cells).
TEST_F(SedimentBudgetCaseTest, BarelyWetMarginKeepsItsSolidsAndWater) {
  struct MarginCase {
    const char* what;
    double dt;  // [s]
    double jitter;
    bool equilibrium;
    bool quasi = false;  // flow events of 60 s, each followed by six sediment sub-steps of 10 s
  };
  for (const MarginCase& k : {MarginCase{"10 s, regular", 10.0, 0.0, false}, MarginCase{"2 s, uneven", 2.0, 0.3, false},
                              MarginCase{"the equilibrium model, 10 s, regular", 10.0, 0.0, true},
                              MarginCase{"quasi-unsteady, films buried within an event", 60.0, 0.0, false, true}}) {
    SCOPED_TRACE(k.what);
    SetUp();
    exact::Rectangle r;
    r.LX = 100;
    r.LY = 40;
    r.nx = 10;
    r.ny = 10;
    r.jitter = k.jitter;
    r.seed = 7;
    r.bed = [](double, double y) { return 10.0 + 2.0 * std::clamp((y - 20.0) / 4.0, 0.0, 1.0); };
    r.strings.resize(2);
    for (int j = 0; j <= r.ny; ++j) {
      r.strings[0].push_back({0, j});
      r.strings[1].push_back({r.nx, j});
    }
    exact::write_quads_2dm(dir / "margin.2dm", r);
    exact::Case c;
    c.name = "margin";
    c.mesh = "margin.2dm";
    c.hours = 0.5;
    c.dt = k.dt;
    c.zone_levels = {0.5};  // the record the bed's answers follow, raised below
    c.manning = 0.03;
    c.boundaries = {{"INLET-Q", "20 0.0055 0.0055 SI"}, {"EXIT-H", "11.2 SI"}};
    std::string script = mobile_bed_answers(c);
    replace_record(script, "\n0 0 0.5 SI\n", "\n0 0 11.2 SI\n");
    ASSERT_TRUE(run_preprocessor("margin", script));
    if (k.quasi)
      testsupport::write_file(dir / "margin.DAT", quasi_unsteady(testsupport::read_file(dir / "margin.DAT"), "60", "10"));
    testsupport::write_file(dir / "margin_DIP.dat", std::string("&DATAC ITIME_FREQ = 100") +
                                                        (k.equilibrium ? " EQUILIBRIUM_SED_MODEL = 1" : "") + " /\n");
    ASSERT_EQ(run_solver("margin", *this), 0) << screen.str();
    summary = testsupport::read_file(dir / "margin_OUT.dat");

    for (const char* heading : {" Size class =  1", " Size class =  2", " All size classes"})
      EXPECT_LT(budget(heading, " Percentage of above Error relative to the Largest Term"), 1e-4) << heading;
    EXPECT_GE(budget(" All size classes", " Final Sediment Volume (m3)   in Water"), 0.0);
    EXPECT_GE(*std::min_element(sol::sed.sed_load.begin(), sol::sed.sed_load.end()), 0.0);
    EXPECT_LE(*std::max_element(sol::sed.sed_conc.begin(), sol::sed.sed_conc.end()), 0.25);
    const double v_in = exact::summary_value(summary, " Total Water Volume into   domain at boundaries (m3)");
    EXPECT_LT(std::abs(exact::summary_value(summary, " Mass Conservation Error in Volume (m3)")), 1e-9 * v_in);
    const Table map = last_map(dir, "margin");
    for (const std::vector<double>& row : map.rows) {
      if (row.at(map.at("Water_Depth_m")) == 0.0) {
        EXPECT_EQ(row.at(map.at("CONC_T_ppm")), 0.0) << row.at(0);
      }
    }
    if (k.equilibrium) {
      TearDown();
      continue;
    }
    // the water the wet cells' depths gained is what their bed lost, in bulk: ERO_DEP (positive
    // for erosion) over the wet cells' areas; cells that were wet once and dry at the end part
    // the two a little. The events of 60 s move more cells between wet and dry than the last
    // map shows: there the bed of all cells.
    const std::vector<double> area = quad_areas(r);
    ASSERT_EQ(map.rows.size(), area.size());
    double lost = 0.0;
    for (std::size_t i = 0; i < area.size(); ++i)
      if (k.quasi || map.rows[i].at(map.at("Water_Depth_m")) > 0.0)
        lost += map.rows[i].at(map.at("ERO_DEP_meter")) * area[i];
    const double displaced = exact::summary_value(summary, " Water volume displaced by bed change (m3)");
    EXPECT_GT(std::abs(lost), 1.0);
    EXPECT_NEAR(displaced, lost, 0.1 * std::abs(lost));
    TearDown();
  }
}

// The channel of mobile_bed_case.hpp over a fixed bed (no layers: a bed that keeps its level),
// its inlet bringing 0.7 m3/s of each class with 2 m3/s of water, a volume concentration of
// 0.35 a class where water holds at most 0.25, so that the bound of the transport solve acts
// in the cells downstream of the inlet, at the middle monitor line and at the exit among them;
// 6 s steps for 72 s, a map every 18 s. Under the non-equilibrium model: no cell ends with a
// class above the bound, no map shows a wet cell above it in both classes together or a dry
// cell with any, what stood above it lies on the fixed bed, which keeps its level and shows
// the deposit in the ERO_DEP of its maps (the last map's bed holds the budget's bed gain, and
// no cell erodes); the budget closes to round-off, and the inflow less what passed the middle
// line is what the water and the bed upstream of it gained: the faces carry the load the
// transport solve moved, before its bound. Under the equilibrium model, which takes no inlet
// load, the run says so on the screen and in the summary naming the inlet, and books none.
TEST_F(SedimentBudgetCaseTest, OverloadedInletOverAFixedBedHoldsTheBound) {
  const double seconds = 72.0, rate = 0.7;  // [m3/s] of each class
  for (const bool equilibrium : {false, true}) {
    SCOPED_TRACE(equilibrium ? "the equilibrium model" : "the non-equilibrium model");
    SetUp();
    exact::Case c;
    c.name = "fixed";
    c.mesh = "fixed.2dm";
    c.hours = seconds / 3600.0;
    c.dt = 6;
    c.interval = 0.005;
    c.zone_levels = {0.5};
    c.manning = 0.03;
    c.boundaries = {{"INLET-Q", "2 0.7 0.7 SI"}, {"EXIT-H", "0.5 SI"}, {"MONITORING", ""}};
    std::string script = mobile_bed_answers(c);
    replace_record(script, "\nUNIFORM\n2\n0.5 SI\nFRACTION 0.5 0.5\n1 SI\nFRACTION 0.25 0.75\n",
                   "\nUNIFORM\n-1\nFRACTION 0.5 0.5\n");
    const exact::Rectangle r = mobile_bed_channel();
    exact::write_2dm(dir / "fixed.2dm", r);
    ASSERT_TRUE(run_preprocessor("fixed", script));
    testsupport::write_file(dir / "fixed_DIP.dat", std::string("&DATAC ITIME_FREQ = 1") +
                                                       (equilibrium ? " EQUILIBRIUM_SED_MODEL = 1" : "") + " /\n");
    ASSERT_EQ(run_solver("fixed", *this), 0) << screen.str();
    summary = testsupport::read_file(dir / "fixed_OUT.dat");

    const sol::SedBudget& B = sol::sed_budget;
    ASSERT_EQ(B.nk, 2);
    const int ncell = static_cast<int>(sol::sed.ero_dep.size());
    const std::vector<double> area = exact::cell_areas(r);
    ASSERT_EQ(area.size(), static_cast<std::size_t>(ncell));
    const double packing = sol::sed.solid_fraction[0];
    ASSERT_EQ(sol::sed.solid_fraction[1], packing);
    const std::string told = "does not use the sediment load of inlet 1 (boundary 1, constant rates)";
    double inflow = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < 2; ++k) {
      double end = 0.0;
      for (int i = 0; i < ncell; ++i) end += sol::sed.sed_load[k * static_cast<std::size_t>(ncell) + static_cast<std::size_t>(i)] * area[static_cast<std::size_t>(i)];
      const double error = B.inflow[k] - B.outflow[k] - B.bed_gain[k] - (end - B.load_start[k]);
      largest = std::max({largest, B.inflow[k], B.outflow[k], std::abs(B.bed_gain[k])});
      EXPECT_LE(std::abs(error), 1e-10 * std::max(largest, 1.0)) << "class " << k + 1;
      inflow += B.inflow[k];
    }
    if (equilibrium) {
      EXPECT_EQ(inflow, 0.0);
      EXPECT_NE(screen.str().find(told), std::string::npos) << screen.str();
      EXPECT_NE(summary.find(told), std::string::npos);
    } else {
      EXPECT_NEAR(inflow, 2 * rate * seconds, 1e-9 * inflow);
      EXPECT_EQ(summary.find(told), std::string::npos);
    }

    // the bound: at the end in every class, in every map in both together (wet) or none (dry)
    for (std::size_t i = 0; i < sol::sed.sed_conc.size(); ++i) EXPECT_LE(sol::sed.sed_conc[i], 0.25) << i;
    const double s = sol::sed.SPEC_GRAV;
    std::vector<double> bed_start;
    for (int n = 1; n <= 4; ++n) {
      const Table map = read_table(dir / ("fixed_ZANC" + std::to_string(n) + ".dat"), true);
      ASSERT_EQ(map.rows.size(), area.size());
      for (std::size_t i = 0; i < area.size(); ++i) {
        const std::vector<double>& row = map.rows[i];
        const double C = volumetric(row.at(map.at("CONC_T_ppm")), s);
        if (row.at(map.at("Water_Depth_m")) > 0.0) {
          EXPECT_LE(C, 0.5 + 1e-9) << "map " << n << " cell " << i + 1;
        } else {
          EXPECT_EQ(C, 0.0) << "map " << n << " cell " << i + 1;
        }
        EXPECT_LE(row.at(map.at("ERO_DEP_meter")), 0.0) << "map " << n << " cell " << i + 1 << ": a fixed bed gives nothing";
        if (n == 1) bed_start.push_back(row.at(map.at("Bed_Elev_meter")));
        EXPECT_EQ(row.at(map.at("Bed_Elev_meter")), bed_start[i]) << "map " << n << ": a fixed bed keeps its level";
      }
      if (n < 4) continue;
      double maps_bed = 0.0;
      for (std::size_t i = 0; i < area.size(); ++i) maps_bed -= map.rows[i].at(map.at("ERO_DEP_meter")) * area[i];
      const double gained = (B.bed_gain[0] + B.bed_gain[1]) / packing;
      if (!equilibrium) {
        EXPECT_GT(gained, 1.0) << "the load above the bound lies on the fixed bed";
      }
      EXPECT_NEAR(maps_bed, gained, 1e-6 * std::max(gained, 1.0));
    }

    // the stretch above the middle line (the squares of the first five columns): what came in
    // less what passed the line is what its water and bed gained
    ASSERT_FALSE(sol::monitor.line_sums.empty());
    const sol::LineSums& line = sol::monitor.line_sums.back();  // the middle line, the last nodestring
    const double sign = line.line_volume < 0 ? -1.0 : 1.0;
    const double passed = sign * (line.line_qs_volume[0] + line.line_qs_volume[1]);
    double upstream = 0.0;
    for (int i = 0; i < ncell; ++i) {
      if ((i / 2) % r.nx >= r.nx / 2) continue;
      const std::size_t c = static_cast<std::size_t>(i);
      const double load = sol::sed.sed_load[c] + sol::sed.sed_load[static_cast<std::size_t>(ncell) + c];
      upstream += (load - sol::sed.ero_dep[c] * packing) * area[c];
    }
    if (!equilibrium) {
      EXPECT_GT(passed, 1.0);
    }
    EXPECT_NEAR(inflow - passed, upstream, 1e-9 * std::max(inflow, 1.0));
    TearDown();
  }
}

}  // namespace
}  // namespace e2etest
