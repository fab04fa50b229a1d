// The final summary on the shared fixture: the golden block of a flow run (an inlet and an
// exit patch), the rain and infiltration lines with their percentages shown only inside
// 0 .. 100, a run without patches in an empty domain, the titles of a mobile-bed run, the
// outlet of a watershed's channel network, and the sediment block of watershed erosion.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "solver/core/sediment_data.hpp"
#include "solver/results/out_final_summary.hpp"
#include "solver/results/sediment_budget.hpp"
#include "tests/solver/results/results_fixture.hpp"

namespace {

using resultstest::ResultsTest;
using sol::case_data;
using sol::run;

struct SummaryTest : ResultsTest {
  std::string written() {
    const sol::RealSlices& rs = sol::pool.rs;
    sol::out_final_summary(m.VOL, field(rs.CELL_TOTRAIN_DEP), field(rs.CELL_INFIL_DEP));
    return summary();
  }
  static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

// Inflow 3600 m3, outflow 3500.5 m3, 10 m3 at the start and 109 at the end: an error of
// 0.5 m3, 0.01 % of 3709 m3.
TEST_F(SummaryTest, GoldenBlockOfAFlowRun) {
  EXPECT_EQ(written(), soltest::read_file(soltest::fixture("results/final_summary.txt")));
}

struct RainSummaryTest : SummaryTest {
  void configure() override {
    run.MOD_RAIN = 1;
    run.MOD_INFIL = 1;
  }
  // Rain and infiltration depths of each unit cell [m]; the rain volume the full 2-D run
  // booked with them.
  void depths(double rain, double infiltration) {
    const sol::RealSlices& rs = sol::pool.rs;
    set(rs.CELL_TOTRAIN_DEP, {rain, rain, rain, rain});
    set(rs.CELL_INFIL_DEP, {infiltration, infiltration, infiltration, infiltration});
    run.ITAPE_real[sol::tape_rain_volume] = 4 * rain;
  }
};

// A full 2-D run counts the rain it booked step by step (its restart files keep no rain
// depths, so after a hot start the depths hold only the rain since); an overland run the
// rain depths of its cells.
TEST_F(RainSummaryTest, RainOfTheFullSolverIsTheVolumeItBooked) {
  depths(1000.0, 100.0);
  run.ITAPE_real[sol::tape_rain_volume] = 6000.0;
  const std::string label = " Total Rainfall Volume (m3) into domain .......................... =";
  EXPECT_TRUE(has(written(), label + "   6.0000E+03\n")) << summary();
  SetUp();
  depths(1000.0, 100.0);
  run.ITAPE_real[sol::tape_rain_volume] = 6000.0;
  run.MOD_SOLVER = 1;
  EXPECT_TRUE(has(written(), label + "   4.0000E+03\n")) << summary();
}

// V_rain 4000 m3 and V_inf 400 m3 over the four unit cells; the patches let 99.5 m3 more in
// than out.
TEST_F(RainSummaryTest, RainAndInfiltrationLines) {
  const std::string rainfall = " Total Rainfall Volume (m3) into domain .......................... =   4.0000E+03";
  const std::string infiltration_label = " Total Infiltrated Volume (m3) lost from domain................... =";
  const std::string infiltrated = infiltration_label + "   4.0000E+02";
  const std::string exits_label = " Total Water Volume out of domain at boundaries (m3) ............. =";
  depths(1000.0, 100.0);
  case_data.bd_budget[1].VOL = 4000.0;  // 400 m3 net out: 10 % of the rain
  run.ITAPE_real[sol::tape_out_volume] = 4000.0;
  std::string text = written();
  EXPECT_TRUE(has(text, exits_label + "   4.0000E+03\n\n" + rainfall + "\n" + infiltrated + "\n\n" +
                            " Percentage of V_exit to V_rain ........... =   10.00%\n" +
                            " Percentage of V_infil to V_rain .......... =   10.00%\n\n"))
      << text;
  // E = 10 - 109 + 4000 - 400 - 400 = 3101 m3 of 3600 + 109 + 4000
  EXPECT_TRUE(
      has(text, " Mass Conservation Error in Volume (m3) .......................... =   3.1010E+03\n" +
                    std::string(" Percentage of above Error relative to (InputVolume+FinalInDomain) =  40.23%")))
      << text;

  // more water in than out, and more infiltrated than rained: neither percentage is shown
  SetUp();
  depths(1000.0, 1100.0);
  text = written();
  EXPECT_TRUE(has(text, infiltration_label + "   4.4000E+03\n\n Mass Conservation Error")) << text;
  EXPECT_FALSE(has(text, "Percentage of V_")) << text;

  // exactly all the rain out and exactly all of it infiltrated: 100 %, neither shown
  SetUp();
  depths(1000.0, 1000.0);
  case_data.bd_budget[1].VOL = 7600.0;
  text = written();
  EXPECT_TRUE(has(text, infiltration_label + "   4.0000E+03\n\n Mass Conservation Error")) << text;
  EXPECT_FALSE(has(text, "Percentage of V_")) << text;

  // infiltration without rain follows the outflow line directly
  SetUp();
  run.MOD_RAIN = 0;
  depths(1000.0, 100.0);
  text = written();
  EXPECT_TRUE(has(text, exits_label + "   3.5005E+03\n" + infiltrated + "\n\n Mass Conservation Error")) << text;
  EXPECT_FALSE(has(text, "Rainfall")) << text;
}

TEST_F(SummaryTest, NoPatchesAndAnEmptyDomain) {
  case_data.bd_budget.clear();
  run.ITAPE_real = {};
  run.vol_init = run.vol_total = 0.0;
  const std::string text = written();
  EXPECT_FALSE(has(text, "Boundary patch")) << text;
  EXPECT_TRUE(has(text, " Total Water Volume into   domain at boundaries (m3) ............. =   0.0000E+00\n")) << text;
  EXPECT_TRUE(has(text, " Percentage of above Error relative to (InputVolume+FinalInDomain) =   0.00%\n")) << text;
}

// The golden run loses 0.5 m3 of 3610; a final volume of 60 m3 loses 49.5 m3 (1.4 %) and
// is warned of on the screen and in the summary, 80 m3 loses 29.5 m3 (0.8 %) and is not;
// a steady run's pseudo-time balance is never warned of.
TEST_F(SummaryTest, MassErrorAboveOnePercentIsWarned) {
  const std::string warning = "*** WARNING: the mass conservation error exceeds 1 %";
  struct Case {
    double final_volume;
    int itrans;
    bool warned;
  };
  for (const Case c : {Case{109.0, 1, false}, Case{80.0, 1, false}, Case{60.0, 1, true}, Case{60.0, 0, false}}) {
    SetUp();
    run.vol_total = c.final_volume;
    run.ITRANS = c.itrans;
    const std::string text = written();
    EXPECT_EQ(has(text, warning), c.warned) << c.final_volume << " " << c.itrans << "\n" << text;
    EXPECT_EQ(shown(warning), c.warned) << c.final_volume << " " << c.itrans;
  }
}

// A volume that is no number stops the run as diverged instead of writing NaN or asterisks.
TEST_F(SummaryTest, ANonNumberStopsAsDiverged) {
  run.vol_total = std::numeric_limits<double>::quiet_NaN();
  const zan::Stop stop = testsupport::stop_of([&] { written(); });
  EXPECT_NE(std::string(stop.what()).find("Implicit Solution Diverged"), std::string::npos) << stop.what();
  EXPECT_NE(stop.code, 0);
  EXPECT_FALSE(has(summary(), "nan")) << summary();
}

TEST_F(SummaryTest, MobileBedTitles) {
  run.MOD_EROSION = 2;
  const std::string text = written();
  EXPECT_TRUE(has(text, "\n = Water and Sediment Fluxes and Volumes at all Boundaries\n")) << text;
  EXPECT_TRUE(has(text, "\n = Total Water and Sediment Volume Analysis (Mass Conservation)\n")) << text;
}

// A mobile bed of two classes on the four unit cells. Class 1 held 1 m3 in the water at the
// start, took 10 in at patch 1, gave 6 out at patch 2, got 0.5 from an addition zone and
// 0.25 from the banks, and its bed gained 3.75: the 2 m3 its cells hold at the end, no
// error. Class 2 took 4 in, gave 1 out, and its bed gained 2.5: 0.4 m3 at the end is 0.1 m3
// (2.5 % of 4) too little. The bed change let 2.5 m3 of water into the cells, which the water
// block shows and leaves out of its error (the golden run's 0.5 m3 remains).
struct MobileBedSummaryTest : SummaryTest {
  void SetUp() override {
    SummaryTest::SetUp();
    run.MOD_EROSION = 2;
    sol::SedimentData& s = sol::sed;
    s.ncell = 4;
    s.sed_nfract = 2;
    s.sed_load = {0.5, 0.5, 0.5, 0.5, 0.1, 0.1, 0.1, 0.1};
    sol::sediment_budget_size(2, 2, 4, 4);
    sol::SedBudget& b = sol::sed_budget;
    b.started_flag = 1;
    b.load_start = {1.0, 0.0};
    b.inflow = {10.0, 4.0};
    b.outflow = {6.0, 1.0};
    b.addition = {0.5, 0.0};
    b.bank = {0.25, 0.0};
    b.bed_gain = {3.75, 2.5};
    b.patch_out = {-10.0, 6.0, -4.0, 1.0};
    b.displaced_water = 2.5;
    run.vol_total += 2.5;
  }
};

TEST_F(MobileBedSummaryTest, SedimentBudgetAndDisplacedWater) {
  std::string text = written();
  EXPECT_TRUE(has(text, " Total Water Volume out of domain at boundaries (m3) ............. =   3.5005E+03\n"
                        " Water volume displaced by bed change (m3) ....................... =   2.5000E+00\n\n"
                        " Mass Conservation Error in Volume (m3) .......................... =   5.0000E-01\n"))
      << text;
  const std::string rule = " " + std::string(64, '=');
  EXPECT_TRUE(has(text, " [errors are due to: convergence accuracy ...]\n\n" + rule +
                            "\n = Sediment Volume Analysis (m3 of solids) by Size Class\n" + rule + "\n\n Size class =  1\n"))
      << text;
  EXPECT_TRUE(has(text, " Size class =  2\n"
                        " Boundary patch =  1 Total Sediment Volume (m3) out of the boundary =  -4.0000E+00\n"
                        " Boundary patch =  2 Total Sediment Volume (m3) out of the boundary =   1.0000E+00\n\n"
                        " Initial Sediment Volume (m3) in Water ........................... =   0.0000E+00\n"
                        " Final Sediment Volume (m3)   in Water ........................... =   4.0000E-01\n"
                        " Total Sediment Volume into   domain at boundaries (m3) .......... =   4.0000E+00\n"
                        " Total Sediment Volume out of domain at boundaries (m3) .......... =   1.0000E+00\n"
                        " Sediment Volume dropped by Addition Zones (m3) .................. =   0.0000E+00\n"
                        " Sediment Volume supplied by Banks (m3) .......................... =   0.0000E+00\n"
                        " Sediment Volume gained by the Bed (m3) .......................... =   2.5000E+00\n\n"
                        " Sediment Conservation Error in Volume (m3) ...................... =   1.0000E-01\n"
                        " Percentage of above Error relative to the Largest Term .......... =   2.5000E+00%\n"))
      << text;
  EXPECT_TRUE(has(text, " Sediment Conservation Error in Volume (m3) ...................... =   0.0000E+00\n")) << text;
  EXPECT_TRUE(has(text, " All size classes\n"
                        " Boundary patch =  1 Total Sediment Volume (m3) out of the boundary =  -1.4000E+01\n"))
      << text;
  EXPECT_TRUE(has(text, " Sediment Conservation Error in Volume (m3) ...................... =   1.0000E-01\n"
                        " Percentage of above Error relative to the Largest Term .......... =   7.1429E-01%\n"))
      << text;

  // English output: the sediment in ft3, the water still in m3
  SetUp();
  run.UNIT = 2;
  text = written();
  EXPECT_TRUE(has(text, " Water volume displaced by bed change (m3) ....................... =   2.5000E+00\n")) << text;
  EXPECT_TRUE(has(text, " = Sediment Volume Analysis (ft3 of solids) by Size Class\n")) << text;
  EXPECT_TRUE(has(text, " Total Sediment Volume into   domain at boundaries (ft3) ......... =   1.4126E+02\n")) << text;

  // a turbidity current's transport is not followed: no sediment block
  SetUp();
  run.MOD_TURBIDITY = 1;
  text = written();
  EXPECT_FALSE(has(text, " = Sediment Volume Analysis")) << text;
}

// Watershed erosion on the two land cells of unit area (the others count nothing), two
// classes: eroded 0.1 and 0.2 m, of which half is suspended and half deposited; eroded
// volumes as magnitudes; a budget that does not close shows its error in percent of the
// eroded volume.
TEST_F(SummaryTest, SedimentBlockOfWatershedErosion) {
  run.MOD_EROSION = 20;
  sol::SedimentData& s = sol::sed;
  s.ncell = 4;
  s.sed_nfract = 2;
  s.sed_ero = {0.1, 0.1, 0.1, 0.1, 0.2, 0.2, 0.2, 0.2};
  s.sed_conc = {0.05, 0.05, 0.05, 0.05, 0.1, 0.1, 0.1, 0.1};
  s.sed_dep = s.sed_conc;
  std::string text = written();
  const std::string rule = " " + std::string(64, '=');
  EXPECT_TRUE(has(text, "\n\n" + rule + "\n = SEDIMENT VOLUME OUTPUT (all in cubic meter m^3)\n" + rule +
                            "\n\n Total Eroded Volume (m3) by size fraction:\n"
                            "           SizeID Ero_Vol =    1       2.0000E-01\n"
                            "           SizeID Ero_Vol =    2       4.0000E-01\n"
                            "      Sum of all above fractions =    6.0000E-01\n"
                            "\n Total Volume(m3) in Suspension on overland by size fraction:\n"
                            "           SizeID Sus_Vol =    1       1.0000E-01\n"))
      << text;
  EXPECT_TRUE(has(text, "\n Total Sediment Volume(m3) Leaving the Watershed Exit by size fraction:\n"
                        "           SizeFraction Vol_Leaving(m3) =    1       0.0000E+00\n"
                        "           SizeFraction Vol_Leaving(m3) =    2       0.0000E+00\n"
                        "      Sum of All Above Fractions =    0.0000E+00\n"
                        "\n Percentage of Sediment Balance Error =    0.0000E+00%\n"))
      << text;
  EXPECT_TRUE(text.ends_with("%\n")) << text;

  SetUp();
  run.MOD_EROSION = 20;
  s.ncell = 4;
  s.sed_nfract = 1;
  s.sed_ero = {-0.1, -0.1, -0.1, -0.1};
  s.sed_conc = {0.05, 0.05, 0.05, 0.05};
  s.sed_dep = {0.0, 0.0, 0.0, 0.0};
  text = written();
  EXPECT_TRUE(has(text, "           SizeID Ero_Vol =    1       2.0000E-01\n")) << text;
  EXPECT_TRUE(has(text, "\n Percentage of Sediment Balance Error =    5.0000E+01%\n")) << text;
}

// An overland run with a channel network: the water that left through its outlet (150 m3)
// joins the patches' net 99.5 m3 in, and the outlet's peak, its time and the water that left
// the watershed through the outlet close the block; the one-dimensional network's outer ends
// brought in 60 m3 on a line of their own, which the balance counts against the outflow and
// the error's reference with the inflow. 2-D channel zones, which have no network, and the full 2-D
// solver write no outlet lines.
TEST_F(SummaryTest, OutletOfAChannelNetwork) {
  sol::WatershedExit& outlet = sol::channel_network.watershed_exit;
  outlet.q_peak = 1.25;
  outlet.t_peak = 42.5;
  outlet.vol_out = 150.0;
  run.MOD_SOLVER = 2;
  run.MOD_CHAN = 1;
  std::string text = written();
  EXPECT_TRUE(has(text, " Mass Conservation Error in Volume (m3) .......................... =  -1.4950E+02\n")) << text;
  // after the error's lines and its warning
  const std::string lines = " at the start\n\n"
                            " Peak Discharge at Exit(m3/s) ........... =   1.2500E+00\n"
                            " Time to Peak at Exit(min) .............. =   4.2500E+01\n"
                            " Volume Out of Watershed(m3) V_out ...... =   1.5000E+02\n";
  EXPECT_EQ(text.substr(text.size() - std::min(text.size(), lines.size())), lines) << text;
  SetUp();
  sol::channel_network.watershed_exit.vol_out = 150.0;
  run.ITAPE_real[sol::tape_network_in_volume] = 60.0;
  run.MOD_SOLVER = 2;
  run.MOD_CHAN = 2;
  text = written();
  EXPECT_TRUE(has(text, " Mass Conservation Error in Volume (m3) .......................... =  -8.9500E+01\n")) << text;
  EXPECT_TRUE(text.ends_with(" Volume Out of Watershed(m3) V_out ...... =   1.5000E+02\n"
                             " Volume Into Channel Network(m3) V_in ... =   6.0000E+01\n"
                             " Highest Froude Number in the Network ... =   0.0000E+00\n"))
      << text;
  // the network's highest Froude number, where and when
  SetUp();
  run.MOD_SOLVER = 2;
  run.MOD_CHAN = 2;
  sol::channel_network.froude_max = 1.5;
  sol::channel_network.froude_river = 2;
  sol::channel_network.froude_section = 44;
  sol::channel_network.froude_name = "MOUTH";
  sol::channel_network.froude_time = 1800.0;
  text = written();
  EXPECT_TRUE(text.ends_with(" Highest Froude Number in the Network ... =   1.5000E+00\n"
                             "     at river 2, section 44 (MOUTH), at 3.0000E+01 min\n"))
      << text;
  for (const auto& [solver, chan] : {std::pair{2, 3}, std::pair{3, 1}}) {
    SetUp();
    sol::channel_network.watershed_exit.vol_out = 150.0;
    run.MOD_SOLVER = solver;
    run.MOD_CHAN = chan;
    text = written();
    EXPECT_FALSE(has(text, "Peak Discharge")) << solver << " " << chan;
    EXPECT_TRUE(has(text, " Mass Conservation Error in Volume (m3) .......................... =   5.0000E-01\n"))
        << text;
  }
}

}  // namespace
