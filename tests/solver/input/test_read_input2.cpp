// Second pass over <case>.DAT on case files in the preprocessor's layout: mesh lists and
// boundary rows, cell arrays, channel network, functions, inlet and cell lists, structure
// records with the HY-8 table line, closing records and the run log; the id checks and the
// stops of the pass; a whole real-size mesh.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

#include "common/fortran_format.hpp"
#include "solver/input/manning_table.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::case_data;
using sol::pool;
using sol::run;
using sol::structures;
using soltest::read_file;
using soltest::SolverTest;
using soltest::write_file;

// The watershed fixture's turbulence code is one the solver settings refuse.
const std::pair<std::string, std::string> watershed_turbulence{"   0   9\n// NBLOCK", "   0   0\n// NBLOCK"};
// One rain file for the three gauges of the watershed fixture.
const soltest::Edits one_rain_file{
    {"   3   3\n// Rain Gage Info: (X", "   3   1\n// Rain Gage Info: (X"},
    {"gauge 2.dat                             \ngauge3.dat                              \n", ""}};

struct SecondPassTest : SolverTest {
  void case_from(const std::string& name, const soltest::Edits& edits = {}) {
    write_file(dir / "case.DAT", soltest::edited_fixture(name + ".DAT", edits));
  }
  bool both_passes() {
    return runs([] { soltest::read_both_passes("case"); });
  }
  // Both passes over `fixture` with `edits`, next to the side files the fixtures name, must
  // stop with `message` and `code`.
  void expect_both_passes_stop(const std::string& fixture, const soltest::Edits& edits, const std::string& message,
                               long code) {
    case_from(fixture, edits);
    for (const char* file : {"storage.dat", "discharge.dat", "hy8 tables.table"}) copy_fixture(file);
    EXPECT_FALSE(both_passes()) << message;
    EXPECT_EQ(stop_message, message);
    EXPECT_EQ(stop_code, code) << message;
  }
  static std::vector<int> ints(const sol::Slice& s) {
    const std::span<int> v = sol::islice(s);
    return {v.begin(), v.end()};
  }
  static std::vector<double> reals(const sol::Slice& s) {
    const std::span<double> v = sol::rslice(s);
    return {v.begin(), v.end()};
  }
  // Boundary values of face l (1-based).
  static std::vector<double> rbnd(int l) {
    const std::vector<double> all = reals(pool.rs.RBND);
    const auto from = all.begin() + (l - 1) * run.NRBD;
    return {from, from + run.NRBD};
  }
};

TEST_F(SecondPassTest, MeshBoundaryCellAndOutputRecordsOfAFlowCase) {
  case_from("basic");
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(ints(pool.is.LCLVT1), (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(ints(pool.is.LCLVT2), (std::vector<int>{1, 2, 3, 1, 3, 4}));
  EXPECT_EQ(ints(pool.is.LFCVT2), (std::vector<int>{1, 2, 2, 3, 3, 1, 3, 4, 4, 1}));
  EXPECT_EQ(reals(pool.rs.X), (std::vector<double>{0, 1, 1, 0}));
  EXPECT_EQ(reals(pool.rs.Y), (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(reals(pool.rs.ELEV), (std::vector<double>{1, 1, 0.5, 0.5}));
  // rows of type, face, link slot (the inner cell until the set-up), boundary id, inner cell
  EXPECT_EQ(ints(pool.is.LBND), (std::vector<int>{4, 1, 1, 1, 1, 9, 2, 1, 0, 1, 7, 4, 2, 2, 2, 9, 5, 2, 0, 2}));
  EXPECT_EQ(rbnd(1), (std::vector<double>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rbnd(3)[0], 0.8);
  EXPECT_EQ(reals(pool.rs.N_MANN), (std::vector<double>{0.03, 0.035}));
  EXPECT_EQ(ints(pool.is.cell_init), (std::vector<int>{1, 1}));
  EXPECT_EQ(ints(pool.is.cell_type), (std::vector<int>{1, 1}));
  EXPECT_EQ(ints(pool.is.cell_land), (std::vector<int>{1, 1}));
  EXPECT_EQ(case_data.inlet_q[0].Q, 15.0);
  EXPECT_EQ(case_data.inlet_q[0].v_dist, 1);
  EXPECT_EQ(ints(pool.is.LMDOT), (std::vector<int>{1, 1}));
  EXPECT_EQ(run.N_HY8_TABLE, 0);
  EXPECT_EQ(structures.hy8_table_file, "\"\"");
  EXPECT_EQ(structures.hy8_exe, "\"\"");

  ASSERT_EQ(case_data.output_variable_table.size(), 40u);
  EXPECT_EQ(case_data.n_output_variables, 10);
  EXPECT_EQ(case_data.output_variable_table[9].select, 1);
  EXPECT_EQ(case_data.output_variable_table[10].select, 0);
  EXPECT_EQ(case_data.output_variable_table[0].header, "         X_meter");
  EXPECT_EQ(case_data.output_variable_table[9].header, " B_Stress_n_p_m2");
  EXPECT_EQ(case_data.output_variable_table[9].factor, 1.0);
  EXPECT_EQ(case_data.output_variable_table[10].header, "");
  EXPECT_EQ(run.N_max, 0);
  EXPECT_EQ(run.WIND_SHEAR, 0);
  EXPECT_EQ(case_data.mod_WQ, 0);

  EXPECT_FALSE(zan::unit_is_open(1));  // nothing follows a flow-only case file
  zan::unit_flush(sol::unit_inf);
  EXPECT_EQ(read_file(dir / "case_INF.dat"),
            "     ITIME      Time(Hours)    Net_Q/INLET_Q    Mass_Error      Cumu_Mass_Error  No_Wet_Cell\n");
}

TEST_F(SecondPassTest, WatershedMixedMeshSoilLandAndChannelNetwork) {
  soltest::Edits edits = one_rain_file;
  edits.push_back(watershed_turbulence);
  case_from("watershed", edits);
  write_file(dir / "gauge1.dat", "1.0 0.5 0\n2.0 0.5 0\n");
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(ints(pool.is.LCLVT1), (std::vector<int>{0, 4, 7}));
  EXPECT_EQ(ints(pool.is.LCLVT2), (std::vector<int>{1, 2, 3, 4, 2, 5, 3}));
  // a watershed-erosion face: its level, then the three class values after two unread slots
  EXPECT_EQ(run.NRBD, 6);
  EXPECT_EQ(rbnd(5), (std::vector<double>{0.05, 0, 0, 0.1, 0.2, 0.3}));
  EXPECT_TRUE(sol::rslice(pool.rs.GBND).empty());
  EXPECT_EQ(ints(pool.is.cell_type), (std::vector<int>{1, 1}));  // materials 3 and 1 without Manning tables
  EXPECT_EQ(ints(pool.is.cell_soil), (std::vector<int>{2, 1}));
  EXPECT_EQ(ints(pool.is.cell_land), (std::vector<int>{1, 2}));
  EXPECT_EQ(ints(pool.is.cell_link), (std::vector<int>{0, 1}));
  EXPECT_EQ(ints(pool.is.cell_node), (std::vector<int>{0, 2}));

  ASSERT_EQ(case_data.CHAN_NLINK.size(), 2u);
  EXPECT_EQ(case_data.CHAN_NLINK[0].n, 3);
  EXPECT_EQ(case_data.CHAN_NLINK[0].offset, 0);
  EXPECT_EQ(case_data.CHAN_NLINK[1].n, 2);
  EXPECT_EQ(case_data.CHAN_NLINK[1].offset, 4);
  ASSERT_EQ(case_data.CHAN_NODE_PROP.size(), 7u);  // each link keeps a spare slot
  EXPECT_EQ(case_data.CHAN_NODE_PROP[2].TYPE, 2);
  EXPECT_EQ(case_data.CHAN_NODE_PROP[2].MANNING, 0.04);
  EXPECT_EQ(case_data.CHAN_NODE_PROP[3].WIDTH, 0.0);
  EXPECT_EQ(case_data.CHAN_NODE_PROP[5].Z_weir, 9.5);
  EXPECT_EQ(case_data.CHAN_NODE_PROP[6].WIDTH, 0.0);

  ASSERT_EQ(case_data.rain_gauge[2].np, 2);
  EXPECT_TRUE(zan::unit_is_open(1));  // the sediment block follows
}

TEST_F(SecondPassTest, CoastalCaseFunctionsListsCeilingZoneWaterQualityAndWind) {
  case_from("options");
  copy_fixture("storage.dat");
  copy_fixture("discharge.dat");
  ASSERT_TRUE(both_passes()) << stop_message;
  const std::vector<double> gbnd = reals(pool.rs.GBND);
  EXPECT_EQ(gbnd[2 * 4 + 3], 0.05);  // roughness height of face 3
  EXPECT_EQ(gbnd[15 * 4 + 3], 0.0);  // a face of an internal gate line

  EXPECT_EQ(ints(pool.is.LTVF), (std::vector<int>{1, 2, 1, 3, 4, 2}));
  EXPECT_EQ(reals(pool.rs.TVF_PERI), (std::vector<double>{0.0, 43200.0}));
  const std::vector<double> t = reals(pool.rs.TVFT), y = reals(pool.rs.TVFY), y2 = reals(pool.rs.TVFY2);
  EXPECT_EQ(t[0], -1e-20);  // the ends move outward by 1e-20
  EXPECT_EQ(t[1], 3600.0);
  EXPECT_EQ(y[1], 2.0);
  EXPECT_EQ(y2[0], 0.0);
  EXPECT_EQ(y2[1], 0.0);
  // natural spline through (0,0) (1,1) (2,4) (3,9): second derivatives 0, 2.4, 2.4, 0
  EXPECT_NEAR(y2[3], 2.4, 1e-12);
  EXPECT_NEAR(y2[4], 2.4, 1e-12);
  EXPECT_EQ(y2[5], 0.0);
  EXPECT_EQ(std::vector<int>(pool.LFUNC.begin(), pool.LFUNC.begin() + 3), (std::vector<int>{1, 3, 1}));
  EXPECT_EQ(pool.YFUNC[2], 40.0);
  EXPECT_EQ(case_data.inlet_q[0].ID_TS_Q, 1);
  EXPECT_EQ(case_data.inlet_q[0].T_GIVEN, 15.0);
  EXPECT_EQ(case_data.inlet_q[1].Q, -5.0);
  EXPECT_EQ(ints(pool.is.LMDOT), (std::vector<int>{1, 1, 4, 2}));
  // the drawdown's boundary ids 1 and 3 become their discharge records
  EXPECT_EQ(case_data.drawdown[0].ID_INLET, 1);
  EXPECT_EQ(case_data.drawdown[0].ID_EXIT, 2);
  EXPECT_EQ(ints(pool.is.LMASS), (std::vector<int>{2, 1, 2, 1}));

  ASSERT_EQ(structures.press_data.size(), 1u);
  EXPECT_EQ(structures.press_data[0].TYPE, 3);
  EXPECT_TRUE(structures.press_data[0].nodes.Node_List_Up.empty());
  EXPECT_EQ(structures.link_data.size(), 2u);  // the overflow weir's two internal records
  EXPECT_EQ(structures.ceiling_file, "ceiling zones.2dm");

  EXPECT_EQ(case_data.n_output_variables, 13);
  EXPECT_EQ(case_data.output_variable_table[19].select, 1);
  EXPECT_EQ(case_data.output_variable_table[12].header, "    T_VIS_m2_p_s");
  EXPECT_EQ(run.N_max, 5);
  EXPECT_EQ(case_data.Time_start, 5400.0);
  EXPECT_EQ(case_data.Time_end, 7200.0);
  EXPECT_EQ(case_data.mod_WQ, 1);
  EXPECT_EQ(case_data.wq_time_duration, 0.5);
  EXPECT_EQ(run.WIND_SHEAR, 1);
  EXPECT_EQ(case_data.wind.CD, 1.3e-3);
  EXPECT_EQ(case_data.wind.WSpeed, 10.0);
  EXPECT_DOUBLE_EQ(case_data.wind.Angle, std::numbers::pi / 2);
  EXPECT_EQ(case_data.wind.file_name, "");
  EXPECT_TRUE(zan::unit_is_open(1));  // the temperature block follows

  // the Manning zones' tables follow the case's general function
  write_file(dir / "mann zone1.dat", "// depth n\n0 0.06\n1 0.05\n2 0.04\n3 0.03 4 0.02\n");
  write_file(dir / "mann2.dat", "! depth n\n0 .1 1 .09 2 .08 3 .07 4 .06 5 .05 6 .04\n");
  sol::manning_table(sol::islice(pool.is.cell_type), sol::islice(pool.is.cell_manning));
  EXPECT_EQ(ints(pool.is.cell_manning), (std::vector<int>{2, 3}));
  EXPECT_EQ(ints(pool.is.cell_type), (std::vector<int>{1, 1}));
  EXPECT_EQ(std::vector<int>(pool.LFUNC.begin() + 3, pool.LFUNC.end()), (std::vector<int>{5, 5, 1, 10, 7, 1}));
  EXPECT_EQ(run.POINTER_FUNC, 16);
  EXPECT_EQ(run.pointer_func_case, 16);
  EXPECT_EQ(pool.XFUNC[15], 6.0);
  EXPECT_EQ(pool.YFUNC[15], 0.04);
}

// A cubic rating function gets its natural-spline second derivatives: 0, 30, 0 through
// (0, 0) (1, 10) (2, 40). The V-Dis 4 weight of each inlet face is kept as read.
TEST_F(SecondPassTest, CubicRatingFunctionsAndInletProfilesAreReadyForTheRun) {
  case_from("options",
            {{"         1         3         1\n    0.0", "         1         3         2\n    0.0"},
             {"    1.0000000E+00   0.0000000E+00", "    1.0000000E+00   2.5000000E-01"},
             {"    0.0000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00   0.0000000E+00\n// AROUGH",
              "    0.0000000E+00   7.5000000E-01   0.0000000E+00   0.0000000E+00   0.0000000E+00\n// AROUGH"}});
  copy_fixture("storage.dat");
  copy_fixture("discharge.dat");
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(pool.YFUNC2[0], 0.0);
  EXPECT_NEAR(pool.YFUNC2[1], 30.0, 1e-12);
  EXPECT_EQ(pool.YFUNC2[2], 0.0);
  EXPECT_EQ(rbnd(4)[1], 0.75);
  EXPECT_EQ(case_data.inlet_profile, (std::vector<double>{0.25, 0.75}));
}

// The exit logs number the exits of each kind with three digits: 1000 rating-curve exits or
// 1000 weirs are refused.
TEST_F(SecondPassTest, AThousandExitsOfOneKindAreRefused) {
  const std::string records =
      "    1    0    1    0    1    0\n"
      "  0.00000000E+00  1.50000000E+01  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  "
      "0.00000000E+00  0.00000000E+00\n"
      "    0    0    0    0    1    0\n"
      " -5.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  "
      "0.00000000E+00  0.00000000E+00\n";
  const std::string zeros = "  0 0 0 0 0 0 0 0\n";
  const struct {
    std::string record;
    std::string message;
  } rows[] = {{"    0    0    1    0    1    0\n",
               "Stopped in read_input2.f90: more than 999 EXIT-Q boundaries with a rating curve"},
              {"    0    0    0    0    1    1\n", "Stopped in read_input2.f90: more than 999 EXIT-Q boundaries with a weir"}};
  for (const auto& r : rows) {
    SetUp();
    std::string many;
    for (int k = 0; k < 1000; ++k) many += r.record + zeros;
    expect_both_passes_stop("options",
                            {{"        3        2        2   0", "        3     1000        2   0"}, {records, many}},
                            r.message, 1000);
    TearDown();
  }
}

TEST_F(SecondPassTest, EveryKindOfStructure) {
  case_from("structures");
  copy_fixture("hy8 tables.table");
  ASSERT_TRUE(both_passes()) << stop_message;

  ASSERT_EQ(structures.press_data.size(), 3u);
  const sol::PressData& p1 = structures.press_data[0];
  EXPECT_EQ(p1.nodes.Node_List_Up, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p1.nodes.Node_List_Dn, (std::vector<int>{3, 4}));
  EXPECT_EQ(p1.VX, 1.0);
  EXPECT_TRUE(p1.bcdata.BCDATA_Up.empty());  // counts 0 and 3: only the downstream list
  EXPECT_EQ(p1.bcdata.BCDATA_Dn, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(p1.crest.NP_CREST, 1);
  EXPECT_TRUE(p1.crest.d.empty());  // one crest point is not a profile for a pressure zone
  EXPECT_EQ(structures.press_data[1].crest.Zcrest, (std::vector<double>{12.5, 12.7}));
  EXPECT_TRUE(structures.press_data[2].nodes.Node_List_Up.empty());
  // overflow weirs at 12.5 and -998.9 (not at -999): 3 + 2 x 2 internal records
  ASSERT_EQ(structures.link_data.size(), 7u);
  const sol::LinkData& l1 = structures.link_data[0];
  EXPECT_EQ(l1.ITVF, -30);
  EXPECT_EQ(l1.CROSSING_NAME, "BRIDGE ROAD");
  EXPECT_EQ(l1.Node_List, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(l1.Multiplier, 1.0);
  EXPECT_EQ(structures.link_data[1].IB_ID, 1);
  EXPECT_EQ(structures.link_data[2].CW, 1.7);
  EXPECT_EQ(structures.link_data[3].Npoint, 0);

  const sol::WeirData& w = structures.weir_data.at(0);
  EXPECT_EQ(w.ZD, -999.0);
  EXPECT_EQ(w.bcdata.BCDATA_Up, (std::vector<int>{1, 4}));
  EXPECT_EQ(w.crest.d, (std::vector<double>{0.0}));  // a weir takes a single crest point
  EXPECT_EQ(w.crest.Zcrest, (std::vector<double>{10.2}));
  const sol::GateData& g = structures.gate_data.at(0);
  EXPECT_EQ(g.HEAD, 1);
  EXPECT_EQ(g.LW, 4.0);
  const sol::CulvData& c = structures.culv_data.at(0);
  EXPECT_EQ(c.m_in, -0.5);
  EXPECT_EQ(c.Rc, 0.3);
  EXPECT_EQ(c.Ztop, 12.0);
  EXPECT_EQ(c.crest.NP_CREST, 1);
  EXPECT_TRUE(c.crest.d.empty());
  ASSERT_EQ(structures.hy8_data.size(), 2u);
  EXPECT_EQ(structures.hy8_data[0].CROSSING_ID, "MAIN");
  EXPECT_EQ(structures.hy8_data[1].UNIT, "EN");
  EXPECT_EQ(structures.hy8_data[1].WSE_DN, 101.5);
  EXPECT_EQ(structures.hy8_data[1].nodes.Node_List_Dn, (std::vector<int>{3, 4}));

  EXPECT_EQ(run.N_HY8_TABLE, 1);
  EXPECT_EQ(structures.hy8_table_file, "\"hy8 tables.table\"");
  EXPECT_EQ(structures.hy8_exe, "\"C:\\Program Files\\HY-8\\\"");
  ASSERT_EQ(structures.hy8_tables.size(), 2u);
  EXPECT_EQ(structures.hy8_data[0].table_index, 1);
  EXPECT_EQ(structures.hy8_data[1].table_index, 2);
  EXPECT_EQ(l1.table_index, 2);  // one table serves a crossing and a link

  ASSERT_EQ(structures.obstr_data.size(), 2u);
  EXPECT_EQ(structures.obstr_data[0].Radius, 0.1);
  EXPECT_EQ(structures.obstr_data[1].POROSITY, 0.25);
  EXPECT_EQ(structures.obstr_data[1].Y4, 0.2);
  EXPECT_EQ(structures.obstr_data[1].CD, 2.0);
  EXPECT_EQ(case_data.n_output_variables, 10);  // the closing records follow in step
}

TEST_F(SecondPassTest, HeadersAreFixedColumnsAndTheRunLogFollowsTheSkipSwitch) {
  // a header one column out of place shifts every header after it
  case_from("basic", {{"         X_meter         Y_meter", "         X_meter          Y_meter"}});
  write_file(dir / "case_DIP.dat", "&DATAC Q_MIN_SKIP = 0.5 /\n");
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(case_data.output_variable_table[1].header, "          Y_mete");
  EXPECT_EQ(case_data.output_variable_table[2].header, "r  Bed_Elev_mete");
  zan::unit_flush(sol::unit_inf);
  EXPECT_EQ(read_file(dir / "case_INF.dat"),
            "     ITIME      Time(Hours) Time_Actual(hr)   Net_Q/INLET_Q    Mass_Error      Cumu_Mass_Error  "
            "No_Wet_Cell\n");
}

TEST_F(SecondPassTest, RasterAndStructuredMeshes) {
  // a raster mesh gives X Y per vertex and a bed elevation per cell
  case_from("basic", {{" T     0   4   0", " T     0   0   0"},
                      {"// MESH: X Y Bed_Elev from non-raster mesh\n", "// MESH: X Y at each vertex for Raster Mesh\n"},
                      {"  1.0000000000000000E+00\n         2", "\n         2"},
                      {"  5.0000000000000000E-01\n// LBND",
                       "\n// MESH: Bed_Elev at each cell center for Raster Mesh\n"
                       "         1  2.5000000000000000E+00\n         2  3.5000000000000000E+00\n// LBND"}});
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(reals(pool.rs.CELL_ELEV), (std::vector<double>{2.5, 3.5}));
  EXPECT_EQ(reals(pool.rs.ELEV), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(reals(pool.rs.Y), (std::vector<double>{0, 0, 1, 1}));

  // a structured mesh ends with its block lists
  SetUp();
  case_from("basic", {{" T     0   4   0", " T     0   1   0"},
                      {"         1         0         0\n", "         1         4         5\n"},
                      {"// Output Variable Selection",
                       "// LP1 MP1\n      2    2\n// LVERTF\n        1       2       4       3\n"
                       "// LFACEF\n        1       2       3       4       5\n// LCELLF\n        1       2\n"
                       "// Output Variable Selection"}});
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(ints(pool.is.LP1), (std::vector<int>{2}));
  EXPECT_EQ(ints(pool.is.MP1), (std::vector<int>{2}));
  EXPECT_EQ(ints(pool.is.Lvert), (std::vector<int>{1, 2, 4, 3}));
  EXPECT_EQ(ints(pool.is.Lcell), (std::vector<int>{1, 2}));
  EXPECT_EQ(case_data.n_output_variables, 10);
}

TEST_F(SecondPassTest, ReportsAtRaisedPrintLevels) {
  case_from("basic");
  write_file(dir / "case_DIP.dat", "&DATAC IPRT = 3 /\n");
  ASSERT_TRUE(both_passes()) << stop_message;
  const std::string out = summary();
  const std::size_t start = out.find("\nSTART of READ_INPUT2\n");
  const std::size_t range =
      out.find("\n ==> Minimum Maximum Bed Elevation (meter) =     5.000000E-01    1.000000E+00\n");
  const std::size_t dump = out.find("  Y  in read_input2");
  const std::size_t end = out.find("END of READ_INPUT2\n");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(range, std::string::npos);
  ASSERT_NE(dump, std::string::npos);
  EXPECT_LT(start, range);
  EXPECT_LT(range, dump);
  EXPECT_LT(dump, end);
  EXPECT_NE(out.find("ELEV in read_input2"), std::string::npos);
}

// Faulty mesh, boundary and cell lists: every bad entry is listed, then one stop.
// IOUTP 1: the case file carries the cell-face lists; the cells of a face are listed as the
// connectivity leaves them, 0 on the side of a boundary face that has no cell.
const soltest::Edits given_connectivity{
    {"\n T     0   4", "\n T     1   4"},
    {"         4         1\n// MESH",
     "         4         1\n// LCLFC2\n 1 2 3 3 4 5\n// LOUT\n 1 1 1 -1 1 1\n// LFCCL\n 1 0 1 0 1 2 2 0 2 0\n// MESH"}};

TEST_F(SecondPassTest, TheCellFaceListsOfTheCaseFileAreReadAsGiven) {
  case_from("basic", given_connectivity);
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(ints(pool.is.LCLFC2), (std::vector<int>{1, 2, 3, 3, 4, 5}));
  EXPECT_EQ(ints(pool.is.LOUT), (std::vector<int>{1, 1, 1, -1, 1, 1}));
  EXPECT_EQ(ints(pool.is.LFCCL), (std::vector<int>{1, 0, 1, 0, 1, 2, 2, 0, 2, 0}));
}

TEST_F(SecondPassTest, IdsAndVertexCountsAreCheckedBeforeUse) {
  const struct {
    std::string fixture;
    soltest::Edits edits;
    std::string message;
    long code;
    std::vector<std::string> listed;
  } rows[] = {
      {"basic",
       {{"// LCLVT1\n   3   3", "// LCLVT1\n   2   4"}},
       "Stopped in read_input2.f90: wrong cell vertex counts (listed in the run summary)",
       1,
       {" *** LCLVT1(1) = 2: a cell needs 3 vertices or more\n"}},
      {"basic",
       {{"// LCLVT1\n   3   3", "// LCLVT1\n   3   4"}},
       "Stopped in read_input2.f90: wrong cell vertex counts (listed in the run summary)",
       1,
       {" *** the cell vertex counts add up to 7, not NCLVT = 6\n"}},
      {"basic",
       {{"         1         2         3         1         3         4\n// LFCVT2",
         "         1         2         5         1         0         4\n// LFCVT2"},
        {"          7         4         2         2", "          7         6         3         2"},
        {"          9         5         2         0", "          0         5         2         0"},
        {"       1       1\n// HY8", "       9       2\n// HY8"},
        {"// cell_init array\n    1  1", "// cell_init array\n    1  2"}},
       "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)",
       8,
       {" *** LCLVT2(3) = 5 is not in 1 to 4\n", " *** LCLVT2(5) = 0 is not in 1 to 4\n",
        " *** LBND type of row 4 = 0 is not a face type\n", " *** LBND face of row(3) = 6 is not in 1 to 5\n",
        " *** LBND cell of row(3) = 3 is not in 1 to 2\n",
        " *** LMDOT boundary-face row of pair(1) = 9 is not in 1 to 4\n",
        " *** LMDOT inlet of pair(1) = 2 is not in 1 to 1\n", " *** cell_init(2) = 2 is not in 1 to 1\n"}},
      {"options",
       {{"         2         1         2\n         1\n", "         2         1         2\n         7\n"}},
       "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)",
       1,
       {" *** LMASS(4) = 7 is not in 1 to 2\n"}},
      {"basic",
       {given_connectivity[0],
        {given_connectivity[1].first,
         "         4         1\n// LCLFC2\n 1 2 3 3 4 6\n// LOUT\n 1 1 1 -1 1 1\n// LFCCL\n 1 0 1 0 1 3 2 -1 2 0\n// MESH"}},
       "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)",
       3,
       {" *** LCLFC2(6) = 6 is not in 1 to 5\n", " *** LFCCL(6) = 3 is not in 0 to 2\n",
        " *** LFCCL(8) = -1 is not in 0 to 2\n"}},
      {"options",
       {{"       2       1       3  0.12500000E+02", "       5       1       3  0.12500000E+02"},
        {"   3   2  1.00000000E+01", "   3   3  1.00000000E+01"}},
       "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)",
       2,
       {" *** drawdown cell(1) = 5 is not in 1 to 2\n", " *** special exit INLET_Q record(1) = 3 is not in 1 to 2\n"}},
      {"options",
       {{"    1    0    1    0    1    0\n", "    1    0    2    3    1    0\n"},
        {"    0    0    0    0    1    0\n -5.0", "   -3    0    0    0    1    0\n -5.0"}},
       "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)",
       3,
       {" *** INLET_Q rating-curve function of record(1) = 2 is not in 1 to 1\n",
        " *** INLET_Q monitor line of record(1) = 3 is not in 1 to 2\n",
        " *** INLET_Q time-value function of record(2) = 3 is not in 1 to 2\n"}},
      {"options",  // the faces of the rating curve's monitor line; a segment without a face passes
       {{"    1    0    1    0    1    0\n", "    1    0    1    1    1    0\n"},
        {"-7        -8\n        -9\n", "-7 -99999999\n       -99\n"}},
       "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)",
       3,
       {" *** monitor-line face of INLET_Q record(1) = 6 is not in 1 to 5\n",
        " *** monitor-line face of INLET_Q record(1) = 7 is not in 1 to 5\n",
        " *** monitor-line face of INLET_Q record(1) = 99 is not in 1 to 5\n"}},
      {"watershed",
       {watershed_turbulence, {"       2   2.5000000E+02", "       3   2.5000000E+02"}},
       "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)",
       1,
       {" *** hydrograph point cell(2) = 3 is not in 1 to 2\n"}},
  };
  for (const auto& r : rows) {
    SetUp();
    expect_both_passes_stop(r.fixture, r.edits, r.message, r.code);
    const std::string out = summary();
    for (const std::string& line : r.listed) EXPECT_NE(out.find(line), std::string::npos) << line;
    TearDown();
  }
}

// A discharge pair (LMDOT) that names a boundary-face row of no discharge face is refused when
// the case file is read, naming the pair, its record, the row, its boundary and its face type.
TEST_F(SecondPassTest, DischargePairsNameDischargeFaces) {
  const struct {
    const char* pair;
    std::string message;
  } rows[] = {
      {"       2       1\n// HY8",
       "Stopped in read_input2.f90: discharge pair 1 (of discharge record 1) names boundary-face row 2 of boundary 0, "
       "a face of type 9 (WALL), not a discharge face (INLET-Q, INLET-SC or INLET-V)"},
      {"       3       1\n// HY8",
       "Stopped in read_input2.f90: discharge pair 1 (of discharge record 1) names boundary-face row 3 of boundary 2, "
       "a face of type 7 (EXIT-H), not a discharge face (INLET-Q, INLET-SC or INLET-V)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.pair);
    SetUp();
    expect_both_passes_stop("basic", {{"       1       1\n// HY8", r.pair}}, r.message, 1);
    TearDown();
  }
}

// The k and epsilon equations have no terms for FIX-H and BLOCK-FACE faces: a two-equation
// run with one stops when the case file is read, naming the boundary; other models read it.
TEST_F(SecondPassTest, KEpsilonRunsRefuseFacesTheyHaveNoTermsFor) {
  const struct {
    const char* turbulence;
    const char* row;
    std::string message;  // empty: read
    long code;
  } rows[] = {
      {"   0   3", "          1         4         2         2",
       "Stopped in read_input2.f90: boundary 2 (boundary face 3) is FIX-H, which the k-epsilon model does not take", 2},
      {"   0   4", "         -1         4         2         2",
       "Stopped in read_input2.f90: boundary 2 (boundary face 3) is FIX-H, which the k-epsilon model does not take", 2},
      {"   0   3", "         10         4         2         0",
       "Stopped in read_input2.f90: boundary 0 (boundary face 3) is BLOCK-FACE, which the k-epsilon model does not "
       "take",
       0},
      {"   0   2", "          1         4         2         2", "", 0},
      {"   0   3", "          7         4         2         2", "", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.turbulence) + " /" + r.row);
    SetUp();
    case_from("basic", {{"   0   2\n// NBLOCK", std::string(r.turbulence) + "\n// NBLOCK"},
                        {"          7         4         2         2", r.row}});
    EXPECT_EQ(both_passes(), r.message.empty()) << stop_message;
    EXPECT_EQ(stop_message, r.message);
    EXPECT_EQ(stop_code, r.code);
    TearDown();
  }
}

TEST_F(SecondPassTest, StopsOfThePassTable) {
  const struct {
    std::string fixture;
    soltest::Edits edits;
    std::string message;
    long code;
  } rows[] = {
      // infiltration zones of a river case need the dynamic-wave solver
      {"basic",
       {{"   1   3   0   0   0   0\n", "   1   2   0   0   0   0\n"},
        {"   0   0   0   0   0\n// MOD_VIS", "   0   0   0   0   1\n// MOD_VIS"}},
       "Stopped in read_inptu2.f90 SOLVER MODULE conflicit",
       2},
      {"structures",
       {{"   2     2.5000000E-01", "   3     2.5000000E-01"}},
       "Stopped in read_input2.f90 OBSTRUCTION",
       2},
      // a porosity written as a percentage would turn the drag into a push
      {"structures", {{"   2     2.5000000E-01", "   2     2.5000000E+01"}}, "POROSITY must be a fraction from 0 to 1", 2},
      {"structures", {{"   2     2.5000000E-01", "   2    -2.5000000E-01"}}, "POROSITY must be a fraction from 0 to 1", 2},
      {"structures",
       {{"       2       2   1   0\n", "     501       2   1   0\n"}},
       "Stopped in read_input2.f90: structure node count outside 0 to 500",
       501},
      {"structures",
       {{"       2       2   0\n// Zc Lw", "      -1       2   0\n// Zc Lw"}},
       "Stopped in read_input2.f90: structure node count outside 0 to 500",
       -1},
      {"options",
       {{"         3         4         2\n", "         3         5         2\n"}},
       "Stopped in read_input2.f90: time-value function outside its table",
       2},
      {"options",
       {{"         1         3         1\n", "         1        20         1\n"}},
       "Stopped in read_input2.f90: general function outside its table",
       1},
      {"options",
       {{"      13       5\n", "      41       5\n"}},
       "Stopped in read_input2.f90: number of output variables outside 0 to 40",
       41},
      // the maxima file has five columns of maxima or none
      {"options",
       {{"      13       5\n", "      13       3\n"}},
       "Stopped in read_input2.f90: N_max is neither 0 nor 5",
       3},
      // a selected position without its header and unit factor
      {"options",
       {{"      13       5\n", "      12       5\n"}},
       "Stopped in read_input2.f90: more output variables selected than headers",
       12},
      {"options",
       {{"  1 1 1 1 1 1 1 1 1 1 0 0", "  1 1 0 1 1 1 1 1 1 1 0 0"}},
       "Stopped in read_input2.f90: output variables 1 to 3 (X, Y, bed) are not selected",
       3},
      // the drawdown's outlet must be a boundary with a discharge record
      {"options",
       {{"       2       1       3  0.12500000E+02", "       2       1       2  0.12500000E+02"}},
       "Stopped in read_input2.f90: drawdown boundary id 2 is not a discharge boundary",
       2},
      {"watershed",
       {watershed_turbulence, {"       3\n           1   2.0", "      -3\n           1   2.0"}},
       "Stopped in read_input2.f90: negative node count of a channel link",
       1},
      // the node slots of all links are counted without overflowing past the last
      {"watershed",
       {watershed_turbulence, {"0.0000000E+00\n       2\n", "0.0000000E+00\n2147483647\n"}},
       "Stopped in read_input2.f90 temp-mem",
       2},
      // counts no case file can hold stop before anything is allocated for them
      {"watershed",
       {watershed_turbulence, {"// CHAN_NLINK\n       2\n", "// CHAN_NLINK\n2000000000\n"}},
       "Stopped in read_input2.f90: CHAN_NLINK = 2000000000 is more than case.DAT can hold",
       2000000000},
      {"structures",
       {{"   1   1   1   2   3   2   3\n", "2000000000   1   1   2   3   2   3\n"}},
       "Stopped in read_input2.f90: N_WEIR = 2000000000 is more than case.DAT can hold",
       2000000000},
      {"structures",
       {{"(d Zcrest) data\n       2\n", "(d Zcrest) data\n2000000000\n"}},
       "Stopped in read_input2.f90: NP_CREST = 2000000000 is more than case.DAT can hold",
       2000000000},
      {"basic",
       {{"    3.00000000E-02    3.50000000E-02", "    3.00000000E-02    x"}},
       "Stopped in read_input2.f90: value \"x\" is not a finite number in case.DAT at line 75 after label "
       "// MANNING Roughness Coefficeint",
       75},
      // fixed-column fields: a flag that is not a number, or a blank one where it is needed
      {"options",
       {{"  0  \"\"  \"\"\n", " x0  \"\"  \"\"\n"}},
       "Stopped in read_input2.f90: bad N_HY8_TABLE at line 172",
       172},
      {"basic",
       {{"   0   0   1   1   0\n// TSTART", "   0   0   1   4   0\n// TSTART"},
        {"// cell_init array",
         "// Initial WSE/WD is from a file: UNIT(0=meter;1=ft) FNAME\n   wse.2dm\n// cell_init array"}},
       "Stopped in read_input2.f90: bad unit flag of the initial WSE/WD file at line 77",
       77},
      // a spline's second derivatives divide by every interval of its times
      {"options",
       {{"1.00000000E+00  1.00000000E+00  2.00000000E+00  4.00000000E+00",
         "1.00000000E+00  1.00000000E+00  1.00000000E+00  4.00000000E+00"}},
       "Stopped in read_input2.f90: time-value function 2 (record \"// ENTRY: LTVF TVF_PERI TVFT TVFY arrays:\"): "
       "point 3 at 1 follows point 2 at 1; the times of a spline must increase",
       2},
      {"options",
       {{"    0.00000000E+00  1.00000000E+00  3.60000000E+03  2.00000000E+00",
         "    3.60000000E+03  1.00000000E+00  0.00000000E+00  2.00000000E+00"}},
       "Stopped in read_input2.f90: time-value function 1 (record \"// ENTRY: LTVF TVF_PERI TVFT TVFY arrays:\"): "
       "point 2 at 0 follows point 1 at 3600; the times of a series may not go back",
       1},
      {"options",
       {{"         1         3         1\n    0.00000000E+00  0.00000000E+00  1.00000000E+00",
         "         1         3         2\n    0.00000000E+00  0.00000000E+00  0.00000000E+00"}},
       "Stopped in read_input2.f90: general function 1 (record \"// ENTRY: LFUNC(Pointer;np;ifit) & XFUNC YFUNC "
       "arrays:\"): point 2 at 0 follows point 1 at 0; the abscissae of a spline must increase",
       1},
      // friction divides by the Manning n of every active cell
      {"basic",
       {{"    3.00000000E-02    3.50000000E-02", "    0.00000000E+00   -3.50000000E-02"}},
       "Stopped in read_input2.f90: cell 1 (and 1 more cells) has the Manning n 0 (record \"// MANNING Roughness "
       "Coefficeint\"), not above 0",
       1},
      {"basic",
       {{"    3.00000000E-02    3.50000000E-02", "    3.00000000E-02   -3.50000000E-02"}},
       "Stopped in read_input2.f90: cell 2 has the Manning n -0.035 (record \"// MANNING Roughness Coefficeint\"), "
       "not above 0",
       2},
  };
  for (const auto& r : rows) {
    SetUp();
    expect_both_passes_stop(r.fixture, r.edits, r.message, r.code);
    TearDown();
  }
}

// A coastal case's switch record and the wind record near the end of the file must agree
// on the wind-shear term.
TEST_F(SecondPassTest, CoastalWindShearSwitchAgreesWithTheWindRecord) {
  const std::string friction = "   1    6.70000000E-02\n";
  const std::string terms = "// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation\n";
  const std::string wind = "// Coastal extra Flow/Current Wind_Shear parameters: NP CD WSpeed Angle File_Name\n"
                           "       0    1.30000000E-03    1.00000000E+01    9.00000000E+01\n\n";
  const std::string record = "\"// Coastal extra Flow/Current Wind_Shear parameters:\"";
  expect_both_passes_stop("options", {{friction, friction + terms + "   0   0   0   1\n"}},
                          "Stopped in read_input2.f90: the coastal-term record has WIND_SHEAR = 0 but the wind-shear "
                          "record " + record + " follows",
                          0);
  SetUp();
  expect_both_passes_stop("options", {{friction, friction + terms + "   1   0   0   1\n"}, {wind, ""}},
                          "Stopped in read_input2.f90: the coastal-term record has WIND_SHEAR = 1 but no wind-shear "
                          "record " + record + " follows",
                          1);
  SetUp();
  case_from("options", {{friction, friction + terms + "   1   0   0   1\n"}});
  for (const char* file : {"storage.dat", "discharge.dat", "hy8 tables.table"}) copy_fixture(file);
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(run.WIND_SHEAR, 1);
  EXPECT_EQ(run.RADIATION, 1);
}

// A case found by the fuzz target of the case file: its inflow spline gives one time twice.
TEST_F(SecondPassTest, ASplineWithTwoEqualTimesStopsNamingItsRecord) {
  expect_both_passes_stop("spline_equal_times", {},
                          "Stopped in read_input2.f90: time-value function 1 (record \"// ENTRY: LTVF TVF_PERI TVFT "
                          "TVFY arrays:\"): point 3 at 3600 follows point 2 at 3600; the times of a spline must increase",
                          1);
}

// A linear series may give a time twice (a step in its values); its second derivatives are
// none, where a spline through the same points would divide by the empty interval. An
// inactive cell (a cell type of 0 or less, as the preprocessor writes one of material 0 or
// less) needs no Manning n, and is 0 in the run.
TEST_F(SecondPassTest, ALinearSeriesMayStepAndAnInactiveCellHaveNoRoughness) {
  case_from("options", {{"    0.00000000E+00  1.00000000E+00  3.60000000E+03  2.00000000E+00",
                         "    0.00000000E+00  1.00000000E+00  0.00000000E+00  2.00000000E+00"},
                        {"    3.00000000E-02    4.00000000E-02\n", "    3.00000000E-02    0.00000000E+00\n"},
                        {"// CELL_TYPE\n       1       2\n", "// CELL_TYPE\n       1      -3\n"}});
  for (const char* file : {"storage.dat", "discharge.dat", "hy8 tables.table"}) copy_fixture(file);
  ASSERT_TRUE(both_passes()) << stop_message;
  const std::vector<double> y2 = reals(pool.rs.TVFY2);
  EXPECT_EQ(y2[0], 0.0);
  EXPECT_EQ(y2[1], 0.0);
  for (const double v : y2) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(reals(pool.rs.TVFT)[1], 1e-20);  // the end moved out
  EXPECT_EQ(ints(pool.is.cell_type), (std::vector<int>{1, 0}));
}

// The preprocessor writes the name as it stands after the unit flag: blanks and slashes are
// part of it.
TEST_F(SecondPassTest, TheInitialWaterSurfaceFileIsNamedAsWritten) {
  case_from("basic", {{"   0   0   1   1   0\n// TSTART", "   0   0   1   4   0\n// TSTART"},
                      {"// cell_init array",
                       "// Initial WSE/WD is from a file: UNIT(0=meter;1=ft) FNAME\n"
                       " 1 data/initial wse.2dm\n// cell_init array"}});
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(case_data.init_wse_unit, 1);
  EXPECT_EQ(case_data.init_wse_file, "data/initial wse.2dm");
  EXPECT_EQ(ints(pool.is.cell_init), (std::vector<int>{1, 1}));
}

TEST_F(SecondPassTest, RecordsThatNoComputationUsesAreReadPast) {
  // vegetation roughness, and wall roughness outside the dynamic-wave solver (no GBND slice)
  soltest::Edits edits = one_rain_file;
  edits.push_back(watershed_turbulence);
  edits.insert(edits.end(),
               {{"   0   0   0   0\n// ITRANS", "   0   0   0   1\n// ITRANS"},
                {"   0   3   1   0\n", "   0   3   1   1\n"},
                {"// MANNING Roughness", "// AROUGH (meter):\n 1 2 3 4 5\n// MANNING Roughness"},
                {"// cell_init array",
                 "// Extrat MANNING Roughness Coefficeint due to Vegetation\n 0.1 0.2\n// cell_init array"}});
  case_from("watershed", edits);
  write_file(dir / "gauge1.dat", "1 1 1\n");  // the three gauges' intensities, spread over the rain period
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(reals(pool.rs.N_MANN), (std::vector<double>{0.05, 0.03}));
  EXPECT_EQ(ints(pool.is.cell_init), (std::vector<int>{1, 1}));
  EXPECT_EQ(ints(pool.is.cell_soil), (std::vector<int>{2, 1}));
  EXPECT_EQ(case_data.rain_gauge[0].np, 1);
}

// The options fixture with the time-dependent boundary records `records` (N_tdbc of them).
soltest::Edits with_tdbc(int N_tdbc, const std::string& records) {
  return {{"        3        2        2   0   0   2   3   1",
           "        3        2        2" + zan::fmt_I(N_tdbc, 5) + "   0   2   3   1"},
          {"       1       1       4       2\n// Lmass",
           "       1       1       4       2\n// Ltdbc(IDBD IVAR ID_TVF):\n" + records + "\n// Lmass"}};
}

// A water-level series of boundary 1 and rating curves of boundary 2 with their discharge at
// the exit, the first inlet and monitor line 2 are read as written; a gated exit (no gate
// factor) may have Z_max at or below Z_min.
TEST_F(SecondPassTest, TimeDependentBoundaryRecords) {
  soltest::Edits edits = with_tdbc(4, "    1 -999    2    2   -1    1    2    0    1    2    2    1");
  edits.push_back({"  9.00000000E+00  1.10000000E+01  2.0", "  9.00000000E+00  8.00000000E+00  2.0"});
  case_from("options", edits);
  copy_fixture("storage.dat");
  copy_fixture("discharge.dat");
  ASSERT_TRUE(both_passes()) << stop_message;
  EXPECT_EQ(ints(pool.is.LTDBC), (std::vector<int>{1, -999, 2, 2, -1, 1, 2, 0, 1, 2, 2, 1}));
  EXPECT_EQ(case_data.exit_special[0].Z_max, 8.0);
}

// Exit records that name what the case lacks, or would divide by zero, stop when read.
TEST_F(SecondPassTest, ExitRecordsAreCheckedWhenRead) {
  std::string thousand;
  for (int k = 0; k < 1000; ++k) thousand += k == 0 ? "    2   -1    1" : "\n    2   -1    1";
  const std::string ltdbc = "Stopped in read_input2.f90: LTDBC record ";
  const std::string sources =
      ": -999 (a water-level series), -1 (the exit), 0 (the first discharge inlet) or a monitor line 1 to 2 expected";
  const struct {
    std::string fixture;
    soltest::Edits edits;
    std::string message;
    long code;
    std::string listed = {};  // a line of the run summary
  } rows[] = {
      {"options", with_tdbc(1, "    4   -1    1"), ltdbc + "1 names boundary id 4, not one of 1 to 3", 1},
      {"options", with_tdbc(2, "    2   -1    1    0   -1    1"), ltdbc + "2 names boundary id 0, not one of 1 to 3",
       2},
      {"options", with_tdbc(1, "    2   -2    1"), ltdbc + "1 takes its discharge from -2" + sources, 1},
      {"options", with_tdbc(1, "    2    3    1"), ltdbc + "1 takes its discharge from 3" + sources, 1},
      {"options", with_tdbc(1, "    2 -999    3"), ltdbc + "1 names time-value function 3, not one of 1 to 2", 1},
      {"options", with_tdbc(1, "    2 -999    0"), ltdbc + "1 names time-value function 0, not one of 1 to 2", 1},
      {"options", with_tdbc(1, "    2   -1    2"), ltdbc + "1 names general function 2, not one of 1 to 1", 1},
      {"options", with_tdbc(1000, thousand),
       "Stopped in read_input2.f90: more than 999 EXIT-H boundaries with a rating curve", 1000},
      {"watershed",
       {watershed_turbulence,
        {"        1        0        0   0", "        1        0        0   1"},
        {"// HY8 TABLE FILE", "// Ltdbc(IDBD IVAR ID_TVF):\n    1    0    1\n// HY8 TABLE FILE"}},
       ltdbc + "1 takes its discharge from the first discharge inlet, and the case has none", 1},
      {"options", with_tdbc(1, "    2    1    1"),  // the faces of monitor line 1 are 1 to 9 of 5
       "Stopped in read_input2.f90: ids out of range in the mesh and boundary lists (listed in the run summary)", 4,
       " *** monitor-line face of LTDBC record(1) = 6 is not in 1 to 5\n"},
      {"options", {{"   2   1.0000000E-01   1.0000000E+00\n", "   5   1.0000000E-01   1.0000000E+00\n"}},
       "Stopped in read_input2.f90: critical-depth exit 1 names boundary id 5, which no boundary face has", 1},
      {"options", {{"   2   2   2.0000000E-03", "   2   3   2.0000000E-03"}},
       "Stopped in read_input2.f90: normal-depth exit 2 takes its discharge from monitor line 3, and the case has 2",
       2},
      {"options", {{"   1   0   1.0000000E-03", "   1   0   0.0000000E+00"}},
       "Stopped in read_input1.f90: normal-depth exit 1 (boundary id 1) has a bed slope of   0.0000E+00; it must be "
       "above 0",
       1},
      {"options", {{"   2   2   2.0000000E-03", "   2   2  -2.0000000E-03"}},
       "Stopped in read_input1.f90: normal-depth exit 2 (boundary id 2) has a bed slope of  -2.0000E-03; it must be "
       "above 0",
       2},
      {"options", {{"  1.00000000E+01  1.20000000E+01  1.5", "  1.20000000E+01  1.20000000E+01  1.5"}},
       "Stopped in read_input1.f90: special exit 1 has its top Z_top at or below its base Z_base", 1},
      {"options", {{"   3   2  1.00000000E+01", "   2   2  1.00000000E+01"}, {"  1.10000000E+01  2.0", "  9.00000000E+00  2.0"}},
       "Stopped in read_input1.f90: special exit 1 has its gate level Z_max at or below Z_min", 1},
  };
  for (const auto& r : rows) {
    SetUp();
    expect_both_passes_stop(r.fixture, r.edits, r.message, r.code);
    if (!r.listed.empty()) {
      EXPECT_NE(summary().find(r.listed), std::string::npos) << r.listed;
    }
    TearDown();
  }
}

}  // namespace
