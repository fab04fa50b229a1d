// Whole cases through both programs in one test program: the preprocessor's driver on a
// script, then the solver's start-up on the case file it wrote. The solver must get through
// both passes over the case file and hold every record as the preprocessor meant it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "common/units.hpp"
#include "preprocessor/driver/pkopre.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/temperature_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "tests/e2e/case_edits.hpp"
#include "tests/e2e/round_trip.hpp"
#include "tests/e2e/scripts.hpp"

namespace e2etest {
namespace {

struct CaseRoundTripTest : RoundTripTest {
  // Runs both programs on case `name` with `script` and the input files; compares the case.
  void round_trip(const std::string& name, const std::string& script, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& options = {}) {
    copy_inputs(inputs);
    ASSERT_TRUE(run_preprocessor(name, script, options)) << name;
    expect_case_read(name, *this);
    expect_same_case();
  }
};

TEST_F(CaseRoundTripTest, TheExample) {
  const fs::path input = example_input();
  for (const char* file : {"river_reach.2dm", "river_reach_inflow.dat"}) fs::copy_file(input / file, dir / file);
  round_trip("river_reach", testsupport::read_file(input / "river_reach_SIF.dat"), {});
}

TEST_F(CaseRoundTripTest, CasesOnTheSimpleChannel) {
  const struct {
    std::string name, script;
    std::vector<std::string> inputs;
    int points, lines, tdbc, unit;  // monitor points, monitor and exit lines, level files, output units
  } cases[] = {
      // the real mesh: an inlet on a hydrograph, an exit at a constant level
      {"channel",
       channel_script(), channel_inputs,
       1, 1, 0, 1},
      // a mesh in feet: the exit on a rating curve, a monitor line across the channel, two
      // monitor points, results in English units
      {"rating",
       rating_script(), rating_inputs,
       2, 2, 1, 2},
      // a ZANGEOM mesh with its material file: its monitor string is a line already numbered
      {"geom",
       general_answers("0\n") + "channel.zangeom ZANGEOM\n" + dry_constant_n +
           "INLET-Q\n2.5 SI\nEXIT-H\n0.35 SI\n" + closing_answers("TEC SI"),
       {"mesh-fixtures/channel.zangeom", "mesh-fixtures/channel.zanmat"},
       0, 2, 0, 1},
      // zonal start, a normal-depth exit taking its discharge at the monitor line, a maxima file
      {"simple_channel", testsupport::read_file(data_file("casefile/simple_channel_SIF.dat")),
       {"casefile/simple_channel.2dm", "boundary-fixtures/channel_inflow.dat"},
       2, 2, 0, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    round_trip(c.name, c.script, c.inputs);
    EXPECT_EQ(sol::run.NPOINT, c.points);
    EXPECT_EQ(sol::run.nline, c.lines);
    EXPECT_EQ(sol::run.N_tdbc, c.tdbc);
    EXPECT_EQ(sol::run.UNIT, c.unit);
  }
}

// Two initial-condition zones (one in feet), a depth-dependent Manning n, a mass source,
// one infiltration zone and a constant wind on a mesh with two materials.
TEST_F(CaseRoundTripTest, SpecialOptions) {
  fs::copy_file(data_file("meshes/SimpleGeometry.2dm"), dir / "zones.2dm");
  testsupport::write_file(dir / "n_depth.dat", "// water depth (m) and Manning n\n0.2 0.05\n1.0 0.03\n");
  round_trip("options",
             general_answers("0\n") +
                 "SimpleGeometry.2dm SMS\nZONAL\n2 zones.2dm\n0 0 1.5 SI 1e-4 1e-5\n0.1 0 -0.5 EN 1e-4 1e-5\n"
                 "VARY\n2\n0.035\nn_depth.dat\n"
                 "1\n1\n2 0.5 CMS\n3\n4\n1\n1e-6 0.1 0.3 24\nON OFF OFF OFF\n0.0015 10 90\n"
                 "INLET-Q\n5 SI\nEXIT-H\n1.2 SI\n" +
                 closing_answers("TEC SI"),
             {"meshes/SimpleGeometry.2dm"});
  EXPECT_EQ(sol::case_data.manning_zone.size(), 1u);
  EXPECT_EQ(sol::case_data.mass_zone.size(), 1u);
  EXPECT_EQ(sol::case_data.soil_type.size(), 1u);
  EXPECT_DOUBLE_EQ(sol::case_data.soil_type[0].H_COND, 1e-6);  // m/s as answered
}

// A reservoir drawdown, which only a run with --all-options is asked, through a weir exit of
// the example's reach: the curve files end in blank lines (and hold some between their
// points), and the preprocessor counts their data lines as the solver reads them, so that
// the solver takes both curves with the case file.
TEST_F(CaseRoundTripTest, ReservoirDrawdownWithAllOptions) {
  const fs::path input = example_input();
  for (const char* file : {"river_reach.2dm", "river_reach_inflow.dat"}) fs::copy_file(input / file, dir / file);
  testsupport::write_file(dir / "storage.dat", "// volume (m3) level (m)\n0 9.0\n\n5e4 10.0\n2e5 11.0\n\n\n");
  testsupport::write_file(dir / "discharge.dat", "! discharge (m3/s) level (m)\n0 9.0\n30 10.0\n  \t\n80 11.0\n\n");
  const std::string script =
      "// Simulation Description (not used by ZAN):\n\"Drawdown of the reach\"\n"
      "// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nRIVER\nFLOW\n0\nUNSTEADY\n0 2 2\nPARA\n0.7\n"
      "METER\nriver_reach.2dm SMS\nZONAL\n1\n0 0 10.2 SI\nVARY\n2\n0.03\n0.06\n"
      "// special options: no sources or infiltration; one drawdown exit\n1\n\n\n1\n1\n"
      "80 1 2 storage.dat SI discharge.dat SI 9.5 SI\nOFF OFF OFF OFF\n"
      "INLET-Q\nriver_reach_inflow.dat SI\nEXIT-Q\nWEIR 9.8 40 0.55 SI\nMONITOR\n\n\n\nZANC SI\n\n0.5\n";
  round_trip("drawdown", script, {}, {"--all-options"});
  EXPECT_NE(screen.str().find("     (3) WEIR      ZC LW CW UNIT"), std::string::npos);
  EXPECT_EQ(pre::spo.drawdown_list[1].Np_S, 3);
  EXPECT_EQ(pre::spo.drawdown_list[1].Np_D, 3);
  EXPECT_EQ(sol::case_data.sc_wse, (std::vector<double>{9.0, 10.0, 11.0}));
  EXPECT_EQ(sol::case_data.dc_q, (std::vector<double>{0.0, 30.0, 80.0}));
}

// A watershed run on a RASTER mesh with an inactive cell: rain from a gauge file, the
// Green-Ampt model on two soil zones from classed points, land use from a class grid and a
// dynamic-wave channel of two cross-sections, with its geometry file. The solver reads the
// per-cell arrays of the active cells through their raster cells.
TEST_F(CaseRoundTripTest, RasterWatershed) {
  round_trip("ws", testsupport::read_file(data_file("watershed/ws_SIF.dat")),
             {"watershed/ws.ras", "watershed/land.asc", "watershed/soil.pts", "watershed/rain.dat"},
             {"--all-options"});
  EXPECT_EQ(pre::msh.NCELLT, 5);
  EXPECT_EQ(sol::run.NCELL, 5);
  EXPECT_EQ(sol::run.MOD_RAIN, 2);
  EXPECT_EQ(sol::run.MOD_INFIL, 1);
  EXPECT_EQ(sol::run.soil_ntype, 2);
  EXPECT_EQ(sol::run.NCLASS, 2);
  EXPECT_EQ(sol::case_data.rain_gauge.at(0).file, "rain.dat");
  EXPECT_TRUE(fs::exists(dir / "ws_GEO.DAT"));
  // cell k is raster cell k+1: its n is that of the class of its raster cell
  EXPECT_EQ(std::vector<double>(pre::msh.MANNING.begin() + 1, pre::msh.MANNING.begin() + 6),
            (std::vector<double>{0.03, 0.06, 0.03, 0.06, 0.06}));
}

// The same run from a control file: the questions without a card of their own are answered
// on the keyboard, the mesh unit is the GRIDUNIT card of the mesh file (after the raster's
// records). It writes the same case file.
TEST_F(CaseRoundTripTest, RasterWatershedFromAControlFile) {
  const std::vector<std::string> inputs = {"watershed/ws.ras", "watershed/land.asc", "watershed/soil.pts",
                                           "watershed/rain.dat"};
  copy_inputs(inputs);
  ASSERT_TRUE(run_preprocessor("ws", testsupport::read_file(data_file("watershed/ws_SIF.dat")), {"--all-options"}));
  const std::string from_script = testsupport::read_file(dir / "ws.DAT");
  const std::string geo_from_script = testsupport::read_file(dir / "ws_GEO.DAT");

  SetUp();
  copy_inputs(inputs);
  testsupport::write_file(dir / "ws.ras", testsupport::read_file(dir / "ws.ras") + "GRIDUNIT METER\n");
  testsupport::write_file(dir / "ws.dododude",
                          "CASE ws\nDESCRIPTION \"raster watershed\"\nGRID ws.ras RASTER\nMODULES WATERSHED\n"
                          "RUNTYPE DIFF_EX\nNUMMONITORPTS 0\nSIMTIME 0 10 1\n"
                          "Precip 0 0.5\nINPUT_M GAGES\nGAGE-R 1 1\nGAGE-LOC 1 15 10 SI\nGAGE-FILE 1 rain.dat\n"
                          "INITCONDOPTION DRY\nINFIL GREEN\nNUMSUBSURFACEZONES 2\nSUBSURFACEBEDFILE soil.pts POINT\n"
                          "CHANN DYNAMIC\nCOUP CELL\nOUTPUTFORMAT TEC SI\nOUTPUTINTERVAL 0.5\n");
  zan::units.keyboard_is_terminal = true;
  // storage; Green-Ampt of two zones; land use; the special options; the cross-sections; the
  // exit; pressure zones and obstructions; the output option; the gauges
  type("0\n1 10 0.3\n0.5 20 0.4\n2\n0.03 0.001\n0.06 0.002\n1 land.asc\n\n-1\n2\n"
       "1 1 2.0 0.5 1 0.03 1.05\n2 1 2.0 0.5 1 0.03 1.05\n3 1\n\n\n\n\n\n\n");
  const int status = pre::pre_main(std::vector<std::string>{"--all-options", "3", "ws.dododude"});
  ASSERT_EQ(status, 0) << screen.str() << error.str();
  // every question with a card found it, the gauge cards by their number
  EXPECT_EQ(screen.str().find("is missing in the control file"), std::string::npos) << screen.str();
  EXPECT_NE(screen.str().find(" ==> RAIN-GAGE-LOCATION-INFO for ID=   1"), std::string::npos);
  EXPECT_EQ(testsupport::read_file(dir / "ws.DAT"), from_script);
  EXPECT_EQ(testsupport::read_file(dir / "ws_GEO.DAT"), geo_from_script);
  expect_case_read("ws", *this);
  expect_same_case();
}

// A water-quality run, which only a run with --all-options is asked: the case file carries
// the coupling period for the solver, <case>_WQ_input.dat the rest for the outside program,
// its inflow faces paired with the inflow's water-quality boundary.
TEST_F(CaseRoundTripTest, WaterQualityCaseWithAllOptions) {
  testsupport::write_file(dir / "wq_ic.dat", "// x y nh4 temp\n0 2.5 0.1 14\n20 2.5 0.2 15\n");
  testsupport::write_file(dir / "wq_inflow.csv", "// time,value\n0,0.1\n2,0.3\n");
  const std::string script =
      "\"Channel for the water-quality program\"\nRIVER\nWQ\n"
      "// water quality: time, no meteorological file, equilibrium temperature, variables, RiVU\n"
      "60 0.5 4\n\n0.5 20 2 24\n3 2\nNH4 1.0 wq_ic.dat 1\nDO 1.0 8\nTEMP -999 wq_ic.dat 2\n\n"
      "1\n5 2.5\nUNSTEADY\n0 5 2\nPARA\n0.7\nMETER\nsimple_channel.2dm SMS\nZONAL\n1\n0 0 0.4 SI\n"
      "CONSTANT\n0.03\n\n"
      "// the inflow with the values of the two advected variables\n"
      "INLET-Q\nchannel_inflow.dat SI\nNH4 wq_inflow.csv\nDO 7.5\nEXIT-H\n0.4 SI\nMONITOR\n" +
      closing_answers("ZANC SI");
  round_trip("wq", script, {"casefile/simple_channel.2dm", "boundary-fixtures/channel_inflow.dat"},
             {"--all-options"});
  EXPECT_EQ(sol::case_data.mod_WQ, 1);
  EXPECT_EQ(sol::case_data.wq_time_duration, 0.5);
  const std::string wq = testsupport::read_file(dir / "wq_WQ_input.dat");
  const int faces = pre::msh.numNodesInString[1] - 1;
  const std::string pairs_label = "// BD Auxillary Array: L_fixed() = (IBDF IDBD) at each boundary face of the BD\n";
  std::string pairs;
  for (int f = 1; f <= faces; ++f) pairs += zan::ffmt("(2I4)", f, 1);
  EXPECT_NE(wq.find("// Boundary Condition: N_BD_having_FixedValues  N_of_BDF_having_FixedValues\n" +
                    zan::ffmt("(2I10)", 1, faces) + "\n"),
            std::string::npos);
  EXPECT_NE(wq.find(pairs_label + pairs + "\n"), std::string::npos) << wq;
  EXPECT_NE(wq.find("// State Variable Initial Condition from Data File: N_of_Row N_of_Column)\n       2       4\n"),
            std::string::npos);
  EXPECT_NE(wq.find("// Monitor Line Info: Number_of_Lines & then [Nface] + [Face_ID()]\n   1\n"), std::string::npos);
}

// A temperature run, whose questions only a run with --all-options is asked: the block the
// preprocessor appends is read back by the solver into the values the answers and files gave
// (angles in radians, bed layers in metres), and the case then runs to its end with the
// temperature in its maps.
TEST_F(CaseRoundTripTest, TemperatureCaseWithAllOptions) {
  copy_inputs({"casefile/simple_channel.2dm", "casefile/tem_shade.dat", "casefile/tem_meteo.dat",
               "casefile/tem_init.dat", "boundary-fixtures/channel_inflow.dat"});
  round_trip("tem_channel", testsupport::read_file(data_file("casefile/tem_channel_SIF.dat")), {}, {"--all-options"});
  const pre::TemParam& p = pre::tem_param;
  const sol::TemperatureBlock& t = sol::case_data.temperature;
  const auto near = [](double read, double stored, const std::string& what) {
    EXPECT_NEAR(read, stored, 1e-6 * std::max(1.0, std::abs(stored))) << what;
  };
  EXPECT_EQ(sol::run.MOD_TEMPERATURE, 2);  // unsteady
  near(t.start_day, p.start_day, "start day");
  near(t.Latitude, p.LATITUDE * sol::run.PI / 180.0, "latitude");
  near(t.Longitude, p.LONGITUDE, "longitude");
  near(t.Time_Fog_Lift, p.FOG_LIFT, "fog lift");
  near(t.Shade_solar, p.FR_SOLAR, "FR_SOLAR");
  near(t.Shade_air_temperature, p.FR_AIR_T, "FR_AIR_T");
  near(t.bed_top_sol, p.FR_TOP, "FR_TOP");
  near(t.bed_albedo, p.FR_BED, "FR_BED");
  near(t.bed_extinc, p.EXTINC, "EXTINC");
  near(t.AA, p.AA, "AA");
  near(t.BB, p.BB, "BB");
  near(t.bed_thk_top, p.BED_THK_TOP / 100.0, "top bed layer");
  near(t.bed_thk_deep, p.BED_THK_BOT / 100.0, "deep bed layer");
  for (std::size_t k = 0; k < p.met_tvf.size(); ++k) EXPECT_EQ(t.met_id[k], p.met_tvf[k]) << "series " << k + 1;
  ASSERT_EQ(p.n_shade, 2);
  ASSERT_EQ(t.shade_point.size(), 2u);
  for (int k = 1; k <= p.n_shade; ++k) {
    const pre::ShadePoint& s = p.shade_pt[static_cast<std::size_t>(k)];
    const sol::ShadePoint& r = t.shade_point[static_cast<std::size_t>(k - 1)];
    const std::string at = "shade point " + std::to_string(k);
    near(r.X, s.X, at + " X");
    near(r.Y, s.Y, at + " Y");
    near(r.Azi, s.AZI * sol::run.PI / 180.0, at + " azimuth");
    near(r.Shade_Height, s.H, at + " height");
    near(r.Distance, s.D, at + " distance");
    near(r.river_width, s.W, at + " width");
  }
  ASSERT_EQ(p.n_init_tem, 2);
  ASSERT_EQ(t.initial_point.size(), 2u);
  for (int k = 1; k <= p.n_init_tem; ++k) {
    const pre::InitTemPoint& s = p.init_tem_pt[static_cast<std::size_t>(k)];
    const sol::InitialTemperaturePoint& r = t.initial_point[static_cast<std::size_t>(k - 1)];
    near(r.X, s.X, "initial point X");
    near(r.Y, s.Y, "initial point Y");
    near(r.TEM, s.TEM, "initial point temperature");
  }

  // the whole run, 2 h of 5 s steps, on the case file as written
  reset_both_programs();
  ASSERT_EQ(run_solver("tem_channel", *this), 0) << screen.str();
  EXPECT_NE(screen.str().find("successfully executed"), std::string::npos) << screen.str();
  const std::string map = testsupport::read_file(dir / "tem_channel_ZANC4.dat");
  EXPECT_NE(map.find("Temperature_C"), std::string::npos) << map.substr(0, 400);
}

// Wind from a data file on the simple channel with exits at both ends: the preprocessor
// counts the file's lines, the solver reads its table with the case file and, in the first
// step (t = 5 s), takes the wind halfway between the first two points; the parameter list
// ends the run after that step. The run driver has changed the case by then (the dry start
// closes the exits), so it is not compared.
TEST_F(CaseRoundTripTest, WindFromADataFile) {
  copy_inputs({"mesh-fixtures/SimpleChannel_active.2dm"});
  testsupport::write_file(dir / "wind.dat", "// time speed direction\n0 2 0\n10 4 90\n3600 4 90\n");
  const std::string dry_with_wind =
      "DRY\nCONSTANT\n0.03\n// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n1\n\n\nON OFF OFF OFF\n"
      "0.0015 wind.dat\n";
  ASSERT_TRUE(run_preprocessor("wind", general_answers("0\n") + "SimpleChannel_active.2dm SMS\n" + dry_with_wind +
                                           "EXIT-H\n0.35 SI\nEXIT-H\n0.35 SI\n" + closing_answers("TEC SI")));
  testsupport::write_file(dir / "wind_DIP.dat", "&DATAC NTSTEP = 1 /\n");
  run_solver("wind", *this);  // the status tells whether the Tecplot map of the last step could be written
  EXPECT_EQ(sol::run.ITIME, 1) << screen.str();
  const sol::WindRecord& w = sol::case_data.wind;
  EXPECT_EQ(sol::run.WIND_SHEAR, 1);
  EXPECT_EQ(w.NP, 3);
  EXPECT_EQ(w.CD, 0.0015);
  EXPECT_EQ(w.wind_ltvf[0], (std::array<int, 2>{1, 3}));
  EXPECT_EQ(sol::run.TIME, 5.0);
  EXPECT_DOUBLE_EQ(w.WSpeed, 3.0);
  EXPECT_DOUBLE_EQ(w.Angle, sol::run.PI / 4);
}

// A coastal case with every option offered: COS2S spreading over five directions about
// 30 degrees, a JONSWAP spectrum of 1.5 m over eleven frequencies, all six source terms, the
// wind shear and the radiation force of the coastal terms. Both programs hold the answers
// (directions in degrees, the wind's in radians); the run builds the grids and an initial
// field of the answered height and runs its four steps with every source term on water 5 m
// deep (in 1 m, waves of 1.5 m would drive the flow beyond what the case allows); with an
// even count of directions it stops at the mean-angle check.
TEST_F(CaseRoundTripTest, CoastalWavesWithAllOptions) {
  const std::string script =
      "// Simulation Description (not used by ZAN):\n\"Waves on the channel\"\n"
      "// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nCOAST\n"
      "2\nCOS2S 30 40 5 2.7\nJONSWAP 0.1 0.05 0.5 11 1.5\n"
      "ACTIVE 10 45\nACTIVE 4.1e-5 0.5 4 1\nACTIVE\nACTIVE\nACTIVE 0.73 1.0\nACTIVE 0.038\n"
      "0\nUNSTEADY\n0 5 0.005\nLAM\nMETER\nSimpleChannel_active.2dm SMS\nZONAL\n1\n0 0 5.0 SI\nCONSTANT\n0.03\n"
      "0\nON OFF OFF ON\n0.0015 8 90\n"
      "INLET-Q\n2.5 SI\nEXIT-H\n5.0 SI\n\n\n\nTEC SI\n0.5\n";
  round_trip("coast", script, {"mesh-fixtures/SimpleChannel_active.2dm"}, {"--all-options"});
  const sol::WaveParams& w = sol::case_data.wave;
  EXPECT_EQ((std::vector<double>{w.Ang_Mean, w.Ang_Min, w.Ang_Max, w.S_Para}), (std::vector<double>{30, -10, 70, 2.7}));
  EXPECT_DOUBLE_EQ(w.wind_dir, sol::run.PI / 4);
  EXPECT_EQ((std::vector<int>{sol::run.WIND_SHEAR, sol::run.RADIATION}), (std::vector<int>{1, 1}));

  screen.str("");
  EXPECT_EQ(run_solver("coast", *this), 0);
  const std::string out = screen.str();
  for (const std::string line :
       {"\n ==> Mean Angle computed from Ang_Min and Ang_Max:     3.00000E+01\n",
        "\n ==> Mean Frequency computed from Freq_Min and Freq_Max:     1.58114E-01\n",
        "\n ==> Frequency space Min and Max points:     5.00000E-02    5.00000E-01\n",
        "\n ==> Significant Wave Height (m) of the initial wave field:     1.50000E+00\n",
        " ==> ZAN is successfully executed"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_EQ(sol::run.ITIME, 4);

  // four directions about 30 degrees have none in the middle: the run stops, not as a success
  std::string dat = testsupport::read_file(dir / "coast.DAT");
  replace_record(dat, "    2.00000000E+00     5    11\n", "    2.00000000E+00     4    11\n");
  testsupport::write_file(dir / "coast.DAT", dat);
  screen.str("");
  EXPECT_NE(run_solver("coast", *this), 0);
  EXPECT_NE(screen.str().find(" ==> Mean Angle computed from Ang_Min and Ang_Max:     4.33333E+01\n\n===> Error Stop\n"
                              "     Mean wave angle user entered does not equal the mean of the min and max anlges in "
                              "the input file\n"),
            std::string::npos)
      << screen.str();
}

// The real-size mesh of 21,030 cells; the solver's start-up time is printed (the speed itself
// is measured on a Release build, bench/run-bench).
TEST_F(CaseRoundTripTest, RealSizeMesh) {
  copy_inputs({"meshes/3Slopes_Counter.2dm"});
  ASSERT_TRUE(run_preprocessor("slopes", general_answers("0\n") + "3Slopes_Counter.2dm SMS\n" + dry_constant_n +
                                             "INLET-Q\n5 SI\nEXIT-H\n3.5 SI\n" + closing_answers("ZANC SI")));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(read_case_in_solver("slopes", *this), 0) << screen.str();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::cout << "zan2d start-up on 21,030 cells: " << seconds.count() << " s\n";
  EXPECT_TRUE(fs::exists(dir / "slopes_INF.dat")) << screen.str();
  EXPECT_EQ(sol::run.NCELL, 21030);
  expect_same_case();
}

}  // namespace
}  // namespace e2etest
