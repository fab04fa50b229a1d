// River cases on real meshes run by the whole preprocessor from the first question to the
// case file, and their answer echo, renamed to the script, replays them to the same case
// description and the same case file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/driver/pkopre.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using pre::msh;
using pre::pd;

std::string data_file(const std::string& relative) { return std::string(ZAN_TEST_DATA) + "/" + relative; }

// The general questions with the monitor-point answers `points`.
std::string general_answers(const std::string& points) {
  return "// Simulation Description (not used by ZAN):\n\"River reach on a real mesh\"\n"
         "// Solver Selection (FLOW MOBile WQ TCUR TEM DIFF_EX DIFF_IM SED_DIFF_IM DYNAMIC ...)\nFLOW\n"
         "// Monitor-Point-Info: NPOINT\n" +
         points +
         "// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n"
         "// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]\n0 5 2\n// Turbulence-Model\nKE\n"
         "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n";
}

// No wall roughness, pressure zones or obstructions; results as Tecplot files every half hour.
const std::string closing_answers =
    "\n\n\n// Results-Output-Format-and-Unit\nTEC SI\n// Output File _MAX.dat is requested?\n\n"
    "// Intermediate Result Output Control\n0.5\n";

struct RiverCaseTest : pretest::PreTest {
  // The case description the preprocessor holds, written out for comparison.
  static std::string description() {
    std::ostringstream s;
    s << pre::icd.init_method << ' ' << pre::icd.init_nzone << ' ' << pre::icd.ic_zone_file << '\n';
    for (const pre::IcZone& z : pre::icd.ic_zone)
      s << z.U << ' ' << z.V << ' ' << z.HH << ' ' << z.TK << ' ' << z.ED << '\n';
    s << pre::rough.MOD_WSHEAR << ' ' << pre::rough.MOD_MANNING << '\n';
    for (int ic = 1; ic <= msh.NCELLT; ++ic) s << msh.MANNING[ic] << ' ';
    s << '\n' << pre::spo.NMASS << ' ' << pd.MOD_INFIL << ' ' << pre::spo.WIND_SHEAR << ' ' << pre::spo.NP << '\n';
    for (const pre::MassSource& m : pre::spo.mass_sources) s << m.NCELL << ' ' << m.QCMS << '\n';
    for (const int ic : pre::spo.Lmass) s << ic << ' ';
    for (const pre::BedZone& z : pre::soil.bed_zone_list) s << '\n' << z.H_COND << ' ' << z.T_END;
    s << '\n' << pre::tvf.NTVF << ' ' << pre::tvf.NTVFSZ << ' ' << pre::gfunc.N_FUNC << '\n';
    s << msh.Nbound << ' ' << msh.NFACET << ' ' << msh.NBDF << ' ' << pd.prt.nline << ' ' << pre::bnd.N_tdbc << '\n';
    for (int ib = 1; ib <= msh.NBDF; ++ib)
      s << msh.LBND[ib].Itype << ' ' << msh.LBND[ib].Iface << ' ' << msh.LBND[ib].Icell << ' ' << msh.LBND[ib].BD_ID
        << ' ' << pre::row_values(ib)[0] << '\n';
    for (const pre::InletQ& q : pre::bnd.INLET_Q) s << q.ID_TS_Q << ' ' << q.Q << ' ' << q.v_dist << '\n';
    for (int k = 1; k <= pd.prt.nline; ++k)
      for (const int f : pre::bnd.prt_line[k].Face_ID) s << f << ' ';
    for (const int ic : pd.mon_cell) s << ic << ' ';
    s << '\n' << pd.IGRAPH << ' ' << pd.UNIT << ' ' << pd.n_outvar << ' ' << pd.prt.time_int << '\n';
    return s.str();
  }
  std::string case_file;  // river.DAT of the last run

  // Runs the preprocessor with `args` in the working folder as it stands, the screen and
  // error output of this run alone kept (pre_main lets go of them at its end).
  int run_again(const std::vector<std::string>& args) {
    screen.str("");
    error.str("");
    zan::units.keyboard = &keyboard;
    zan::units.screen = &screen;
    zan::units.error = &error;
    return pre::pre_main(args);
  }

  // Runs the preprocessor on `script` as <case>_SIF.dat in a fresh folder with the mesh (a
  // path below tests/data) and the case's files; returns the answer echo.
  std::string run_case(const std::string& mesh_path, const std::string& script) {
    SetUp();
    const std::string mesh = fs::path(mesh_path).filename();
    fs::copy_file(data_file(mesh_path), dir / mesh);
    fs::copy_file(data_file(mesh_path), dir / "zones.2dm");
    for (const char* name : {"channel_inflow.dat", "channel_rating.dat"})
      fs::copy_file(data_file(std::string("boundary-fixtures/") + name), dir / name);
    pretest::write_file(dir / "n_depth.dat", "// water depth (m) and Manning n\n0.2 0.05\n1.0 0.03\n");
    pretest::write_file(dir / "wind.dat", "// time (s) speed (m/s) angle (degrees)\n0 5 90\n3600 7 80\n");
    pretest::write_file(dir / "river_SIF.dat", script);
    EXPECT_EQ(pre::pre_main(std::vector<std::string>{"river"}), 0) << error.str();
    case_file = pretest::read_file(dir / "river.DAT");
    return pretest::read_file(dir / "river_SOF.dat");
  }
};

TEST_F(RiverCaseTest, ScriptsWriteTheCaseFileAndTheirEchoReplays) {
  const std::string channel_start =
      "// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nDRY\n"
      "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nCONSTANT\n"
      "// Manning-n or ks(mm) Entry + P_grain and n_Veg\n0.03\n"
      "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n"
      "// Boundary Type (INLET-Q EXIT-H etc)\nINLET-Q\n// Boundary Values (Q W QS TEM H_rough etc)\n"
      "channel_inflow.dat SI\n// Boundary Type (INLET-Q EXIT-H etc)\nEXIT-H\n";
  const struct {
    std::string mesh, points, answers;
    int cells;
  } cases[] = {
      {"mesh-fixtures/SimpleChannel_active.2dm", "0\n",
       "// Mesh FILE_NAME and FORMAT(SMS...)\nSimpleChannel_active.2dm SMS\n" + channel_start +
           "// Boundary Values (Q W QS TEM H_rough etc)\n0.35 SI\n" + closing_answers,
       77},
      // the exit on a rating curve, a monitor line across the channel and two monitor points
      {"boundary-fixtures/channel_monitor_line.2dm", "2\n// Monitor Point Coordinates: x1 y1 x2 y2 ...\n5 2.5 15 2.5\n",
       "channel_monitor_line.2dm SMS\n" + channel_start + "channel_rating.dat SI\nMONITOR\n" + closing_answers, 77},
      {"meshes/SimpleGeometry.2dm", "0\n",
       "SimpleGeometry.2dm SMS\nZONAL\n2 zones.2dm\n0 0 1.5 SI 1e-4 1e-5\n0.1 0 -0.5 EN 1e-4 1e-5\n"
       "VARY\n2\n0.035\nn_depth.dat\n"
       "1\n1\n2 0.5 CMS\n3\n4\n1\n1e-6 0.1 0.3 24\nON OFF OFF OFF\n0.0015 wind.dat\n"
       "INLET-Q\n5 SI\nEXIT-H\n1.2 SI\n" +
           closing_answers,
       9},
  };
  for (const auto& c : cases) {
    const std::string sof = run_case(c.mesh, general_answers(c.points) + c.answers);
    EXPECT_EQ(msh.NCELLT, c.cells) << c.mesh;
    // every segment of the exit and monitor lines lies on a face of the mesh
    for (int k = 1; k <= pd.prt.nline; ++k)
      for (std::size_t j = 1; j < pre::bnd.prt_line[k].Face_ID.size(); ++j) {
        const int jf = std::abs(pre::bnd.prt_line[k].Face_ID[j]);
        EXPECT_TRUE(jf >= 1 && jf <= msh.NFACET) << c.mesh << " line " << k;
      }
    EXPECT_EQ(sof.rfind(general_answers(c.points), 0), 0u) << c.mesh;
    const std::string first = description();
    const std::string first_case_file = case_file;
    EXPECT_NE(first_case_file.find("// casename of the problem:  river\n"), std::string::npos) << c.mesh;

    const std::string replayed = run_case(c.mesh, sof);
    EXPECT_EQ(replayed, sof) << c.mesh;
    EXPECT_EQ(description(), first) << c.mesh;
    EXPECT_EQ(case_file, first_case_file) << c.mesh;
  }
  // what the last case asked for
  EXPECT_EQ(pre::icd.init_nzone, 2);
  EXPECT_DOUBLE_EQ(pre::icd.ic_zone[2].HH, -0.5 / zan::feet_per_metre);
  EXPECT_EQ(std::vector<double>(msh.MANNING.begin() + 1, msh.MANNING.begin() + 5),
            (std::vector<double>{0.035, 0.035, 0.035, 0.05}));
  EXPECT_EQ(pre::rough.manning_files[1].ID, 2);
  EXPECT_EQ(std::vector<int>(pre::spo.Lmass.begin() + 1, pre::spo.Lmass.begin() + 3), (std::vector<int>{3, 4}));
  EXPECT_EQ(pre::spo.NP, 2);
}

// The example case of `make demo` is a script the program echoes line for line, and it
// ends with the case file written.
TEST_F(RiverCaseTest, ExampleScriptWritesTheCaseFile) {
  const fs::path example = data_file("../../examples/river_reach/input");
  for (const auto& entry : fs::directory_iterator(example)) fs::copy_file(entry.path(), dir / entry.path().filename());
  EXPECT_EQ(pre::pre_main(std::vector<std::string>{"river_reach"}), 0) << error.str();
  EXPECT_TRUE(fs::exists(dir / "river_reach.DAT"));
  EXPECT_NE(screen.str().find(" ==> ZAN Preprocessor is successfully executed"), std::string::npos);
  std::istringstream script(pretest::read_file(dir / "river_reach_SIF.dat"));
  std::istringstream sof(pretest::read_file(dir / "river_reach_SOF.dat"));
  std::string expected, echoed;
  while (std::getline(script, expected)) {
    ASSERT_TRUE(std::getline(sof, echoed)) << expected;
    EXPECT_EQ(echoed.substr(0, echoed.find_last_not_of(' ') + 1), expected);
  }
  EXPECT_FALSE(std::getline(sof, echoed)) << echoed;
  EXPECT_EQ(pre::icd.init_nzone, 1);
  EXPECT_DOUBLE_EQ(pre::icd.ic_zone[1].HH, 10.2);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) EXPECT_DOUBLE_EQ(msh.MANNING[ic], msh.CELL_TYPE[ic] == 1 ? 0.03 : 0.06);
  // an inlet on the hydrograph, an exit at a constant level, a monitor line across the reach
  EXPECT_EQ(msh.Nbound, 2);
  EXPECT_EQ(pre::bnd.INLET_Q[1].ID_TS_Q, 1);
  EXPECT_EQ(pre::bnd.N_Qbdf, 4) << "the inlet's four faces";
  EXPECT_EQ(pd.prt.nline, 2);
  EXPECT_EQ(pre::bnd.prt_line[2].Flag, 0);
  EXPECT_EQ(pd.mon_cell.size(), 2u);
  EXPECT_EQ(pd.IGRAPH, 1);
  EXPECT_DOUBLE_EQ(pd.prt.time_int, 1800.0);
}

// The example's files in the working folder.
void copy_example(const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(data_file("../../examples/river_reach/input")))
    fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// The example's case in the CASC2D layout of the sibling raster model: without rainfall,
// which that layout has no code for, the file stops after the rainfall period; with a
// constant intensity it is written whole. Then a watershed case of every record (a channel
// coupled by cells, two gauges of one file, land use, erosion of two size classes,
// infiltration, a gauge), and the stops.
TEST_F(RiverCaseTest, CasesInTheCasc2dLayout) {
  copy_example(dir);
  ASSERT_EQ(pre::pre_main(std::vector<std::string>{"river_reach"}), 0) << error.str();
  const auto stop = [] {
    try {
      pre::out_casc2d();
    } catch (const zan::Stop& s) {
      zan::unit_close(pre::unit_aux);  // as the program's end closes it
      return std::string(s.what()) + " " + std::to_string(s.code);
    }
    return std::string();
  };
  const std::string head =
      "// This input file was created by PKOPre for use by PELKO-W CASC2D Method\n"
      "// casename of the problem:  river_reach\n"
      "// JobName:  Example river reach: inlet hydrograph, exit water level\n"
      "// MOD_CHAN RAIN STORAGE IBDETH INFIL EROSION\n";
  const std::string time_control =
      "// MOD_SOLVER MOD_COUP IGFORM\n"
      "   3   0   4\n"
      "// TSTART(s) DT(s) NTSTEP\n"
      "   0.0000000E+00   2.0000000E+00        -1\n"
      "// prt%interval: timstep interval for result output\n"
      "      -1\n"
      "// Number of Overland Exit Boundary Cells\n"
      "         1\n"
      "// I J SLOPE for each exit cell\n"
      "         0         0   0.0000000E+00\n"
      "// rainfall: RAIN_START(hr) RAIN_END(hr)\n";
  EXPECT_EQ(stop(), "Stopped in out_casc2d 1");
  EXPECT_EQ(pretest::read_file(dir / "river_reach.DAT"),
            head + "   0  -1   0   0   0   0\n" + time_control + "   0.0000000E+00   0.0000000E+00\n");

  pd.MOD_RAIN = 1;
  pre::rain.RAIN_START = 0.5;
  pre::rain.RAIN_END = 1.5;
  pre::rain.CONST_INTENSITY = 12.5;
  EXPECT_EQ(stop(), "");
  EXPECT_EQ(pretest::read_file(dir / "river_reach.DAT"),
            head + "   0   0   0   0   0   0\n" + time_control +
                "   5.0000000E-01   1.5000000E+00\n"
                "// rainfall: constant rainfall intensity (mm/hr)\n"
                "   1.2500000E+01\n"
                "// Landuse: NCLASS\n"
                "   0\n"
                "// Landuse Properties: MANNING INTERCEPT CUSLE PUSLE\n"
                "// Number of SOIL TYPEs: NTYPE\n"
                "   0\n"
                "// Number of hydrograph printouts: prt%NHYDROG\n"
                "     0\n"
                "//MESH file name\n"
                "river_reach.2dm\n");

  pd.MOD_CHAN = 1;
  pd.MOD_COUP = 1;
  pre::bnd.exit = {4, 7, 0};
  pre::spo.overbank_file = "ws.chn";
  pd.MOD_RAIN = 2;
  pre::rain.NGAUGE = 2;
  pre::rain.NFILE = 1;
  pre::rain.rain_gage = {{}, {"gauges.dat", 10.0, 20.0}, {"", 30.0, 40.0}};
  pre::rough.NCLASS = 2;
  pre::rough.landuse_prop = {{}, {0.03, 0.001, 0.2, 1.0}, {0.05, 0.002, 0.4, 0.5}};
  pre::rough.landuse_file = "ws.lnd";
  pd.MOD_EROSION = 1;
  pd.sed_nfract = 2;
  pre::sed.DIAM_low[1] = 0.1, pre::sed.DIAM_upp[1] = 0.4, pre::sed.Fall_Velocity[1] = 0.01;
  pre::sed.DIAM_low[2] = 1.0, pre::sed.DIAM_upp[2] = 4.0;  // its fall velocity automatic
  pd.MOD_INFIL = 1;
  pre::create_bed_zone_list(2);
  pre::soil.zone_file = "ws.soi";
  for (int z = 1; z <= 2; ++z) {
    pre::BedZone& zone = pre::soil.bed_zone_list[static_cast<std::size_t>(z)];
    zone.H_COND = 0.5 * z, zone.S_HEAD = 10.0 * z, zone.M_DEFICIT = 0.3, zone.KUSLE = 0.1 * z;
    zone.Composition = {{}, {0.0, 0.25 * z, 1.0 - 0.25 * z}};
  }
  pd.prt.nhydrog = 1;
  pd.prt.qunit = 3;
  pd.gauge_info = {{0, 4, 7, 2.5}};
  EXPECT_EQ(stop(), "");
  EXPECT_EQ(pretest::read_file(dir / "river_reach.DAT"),
            head + "   1   1   0   0   1   1\n"
                   "// MOD_SOLVER MOD_COUP IGFORM\n"
                   "   3   1   4\n"
                   "// TSTART(s) DT(s) NTSTEP\n"
                   "   0.0000000E+00   2.0000000E+00        -1\n"
                   "// prt%interval: timstep interval for result output\n"
                   "      -1\n"
                   "// Exit Cell I J cell indices\n"
                   "       4       7\n"
                   "// rainfall: RAIN_START(hr) RAIN_END(hr)\n"
                   "   5.0000000E-01   1.5000000E+00\n"
                   "// Rain Gage Info: NGAUGE NFILE\n"
                   "     2     1\n"
                   "// List of all Rain Gage location: (X Y) in meter for each gage\n"
                   "   1.0000000E+01   2.0000000E+01\n"
                   "   3.0000000E+01   4.0000000E+01\n"
                   "// List of Rainfall Data File Name\n"
                   "gauges.dat\n"
                   "// Landuse: NCLASS\n"
                   "   2\n"
                   "// Landuse Properties: MANNING INTERCEPT CUSLE PUSLE\n"
                   "   3.0000000E-02   1.0000000E-03   2.0000000E-01   1.0000000E+00\n"
                   "   5.0000000E-02   2.0000000E-03   4.0000000E-01   5.0000000E-01\n"
                   "// Erosion: NFRACT\n"
                   "   2\n"
                   "// Erosion: sed_diam Sed_fallv for each size class\n"
                   "   2.0000000E-01   1.0000000E-02\n"
                   "   2.0000000E+00  -9.9900000E+02\n"
                   "// Number of SOIL TYPEs: NTYPE\n"
                   "   2\n"
                   "// For each SOIL TYPE: H_COND(cm/hr) S_HEAD(cm) M_DEFICIT\n"
                   "   5.0000000E-01   1.0000000E+01   3.0000000E-01\n"
                   "   1.0000000E+00   2.0000000E+01   3.0000000E-01\n"
                   "// SOIL PROP: KUSLE\n"
                   "   1.0000000E-01\n"
                   "   2.0000000E-01\n"
                   "// SOIL PROP: COMPOSITION for each soil type & fraction\n"
                   "   2.5000000E-01   7.5000000E-01\n"
                   "   5.0000000E-01   5.0000000E-01\n"
                   "// Number of hydrograph printouts: prt%NHYDROG\n"
                   "     1\n"
                   "// QUNIT (1=CMS 2=CFS 3=MM/HR)\n"
                   "   3\n"
                   "// For each hydrograph: I J area\n"
                   "       4       7   2.5000000E+00\n"
                   "// Number of sedigraph printouts: prt%NSEDG\n"
                   "     1\n"
                   "// QSUNIT (1=CMS 2=CFS 3=TONS/HEC/DAY)\n"
                   "   3\n"
                   "// For each sedigraph: I J area(hec)\n"
                   "       4       7   2.5000000E+00\n"
                   "//MESH file name\n"
                   "river_reach.2dm\n"
                   "//SOIL TYPE file name\n"
                   "ws.soi\n"
                   "//LAND USE file name\n"
                   "ws.lnd\n"
                   "//CHANNEL file name (CASC2D format)\n"
                   "ws.chn\n");

  pd.MOD_STORAGE = 1;
  EXPECT_EQ(stop(), "Stopped in out_raster STOR 1");
  EXPECT_NE(pretest::read_file(dir / "river_reach.DAT").find("ws.chn\n"), std::string::npos);
  pd.MOD_COUP = 2;
  EXPECT_EQ(stop(), "Not ready in out_form mod_coup 2");
  pd.MOD_COUP = 1;
  pre::soil.bed_zone_list[2].Composition.clear();
  EXPECT_EQ(stop(), "Stopped in out_casc2d: soil type 2 has no size fractions 2");
}

// The answer echo of a run, renamed to the script, replays it: the example, and a case
// whose mesh file name has a blank, quoted in its answer, give the same case file again,
// byte for byte.
TEST_F(RiverCaseTest, AnswerEchoReplaysToTheSameCaseFile) {
  const std::string example_script = pretest::read_file(data_file("../../examples/river_reach/input/river_reach_SIF.dat"));
  const std::string mesh_answer = "river_reach.2dm SMS\n";
  std::string blank_name_script = example_script;
  blank_name_script.replace(blank_name_script.find(mesh_answer), mesh_answer.size(), "\"river reach.2dm\" SMS\n");
  const struct {
    const char* what;
    std::string script;
  } cases[] = {{"the example", example_script}, {"a mesh name with a blank", blank_name_script}};
  for (const auto& c : cases) {
    std::string case_files[2], echoes[2];
    for (int run = 0; run < 2; ++run) {
      SetUp();
      copy_example(dir);
      fs::copy_file(dir / "river_reach.2dm", dir / "river reach.2dm");
      pretest::write_file(dir / "river_reach_SIF.dat", run == 0 ? c.script : echoes[0]);
      ASSERT_EQ(pre::pre_main(std::vector<std::string>{"river_reach"}), 0) << c.what << error.str();
      case_files[run] = pretest::read_file(dir / "river_reach.DAT");
      echoes[run] = pretest::read_file(dir / "river_reach_SOF.dat");
      TearDown();
    }
    EXPECT_FALSE(case_files[0].empty()) << c.what;
    EXPECT_EQ(case_files[1], case_files[0]) << c.what;
    EXPECT_EQ(echoes[1], echoes[0]) << c.what;
  }
}

// The example's script for a run with --all-options: the module family follows the
// description; every other hidden question that a river run without special options meets
// keeps its answer.
std::string example_with_all_options() {
  std::string script = pretest::read_file(data_file("../../examples/river_reach/input/river_reach_SIF.dat"));
  const std::string run_type = "// Solver Selection";
  script.insert(script.find(run_type), "// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nRIVER\n");
  return script;
}

// With --all-options the example meets the hidden questions and option lines (the module
// family, the hidden special options and boundary types, the rating-curve options of an
// exit's water-level file, the hidden mesh formats), answered here so that the case is the
// example's own, and its answer echo records the option. That echo is refused by a run
// without the option, naming it, before any file of the run is rewritten; with the option
// it replays.
TEST_F(RiverCaseTest, AllOptionsAsksTheHiddenQuestionsAndItsScriptNeedsTheOption) {
  const char* hidden_lines[] = {" ==> ZAN-MODULE-SELECTION", "           4. Reservior Drawdown Modeling",
                                "     EXIT-Q-SPECIAL       : a gated EXIT for 2D turbidity current sluice",
                                "                    (2) RATING_CURVE  OPTION", "                 = PLOT3D"};
  copy_example(dir);
  ASSERT_EQ(run_again({"river_reach"}), 0) << error.str();
  const std::string example_case = pretest::read_file(dir / "river_reach.DAT");
  for (const char* hidden : hidden_lines) EXPECT_FALSE(shown(hidden)) << hidden;

  pretest::write_file(dir / "river_reach_SIF.dat", example_with_all_options());
  ASSERT_EQ(run_again({"--all-options", "river_reach"}), 0) << error.str();
  for (const char* hidden : hidden_lines) EXPECT_TRUE(shown(hidden)) << hidden;
  EXPECT_EQ(pd.MOD_MODULE, 1);
  EXPECT_EQ(pretest::read_file(dir / "river_reach.DAT"), example_case);
  const std::string echo = pretest::read_file(dir / "river_reach_SOF.dat");
  EXPECT_EQ(echo.substr(0, echo.find('\n')), "// Answers of zan2d_pre --all-options (hidden questions included)");
  EXPECT_NE(echo.find("// Solver Module Selected (RIVER WATERSHED COAST or 3D)\nRIVER\n"), std::string::npos);

  fs::copy_file(dir / "river_reach_SOF.dat", dir / "river_reach_SIF.dat", fs::copy_options::overwrite_existing);
  const std::string summary = pretest::read_file(dir / "river_reach_OUT.dat");
  EXPECT_EQ(run_again({"river_reach"}), 1);
  EXPECT_NE(error.str().find("river_reach_SIF.dat was made with the option --all-options: run zan2d_pre "
                             "--all-options to replay it"),
            std::string::npos)
      << error.str();
  EXPECT_FALSE(shown(" ==> SIMULATION DESCRIPTION:"));
  EXPECT_EQ(pretest::read_file(dir / "river_reach_SOF.dat"), echo);
  EXPECT_EQ(pretest::read_file(dir / "river_reach_OUT.dat"), summary);

  ASSERT_EQ(run_again({"river_reach", "--all-options"}), 0) << error.str();
  EXPECT_EQ(pretest::read_file(dir / "river_reach.DAT"), example_case);
  EXPECT_EQ(pretest::read_file(dir / "river_reach_SOF.dat"), echo);
}

// The guide for modellers walks through the example's script answer by answer: the answers
// it quotes (an empty one as "(empty line)") are the script's answer lines, all of them, in
// their order.
TEST(ModellersGuide, QuotesTheExampleScriptAnswerByAnswer) {
  std::istringstream script(pretest::read_file(data_file("../../examples/river_reach/input/river_reach_SIF.dat")));
  std::vector<std::string> answers;
  for (std::string line; std::getline(script, line);)
    if (!line.starts_with("//")) answers.push_back(line.substr(0, line.find_last_not_of(' ') + 1));

  std::istringstream guide(pretest::read_file(data_file("../../docs/answer-scripts.md")));
  std::vector<std::string> quoted;
  bool in_walkthrough = false;
  for (std::string line; std::getline(guide, line);) {
    if (line.starts_with("## ")) in_walkthrough = line == "## The example's script, answer by answer";
    if (!in_walkthrough) continue;
    if (line.starts_with("| (empty line) |")) quoted.push_back("");
    if (line.starts_with("| `")) quoted.push_back(line.substr(3, line.find('`', 3) - 3));
  }
  EXPECT_EQ(quoted, answers);
}

// A mobile bed asks the sediment questions after the mesh, sizes the boundary values, sets up
// the bed in the soil section and goes on to the roughness section (whose mobile-bed answer
// the flow script lacks).
TEST_F(RiverCaseTest, MobileBedAsksTheSedimentQuestions) {
  copy_example(dir);
  std::string script = pretest::read_file(dir / "river_reach_SIF.dat");
  script.replace(script.find("\nFLOW\n"), 6, "\nMOBILE\n");
  const std::string steady = "// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n";  // a mobile bed is unsteady
  script.erase(script.find(steady), steady.size());
  const std::string mesh_answer = "river_reach.2dm SMS\n";
  script.insert(script.find(mesh_answer) + mesh_answer.size(), "2.65 2\n0.5 1\n1 2\nWU\n\n\n\n\n\n1 0.05\n0\n");
  const std::string initial = "0 0 10.2 SI\n";
  script.insert(script.find(initial) + initial.size(), "UNIFORM\n2\n0.5 SI\nFRACTION 0.5 0.5\n1 SI\nFRACTION 0.25 0.75\n");
  pretest::write_file(dir / "river_reach_SIF.dat", script);
  EXPECT_NE(pre::pre_main(std::vector<std::string>{"river_reach"}), 0);
  EXPECT_TRUE(shown(" ==> FLOW-ROUGHNESS/RESISTANCE-INPUT")) << error.str();
  EXPECT_EQ(pre::soil.bed_zone_list.at(1).nlay, 3);
  EXPECT_EQ(pre::soil.bed_zone_list.at(1).Composition.at(3).at(2), 0.75);
  EXPECT_EQ(pd.sed_nfract, 2);
  EXPECT_EQ(pre::sed.mod_sed_cap[1], 7);
  EXPECT_EQ(pre::sed.cap_params[1], 0.03);
  EXPECT_EQ(pre::sed.mod_bed_dynamics, 1);
  EXPECT_EQ(pd.nvar_bd, 5);
  EXPECT_NE(pretest::read_file(dir / "river_reach_SOF.dat").find("// Active Layer Thickness"), std::string::npos);
}

// The sections of other modules ask nothing in a flow-only river run, and the bank question
// is asked only when the option switch shows it.
TEST_F(RiverCaseTest, SectionsOfModulesThatAreOff) {
  pre::WordBuf bank_words;
  pre::sec_bank_option(bank_words);  // nothing asked: the keyboard is empty
  EXPECT_EQ(screen.str(), "");
  // no infiltration and no sediment: the soil section asks nothing
  SetUp();
  pre::WordBuf soil_words;
  pre::sec_soil_type(soil_words);
  EXPECT_EQ(screen.str(), "");
  // the bank question is hidden by the start-up option switch
  SetUp();
  pre::WordBuf wb;
  pd.MOD_EROSION = 2;
  pre::sec_bank_option(wb);
  EXPECT_EQ(pd.MOD_BANK_ERO, 0);
}

}  // namespace
