// The whole run in-process: banner, first pass, settings, pool layout at print level 2, the
// run to its end with the timing lines, exit statuses; and the
// closing utilities (timing lines, Output_MISC folder and the stop when it cannot be made,
// array dumps).
#include <gtest/gtest.h>

#include "solver/core/prt_array.hpp"
#include "solver/run/solver_main.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using soltest::read_file;
using soltest::SolverTest;
using soltest::write_file;

const std::string banner =
    "\n"
    " *******************************************************************\n"
    " *                                                                 *\n"
    " *                    ZAN-2D Version 3.3.1                         *\n"
    " *     Two-Dimensional Depth-Averaged Hydraulic and Sediment Model *\n"
    " *          with Mobile-Bed and Sediment Transport Module          *\n"
    " *                                                                 *\n"
    " *                  ZAN-2D Development Team                        *\n"
    " *                  Open-source hydraulic modelling                *\n"
    " *                                                                 *\n"
    " *******************************************************************\n";

std::string fatal_block(const std::string& message, const std::string& code) {
  return "\n\n********************************************\n*  Program stopped due to the following: \n*    " +
         message + "\n*      Error Code is: " + code + "\n********************************************\n\n\n";
}

struct MainTest : SolverTest {
  int status = -1;
  void run_main(const std::string& arg) {
    const std::vector<std::string> args{arg};
    status = sol::zan2d_main(args);
  }
};

TEST_F(MainTest, StartUpReadsTheWholeCaseFileAndPrintsThePoolLayout) {
  write_file(dir / "basic.DAT", read_file(soltest::fixture("basic.DAT")));
  // one step: the fixture's 15 m3/s fill its two half-square-metre cells above the exit level
  // in it; the open exit would then empty a cell many times over in a 2 s step
  write_file(dir / "basic_DIP.dat", "&DATAC IPRT = 2 NTSTEP = 1 /\n");
  run_main("basic");
  EXPECT_EQ(status, 0);
  // the run gets through the set-up, the initial state and its step to the lines of its steps'
  // convergence and its timing lines
  const std::string start = banner +
                            "\n ==> ZAN is running; do not close the window until it is completed\n"
                            "     Check _INF.dat or monitor point files for solution progress and convergence\n"
                            "\n ==> Output_MISC directory is new and created\n\n Time steps whose outer iterations did not "
                            "converge";
  const std::string done = "\n ==> ZAN is successfully executed\n";
  EXPECT_EQ(screen.str().substr(0, start.size()), start);
  EXPECT_NE(screen.str().find("\n\n ==> CPU-TIME(hours)  = ", start.size()), std::string::npos);
  EXPECT_EQ(screen.str().substr(screen.str().size() - done.size()), done);
  const std::string out = read_file(dir / "basic_OUT.dat");
  EXPECT_EQ(out.find(banner), 0u);
  const std::size_t end_of_summary = out.find(" *       End of Input Parameters and Variables Summary      *");
  const std::size_t layout = out.find("\n ==> ARRAY SIZE info from set_memory.f90:\n\n");
  ASSERT_NE(end_of_summary, std::string::npos);
  ASSERT_NE(layout, std::string::npos);
  EXPECT_LT(end_of_summary, layout);
  for (const char* line : {"          cell_type =             2\n", "          cell_manning = 0\n",
                           "          LCLVT1 =                3\n", "          LFCCL2 =      0\n",
                           "          WSE or WD =             2\n", "          CELL_ELEV=              2\n",
                           "          UO     =                2\n", "          TK     =       0\n",
                           "          SUY    =                2\n", "          RBND   =               28\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  EXPECT_EQ(out.find("UOO"), std::string::npos);  // absent two-levels-back slices are not printed
  // the mesh report of the two triangles on the unit square: the smallest angle between a
  // centre-to-face vector and its face is atan(2) at the outer faces of the triangles
  const std::string mesh_report =
      "\n ==> Minimum Edge Distance(m) of the mesh =    1.000E+00\n"
      "     Maximum Edge Distance(m) of the mesh =    1.414E+00 Rato =       1.4\n"
      "\n ==> Mesh Size Info over Solution Domain\n"
      "     Minimum Mesh Cell Area (m^2)      =   5.000E-01\n"
      "     Maximum Mesh Cell Area (m^2)      =   5.000E-01\n"
      "     Total Solution Domain Area (m^2)  =   1.000E+00\n"
      "\n ==> Smallest Angle between Cell-to-Cell-Base-Vector and Face =   6.343E+01\n";
  EXPECT_LT(layout, out.find(mesh_report));
  // the dry start of the case: water 1.1 WD_MIN deep in the two cells behind its exits, one
  // of them dry (its exit closed until the water reaches the exit level), which keeps it
  const std::size_t volume = out.find(
      "\n ==> Total water volume (m3) at t=tstart:\n     Within-Channel=   0.0000E+00; On-Overland=   1.1000E-03\n");
  ASSERT_NE(volume, std::string::npos);
  EXPECT_LT(out.find(mesh_report), volume);
  // the face fluxes of the initial state: none on the dry bed, so the imbalance is the water
  // stored over one step of 2 s, in each of the two cells
  const std::size_t imbalance =
      out.find("\n Mass Imbalance in CONVEC: ImbMax ImbSum =         2.750E-04    5.500E-04\n");
  ASSERT_NE(imbalance, std::string::npos);
  EXPECT_LT(volume, imbalance);
  EXPECT_EQ(out.substr(out.size() - done.size()), done);
}

TEST_F(MainTest, EveryFailureExitsWithStatusOne) {
  run_main("missing");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(screen.str(), banner + "\n *** ERROR: input file does not exist! name: missing.dat\n");

  SetUp();
  std::string text = read_file(soltest::fixture("basic.DAT"));
  text.replace(text.find("   1   3   0   0   0   0\n"), 25, "   1   3   0   0   9   0\n");
  write_file(dir / "bad.DAT", text);
  run_main("bad");
  EXPECT_EQ(status, 1);
  const std::string block = fatal_block("Stopped in read_input1.f90 MOD_TEMPERATURE", "       9");
  EXPECT_EQ(screen.str(), banner + block);
  const std::string out = read_file(dir / "bad_OUT.dat");
  EXPECT_EQ(out.substr(out.size() - block.size()), block);
}

TEST_F(MainTest, ParameterListOverridesTheCaseFileAfterTheSettings) {
  write_file(dir / "basic.DAT", read_file(soltest::fixture("basic.DAT")));
  write_file(dir / "basic_DIP.dat", "&DATAC NTSTEP = 1, RELAX_H = 0.3 /\n");  // one step, as above
  run_main("basic");
  EXPECT_EQ(sol::run.NTSTEP, 1);
  EXPECT_DOUBLE_EQ(sol::run.RLX_VAR[sol::run.NVH], 0.3);
  EXPECT_DOUBLE_EQ(sol::run.TOTAL_SIMU_TIME, -1.0);  // a step count now limits the run
  EXPECT_EQ(sol::run.ITIME, 1);
  EXPECT_EQ(status, 0);
}

TEST_F(SolverTest, TimingLines) {
  ASSERT_TRUE(zan::unit_open(zan::unit_summary, dir / "t_OUT.dat", zan::FileStatus::unknown));
  sol::run.MOD_MODULE = 3;
  sol::run.wave_wall_time = 1800.0;
  sol::write_timing_lines(0.00125, 2.5);
  zan::unit_close(zan::unit_summary);
  EXPECT_EQ(screen.str(),
            "\n ==> CPU-TIME(hours)  =    1.250E-03\n\n ==> Wall-TIME(hours) =    2.500E+00\n\n"
            " ==> ZAN is successfully executed\n\n ==> Wall Clock Time (hours) of Coastal =    5.000E-01\n");
  EXPECT_EQ(read_file(dir / "t_OUT.dat"),
            "\n ==> CPU-TIME(hours) =    1.250E-03\n\n ==> Wall-TIME(hours) =    2.500E+00\n\n"
            " ==> ZAN is successfully executed\n");
}

TEST_F(SolverTest, OutputMiscFolderIsCreatedOnceAndThenReused) {
  const std::string folder = (dir / "Output_MISC").string() + "/";
  sol::make_output_misc_dir(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  write_file(dir / "Output_MISC" / "kept.dat", "x");
  sol::make_output_misc_dir(folder);
  EXPECT_TRUE(fs::exists(dir / "Output_MISC" / "kept.dat"));
  EXPECT_EQ(screen.str(),
            "\n ==> Output_MISC directory is new and created\n\n ==> Output_MISC directory exists; content will be "
            "over-written\n");
}

TEST_F(SolverTest, OutputMiscFolderThatCannotBeCreatedStops) {
  write_file(dir / "Output_MISC", "a plain file");
  write_file(dir / "run", "a plain file");
  for (const fs::path& folder : {dir / "Output_MISC", dir / "run" / "Output_MISC"}) {
    const std::string name = folder.string() + "/";
    soltest::expect_stop([&] { sol::make_output_misc_dir(name); }, "unable to create folder! name: " + name, 1);
  }
  EXPECT_EQ(read_file(dir / "Output_MISC"), "a plain file");
  EXPECT_EQ(screen.str(), "");  // no word of a folder that was not made
}

TEST_F(SolverTest, ArrayDumps) {
  ASSERT_TRUE(zan::unit_open(zan::unit_summary, dir / "d_OUT.dat", zan::FileStatus::unknown));
  const std::vector<double> values{1, -2.5, 0, 1e-7, 6, 7, 1234.5};
  sol::prt_array(values, " DFDX in GRADT");
  sol::prt_iarray(std::span<const int>(), " LIST in TEST");
  zan::unit_close(zan::unit_summary);
  const std::string stars27(27, '*'), stars28(28, '*'), stars29(29, '*');
  EXPECT_EQ(read_file(dir / "d_OUT.dat"),
            "\n" + stars27 + "  DFDX in GRADT " + stars27 +
                "\n   Total Number of Data Points =            7\n"
                " PointID=           1           2           3           4           5           6\n"
                "            1.000E+00  -2.500E+00   0.000E+00   1.000E-07   6.000E+00   7.000E+00\n"
                " PointID=           7\n"
                "            1.234E+03\n" +
                stars28 + " End of Print Out " + stars28 + "\n\n\n" + stars29 + "  LIST in TEST " + stars29 +
                "\n   Total Number of Data Points =            0\n PointID=\n         \n" + stars28 +
                " End of Print Out " + stars28 + "\n\n");
}

}  // namespace
