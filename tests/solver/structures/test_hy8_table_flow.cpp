// The crossing-table lookup on a small forward table (discharges 1, 10, 20, 30 m3/s at
// tailwaters 100, 101, 102 m) and a small reverse table: exact values at the nodes, the
// interpolation between them, levels moved to the table's edges, the column-2 threshold,
// and the order stops where the search reaches them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "solver/structures/hy8_table_flow.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using soltest::expect_stop;

// Flattens the rows end to end into one row-major array. The column count comes from the first row
// alone, so at least one row is needed and the others must have its length, or the entries shift
// against their row and column numbers.
sol::Hy8Table table(std::initializer_list<std::vector<double>> rows) {
  sol::Hy8Table t;
  t.rows = static_cast<int>(rows.size());
  t.cols = static_cast<int>(rows.begin()->size());
  for (const std::vector<double>& r : rows) t.value.insert(t.value.end(), r.begin(), r.end());
  return t;
}

// In both tables row 1 holds the discharges behind an unused corner 0. Forward rows start with a
// tailwater and go on with headwaters; reverse rows start with a headwater and go on with
// tailwaters. Entries rise along each row and down each column, which the order checks rely on.
sol::Hy8Tables small_tables() {
  sol::Hy8Tables t;
  t.forward = table({{0.0, 1.0, 10.0, 20.0, 30.0},
                     {100.0, 100.5, 101.0, 102.9, 104.0},
                     {101.0, 101.2, 101.6, 103.2, 104.4},
                     {102.0, 102.1, 102.4, 103.8, 105.0}});
  t.reverse = table({{0.0, 0.5, 5.0, 15.0},
                     {100.0, 100.3, 101.0, 102.0},
                     {101.0, 101.2, 101.8, 103.0},
                     {102.0, 102.1, 102.6, 104.0}});
  return t;
}

struct Hy8TableTest : soltest::SolverTest {};

// Selects the direction by the levels alone: a headwater above the tailwater reads the forward
// table, the opposite reads the reverse table and gives a negative discharge.
TEST_F(Hy8TableTest, DischargeAndLevelsAsTheLookupUsesThem) {
  struct Case {
    const char* what;
    double HW, TW;            // given
    double Q, HW_out, TW_out;  // expected
  };
  // Worked example, between two columns: at tailwater 100 the headwater 101.6 lies 0.6 m into the
  // 1.9 m from 101.0 (10 m3/s) to 102.9 (20 m3/s), giving 13.158. Between rows the headwaters are
  // interpolated first: at tailwater 100.5 column 4 becomes (102.9 + 103.2) / 2 = 103.05, hence
  // exactly 20.
  const Case cases[] = {
      {"node of row 2", 102.9, 100.0, 20.0, 102.9, 100.0},
      {"node of row 3", 101.6, 101.0, 10.0, 101.6, 101.0},
      {"node of the last row and column", 105.0, 102.0, 30.0, 105.0, 102.0},
      {"between two columns", 101.6, 100.0, 10.0 + 0.6 / 1.9 * 10.0, 101.6, 100.0},
      {"between two rows, on a column", 103.05, 100.5, 20.0, 103.05, 100.5},
      {"tailwater below the table is raised", 101.6, 99.0, 10.0 + 0.6 / 1.9 * 10.0, 101.6, 100.0},
      {"tailwater above the table is lowered", 106.0, 103.0, 30.0, 105.0, 102.0},
      {"headwater above the last column", 110.0, 100.0, 30.0, 104.0, 100.0},
      {"headwater above the last column between rows", 110.0, 100.5, 30.0, 104.2, 100.5},
      {"headwater within 1e-5 under column 2", 100.499995, 100.0, 1.0 - 0.000005 / 0.5 * 9.0, 100.499995, 100.0},
      {"headwater more than 1e-5 under column 2", 100.49998, 100.0, 0.0, 100.49998, 100.0},
      {"levels within 1 mm", 101.0, 100.9995, 0.0, 101.0, 100.9995},
      {"reverse on a node", 100.0, 101.0, -5.0, 100.0, 101.0},
      {"reverse between columns, headwater raised", 99.0, 101.5, -(5.0 + 0.5 / 1.0 * 10.0), 100.0, 101.5},
      {"reverse between rows", 100.5, 101.4, -5.0, 100.5, 101.4},
      {"reverse below column 2", 100.0, 100.2, 0.0, 100.0, 100.2},
      {"dry headwater searches the lowest reverse row", -99999.0, 101.5, -10.0, 100.0, 101.5},
  };
  const sol::Hy8Tables t = small_tables();
  for (const Case& c : cases) {
    // The lookup takes both levels by reference and moves them to the table's edges, so each case
    // passes copies and checks them afterwards.
    double HW = c.HW, TW = c.TW;
    const double Q = sol::hy8_table_flow(t, HW, TW);
    EXPECT_NEAR(Q, c.Q, 1e-9) << c.what;
    EXPECT_NEAR(HW, c.HW_out, 1e-9) << c.what;
    EXPECT_NEAR(TW, c.TW_out, 1e-9) << c.what;
  }
  double HW = 101.6, TW = 100.0;
  // The literal is rounded to six decimals, hence a tolerance of half a unit in the last one.
  EXPECT_NEAR(sol::hy8_table_flow(t, HW, TW), 13.157895, 5e-7);
}

TEST_F(Hy8TableTest, IndexReadsTheCaseTables) {
  // The index counts from 1: table 1 is empty, table 2 is the small one, and 3 lies past the end.
  sol::structures.hy8_tables = {sol::Hy8Tables{}, small_tables()};
  double HW = 102.9, TW = 100.0;
  EXPECT_DOUBLE_EQ(sol::hy8_table_flow(HW, TW, 2), 20.0);
  expect_stop([&] { sol::hy8_table_flow(HW, TW, 3); }, "Stopped in structure_hy8: no HY8 Table for this crossing", 3);
  // an empty table has no row 2 to start the search from
  expect_stop([&] { sol::hy8_table_flow(HW, TW, 1); },
              "Stopped in structure_hy8: the Forward HY8 Table needs 2 rows and 2 columns", 0);
}

// Unlike a headwater above the forward table, which is lowered to the last column, a tailwater
// beyond the last reverse column stops the run. Here row 2 ends at 102.0, the TW_max shown.
TEST_F(Hy8TableTest, TailwaterAboveTheReverseTableStops) {
  const sol::Hy8Tables t = small_tables();
  double HW = 100.0, TW = 102.5;
  expect_stop([&] { sol::hy8_table_flow(t, HW, TW); },
              "Tailwater WSE exceeded the maximum TW in the Reverse HY8 Table structure_hy8", 4);
  EXPECT_TRUE(shown("\nTW_max=   1.020000E+02\n"));
}

// Each broken table still serves the levels whose search stays below its fault.
TEST_F(Hy8TableTest, OrderStopsOnlyWhereTheSearchReachesThem) {
  struct Case {
    const char* what;
    bool forward_table;
    // Both count from 1 and include the heading row and column, so (4, 1) is the last row's own
    // level and (2, 4) the last entry of the first data row.
    int row, col;      // the entry made out of order
    double value;
    double HW_ok, TW_ok;      // a search that stays clear of it
    double HW_bad, TW_bad;    // a search that reaches it
    const char* message;
    long code;
  };
  const Case cases[] = {
      {"forward tailwaters", true, 4, 1, 100.5, 103.0, 100.5, 103.0, 101.5,
       "Issue with HY8 Table: Tailwater WSE in the Forward HY8 Table is not in increasing order structure_hu8", 3},
      {"forward headwaters", true, 2, 4, 100.8, 100.7, 100.0, 101.5, 100.0,
       "Issue with HY8 Table: Headwater WSE in the Forward HY8 Table is not in increasing order structure_hu8", 5},
      {"reverse headwaters", false, 4, 1, 100.5, 100.5, 101.4, 101.5, 102.0,
       "Issue with HY8 Table: Headwater WSE in the Reserve HY8 Table is not in increasing order structure_hu8", 6},
      {"reverse tailwaters", false, 2, 4, 100.9, 100.0, 100.8, 100.0, 101.5,
       "Issue with HY8 Table: Tailwater WSE in the Reverse HY8 Table is not in increasing order structure_hu8", 7},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one fault from reaching the next.
    sol::Hy8Tables t = small_tables();
    (c.forward_table ? t.forward : t.reverse).at(c.row, c.col) = c.value;
    double HW = c.HW_ok, TW = c.TW_ok;
    EXPECT_TRUE(runs([&] { sol::hy8_table_flow(t, HW, TW); })) << c.what << ": " << stop_message;
    // Both levels are set anew because the first lookup may have moved them.
    HW = c.HW_bad;
    TW = c.TW_bad;
    expect_stop([&] { sol::hy8_table_flow(t, HW, TW); }, c.message, c.code);
  }
  EXPECT_TRUE(shown("\n Row and Column IDs =      2     4\n"));
}

}  // namespace
