// The cell-based banks through both programs: the closed basin of cell_bank_case.hpp answered
// with bank option 6 (angle of repose) on jittered cells and option 5 (linear retreat, an
// angle of repose below the toe) on regular ones, the preprocessor's case run by the solver
// for 36 s of 1 s steps with a bank step every 10 s. The angle report opens the run summary,
// the cells that stand steeper than their angle fall in the maps, and the solids the bed
// lost are in the strips' stores of the next bank period or back in the bed: without inflow
// the basin's solids stay what they were.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/core/bank_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "tests/e2e/cell_bank_case.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

struct CellBankCaseTest : RoundTripTest {
  exact::Rectangle basin;

  // Writes the mesh and runs both programs on the basin's script; false when one fails.
  void run_case(double jitter, const std::string& option, const std::string& segment) {
    basin = cell_bank_basin(jitter);
    exact::write_quads_2dm(dir / "bank.2dm", basin);
    ASSERT_TRUE(run_preprocessor("bank", cell_bank_script("bank", 0.01, 0.005, option, segment), {"--all-options"}))
        << screen.str() << error.str();
    ASSERT_EQ(run_solver("bank", *this), 0) << screen.str() << error.str();
  }

  // The bed of each cell of the mesh as written: the mean of its vertices.
  std::vector<double> initial_bed() const {
    const exact::Grid g = exact::grid(basin);
    std::vector<double> bed;
    for (int j = 0; j < basin.ny; ++j)
      for (int i = 0; i < basin.nx; ++i) {
        double z = 0.0;
        for (const int v : {g.id(basin, i, j), g.id(basin, i + 1, j), g.id(basin, i + 1, j + 1), g.id(basin, i, j + 1)})
          z += 0.25 * basin.bed(g.x[static_cast<std::size_t>(v - 1)], g.y[static_cast<std::size_t>(v - 1)]);
        bed.push_back(z);
      }
    return bed;
  }

  // Solids [m3] gone from the bed (bank drops less deposits), held by the strips for their
  // release and carried by the water; and the solids the banks lost.
  struct Solids {
    double from_bed = 0, held = 0, in_water = 0, eroded = 0;
  };
  static Solids solids() {
    const sol::SedimentData& s = sol::sed;
    const sol::MeshView m = sol::mesh_view();
    const sol::Table2<const double> load = sol::cell_class(s.sed_load);
    Solids r;
    for (int c = 1; c <= m.NCELL; ++c) {
      const double e = s.ero_dep[sol::entry_of(c)];
      r.from_bed += std::abs(m.VOL(c)) * e * s.solid_fraction[0];  // every class packs at 0.6
      if (e > 0.0) r.eroded += std::abs(m.VOL(c)) * e * s.solid_fraction[0];
      for (int k = 1; k <= s.sed_nfract; ++k)
        r.in_water += std::abs(m.VOL(c)) * load(c, k);
    }
    for (const sol::Bank5Zone& z : sol::bank.bank5_zone)
      for (int k = 1; k <= s.sed_nfract; ++k) r.held += z.volume_left[sol::entry_of(k)];
    return r;
  }

  void expect_solids_kept() const {
    const Solids r = solids();
    EXPECT_GT(r.eroded, 0.1) << "the banks lost solids";
    EXPECT_GT(r.eroded - r.from_bed, 0.01) << "the strips gave some back";
    EXPECT_NEAR(r.from_bed, r.held + r.in_water, 1e-9 * r.eroded)
        << "held " << r.held << " in the water " << r.in_water;
    // the summary's budget: the banks supply the ground their steps took as the strips
    // release it, the bed gains what the exchange laid, so that the maps' ground change
    // (ERO_DEP) is the bed's gain less the banks' supply, but for what the strips still hold;
    // and the budget closes
    const std::string out = summary();
    const auto value = [&out](const std::string& label) {
      const std::size_t block = out.find("\n All size classes\n");
      const std::size_t at = out.find(label, block);
      if (block == std::string::npos || at == std::string::npos) throw std::runtime_error("no line " + label);
      return std::stod(out.substr(out.find('=', at) + 1));
    };
    const double bed = value(" Sediment Volume gained by the Bed"), banks = value(" Sediment Volume supplied by Banks");
    EXPECT_GT(banks, 0.01) << out;
    EXPECT_NEAR(bed - banks, r.held - r.from_bed, 1e-4 * r.eroded) << out;  // the summary prints five digits
    EXPECT_LT(value(" Percentage of above Error relative to the Largest Term"), 1e-4);
  }

  std::string summary() const { return testsupport::read_file(dir / "bank_OUT.dat"); }
};

// Cell (i, j) of the basin (columns from x = 0, rows from y = 0), from 0.
std::size_t cell_at(int i, int j) { return static_cast<std::size_t>(j * 10 + i); }

// Option 6, dry angle 30 and wet 20 degrees: the bank cells above the water fall to the dry
// angle, every strip alike.
TEST_F(CellBankCaseTest, AngleOfReposeBankFalls) {
  run_case(0.1, "6 10", "30 20");
  const std::string out = summary();
  EXPECT_NE(out.find(" ==> Information of Bed&Bank Angles of cells laterally & Angle of Repose; Total number of "
                     "banks =    6\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" *** Warning: Initial Bed Angle is larger than Angle of Repose for some cells! Below is the Info:"),
            std::string::npos);
  EXPECT_NE(out.find(" out of total cells =    30"), std::string::npos);
  ASSERT_EQ(sol::bank.bank5_zone.size(), 6u);

  const std::vector<double> before = initial_bed();
  const exact::Map last = exact::read_zanc(dir / "bank_ZANC2.dat");
  ASSERT_EQ(last.size(), 60u);
  for (int i = 2; i < 8; ++i)
    for (const int j : {3, 4, 5}) {  // the bank cells, from the toe to the top
      const std::size_t c = cell_at(i, j);
      EXPECT_LT(last.bed[c], before[c] - 0.05) << "bank cell " << c + 1;
    }
  expect_solids_kept();
}

// Option 5, toe on face 3 (y = 3 m), top on face 5, an angle of 10 degrees below the toe: the
// still water moves no bank (its toe takes the deposits of the release, which neither raise
// the toe face nor count as solids of the bank), the channel slope of 16.7 degrees below the
// toe falls towards 10.
TEST_F(CellBankCaseTest, LinearRetreatBankFallsBelowItsToe) {
  run_case(0.0, "5 10", "1e-5 2 3 5 10");
  const std::string out = summary();
  // bank angle 45 degrees between the toe and the top; the steepest cell below the toe 16.7
  EXPECT_NE(out.find("    BankID  Ang_Max_Total  Ang_Max_Wet   AoR_dry AoR_wet   in degree:    6  5.0194E+01  "
                     "1.6699E+01  4.5000E+01  1.0000E+01\n"),
            std::string::npos)
      << out;
  for (const sol::Bank5Zone& z : sol::bank.bank5_zone) {
    EXPECT_EQ(z.toe_position, 3);
    EXPECT_EQ(z.top_position, 5);
  }

  const std::vector<double> before = initial_bed();
  const exact::Map last = exact::read_zanc(dir / "bank_ZANC2.dat");
  ASSERT_EQ(last.size(), 60u);
  for (int i = 2; i < 8; ++i) {
    // the toe cell and the first bank cell beside the toe face fall; the deepest cells of the
    // strip take most of what the strips release
    for (const int j : {2, 3}) EXPECT_LT(last.bed[cell_at(i, j)], before[cell_at(i, j)] - 0.03) << "cell " << cell_at(i, j) + 1;
    EXPECT_GT(last.bed[cell_at(i, 1)], before[cell_at(i, 1)] + 0.03) << "cell " << cell_at(i, 1) + 1;
  }
  expect_solids_kept();
}

// Ending nodes one column east of where the strips' rows of cells end: the walk of the first
// strip runs up its row to the mesh edge without meeting its ending line, and the set-up stops
// before the first step naming the strip, its segment and its four vertices, and saying what
// the lines must be.
TEST_F(CellBankCaseTest, StripThatMissesItsEndingLineIsNamed) {
  basin = cell_bank_basin(0.0);
  for (auto& [i, j] : basin.strings[1]) ++i;
  exact::write_quads_2dm(dir / "bank.2dm", basin);
  ASSERT_TRUE(run_preprocessor("bank", cell_bank_script("bank", 0.01, 0.005, "6 10", "30 20"), {"--all-options"}))
      << screen.str() << error.str();
  EXPECT_NE(run_solver("bank", *this), 0);
  const exact::Grid g = exact::grid(basin);
  const auto id = [&](int i, int j) { return std::to_string(g.id(basin, i, j)); };
  EXPECT_NE(screen.str().find("Stopped in nsed_bank_type5 I_FOUND ICELL#3: strip 1 (node pair 1 of bank segment 1, from "
                              "beginning-line vertices " +
                              id(2, 1) + " and " + id(3, 1) + " to ending-line vertices " + id(3, 6) + " and " + id(4, 6) +
                              ") reaches the face of vertices"),
            std::string::npos)
      << screen.str();
  EXPECT_NE(screen.str().find("the beginning line and the ending line of a bank segment must have the same number of "
                              "vertices"),
            std::string::npos);
}

}  // namespace
}  // namespace e2etest
