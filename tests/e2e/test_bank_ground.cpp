// The ground the failure-based banks move, through both programs: a channel 16 m by 10 m of
// 1 m squares on a slope of 0.001, its south 4 m the bed, a bank face rising 2 m from the toe
// line (y = 4 m) to the top line (y = 6 m), a floodplain beyond; 1.3 m3/s of clear water in at
// the west end across the bed, a level of 0.5 m at the east end. One bank segment of 15 nodes
// (x = 1 .. 15 m) with three banks in Bank_Data.in, the middle one a sandy bank whose toe the
// flow scours fast (erodibility 5e-4 m/(Pa s) above 0.5 Pa). On the fixed mesh (option 4) the
// middle nodes' toes jump a vertex; on the moving mesh (option 3) the lines move and the mesh
// relaxes. Either way the ground the bank steps take from the cells (their areas times their
// beds; on the moving mesh also the vertices' positions and elevations, each cell's area times
// their mean) is what the run summary books as supplied by the banks: the ground changes by
// the bed's gain less the banks' supply, with deposition zones (the bed west and east of
// x = 8 m) and without them, where the cells at the toes take it. The set-up refuses, before
// the first step, what a run would stop at hours in: a fixed mesh of triangles, lines that are
// no row of vertices; each stop names the bank and the vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/bank_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"
#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/map_table.hpp"
#include "tests/e2e/mesh_ground.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

namespace fs = std::filesystem;

constexpr double ground_slope = 0.001;

double ground_channel_bed(double x, double y) { return ground_slope * (16 - x) + std::clamp(y - 4.0, 0.0, 2.0); }

// The channel; `top_shift` moves the top line that many columns east of the toe line.
exact::Rectangle ground_channel(int top_shift = 0) {
  exact::Rectangle r;
  r.LX = 16;
  r.LY = 14;
  r.nx = 16;
  r.ny = 14;
  r.bed = ground_channel_bed;
  r.strings.resize(4);
  for (int j = 0; j <= 4; ++j) {
    r.strings[0].push_back({0, j});
    r.strings[1].push_back({r.nx, j});
  }
  for (int i = 1; i <= 15; ++i) r.strings[2].push_back({i, 4});
  for (int i = 1; i <= 15; ++i) r.strings[3].push_back({std::min(i + top_shift, r.nx - 1), 6});
  return r;
}

// Bank_Data.in: NO_MOVE banks at the segment's ends (x = 1 and 15 m), the RETREAT bank at
// x = 8 m with its profile from the floodplain vertex beyond the top to the bed vertex beyond
// the toe, one non-cohesive layer (angle of repose 30 degrees) of both classes alike.
std::string ground_bank_data(double erodibility) {
  std::ostringstream s;
  s << "CHANNEL_METHOD MOBILE-BED\nN_PROFS 3 1\n";
  const auto bank = [&](int id, double x, bool moves) {
    s << "BANK_ID " << id << "\nBANK_TYPE " << (moves ? "RETREAT" : "NO_MOVE") << "\nTOP_XY " << x << " 6\nTOE_XY " << x
      << " 4\n";
    if (!moves) return;
    s << "N_NODES 5\n";
    for (int k = 0; k < 5; ++k) s << k << ' ' << ground_channel_bed(x, 7.0 - k) << '\n';
    s << "TOPTOE_ID 2 4\nGW_ELEVATION -5\nN_LAYER 1\n-3 0.4 19000 0.5 " << erodibility << " 30 15 50000\n0.5 0.5\n";
  };
  bank(1, 1, false);
  bank(2, 8, true);
  bank(3, 15, false);
  return s.str();
}

struct BankGroundCaseTest : RoundTripTest {
  std::string summary;
  double ground0 = 0.0;  // the cells' ground at the start [m3]

  // Writes the mesh (triangles when asked), the zones (when asked) and Bank_Data.in and runs
  // both programs for `hours`; the solver's exit status.
  int run_case(int option, double hours, bool zones, bool triangles = false, int top_shift = 0,
               double erodibility = 1e-3, int bank_period = 15) {
    const exact::Rectangle r = ground_channel(top_shift);
    exact::Case c;
    c.name = "bank";
    c.mesh = "bank.2dm";
    c.hours = hours;
    c.dt = 2.0;
    c.zone_levels = {0.5};
    c.manning = 0.03;
    c.interval = hours;
    c.boundaries = {{"INLET-Q", "1.3 0 0 SI"}, {"EXIT-H", "0.5 SI"}, {"BANK", ""}, {"BANK", ""}};
    std::string script = exact::script(c);
    make_two_class_mobile_bed(script, c.mesh);
    // the bank option (a bank step every bank_period flow steps); after the boundary types one segment
    // of the pair of lines 3 and 4, the deposition zones' file (or none) and, on the moving
    // mesh, no remesh zone
    replace_record(script, "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n",
                   "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n" + std::to_string(option) + " " +
                       std::to_string(bank_period) + "\n");
    replace_record(script, "// Wall-Roughess",
                   std::string("1\n3 4\n") + (zones ? "zones.2dm" : "") + "\n" + (option == 3 ? "\n" : "") +
                       "// Wall-Roughess");
    if (triangles)
      exact::write_2dm(dir / "bank.2dm", r);
    else
      exact::write_quads_2dm(dir / "bank.2dm", r);
    if (zones) {
      exact::Rectangle z = r;
      z.material = [](double x, double y) { return y < 4 ? (x < 8 ? 1 : 2) : 0; };
      if (triangles)
        exact::write_2dm(dir / "zones.2dm", z);
      else
        exact::write_quads_2dm(dir / "zones.2dm", z);
    }
    testsupport::write_file(dir / "Bank_Data.in", ground_bank_data(erodibility));
    if (!run_preprocessor("bank", script, {"--all-options"})) {
      ADD_FAILURE() << screen.str() << error.str();
      return -1;
    }
    const int status = run_solver("bank", *this);
    if (status == 0) ground0 = mesh_ground_at_start(r);
    summary = fs::exists(dir / "bank_OUT.dat") ? testsupport::read_file(dir / "bank_OUT.dat") : std::string{};
    return status;
  }

  // The sum of a budget line's classes [m3 of solids].
  static double sum(const std::vector<double>& v) {
    double s = 0.0;
    for (const double x : v) s += x;
    return s;
  }
};

// Option 4 with and without deposition zones: the middle nodes' toes jump, the ground they
// and the grading take is supplied, and the cells' ground changes by the bed's gain less the
// banks' supply, to round-off with the zones. Without them a cell that a toe's jump leaves
// dry lays the load it held where no vertex shows it (5e-6 of the supply here), which the
// bed's gain books all the same.
TEST_F(BankGroundCaseTest, FixedMeshJumpSuppliesTheGroundItTakes) {
  for (const bool zones : {true, false}) {
    SCOPED_TRACE(zones ? "deposition zones" : "no deposition zones");
    SetUp();
    ASSERT_EQ(run_case(4, 0.2, zones), 0) << screen.str() << error.str();
    int jumped = 0;
    for (const sol::BankNode& r : sol::bank.bank_node) jumped += r.prev_toe_vertex > 0;
    EXPECT_GT(jumped, 0) << "a toe jumped";
    const double packing = sol::sed.solid_fraction[0];
    ASSERT_EQ(sol::sed.solid_fraction[1], packing);
    const double supplied = sum(sol::sed_budget.bank), gained = sum(sol::sed_budget.bed_gain);
    EXPECT_GT(supplied, 1.0);
    EXPECT_NEAR(mesh_ground() - ground0, (gained - supplied) / packing, (zones ? 1e-9 : 1e-5) * supplied / packing)
        << "supplied " << supplied << " gained " << gained;
    TearDown();
  }
}

// Option 3, a bank step every 5 flow steps and a toe half as erodible, on quadrilaterals and on
// triangles: the lines move and the mesh relaxes; the ground the moves and the remap take is
// the supply, on the zones or at the toes. The cells' beds and the vertices describe one ground (the bank cells follow their
// straightened faces), and it changes by the bed's gain less the banks' supply: the bed update
// of the sub-step of a move lays each cell's change, booked on its area before the move, on its
// moved area (booked and laid on the old area, toes retreating 6 cm a bank step across cells
// of 1 m left 0.3 % of the supply out; the faces' cells keeping their beds, 5 to 15 %).
TEST_F(BankGroundCaseTest, MovingMeshSuppliesTheGroundItTakes) {
  struct Row {
    const char* what;
    bool zones, triangles;
  };
  for (const Row& row : {Row{"deposition zones", true, false}, Row{"no deposition zones", false, false},
                         Row{"triangles, deposition zones", true, true}}) {
    SCOPED_TRACE(row.what);
    const bool zones = row.zones;
    SetUp();
    ASSERT_EQ(run_case(3, 0.2, zones, row.triangles, 0, 5e-4, 5), 0) << screen.str() << error.str();
    const sol::MeshView m = sol::mesh_view();
    const exact::Grid g = exact::grid(ground_channel());
    double moved = 0.0;
    for (int v = 1; v <= m.NVERT; ++v) moved = std::max(moved, std::abs(m.Y(v) - g.y[static_cast<std::size_t>(v - 1)]));
    EXPECT_GT(moved, 0.3) << "the toes retreated";
    const double packing = sol::sed.solid_fraction[0];
    const double supplied = sum(sol::sed_budget.bank), gained = sum(sol::sed_budget.bed_gain);
    EXPECT_GT(supplied, 1.0);
    const double start = vertex_ground_at_start(ground_channel());
    EXPECT_NEAR(mesh_ground(), vertex_ground(), 1e-12 * std::abs(start)) << "the cells and the vertices, one ground";
    EXPECT_NEAR(vertex_ground() - start, (gained - supplied) / packing, 1e-6 * supplied / packing)
        << "supplied " << supplied << " gained " << gained;
    // the last map's bed change over the moved cells' areas is the bed's gain: a cell's
    // ERO_DEP keeps the volume it exchanged when a move changes its area
    const fs::path last = last_map_file(dir, "bank");
    ASSERT_FALSE(last.empty());
    const MapTable map = read_map_table(last);
    ASSERT_EQ(map.rows.size(), static_cast<std::size_t>(m.NCELL));
    const std::vector<double> bed_change = map.column("ERO_DEP_meter");
    double maps_bed = 0.0;
    for (int c = 1; c <= m.NCELL; ++c) maps_bed -= bed_change.at(static_cast<std::size_t>(c - 1)) * m.VOL(c);
    EXPECT_NEAR(maps_bed, gained / packing, 1e-6 * supplied / packing) << "the maps' bed change";
    TearDown();
  }
}

// What the set-up refuses before the first step, each naming the bank node, its segment and
// the vertex: a fixed mesh whose tops would move onto triangles, and lines that are no row of
// vertices (the top line shifted two columns along the toe line).
TEST_F(BankGroundCaseTest, SetUpNamesTheBankAndTheVertex) {
  struct Row {
    const char* what;
    int option;
    bool triangles;
    int top_shift;
    std::vector<std::string> said;
  };
  const Row rows[] = {
      {"a fixed mesh of triangles", 4, true, 0,
       {"Quad mesh is needed for fixed_bank_Mode in nsed_bank_fixed_mesh TOPP: the top of bank node 1 of bank segment 1 "
        "(toe vertex 70, top vertex 104) moves onto vertex 121, and its cells",
        "are not quadrilaterals; bank option 4 needs quadrilateral cells around the vertices beyond the bank tops (on a "
        "triangle mesh use bank option 3, which moves the mesh)"}},
      {"lines out of step", 3, false, 2,
       {"Stopped in nsed_bstem BSTEM_INIT DD_SAVE#2: the path of bank node 1 of bank segment 1 (toe vertex 70, top "
        "vertex 106)",
        "the toe line and the top line of a segment must have the same number of vertices, node j of one facing node j "
        "of the other"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetUp();
    EXPECT_NE(run_case(row.option, 0.01, false, row.triangles, row.top_shift), 0);
    for (const std::string& s : row.said) EXPECT_NE(screen.str().find(s), std::string::npos) << screen.str();
    EXPECT_EQ(sol::sed.sed_time, 0.0) << "no step was taken";
    TearDown();
  }
}

}  // namespace
}  // namespace e2etest

