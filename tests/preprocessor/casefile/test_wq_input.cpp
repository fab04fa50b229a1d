// <case>_WQ_input.dat, the input file of the outside water-quality program: a case without a
// meteorological file against its reference file byte for byte (the 300-character name
// field, no initial table, the inflow faces paired with their water-quality boundary when a
// discharge exit comes first, a 7-point series on three lines, the monitor lines without
// the exit), the records of the other branches, and the values it refuses to write.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/temperature_data.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace casefiletest {
namespace {

using pre::wq;

struct WqInputTest : CaseFileTest {
  void SetUp() override {
    CaseFileTest::SetUp();
    pd.mod_WQ = 1;
    pd.TSTART = 7200.0;
    pd.GSCALE = 2.0;
    wq.DT_WQ = 60.0;
    wq.TIME_PERIOD = 1.0;
    wq.N_PERIOD = 24;
    wq.K_EQ = 0.5;
    wq.T0 = 20.0;
    wq.TA = 2.0;
    wq.PERIOD = 24.0;
    wq.N_STATE_V = 3;
    wq.N_ADV_STATE_V = 2;
    wq.sv_name = {"", "NH4", "DO", "TEMP"};
    wq.sv_schmidt = {0, 1.0, 0.7, -999};
    wq.sv_init = {0, 0.5, 8.0, 20.0};
    wq.sv_column = {0, 0, 0, 0};
    // face row 1 a discharge exit (boundary 1, discharge record 1), row 2 the inflow
    // (boundary 2, discharge record 2, water-quality boundary 1), the rest walls
    msh.LBND[1].Itype = -4;
    msh.LBND[2].Itype = 4;
    msh.LBND[2].BD_ID = 2;
    bnd.inlet_of_id[1] = 1;
    bnd.inlet_of_id[2] = 2;
    bnd.N_BD_having_FixedValues = 1;
    bnd.wq_boundary_of_id[2] = 1;
    wq.wq_bd_value.assign(2, std::vector<pre::WqBoundaryValue>(3));
    wq.wq_bd_value[1][1] = {pre::wq_constant, 2.5};
    wq.wq_bd_value[1][2] = {1, 0.0};
    pre::TvfSet& s = pre::WQ_TVF;  // one series of 7 points
    s.NTVF = s.NTVFTB = 1;
    s.LTVF.push_back({1, 7, 1, 1});
    s.TVF_PERI.push_back(0.0);
    for (int k = 0; k < 7; ++k) {
      s.TVFT.push_back(3600.0 * k);
      s.TVFY.push_back(k + 1.0);
    }
    s.NTVFSZ = 8;
    // a monitor point; an exit line and two monitor lines, written in nodestring order
    pd.NPOINT = 1;
    pd.mon_x = {5.0};
    pd.mon_y = {2.0};
    pd.mon_cell = {1};
    pd.prt.nline = 3;
    bnd.prt_line.resize(4);
    bnd.prt_line[1] = {1, 1, 1, {0, 1}, {}};
    bnd.prt_line[2] = {2, 0, 5, {0, 3, -4}, {}};
    bnd.prt_line[3] = {1, 0, 3, {0, 2}, {}};
  }
  std::string write_wq() {
    pre::out_wq_input();
    zan::units_reset();
    return pretest::read_file(dir / "case_WQ_input.dat");
  }
};

TEST_F(WqInputTest, ReferenceFile) { EXPECT_EQ(write_wq(), pretest::read_file(data_file("casefile/wq_input.dat"))); }

TEST_F(WqInputTest, MeteorologyAndInitialTable) {
  wq.met_file = "met.dat";
  pre::tem_param.met_tvf = {2, 3, 4, 5, 6, 7};
  pre::WQ_TVF.NTVF = 7;
  pre::WQ_TVF.LTVF.resize(8, {1, 0, 1, 0});
  wq.sv_ic_nrow = 2;
  wq.sv_ic_ncol = 4;
  wq.sv_ic_data = {{}, {0, 10, 20, 0.1, 8}, {0, 30, 40, 0.2, 7}};
  wq.sv_column = {0, 0, 2, 1};
  for (const int option : {1, 2}) {
    wq.met_option = option;
    const std::string text = write_wq();
    const std::string label = option == 1
                                  ? "// Meterology data file name + 6 TVF IDs: CC Tair(C) VPAir(mb) Pair(Atm) WS(m/s) Solar(W/m2)"
                                  : "// Meterology data file name + 6 TVF IDs: CC Tair(C) TdewpAir(C) Pair(mb) WS(m/s) Solar(W/m2)";
    const std::vector<std::string> met = record(text, label);
    ASSERT_EQ(met.size(), 2u);
    EXPECT_EQ(met[0], "   " + std::to_string(option) + " " + pre::full_length("met.dat", 300));
    EXPECT_EQ(met[1], "   2   3   4   5   6   7");
    EXPECT_EQ(record(text, "// State Variable Initial Condition from Data File: N_of_Row N_of_Column)"),
              (std::vector<std::string>{"       2       4"}));
    // X and Y in metres
    EXPECT_EQ(record(text, "// (X Y SV1 SV2 ...) Initial Condition Data for Selected State Variables (X Y in "
                           "meter already):"),
              (std::vector<std::string>{
                  "    5.00000000E+00    1.00000000E+01    1.00000000E-01    8.00000000E+00",
                  "    1.50000000E+01    2.00000000E+01    2.00000000E-01    7.00000000E+00"}));
    EXPECT_EQ(record(text, "// FLag for All State Variables: >0 means it is selected and the Column ID in the data file"),
              (std::vector<std::string>{"   0   2   1"}));
  }
}

TEST_F(WqInputTest, BoundaryRecordsByTheirValues) {
  // every value a series: no constant record
  wq.wq_bd_value[1][1] = {1, 0.0};
  std::string text = write_wq();
  EXPECT_NE(text.find("at BD_ID =    1\n     1     1\n// BD Auxillary Array"), std::string::npos);
  EXPECT_EQ(text.find("// BD Constant Values"), std::string::npos);
  // no boundary with values: two zeros and no boundary records, whatever the faces
  bnd.N_BD_having_FixedValues = 0;
  text = write_wq();
  EXPECT_EQ(record(text, "// Boundary Condition: N_BD_having_FixedValues  N_of_BDF_having_FixedValues"),
            (std::vector<std::string>{"         0         0"}));
  EXPECT_EQ(text.find("// BD Auxillary Array"), std::string::npos);
}

TEST_F(WqInputTest, RefusedValues) {
  const struct {
    std::function<void()> make;
    std::string stop;
  } cases[] = {
      {[] { wq.wq_bd_value[1][2] = {2, 0.0}; }, "Stopped in out_wq_input: an inflow value names no water-quality series"},
      {[] {
         wq.met_file = "met.dat";
         pre::tem_param.met_tvf = {1, 2, 3, 4, 5, 6};
       },
       "Stopped in out_wq_input: a meteorological series is not a series of the water-quality run"},
      {[] { wq.N_STATE_V = 4; }, "Stopped in out_form: N_STATE_V exceeds the records kept for it"},
  };
  for (const auto& c : cases) {
    SetUp();
    c.make();
    EXPECT_EQ(stop_message([this] { write_wq(); }), c.stop);
  }
}

}  // namespace
}  // namespace casefiletest
