// Tests of the monitor and exit lines of <case>.DAT: their written order, the references of
// boundary and structure records translated to it, the stops for a reference that names
// no line, and the monitor points.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace casefiletest {
namespace {

using Lines = std::vector<std::string>;

const std::string lines_label = "// Number of MONITOR LINES + EXITs; output to _LNi.dat & _LN_EXITi.dat files";
const std::string line_label =
    "// LINE Information: Nface Flag(0 for monitor lines; 1 for exits) & then Face_ID(..) (negative for monitor lines)";

struct LineOrderTest : CaseFileTest {
  // A line made for nodestring `id` with the given signed faces, in order of creation.
  static void add_line(int id, int flag, const std::vector<int>& faces) {
    pre::PrtLine line;
    line.ID = id;
    line.Flag = flag;
    line.Nface = static_cast<int>(faces.size());
    line.Face_ID = {0};
    line.Face_ID.insert(line.Face_ID.end(), faces.begin(), faces.end());
    bnd.prt_line.push_back(line);
    bnd.line_of_string[id] = ++pd.prt.nline;
  }
  // The lines as written: record 38 and every record 39, labels left out.
  static Lines written_lines(const std::string& dat) {
    Lines found = record(dat, lines_label);
    const Lines all = lines_of(dat);
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == line_label) found.insert(found.end(), {all[i + 1], all[i + 2]});
    return found;
  }
};

// Lines of nodestrings 7, 3 and 5, made in that order, are written as 3, 5, 7, and every
// reference to a nodestring becomes the written position of its line.
TEST_F(LineOrderTest, LinesInNodestringOrderAndReferencesToTheirPositions) {
  add_line(7, 0, {11});
  add_line(3, 1, {-21, 22});
  add_line(5, 0, {});
  bnd.n_EXIT_NORMAL = 1;
  bnd.exit_normal.push_back({1, 5, 0.002, 10.5});
  bnd.N_inletQ = 1;
  bnd.INLET_Q.push_back({});
  bnd.INLET_Q[1].ID_monitor = 7;
  bnd.INLET_Q[1].ID_FUNC = 1;
  bnd.N_tdbc = 4;
  bnd.Ltdbc.insert(bnd.Ltdbc.end(), {{2, 3, 1}, {3, -1, 2}, {4, 0, 3}, {5, -999, 4}});
  pre::struc.N_PRESS = 1;
  pre::struc.press_list.push_back({});
  pre::struc.press_list[1].ID_Monitor = 7;
  bnd.N_INTERNAL = 1;
  bnd.internal_list.push_back({});
  bnd.internal_list[1].ID_monitor = 3;
  const std::string dat = write_case();

  EXPECT_EQ(written_lines(dat), (Lines{"   3", "       2       1", "       -21        22", "       0       0", "",
                                       "       1       0", "        11"}));
  EXPECT_EQ(record(dat, "// n_EXIT_CR & n_EXIT_NORMAL; then more info on IDBD MONITOR BEDSLOPE etc")[1],
            "   1   2   2.0000000E-03   1.0500000E+01");
  EXPECT_EQ(record(dat, "// INLET_Q INFO: ID_TS_Q,t,ID_FUNC,ID_monitor,v_dist; Q,t,LQBDF")[0],
            "    0    0    1    3    3    0");
  // only positive entries name lines: -1 local, 0 the first inlet, -999 a series
  EXPECT_EQ(record(dat, "// Ltdbc(IDBD IVAR ID_TVF):"),
            Lines{"    2    1    1    3   -1    2    4    0    3    5 -999    4"});
  EXPECT_EQ(record(dat, "// TYPE(1or2); Number_of_Nodes_Upstream; Number_of_Nodes_Downstream; ID_Monitor; HEAD")[0],
            "  1       0       0    3    0");
  EXPECT_EQ(record(dat, "// Npoint ITVF IB_ID  HEAD ID_FUNC ID_monitor Q; then Time_lag Multiplier the next line")[0],
            "       0  -1   0   0   0   1      0.00000000E+00");
  // the stored references are kept
  EXPECT_EQ(bnd.INLET_Q[1].ID_monitor, 7);
  EXPECT_EQ(bnd.Ltdbc[1].IVAR, 3);
}

TEST_F(LineOrderTest, LinesOfOneNodestringKeepTheirOrderOfCreation) {
  add_line(4, 1, {1});
  add_line(2, 0, {2});
  add_line(4, 0, {3});
  EXPECT_EQ(written_lines(write_case()), (Lines{"   3", "       1       0", "         2", "       1       1",
                                                "         1", "       1       0", "         3"}));
}

// The monitor strings of a ZANGEOM mesh are numbered already: lines and references as stored.
TEST_F(LineOrderTest, ZangeomMonitorStringsAreWrittenAsStored) {
  add_line(2, 0, {5});
  add_line(1, 0, {6});
  msh.n_monitor_lines = 2;
  bnd.n_EXIT_NORMAL = 1;
  bnd.exit_normal.push_back({1, 9, 0.002, -1.0});
  const std::string dat = write_case();
  EXPECT_EQ(written_lines(dat), (Lines{"   2", "       1       0", "         5", "       1       0", "         6"}));
  EXPECT_EQ(record(dat, "// n_EXIT_CR & n_EXIT_NORMAL; then more info on IDBD MONITOR BEDSLOPE etc")[1],
            "   1   9   2.0000000E-03  -1.0000000E+00");
}

TEST_F(LineOrderTest, NoLinesWritesACountOfZero) {
  const std::string dat = write_case();
  EXPECT_EQ(record(dat, lines_label), Lines{"   0"});
  EXPECT_EQ(dat.find(line_label), std::string::npos);
}

// A reference to a nodestring that is no line stops the run with its object's message and
// the line found (none: 0); a rating curve may name any line, whatever the boundary count.
TEST_F(LineOrderTest, ReferenceToNoLineStops) {
  const struct {
    std::function<void(int)> refer;
    std::string message;
  } cases[] = {
      {[](int ref) {
         bnd.n_EXIT_NORMAL = 1;
         bnd.exit_normal.push_back({1, ref, 0.001, -1.0});
       },
       "Wrong Monitor_Line_ID for EXIT_ND Q computation#5; out_form"},
      {[](int ref) {
         bnd.N_inletQ = 1;
         bnd.INLET_Q.push_back({});
         bnd.INLET_Q[1].ID_monitor = ref;
       },
       "Wrong Monitor_Line ID at EXIT-Q for Q computation#1; out_form"},
      {[](int ref) {
         bnd.N_tdbc = 1;
         bnd.Ltdbc.push_back({1, ref, 1});
       },
       "Wrong Monitor_Line_ID used by EXIT_H Rating Curve Q computation#1; out_form"},
      {[](int ref) {
         pre::struc.N_PRESS = 1;
         pre::struc.press_list.push_back({});
         pre::struc.press_list[1].ID_Monitor = ref;
       },
       "Wrong Monitor_Line ID at Downstream of Pressure Zone#1; out_form"},
      {[](int ref) {
         bnd.N_INTERNAL = 1;
         bnd.internal_list.push_back({});
         bnd.internal_list[1].ID_monitor = ref;
       },
       "Wrong Monitor ID at INTERNAL for Rating Curve computation#2; out_form"},
  };
  for (const auto& c : cases) {
    for (const int ref : {4, 600}) {  // a nodestring without a line; no nodestring at all
      SetUp();
      add_line(1, 0, {1});
      add_line(2, 0, {2});
      add_line(3, 0, {3});
      c.refer(ref);
      const zan::Stop stop = stop_writing();
      EXPECT_EQ(std::string(stop.what()), c.message) << ref;
      EXPECT_EQ(stop.code, 0) << c.message;
    }
    // the third line, with one flow boundary
    SetUp();
    add_line(1, 0, {1});
    add_line(2, 0, {2});
    add_line(3, 0, {3});
    msh.Nbound = 1;
    c.refer(3);
    EXPECT_NO_THROW(write_case()) << c.message;
  }
}

// Monitor points: the cell and the coordinates in metres, ten digits after the point.
TEST_F(LineOrderTest, MonitorPointsInMetres) {
  pd.GSCALE = zan::feet_per_metre;
  pd.NPOINT = 2;
  pd.mon_x = {1000.0 * pd.GSCALE, 1000.0};
  pd.mon_y = {-12.5 * pd.GSCALE, 0.0};
  pd.mon_cell = {2, 1};
  EXPECT_EQ(record(write_case(), "// CELL_ID X(meter) Y(meter) for all NPOINT points"),
            (Lines{"        2    0.1000000000E+04   -0.1250000000E+02",
                   "        1    0.3048006096E+03    0.0000000000E+00"}));
}

}  // namespace
}  // namespace casefiletest
