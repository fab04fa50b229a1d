// Tests of <case>.DAT as a whole: the records of a run without optional modules and their
// order, the sediment kind of record 4 with the unlabelled record 7, the three-dimensional
// layout, values too wide for their fields, a file written twice, and the output driver
// with the writers it calls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace casefiletest {
namespace {

using Lines = std::vector<std::string>;

TEST_F(CaseFileTest, RunWithoutModulesWritesItsRecordsInOrder) {
  const std::string dat = write_case();
  EXPECT_EQ(labels(dat), no_module_labels());
  const Lines lines = lines_of(dat);
  EXPECT_EQ(lines[0], "// This input file was created by ZAN2D-Pre for use by ZAN-2D");
  EXPECT_EQ(lines[1], "// casename of the problem:  case");
  EXPECT_EQ(lines[2], "// JobName:  " + pd.JobName + std::string(400 - pd.JobName.size(), ' '));
  EXPECT_EQ(record(dat, no_module_labels()[0]), Lines{" T     0   4   0"});
  EXPECT_EQ(record(dat, no_module_labels()[1]), Lines{"           2           5           6           5           7"});
  // the flags, the counts, the headers and the factors end the file
  EXPECT_EQ(record(dat, no_module_labels().back()).size(), 3u);
  EXPECT_EQ(dat.back(), '\n');
  // without boundary faces the face records go as well
  SetUp();
  msh.NBDF = 0;
  Lines without_faces = no_module_labels();
  std::erase_if(without_faces, [](const std::string& l) { return l.find("BND") != std::string::npos; });
  EXPECT_EQ(labels(write_case()), without_faces);
}

// A mobile bed under a diffusive solver is the watershed erosion kind 20, which brings the
// size-class count as a record without label; the three-dimensional kinds add record 5.
TEST_F(CaseFileTest, SedimentKindOfRecordFourAndTheRecordsItBrings) {
  const struct {
    int solver, erosion;
    Lines modes;  // records 4 to 7
  } cases[] = {
      {1,
       2,
       {"   1   1  20   0   0   0", "// MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL", "   0   0   0   0   0",
        "   3"}},
      {2,
       2,
       {"   1   2  20   0   0   0", "// MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL", "   0   0   0   0   0",
        "   3"}},
      {3,
       2,
       {"   1   3   2   0   0   0", "// MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL", "   0   0   0   0   0"}},
      {2,
       1,
       {"   1   2   1   0   0   0", "// MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL", "   0   0   0   0   0"}},
      {3,
       3,
       {"   1   3   3   0   0   0", "// MSED_NFRACT Mod_Bed_Dynamics(>0 for YES; -1 or 0 for NO)", "   3   1",
        "// MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL", "   0   0   0   0   0"}},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.MOD_SOLVER = c.solver;
    pd.MOD_EROSION = c.erosion;
    pd.sed_nfract = 3;
    pre::sed.mod_bed_dynamics = 1;
    pd.nvar_bd = c.solver == 3 ? 5 : 4;
    pd.RBND.assign(5 * 5, 0.0);
    const Lines lines = lines_of(write_case());
    const auto at = std::find(lines.begin(), lines.end(), no_module_labels()[2]);
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(Lines(at + 1, at + 1 + static_cast<long>(c.modes.size())), c.modes) << c.solver << ' ' << c.erosion;
    EXPECT_EQ(*(at + 1 + static_cast<long>(c.modes.size())), "// MOD_VIS MOD_TURB") << c.solver << ' ' << c.erosion;
  }
}

TEST_F(CaseFileTest, MoreSizeClassesThanAnInitialZoneHoldsStop) {
  pd.MOD_SOLVER = 3;
  pd.MOD_EROSION = 3;
  pd.sed_nfract = pre::max_size_classes + 1;
  EXPECT_STREQ(stop_writing().what(), "Stopped in out_form: sed_nfract exceeds the records kept for it");
}

TEST_F(CaseFileTest, ThreeDimensionalLayoutWritesTheMeshBlockFirst) {
  pd.TWOD = 0;
  pd.N_VTCELL = 0;  // at least one vertical cell per cell
  pre::rough.MOD_WSHEAR = 1;
  pd.MOD_TURB_V = 3;
  const std::string dat = write_case();
  const Lines found = labels(dat);
  const Lines start = {"// TWOD IOUTP IGFORM PRT_FaceV(0/1)",
                       "// NCELLT NVERTT NFACET NBDF NCLVT",
                       "// Cluster_3D and N_vtcell() array",
                       "// LCLVT1",
                       "// LCLVT2",
                       "// LFCVT2",
                       "// MESH: X Y Bed_Elev from non-raster mesh",
                       "// FACE_ID list of all boundary faces",
                       "// MOD_MODULE MOD_SOLVER MOD_EROSION MOD_TURBIDITY MOD_TEMPERATURE MOD_BANK_ERO"};
  EXPECT_EQ(Lines(found.begin(), found.begin() + static_cast<long>(start.size())), start);
  EXPECT_EQ(std::count(found.begin(), found.end(), "// LCLVT1"), 1);
  EXPECT_EQ(record(dat, "// TWOD IOUTP IGFORM PRT_FaceV(0/1)"), Lines{" F     0   4   0"});
  EXPECT_EQ(record(dat, "// Cluster_3D and N_vtcell() array"), (Lines{"    1.000000E+00", "   1   1"}));
  EXPECT_EQ(record(dat, "// FACE_ID list of all boundary faces"),
            Lines{"          1         3         4         5         6"});
  EXPECT_EQ(record(dat, "// MOD_VIS MOD_TURB MOD_WSHEAR MOD_TURB_V"), Lines{"   0   0   1   3"});
  // the boundary-face records stay where they are
  const auto lbnd = std::find(found.begin(), found.end(), "// LBND : Itype Iface Icell BD_ID");
  EXPECT_EQ(*(lbnd - 1), "// New Modeling Options: n_Drawdown,n_exitQ_special");
}

// The mesh block of the quadrilateral and the triangle: vertex counts per cell, the lists,
// coordinates in metres; an exit with a known discharge (-4) is written as an inlet.
TEST_F(CaseFileTest, MeshAndBoundaryFaceRecords) {
  pd.GSCALE = zan::feet_per_metre;  // a mesh in feet
  msh.X[2] = pd.GSCALE;
  msh.ELEV[2] = 2.0 * pd.GSCALE;
  msh.LBND[2].Itype = -4;
  pre::row_values(2)[0] = 0.25;
  bnd.Nrough = 1;
  pre::row_roughness(5) = 0.05;
  const std::string dat = write_case();
  EXPECT_EQ(record(dat, "// LCLVT1"), Lines{"   4   3"});
  EXPECT_EQ(msh.LCLVT1, (std::vector<int>{0, 0, 4, 7}));  // the offsets are kept
  EXPECT_EQ(record(dat, "// LCLVT2"),
            (Lines{"         1         2         4         5         2         3         4"}));
  EXPECT_EQ(record(dat, "// LFCVT2"),
            (Lines{"         1         2         2         4         4         5         5         1",
                   "         2         3         3         4"}));
  const Lines xyz = record(dat, "// MESH: X Y Bed_Elev from non-raster mesh");
  ASSERT_EQ(xyz.size(), 5u);
  EXPECT_EQ(xyz[1], "         2  1.0000000000000000E+00  0.0000000000000000E+00  2.0000000000000000E+00");
  EXPECT_EQ(record(dat, "// LBND : Itype Iface Icell BD_ID"),
            (Lines{"          4         1         1         1", "          4         3         1         0",
                   "          9         4         1         0", "          9         5         2         0",
                   "          9         6         2         0"}));
  const Lines rbnd = record(dat, "// RBND: WSE U V K E ...");
  ASSERT_EQ(rbnd.size(), 5u);
  EXPECT_EQ(rbnd[0], "    1.5000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00");
  EXPECT_EQ(rbnd[1], "    2.5000000E-01   0.0000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00");
  // the roughness of every boundary face, not of the Nrough answers
  EXPECT_EQ(record(dat, "// AROUGH (meter):"),
            Lines{"    0.0000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00   5.0000000E-02"});
}

TEST_F(CaseFileTest, ValueTooWideForItsFieldStopsNamingTheRecord) {
  const struct {
    std::function<void()> make;
    std::string label;
  } cases[] = {
      {[] { pd.MOD_MODULE = 12345; },
       "// MOD_MODULE MOD_SOLVER MOD_EROSION MOD_TURBIDITY MOD_TEMPERATURE MOD_BANK_ERO"},
      {[] { msh.Nbound = 1234567890; }, "// Nbound N_inletQ N_Qbdf N_tdbc NCUT init_nzone init_method Nrough"},
      {[] { bnd.n_EXIT_CR = -1000; }, "// n_EXIT_CR & n_EXIT_NORMAL; then more info on IDBD MONITOR BEDSLOPE etc"},
      {[] { msh.cell_init[2] = 1000; }, "// cell_init array"},
  };
  for (const auto& c : cases) {
    SetUp();
    c.make();
    const zan::Stop stop = stop_writing();
    EXPECT_EQ(stop.what(), "Stopped in out_form: a value is too wide for its field in the record \"" + c.label + "\"");
    // the file holds what was written before the record
    EXPECT_NE(partial.find(c.label + "\n"), std::string::npos) << c.label;
    EXPECT_EQ(partial.find("*"), std::string::npos) << c.label;
  }
  // an asterisk in a name is no overflow
  SetUp();
  pre::rough.MOD_MANNING = 1;
  pre::rough.manning_files.push_back({1, 12, "n*depth.dat"});
  EXPECT_EQ(
      record(write_case(), "// There are zones whose Manning Coefficient is a function of water depth: ID Np Fname"),
      Lines{"       1      12  n*depth.dat"});
}

// A value that is not finite (hours beyond the range of a double once they are seconds, a
// coordinate divided by a tiny mesh scale) is never written as Infinity or NaN.
TEST_F(CaseFileTest, ValueThatIsNotFiniteStopsNamingTheRecord) {
  const struct {
    std::function<void()> make;
    std::string label;
  } cases[] = {
      {[] { pd.TOTAL_SIMU_TIME = 1e305 * zan::seconds_per_hour; },
       "// TSTART(s) DT(s) DT_CHAN(s) TOTAL_SIMU_TIME(hr) GSCALE A_TURB"},
      {[] { msh.X[2] = std::numeric_limits<double>::quiet_NaN(); }, "// MESH: X Y Bed_Elev from non-raster mesh"},
      {[] { pd.MOD_STORAGE = 1; msh.CELL_STORAGE = {0.0, 1.0, -HUGE_VAL}; }, "// CELL_STORAGE"},
  };
  for (const auto& c : cases) {
    SetUp();
    c.make();
    const zan::Stop stop = stop_writing();
    EXPECT_EQ(stop.what(), "Stopped in out_form: a value is not a finite number in the record \"" + c.label + "\"");
    EXPECT_NE(partial.find(c.label + "\n"), std::string::npos) << c.label;
    EXPECT_EQ(partial.find("Infinity"), std::string::npos) << c.label;
    EXPECT_EQ(partial.find("NaN"), std::string::npos) << c.label;
  }
}

TEST_F(CaseFileTest, CellStorageIsWrittenAsReals) {
  pd.MOD_STORAGE = 1;
  msh.CELL_STORAGE = {0.0, 0.25, 1.5};
  EXPECT_EQ(record(write_case(), "// CELL_STORAGE"), Lines{"   2.5000000E-01   1.5000000E+00"});
}

// Nothing out_form reads is changed by it in a way that would change a second file.
TEST_F(CaseFileTest, WritingTwiceGivesTheSameFile) {
  bnd.prt_line.resize(3);
  bnd.prt_line[1] = {0, 0, 7, {0}, {}};
  bnd.prt_line[2] = {0, 0, 3, {0}, {}};
  pd.prt.nline = 2;
  bnd.line_of_string[7] = 1;
  bnd.line_of_string[3] = 2;
  bnd.n_EXIT_NORMAL = 1;
  bnd.exit_normal.push_back({1, 7, 0.001, -1.0});
  pd.MOD_EROSION = 1;
  pd.sed_nfract = 1;
  pre::sed.DIAM_low[1] = 0.5;
  pre::sed.DIAM_upp[1] = 1.0;
  const std::string first = write_case();
  EXPECT_EQ(record(first, "// n_EXIT_CR & n_EXIT_NORMAL; then more info on IDBD MONITOR BEDSLOPE etc"),
            (Lines{"   0   1", "   1   2   1.0000000E-03  -1.0000000E+00"}));
  const Lines classes = record(first, "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction");
  EXPECT_EQ(classes, Lines{"   5.00000000E-04   1.00000000E-03   0.00000000E+00"});
  EXPECT_EQ(write_case(), first);
  EXPECT_EQ(bnd.exit_normal[1].MONITOR, 7);
  EXPECT_DOUBLE_EQ(pre::sed.DIAM_low[1], 0.5);
}

TEST_F(CaseFileTest, UnopenableCaseFileStops) {
  std::filesystem::create_directory(dir / "case.DAT");
  const zan::Stop stop = stop_writing();
  EXPECT_EQ(std::string(stop.what()), "Stopped in out_form OPEN ERROR");
}

// The output driver: final checks before anything is written, then the writers the case
// asks for.
TEST_F(CaseFileTest, OutputDriverRunsTheWritersTheCaseAsksFor) {
  const struct {
    std::function<void()> make;
    std::string stop;
    bool case_file;
  } cases[] = {
      {[] {}, "", true},
      {[] { msh.LBND[3].Itype = 0; }, "There are BDFaces not defined by BOUNDARY check_err", false},
      {[] { pd.stl_flag = 1; }, "", true},  // the STL view beside the case file
      {[] {
         pd.MOD_CHAN = 2;  // the geometry file of the channel model beside the case file
         pd.MOD_COUP = 1;
         pre::chan.cell_chan_link.assign(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
         pre::chan.cell_chan_node = pre::chan.cell_chan_link;
       },
       "", true},
      {[] { pd.MOD_TEMPERATURE = 2; }, "", true},
      {[] {
         pd.MOD_EROSION = 2;
         pd.sed_nfract = 1;
       },
       "", true},
      {[] { pd.mod_WQ = 1; }, "", true},
  };
  for (const auto& c : cases) {
    SetUp();
    // the inlet of the fixture with its discharge, as the final checks want it
    bnd.N_inletQ = 1;
    bnd.INLET_Q.resize(2);
    bnd.INLET_Q[1].Q = 2.0;
    bnd.inlet_of_id[1] = 1;
    c.make();
    EXPECT_EQ(stop_message(pre::out_driver), c.stop);
    const std::filesystem::path dat = dir / "case.DAT";
    EXPECT_EQ(std::filesystem::exists(dat), c.case_file) << c.stop;
    EXPECT_EQ(std::filesystem::exists(dir / "case.stl"), pd.stl_flag == 1) << c.stop;
    EXPECT_EQ(std::filesystem::exists(dir / "case_GEO.DAT"), pd.MOD_CHAN == 2) << c.stop;
    // a case file that was begun is complete
    if (c.case_file) {
      EXPECT_NE(pretest::read_file(dat).find("// Output Variable Selection"), std::string::npos) << c.stop;
      EXPECT_EQ(pretest::read_file(dat).find("// Unit used for all output data") != std::string::npos,
                pd.MOD_EROSION == 2);  // the sediment block after it
    }
  }
}

}  // namespace
}  // namespace casefiletest
