// The 2DM model template: run options, Manning n, monitor points and boundaries of a
// template of each layout read through the set-up route, the data files converted once, the
// second reader of the 10.1 layout, and the refusals of the cards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/boundaries/sms_template.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"

namespace {

using pre::bnd;
using pre::msh;
using pre::pd;

using boundarytest::cfs;
using boundarytest::feet;

// The 2DM strip of two triangles and a quadrilateral: vertices 1 (0,0) 2 (1,0) 3 (2,0)
// 4 (2,1) 5 (0,1) 6 (1,1); nodestrings 1 the left edge, 2 the right edge, 3 across the middle.
const std::string mesh_10p1 =
    "MESH2D\nE3T 1 1 2 5 1\nE3T 2 2 6 5 1\nE4Q 3 2 3 4 6 2\n"
    "ND 1 0 0 1.0\nND 2 1 0 2.0\nND 3 2 0 3.0\nND 4 2 1 4.0\nND 5 0 1 5.0\nND 6 1 1 6.0\n"
    "NS 1 -5\nNS 3 -4\nNS 2 -6\n";
const std::string mesh_11 =
    "MESH2D\nMESHNAME \"t\"\nNUM_MATERIALS_PER_ELEM 1\nE3T 1 1 2 5 1\nE3T 2 2 6 5 1\nE4Q 3 2 3 4 6 2\n"
    "ND 1 0 0 1.0\nND 2 1 0 2.0\nND 3 2 0 3.0\nND 4 2 1 4.0\nND 5 0 1 5.0\nND 6 1 1 6.0\n"
    "NS 1 -5 1\nNS 3 -4 2\nNS 2 -6 3\n";

// Runs a template text through the 2DM set-up in the test's own directory and reads back the
// boundary rows and time series it leaves in the global pre:: data.
struct TemplateTest : pretest::PreTest {
  // The data files are written before the set-up because the cards open them by name. Their values
  // are whole numbers in SI units: 35.3145 cfs is 1 m3/s and 3.28083 ft is 1 m, so q.dat becomes 1
  // and 2, and wse.dat 1 and 2. A missed or repeated conversion therefore shows at once.
  void setup(const std::string& text) {
    pretest::write_file(dir / "tmpl.2dm", text);
    pretest::write_file(dir / "q.dat", "// time (h) and discharge (cfs)\n0 35.31445483391204\n1 70.62890966782408\n");
    pretest::write_file(dir / "wse.dat", "// time (h) and water surface (ft)\n0 3.2808333333333333\n1 6.5616666666666666\n");
    pd.hydro_file = "tmpl.2dm";
    pre::mesh_setup_2dm();
  }
  // The member hides the fixture function of the same name, so the call inside has to be
  // qualified.
  zan::Stop stop_of(const std::string& text) {
    return meshtest::stop_of([&] { setup(text); });
  }
  // The rows of boundary number b as (code, face, cell).
  static std::vector<std::vector<int>> rows_of(int b) {
    // Rows keep their order in LBND, which is filled from index 1; the result itself counts from
    // 0. Boundary number 0 collects the outline walls that no BCS line claimed.
    std::vector<std::vector<int>> r;
    for (int ib = 1; ib <= msh.NBDF; ++ib)
      if (msh.LBND[ib].BD_ID == b) r.push_back({msh.LBND[ib].Itype, msh.LBND[ib].Iface, msh.LBND[ib].Icell});
    return r;
  }
  // An LTVF entry holds the offset of the first value in TVFY and the number of values. The series
  // number counts from 1, but the copy returned counts from 0, so series(1)[1] is the second value
  // of the first series.
  static std::vector<double> series(int n) {
    const auto& entry = pre::tvf.LTVF[static_cast<std::size_t>(n)];
    return {pre::tvf.TVFY.begin() + entry[0], pre::tvf.TVFY.begin() + entry[0] + entry[1]};
  }
};

// The cards that the first template test puts before its BCS lines. GP names carry their choices
// in brackets here, while Refusals uses some of them without, and both forms are recognised.
// DATA_FILE_01 is what a BCS value of -1 refers to.
const std::string cards_10p1 =
    "GM \"ZAN-2D\"\nDY 1\nTD 5 2\nMAT 1 0.03\nMAT 2 0.05\n"
    "GP \"SIMULATION_DESCRIPTION\" \"a strip in the template\"\nGP \"CASE_NAME\" \"tmpl\"\n"
    "GP \"MESH_UNIT(Feet/Meters)\" \"METERS\"\nGP \"OUTPUT_FORMAT(XMDF/ZANC/ZANN/TEC)\" \"ZANC\"\n"
    "GP \"OUTPUT_UNIT(EN/SI)\" \"SI\"\nGP \"TURBULENCE_MODEL(ZERO/KE)\" \"ZERO-EQUATION\"\n"
    "GP \"INITIAL_CONDITION(DRY/AUTO/FILENAME)\" \"DRY\"\nGP \"DATA_FILE_01\" \"q.dat\"\nBCN 6 1\n";

// A BCS line gives the nodestring, the boundary type, then its value and unit. Nodestring 1 (type
// 1) takes its discharge from DATA_FILE_01 through the value -1; nodestring 2 (type 2) holds
// 3.28083 ft, which unit 1 converts to 1 m; nodestring 3 (type 10) is only monitored.
TEST_F(TemplateTest, TheTenPointOneTemplate) {
  setup(mesh_10p1 + cards_10p1 + "BCS 1 1 -1 1\nBCS 2 2 3.2808333333333333 1\nBCS 3 10\n");
  EXPECT_EQ(pd.case_name, "tmpl");
  EXPECT_EQ(pd.JobName, "a strip in the template");
  EXPECT_EQ(pd.MOD_SOLVER, 3);
  EXPECT_EQ(pd.NITER, 3);
  EXPECT_DOUBLE_EQ(pd.DT, 5.0);
  // TD gives the step in seconds but the total time in hours: 2 x 3600 = 7200.
  EXPECT_DOUBLE_EQ(pd.TOTAL_SIMU_TIME, 7200.0);
  EXPECT_DOUBLE_EQ(pd.GSCALE, 1.0);
  EXPECT_EQ(pd.IGRAPH, 1);
  EXPECT_EQ(pd.MOD_TURB, 2);
  EXPECT_EQ(pre::icd.init_method, 1);
  // MANNING is held per cell, not per material: cells 1 and 2 are of material 1, cell 3 of
  // material 2.
  EXPECT_EQ(std::vector<double>(msh.MANNING.begin() + 1, msh.MANNING.end()), (std::vector<double>{0.03, 0.03, 0.05}));
  EXPECT_EQ(pd.NPOINT, 1);
  EXPECT_EQ(pd.mon_cell[0], 2);  // the point at node 6 (1,1): the first cell that holds it
  // boundary 1 the inlet on the left edge, 2 the exit at 1 m on the right edge, then the walls
  EXPECT_EQ(msh.Nbound, 2);
  // The row code is not the BCS type: type 1 is stored as 4 and type 2 as 7.
  EXPECT_EQ(rows_of(1), (std::vector<std::vector<int>>{{4, 1, 1}}));
  EXPECT_EQ(rows_of(2), (std::vector<std::vector<int>>{{7, 2, 3}}));
  EXPECT_DOUBLE_EQ(pre::row_values(2)[0], 1.0);
  // The strip has six outline edges, two at the bottom, two at the top and one at each end; the
  // inlet and the exit take the ends and leave four walls.
  EXPECT_EQ(rows_of(0).size(), 4u);
  ASSERT_EQ(bnd.N_inletQ, 1);
  EXPECT_EQ(bnd.INLET_Q[1].ID_TS_Q, 1);
  // The card names no distribution, which leaves 1; a further entry after the unit sets it, as the
  // English-units test does with 2.
  EXPECT_EQ(bnd.INLET_Q[1].v_dist, 1);
  EXPECT_NEAR(series(1)[1], 2.0, 1e-12);
  EXPECT_EQ(bnd.N_Qbdf, 1);
  // the exit line of nodestring 2 and the monitor line of nodestring 3, with their faces
  ASSERT_EQ(pd.prt.nline, 2);
  EXPECT_EQ(bnd.prt_line[1].Flag, 1);
  EXPECT_EQ(bnd.prt_line[1].ID, 2);
  EXPECT_EQ(bnd.prt_line[2].Flag, 0);
  EXPECT_EQ(bnd.prt_line[2].nodes, (std::vector<int>{0, 2, 6}));
  // The monitor line runs along the edge 2-6 between cells 2 and 3, so its face is an inner one
  // and has to be found among the mesh faces, not the boundary rows.
  EXPECT_NE(bnd.prt_line[2].Face_ID[1], pre::no_face);
  // The count of output variables must agree with the flags switched on, whichever positions those
  // are.
  EXPECT_EQ(pd.n_outvar, [] {
    int n = 0;
    for (int p = 1; p <= pre::n_out_positions; ++p) n += pd.PRT_VSELECT[pre::entry_of(p)];
    return n;
  }());
  EXPECT_EQ(pd.PRT_VSELECT[pre::entry_of(18)], 0);
}

// Values in English units and data files: a constant in feet and in cfs, a level series
// named by two exits converted once, a rating curve, an exit discharge made negative.
TEST_F(TemplateTest, EnglishValuesAndDataFilesConvertedOnce) {
  // setup() writes only q.dat and wse.dat, so the rating curve is added here first. Its second
  // point, 35.3145 cfs at 3.28083 ft, converts to 1 m3/s at 1 m.
  pretest::write_file(dir / "rating.dat", "RATING_CURVE\n// Q (cfs) WSE (ft)\n0 0\n35.31445483391204 3.2808333333333333\n");
  // nodestrings 4 the top right edge, 5 the bottom left edge
  setup(mesh_10p1 + "GP \"DATA_FILE_01\" \"q.dat\"\nGP \"DATA_FILE_02\" \"wse.dat\"\nGP \"DATA_FILE_03\" \"rating.dat\"\n" +
        "NS 4 -6\nNS 1 -2\nMAT 1 0.03\nMAT 2 0.03\n"
        "BCS 1 3 70.62890966782408 1 2\nBCS 2 2 -2 1\nBCS 3 10\nBCS 4 11 -2 1\nBCS 5 2 -3 1\n");
  ASSERT_EQ(bnd.N_inletQ, 1);
  EXPECT_NEAR(bnd.INLET_Q[1].Q, -2.0, 1e-9);  // EXIT-Q, stored negative
  EXPECT_EQ(bnd.INLET_Q[1].v_dist, 2);
  // Nodestrings 2 and 4 both name DATA_FILE_02 with -2. Converting the series again for the second
  // exit would turn 1.0 into about 0.305.
  EXPECT_NEAR(series(2)[0], 1.0, 1e-12);
  EXPECT_NEAR(series(2)[1], 2.0, 1e-12);
  // The exits driven by a file are nodestrings 2, 4 and 5; nodestring 1 has a constant discharge
  // and is not among them.
  ASSERT_EQ(bnd.N_tdbc, 3);
  EXPECT_EQ(bnd.Ltdbc[1].IVAR, -999);
  EXPECT_EQ(bnd.Ltdbc[2].ID_TVF, 2);
  EXPECT_EQ(bnd.Ltdbc[3].IVAR, -1);
  EXPECT_NEAR(pre::gfunc.XFUNC[pre::gfunc.LFUNC[1][0] + 1], 1.0, 1e-12);
  EXPECT_NEAR(pre::gfunc.YFUNC[pre::gfunc.LFUNC[1][0] + 1], 1.0, 1e-12);
  // Four exits and the monitor line of nodestring 3 give five lines.
  EXPECT_EQ(pd.prt.nline, 5);
}

// The count that starts the building is of BCS lines, not of different nodestrings, so the
// template needs at least as many lines as strings.
TEST_F(TemplateTest, BoundariesAreBuiltOnceThereAreAsManyBcsLinesAsNodestrings) {
  // fewer BCS lines than nodestrings: no boundary faces of the file, walls all round
  setup(mesh_10p1 + "MAT 1 0.03\nMAT 2 0.03\nBCS 1 5\nBCS 2 8\n");
  EXPECT_EQ(msh.Nbound, 0);
  EXPECT_EQ(rows_of(0).size(), 6u);
  // two lines for one nodestring both act; a line after the building is never used
  SetUp();
  // The third line, BCS 1 8, brings the count to three and starts the building, so BCS 3 7 comes
  // too late. Boundaries are numbered by nodestring and not by line: the left edge is boundary 1
  // although its card follows those of nodestring 2.
  setup(mesh_10p1 + "MAT 1 0.03\nMAT 2 0.03\nBCS 2 5\nBCS 2 10\nBCS 1 8\nBCS 3 7\n");
  EXPECT_EQ(msh.Nbound, 2);
  EXPECT_EQ(rows_of(1), (std::vector<std::vector<int>>{{3, 1, 1}}));
  EXPECT_EQ(rows_of(2), (std::vector<std::vector<int>>{{2, 2, 3}}));
  // Both lines belong to nodestring 2: type 5 makes it an exit line, type 10 also a monitor line
  // with Flag 0.
  EXPECT_EQ(pd.prt.nline, 2);
  EXPECT_EQ(bnd.prt_line[2].Flag, 0);
}

// A gate table in English units: the discharge by the discharge factor, the water surface,
// a level, by the length factor.
TEST_F(TemplateTest, GateTableInFeet) {
  // On a gate card -3.28083 is a level of -1 m, although on other types a value below -0.5 names a
  // data file. The two BCS 7 lines bring the count up to the three nodestrings.
  setup(mesh_10p1 + "MAT 1 0.03\nMAT 2 0.03\nBCS 1 7\nBCS 2 7\nBCS 3 9 70.62890966782408 -3.2808333333333333 1\n");
  ASSERT_EQ(bnd.NZTB, 1);
  EXPECT_NEAR(bnd.ZTB[1].Qmax, 2.0, 1e-12);
  EXPECT_NEAR(bnd.ZTB[1].WSE, -1.0, 1e-12);
  EXPECT_EQ(bnd.ZTB[1].nodes, (std::vector<int>{0, 2, 6}));
}

// The second reader of the layout: the SOLVER parameter and the inflow temperature.
TEST_F(TemplateTest, SecondReaderWithTemperature) {
  // setup() would run the whole set-up route, so this test writes the template itself and calls
  // the readers one by one.
  pretest::write_file(dir / "tmpl.2dm", mesh_10p1 +
                                            "GP \"SOLVER\" \"TEMPERATURE\"\nMAT 1 0.03\nMAT 2 0.03\n"
                                            "BCS 1 1 2 50 1\nBCS 2 5\nBCS 3 10\n");
  pd.hydro_file = "tmpl.2dm";
  // The order matters: the version and mesh are read first, then the mesh arrays are allocated,
  // and RBND gets room for five values on each of MaxBdf rows before rd_sms_2dm5 acts on the
  // boundary cards.
  pre::rd_sms_version();
  pre::rd_sms_v10p1_1();
  pre::allocate_nodestring_mesh();
  pd.nvar_bd = 5;
  pd.RBND.assign(5 * pre::MaxBdf, 0.0);
  pre::rd_sms_2dm5();
  EXPECT_EQ(pd.MOD_TEMPERATURE, 2);
  EXPECT_EQ(pd.PRT_VSELECT[pre::entry_of(11)], 1);
  ASSERT_EQ(bnd.N_inletQ, 1);
  // The card's 2 is in cfs, about 0.0566 m3/s, and the 50 after it is the temperature: (50 - 32) x
  // 5 / 9 = 10 deg C.
  EXPECT_NEAR(bnd.INLET_Q[1].Q, 2.0 / cfs, 1e-12);
  EXPECT_NEAR(bnd.INLET_Q[1].t_value, 10.0, 1e-12);  // 50 deg F
}

// Here each parameter has its own card, and the cards of one boundary may come in any order: the
// inlet's value (parameter 2) precedes parameter 1, and its unit CFS comes later still. The value
// can be converted only once the unit is known, giving 1 m3/s.
TEST_F(TemplateTest, TheElevenTemplate) {
  setup(mesh_11 +
        "GM \"ZAN-2D\"\nGP_DEF 1 3 \"Run\" 2 FLOW\nGP_VAL 1 4 UNSTEADY\nGP_VAL 1 5 1\nGP_VAL 1 6 2\n"
        "GP_VAL 1 7 3\nGP_VAL 1 10 METERS\nGP_VAL 2 1 KE_2_EQUATION\nGP_VAL 3 1 TECPLOT\nGP_VAL 3 3 0.5\n"
        "MAT_DEF a b c d 0.02\nMAT_VAL 2 2 1 0.06\nBC_VAL N 6 1\n"
        "BC_VAL S 1 1 2 35.31445483391204\nBC_VAL S 1 1 1 CONSTANT\nBC_VAL S 1 1 4 CFS\nBC_VAL S 1 1 6 CONSTANT_Q\n"
        "BC_VAL S 2 2 1 CONSTANT\nBC_VAL S 2 2 2 6.5616666666666666\nBC_VAL S 2 2 5 FEET\nBC_VAL S 3 9\n");
  EXPECT_EQ(pd.NITER, 3);
  // Start, total time and output interval are in hours, 1, 3 and 0.5, while the step of 2 is
  // already in seconds.
  EXPECT_DOUBLE_EQ(pd.TSTART, 3600.0);
  EXPECT_DOUBLE_EQ(pd.DT, 2.0);
  EXPECT_DOUBLE_EQ(pd.TOTAL_SIMU_TIME, 3 * 3600.0);
  EXPECT_DOUBLE_EQ(pd.GSCALE, 1.0);
  EXPECT_EQ(pd.MOD_TURB, 3);
  EXPECT_EQ(pd.IGRAPH, 2);
  EXPECT_DOUBLE_EQ(pd.prt.time_int, 1800.0);
  // MAT_DEF gives 0.02 to all materials and MAT_VAL then overrides material 2, which only cell 3
  // has.
  EXPECT_EQ(std::vector<double>(msh.MANNING.begin() + 1, msh.MANNING.end()), (std::vector<double>{0.02, 0.02, 0.06}));
  EXPECT_EQ(pd.NPOINT, 1);
  EXPECT_EQ(rows_of(1), (std::vector<std::vector<int>>{{4, 1, 1}}));
  EXPECT_EQ(rows_of(2), (std::vector<std::vector<int>>{{7, 2, 3}}));
  EXPECT_NEAR(pre::row_values(2)[0], 2.0, 1e-12);
  ASSERT_EQ(bnd.N_inletQ, 1);
  EXPECT_NEAR(bnd.INLET_Q[1].Q, 1.0, 1e-12);
  EXPECT_EQ(bnd.INLET_Q[1].v_dist, 2);
  EXPECT_EQ(pd.prt.nline, 2);
}

TEST_F(TemplateTest, ManningWarning) {
  // A zero Manning n is only warned about. The answer "st" ends the run with a plain stop; the
  // other answer goes on and keeps the zero. Both must have shown the warning.
  for (const char* answer : {"st\n", "go on\n"}) {
    SetUp();
    // The answer is queued before the set-up runs, because the question comes in the middle of
    // reading.
    type(answer);
    const std::string text = mesh_10p1 + "MAT 1 0\nMAT 2 0.03\n";
    if (std::string(answer) == "st\n") {
      const zan::Stop stop = stop_of(text);
      EXPECT_EQ(stop.kind, zan::Stop::plain);
    } else {
      setup(text);
      EXPECT_EQ(msh.MANNING[1], 0.0);
    }
    EXPECT_TRUE(shown("*          It occurs in Material_Zone =  1                       *"));
    TearDown();
  }
}

TEST_F(TemplateTest, Refusals) {
  // Gives both material zones their n, so that the cases using it get as far as the boundary card
  // they are about.
  const std::string mat = "MAT 1 0.03\nMAT 2 0.03\n";
  // Where a stop concerns an id, its code is usually that id, such as 101 for the material or 9
  // for the vertex, so message and code are both compared.
  const struct {
    std::string text, message;
    long code;
  } cases[] = {
      {mesh_10p1 + "GM \"OTHER\"\n", "Your 2DM file does not have ZAN-2D as your model! rd_sms_v10p1_5", 1},
      {mesh_10p1 + "DY\n", "Wrong DY record in 2DM file (Steady or Unsteady)", 1},
      {mesh_10p1 + "TD 5\n", "Wrong TD record in 2DM file (dt tot_time)", 1},
      {mesh_10p1 + "MAT 1\n", " Wrong MAT record in 2DM file (Manning Coef)", 1},
      {mesh_10p1 + "MAT 101 0.03\n",
       "Stopped in rd_sms_v10p1_5 MAT: material id 101 is outside 1 to 100 (line 14 of tmpl.2dm)", 101},
      {mesh_10p1 + "GP \"CASE_NAME\"\n", " Wrong Case_Name parameter in 2DM file", 1},
      {mesh_10p1 + "GP \"MESH_UNIT\" \"YARDS\"\n",
       "Wrong Solver Input! FEET METER INCH MILL MILE or KILO are acceptable in 2DM", 1},
      {mesh_10p1 + "GP \"OUTPUT_FORMAT\" \"VTK\"\n", "Wrong OUTPUT_FORMAT! One of XMDF/ZANC/ZANN/TEC is needed in 2DM", 1},
      {mesh_10p1 + "GP \"INITIAL_CONDITION\" \"old_RST.dat\"\n", "RST filename for initial condition does not exist", 1},
      {mesh_10p1 + "BCN 6 2\n", " Wrong BCN parameter in 2DM file TYPE", 2},
      {mesh_10p1 + "BCS 1\n", " Wrong BCS parameter in 2DM file", 1},
      {mesh_10p1 + mat + "BCS 1 1 -11 2\nBCS 2 5\nBCS 3 10\n",
       "Stopped in rd_sms_v10p1_5: a value below -0.5 names a data file, -1 to -10 for DATA_FILE_01 to DATA_FILE_10; "
       "this one names none",
       1},
      {mesh_10p1 + mat + "BCS 1 1 -1 2\nBCS 2 5\nBCS 3 10\n", "Wrong Data_File Type rd_sms_v10p1_5", 1},
      {mesh_10p1 + mat + "GP \"DATA_FILE_01\" \"q.dat\"\nBCS 1 1 -1 2\nBCS 2 3 -1 2\nBCS 3 10\n",
       "Stopped in rd_sms-2dm5 LTVFSV", 1},
      {mesh_10p1 + mat + "BCS 1 1 5 3\nBCS 2 5\nBCS 3 10\n", "Wrong Unit Used rd_sms_v10p1_5!", 3},
      {mesh_10p1 + mat + "BCS 1 5\nBCS 2 2 1 2 9\nBCS 3 10\n", "Wrong number of entres in BCS of 2DM rd_sms_v10p1_5!", 1},
      {mesh_10p1 + mat + "BCS 1 5\nBCS 2 6 2.5 0.1\nBCS 3 10\n", "Head_Loss Coefficient should be between 1.1 and 2.0",
       1},
      {mesh_10p1 + mat + "BCS 1 5\nBCS 2 6 2.0 0.51\nBCS 3 10\n", "Bed Slope is outside the range of 0 and 0.5", 2},
      {mesh_10p1 + mat + "BCS 1 5\nBCS 2 5\nBCS 3 9 1 1 3\n", "Stopped in rd_sms_v10p1_5", 3},
      {mesh_10p1 + mat + "BCS 1 5\nBCS 2 5\nBCS 3 0\n",
       "Stopped in rd_sms_v10p1_5: BCS type 0 of nodestring 3 is no boundary type (1 to 11)", 0},
      {mesh_10p1 + "MAT 1 0.03\n" + "E3T 4 1 2 6 101\n", "Stopped in rd_sms_v10p1_5 MAX_MAT_ID", 101},
      {mesh_10p1 + "NS 1 2\n",
       "Stopped in rd_sms_v10p1_1: nodestring 4 has no end node (a negated node id) before the end of the file (line "
       "14 of tmpl.2dm)",
       4},
      {mesh_10p1 + "NS 1 -9\n", "Stopped in rd_sms_v10p1_5: vertex id 9 is not a vertex of the mesh (1 to 6) (line 14 of tmpl.2dm)", 9},
      {mesh_11 + "GM \"ZAN-2\"\n", "Your 2DM file does not have ZAN-2D SMS v11 template file loaded! rd_sms_v11_5", 1},
      {mesh_11 + "GP_VAL 1 4\n", " Wrong nunmber of parameters in GP_VAL record in the .2DM", 1},
      {mesh_11 + "GP_DEF 1 4 a b RUNNING\n", "Stopped in rd_sms_v11_5 STEADY", 1},
      {mesh_11 + "MAT_VAL 1 3 1 0.03\n", "Not ready for MAT_VAL in rd_sms_v11_5", 3},
      {mesh_11 + "MAT_VAL 501 2 1 0.03\n",
       "Stopped in rd_sms_v11_5 MAT_VAL: material id 501 is outside 1 to 500 (line 16 of tmpl.2dm)", 501},
      {mesh_11, "Material ID for Manning Coefficient is not yet setup!", 1},
      {mesh_11 + "BC_VAL N 6 2\n", " Wrong BC_VAL N record in 2DM rd_sms_v11_5 ITYPE", 2},
      {mesh_11 + "MAT_VAL 1 2 1 0.03\nBC_VAL S 7 5\n",
       "Stopped in rd_sms_v11_5: BC_VAL S names nodestring 7, which the file does not have (line 17 of tmpl.2dm)", 7},
      {mesh_11 + "MAT_VAL 1 2 1 0.03\nBC_VAL S 1 6 1 MONITOR-LINE\nBC_VAL S 1 6 3 1.5\n",
       "Bed Slope is outside the range of 0 and 0.9", 2},
      {mesh_11 + "MAT_VAL 1 2 1 0.03\nBC_VAL S 1 1 2 5\n",
       "Stopped in rd_sms_v11_5: the boundary of nodestring 1 (type 1) has no parameter 1, which makes it (line 17 of "
       "tmpl.2dm)",
       1},
      {mesh_11 + "NS 4 -5 5\n", "Node String ID in 2DM mesh file is not consecutive starting from 1! RD_SMS_V11_5", 5},
  };
  for (const auto& c : cases) {
    // The readers fill global data, so each case starts from a fresh set-up; otherwise nodestrings
    // and materials of the case before could change which stop comes first.
    SetUp();
    const zan::Stop stop = stop_of(c.text);
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.text;
    TearDown();
  }
}

}  // namespace
