// A turbidity current through both programs: a closed basin of 10 x 4 squares on a bed
// sloping along x, the water set moving at 0.3 m/s, answered as a TCUR run (a mobile bed
// under a turbidity current) with its damping and front width. The case file's map columns
// drop the bed-layer d50 and the concentration, which mobile-bed maps do not write; the
// densimetric Froude number stays. The solver runs it to its end with the Richardson number
// from the state (mode 1) and transported (mode 2), and then hot-starts from its first
// restart file, the water entrained before it counted in the run's water balance; the water
// the current entrains closes that balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/out_final_summary.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/run/solve.hpp"
#include "solver/run/solver_main.hpp"
#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

std::string basin_2dm() {
  std::string s = "MESH2D\n";
  const auto id = [](int i, int j) { return j * 11 + i + 1; };
  int e = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 10; ++i)
      s += "E4Q " + std::to_string(++e) + " " + std::to_string(id(i, j)) + " " + std::to_string(id(i + 1, j)) + " " +
           std::to_string(id(i + 1, j + 1)) + " " + std::to_string(id(i, j + 1)) + " 1\n";
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 10; ++i)
      s += "ND " + std::to_string(id(i, j)) + " " + std::to_string(2 * i) + " " + std::to_string(j) + " " +
           std::to_string(0.02 * (20 - 2 * i)) + "\n";
  return s + "NS 1 12 23 34 -45\n";  // the west side, a wall
}

const char* tcur_script =
    "// Simulation Description (not used by ZAN):\n\"turbidity\"\n"
    "// Solver Selection (FLOW MOBile WQ TCUR TEM DIFF_EX DIFF_IM SED_DIFF_IM DYNAMIC ...)\nTCUR\n"
    "0.5 2\n"
    "// Monitor-Point-Info: NPOINT\n0\n"
    "// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]\n0 1 0.01\n"
    "// Turbulence-Model\nPARA\n// A_TURB for the PARA Model (0.05 to 1.0)\n0.7\n"
    "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n"
    "// Mesh FILE_NAME and FORMAT(SMS...)\ntc.2dm SMS\n"
    "2.65 2\n0.5 1\n1 2\nWU\n\n\n\n\n\n1 0.05\n"
    "// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nZONAL\n"
    "// Constant Setup for Initial Condition: n_zone [2DM_filename]\n1\n"
    "// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]\n0.3 0 1.0 SI\n"
    "UNIFORM\n2\n0.5 SI\nFRACTION 0.5 0.5\n1 SI\nFRACTION 0.25 0.75\n"
    "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nCONSTANT NONE PER\n"
    "// Manning-n or ks(mm) Entry + P_grain and n_Veg\n0.003 70\n"
    "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n"
    "// Boundary Type (INLET-Q EXIT-H etc)\nWALL\n"
    "// Wall-Roughess-Height-Specification (empty-line=DONE)\n\n"
    "// Pressurized Zone exists? (empty-line or 0 == NO)\n\n"
    "// Any In-Stream Flow Obstructions? (empty-line or 0 = NO)\n\n"
    "// Results-Output-Format-and-Unit(ZANC/TEC/ZANN/XMDF/XMDFC/PARA;SI/EN) + Optional STL FACE\nZANC SI\n"
    "// Output File _MAX.dat is requested: Time_Start(hr) Time_End(hr)\n\n"
    "// Intermediate Result Output Control: INTERVAL(hour) OR List of T1 T2 ...  EMPTY means the end\n0.005\n";

struct TurbidityCaseTest : RoundTripTest {
  // The preprocessor's case, its map columns without the d50 and the concentration, with
  // the Richardson number of `mode`.
  void write_case(int mode) {
    testsupport::write_file(dir / "tc.2dm", basin_2dm());
    ASSERT_TRUE(run_preprocessor("tc", tcur_script)) << screen.str() << error.str();
    std::string text = testsupport::read_file(dir / "tc.DAT");
    const auto replace = [&](const std::string& from, const std::string& to) { replace_record(text, from, to); };
    replace("MOD_BANK_ERO\n   1   3   2   1   0   0\n",
            "MOD_BANK_ERO\n   1   3   2   " + std::to_string(mode) + "   0   0\n");
    replace("\n  1 1 1 0 0 0 0 0 0 0\n", "\n  0 1 0 0 0 0 0 0 0 0\n");
    replace("      13       0\n", "      11       0\n");
    replace("          D50_mm   ERO_DEP_meter     CONC_T_m3m3\n", "   ERO_DEP_meter\n");
    const std::string one = "  1.00000000E+00";
    std::string thirteen, eleven;
    for (int k = 0; k < 13; ++k) thirteen += one;
    for (int k = 0; k < 11; ++k) eleven += one;
    replace(thirteen + "\n", eleven + "\n");
    testsupport::write_file(dir / "tc.DAT", text);
  }
  // The solver in this process, its pools kept for the checks: the start-up, the run's
  // preparation, `prepared`, the time loop and the final summary.
  int solve(const std::string& dip, const std::function<void()>& prepared = [] {}) {
    testsupport::write_file(dir / "tc_DIP.dat", "&DATAC " + dip + " /\n");
    zan::units.keyboard = &keyboard;
    zan::units.screen = &screen;
    zan::units.error = &error;
    const std::vector<std::string> args{"tc"};
    const int status = zan::run_program(
        [&] {
          sol::start_up(args);
          if (!sol::prepare_run()) return;
          prepared();
          while (!sol::time_loop_pass()) {
          }
          const sol::RealSlices& rs = sol::pool.rs;
          sol::out_final_summary(sol::real_view(rs.VOL), sol::real_view(rs.CELL_TOTRAIN_DEP),
                                 sol::real_view(rs.CELL_INFIL_DEP));
        },
        sol::write_stop);
    zan::unit_flush(zan::unit_screen);
    zan::units_reset();
    return status;
  }
  static bool finite(const std::vector<double>& v) {
    for (const double x : v)
      if (!std::isfinite(x)) return false;
    return true;
  }
  static std::vector<double> cells(const sol::Slice& s) {
    const std::span<double> v = sol::rslice(s);
    return {v.begin(), v.begin() + sol::run.NCELL};
  }
};

TEST_F(TurbidityCaseTest, RunsToItsEndAndHotStarts) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    write_case(mode);
    ASSERT_EQ(solve("TC_RI_CUTOFF = 100"), 0) << screen.str();
    EXPECT_EQ(sol::run.MOD_TURBIDITY, mode);
    EXPECT_NEAR(sol::run.TIME, 36.0, 1e-9);
    EXPECT_TRUE(finite(sol::sed.conc_tot));
    for (const double c : sol::sed.conc_tot) EXPECT_GE(c, 0.0);
    EXPECT_TRUE(finite(cells(sol::pool.rs.S_MASS)));
    if (mode == 2) {
      EXPECT_TRUE(finite(cells(sol::pool.rs.RI)));
    }
    for (const char* map : {"tc_ZANC1.dat", "tc_ZANC2.dat"}) {
      const std::string text = testsupport::read_file(dir / map);
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 41) << map;  // the header and 40 cells
      for (const char* bad : {"nan", "NaN", "inf", "Inf"}) EXPECT_EQ(text.find(bad), std::string::npos) << map;
      EXPECT_NE(text.find("Froude"), std::string::npos);
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "tc_RST1.dat"));

    reset_module_data();
    ASSERT_EQ(solve("TC_RI_CUTOFF = 100 IREST = 1"), 0) << screen.str();
    EXPECT_NE(screen.str().find(" ==> Start Reading Restart File"), std::string::npos) << screen.str();
    EXPECT_NEAR(sol::run.TIME, 36.0, 1e-9);
    EXPECT_TRUE(finite(sol::sed.conc_tot));
    EXPECT_TRUE(finite(cells(sol::pool.rs.S_MASS)));
    // the water entrained before the restart file came with it
    EXPECT_LT(sol::run_mass_error(sol::real_view(sol::pool.rs.VOL), {}, {}).error, 1e-12 * sol::run.vol_init);
    reset_module_data();
    screen.str("");
  }
}

// The water the current entrains (S_MASS; nothing else enters the walled basin) is counted as
// the continuity took it: at the three outer iterations a step a modeller gets, in both modes,
// the water at the end is the water at the start and what was entrained, less what a rising
// bed displaced, to round-off, and the run summary ends without a warning of its mass error.
// In clear water the Richardson number is 0 and the bed stays; a suspension of 0.005 of the
// first class makes the entrainment vary with Ri from cell to cell and from one outer
// iteration to the next, and lays a deposit whose rise of the bed takes the water it
// displaces out of the cells (the bed step keeps the water surface): the summary shows it on
// its own line, and the mass error stays at round-off.
TEST_F(TurbidityCaseTest, EntrainedWaterClosesTheBalance) {
  for (const double C : {0.0, 0.005}) {
    for (const int mode : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "C " << C << ", mode " << mode);
      std::vector<double> bed;  // at the start [m]
      const auto suspension = [&] {
        const sol::Table2<double> conc = sol::cell_class(sol::sed.sed_conc);
        for (int c = 1; c <= sol::sed.ncell; ++c) conc(c, 1) = C;
        std::fill(sol::sed.conc_tot.begin(), sol::sed.conc_tot.end(), C);
        bed = cells(sol::pool.rs.CELL_ELEV);
      };
      write_case(mode);
      ASSERT_EQ(solve("TC_RI_CUTOFF = 100", suspension), 0) << screen.str();
      EXPECT_EQ(sol::run.NITER, 3);
      const sol::OneBased<const double> VOL = sol::real_view(sol::pool.rs.VOL);
      const std::vector<double> bed_end = cells(sol::pool.rs.CELL_ELEV);
      double displaced = 0;  // [m3]
      for (int c = 1; c <= sol::run.NCELL; ++c) displaced += (bed_end[c - 1] - bed[c - 1]) * VOL(c);
      if (C == 0) {
        EXPECT_EQ(displaced, 0.0);
      } else {
        EXPECT_GT(displaced, 0.1);
      }
      const double v0 = sol::run.vol_init, entrained = sol::run.ITAPE_real[sol::tape_source_volume];
      EXPECT_GT(entrained, 0.5 * v0);
      EXPECT_NEAR(sol::run.vol_total, v0 + entrained - displaced, 1e-12 * v0);
      const sol::MassError e = sol::run_mass_error(VOL, {}, {});
      EXPECT_LT(e.error, 1e-12 * v0);
      EXPECT_NEAR(e.reference, v0 + entrained, 1e-12 * v0);
      const std::string summary = testsupport::read_file(dir / "tc_OUT.dat");
      EXPECT_LT(std::abs(exact::summary_value(summary, " Mass Conservation Error in Volume (m3)")), 1e-12 * v0);
      EXPECT_NEAR(exact::summary_value(summary, " Water volume displaced by bed change (m3)"), -displaced,
                  std::max(1e-12 * v0, 1e-4 * displaced));  // four digits
      EXPECT_EQ(summary.find("WARNING: the mass conservation error"), std::string::npos);
      reset_module_data();
      screen.str("");
    }
  }
}

}  // namespace
}  // namespace e2etest
