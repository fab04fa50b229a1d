// Linear-retreat banks on a moving mesh (bank option 2) through both programs: a channel 20 m
// by 6 m of 2 m quadrilaterals on a slope of 0.01, its south 4 m the bed and its north row a
// bank face rising 1.5 m to its top on the wall; 2 m3/s of clear water in at the west end
// across the bed, a level of 0.5 m at the east end. The toe line (y = 4 m) and the top line
// (the wall) of its inner columns are the BANK pair, law 2 (erodibility 1e-5 m/s above 0.5 Pa);
// the mesh relaxes every 0.05 h. Over 0.1 h of 5 s steps, on regular and on uneven
// quadrilaterals and on uneven triangles (at 2 s steps too), the toes retreat, the summary's
// sediment budget closes to 1e-6 of its largest term with the ground the moves took booked as
// the banks' supply, the last map's bed change (ERO_DEP) over the cells' areas is the bed the
// budget says the bed gained, to 1e-6, and the ground, the cells' moved areas times their beds
// and the same from the moved vertices and their elevations (in memory and in the restart
// file), changes by the bed's gain less the banks' supply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/results/sediment_budget.hpp"
#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/map_table.hpp"
#include "tests/e2e/mesh_ground.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

namespace fs = std::filesystem;

constexpr double retreat_hours = 0.1;

exact::Rectangle retreat_channel(double jitter) {
  exact::Rectangle r;
  r.LX = 20;
  r.LY = 8;
  r.nx = 10;
  r.ny = 4;
  r.jitter = jitter;
  r.seed = 5;
  r.bed = [](double x, double y) { return 0.01 * (20 - x) + std::clamp(0.75 * (y - 4), 0.0, 1.5); };
  r.strings.resize(4);
  for (int j = 0; j <= 2; ++j) {
    r.strings[0].push_back({0, j});
    r.strings[1].push_back({r.nx, j});
  }
  for (int i = 1; i < r.nx; ++i) {
    r.strings[2].push_back({i, 2});
    r.strings[3].push_back({i, 3});
  }
  return r;
}

// The last map's columns: the titles of its first line and the values of every cell.
struct LinearRetreatCaseTest : RoundTripTest {
  std::string summary;

  void run_case(double jitter, bool triangles = false, double dt = 5.0) {
    exact::Case c;
    c.name = "bank";
    c.mesh = "bank.2dm";
    c.hours = retreat_hours;
    c.dt = dt;
    c.zone_levels = {0.5};
    c.manning = 0.03;
    c.interval = retreat_hours;
    c.boundaries = {{"INLET-Q", "2 0 0 SI"}, {"EXIT-H", "0.5 SI"}, {"BANK", ""}, {"BANK", ""}};
    std::string script = exact::script(c);
    make_two_class_mobile_bed(script, c.mesh);
    // the bank option (a bank step every flow step) between the special treatments and the
    // boundaries; after the boundary types the pair of toe and top lines, its law, the
    // remesh interval [h] and no remesh zone
    replace_record(script, "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n",
                   "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n2 1\n");
    replace_record(script, "// Wall-Roughess", "3 4\n1 2\n5e-5 0.5 1\n0.05\n\n// Wall-Roughess");
    if (triangles)
      exact::write_2dm(dir / "bank.2dm", retreat_channel(jitter));
    else
      exact::write_quads_2dm(dir / "bank.2dm", retreat_channel(jitter));
    ASSERT_TRUE(run_preprocessor("bank", script, {"--all-options"})) << screen.str() << error.str();
    ASSERT_EQ(run_solver("bank", *this), 0) << screen.str() << error.str();
    summary = testsupport::read_file(dir / "bank_OUT.dat");
  }

  double budget(const std::string& label) const {
    const std::size_t block = summary.find("\n All size classes\n");
    const std::size_t at = summary.find(label, block);
    if (block == std::string::npos || at == std::string::npos) throw std::runtime_error("no line " + label);
    return std::stod(summary.substr(summary.find('=', at) + 1));
  }
};

TEST_F(LinearRetreatCaseTest, BudgetClosesAndTheMapsHoldTheBedsGain) {
  struct Mesh {
    const char* what;
    double jitter;
    bool triangles;
    double dt;
  };
  for (const Mesh& mesh : {Mesh{"regular quadrilaterals", 0.0, false, 5.0}, Mesh{"uneven quadrilaterals", 0.3, false, 5.0},
                           Mesh{"uneven triangles", 0.3, true, 5.0}, Mesh{"uneven triangles, 2 s steps", 0.3, true, 2.0}}) {
    SCOPED_TRACE(mesh.what);
    const double jitter = mesh.jitter;
    SetUp();
    ASSERT_NO_FATAL_FAILURE(run_case(jitter, mesh.triangles, mesh.dt));
    // the toes retreated and took their bank into the budget
    const sol::MeshView m = sol::mesh_view();
    const exact::Grid g = exact::grid(retreat_channel(jitter));
    double moved = 0.0;
    for (int v = 1; v <= m.NVERT; ++v)
      moved = std::max(moved, std::abs(m.Y(v) - g.y[static_cast<std::size_t>(v - 1)]));
    EXPECT_GT(moved, 0.05);
    const sol::SedBudget& B = sol::sed_budget;
    EXPECT_GT(B.bank[0] + B.bank[1], 0.05);
    EXPECT_NEAR(budget(" Sediment Volume supplied by Banks"), B.bank[0] + B.bank[1], 1e-4 * (B.bank[0] + B.bank[1]));
    for (const char* heading : {"\n Size class =  1\n", "\n Size class =  2\n", "\n All size classes\n"}) {
      const std::size_t block = summary.find(heading);
      const std::size_t at = summary.find(" Percentage of above Error relative to the Largest Term", block);
      ASSERT_NE(at, std::string::npos) << heading << summary;
      EXPECT_LT(std::stod(summary.substr(summary.find('=', at) + 1)), 1e-4) << heading << summary.substr(block);
    }
    // the last map's bed change over the cells' areas of the moved mesh is the bed's gain
    const fs::path last = last_map_file(dir, "bank");
    ASSERT_FALSE(last.empty());
    const MapTable map = read_map_table(last);
    ASSERT_EQ(map.rows.size(), static_cast<std::size_t>(m.NCELL));
    const std::vector<double> bed_change = map.column("ERO_DEP_meter");
    const double packing = sol::sed.solid_fraction[0];
    ASSERT_EQ(sol::sed.solid_fraction[1], packing);
    double maps_bed = 0.0;
    for (int c = 1; c <= m.NCELL; ++c)
      maps_bed -= bed_change.at(static_cast<std::size_t>(c - 1)) * m.VOL(c);
    const double gained = (B.bed_gain[0] + B.bed_gain[1]) / packing;
    EXPECT_GT(std::abs(gained), 0.1);
    EXPECT_NEAR(maps_bed, gained, 1e-6 * std::abs(gained));
    // the ground (the cells' moved areas times their beds, which are the means of their
    // vertices' elevations from the start) changes by the bed's gain less what the moves and
    // the remeshes took from it, which the banks supplied: the bed update of a sub-step that
    // moved lays each cell's exchange on the area it has after the move
    const double supplied = (B.bank[0] + B.bank[1]) / packing;
    const double start = vertex_ground_at_start(retreat_channel(jitter));
    EXPECT_NEAR(mesh_ground(), vertex_ground(), 1e-12 * std::abs(start)) << "the cells and the vertices, one ground";
    EXPECT_NEAR(vertex_ground() - start, gained - supplied, 1e-6 * supplied) << "supplied " << supplied;
    // and so does the ground of the moved vertices and their elevations that the last restart
    // file keeps
    EXPECT_NEAR(vertex_ground(dir / "bank_RST1.dat") - start, gained - supplied, 1e-6 * supplied) << "restart file";
    TearDown();
  }
}

}  // namespace
}  // namespace e2etest
