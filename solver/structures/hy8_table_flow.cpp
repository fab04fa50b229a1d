// hy8_table_flow: linear interpolation in an HY-8 crossing table. Forward table F: row 1
// discharges, column 1 tailwater levels, F(i, j) the headwater passing F(1, j) at tailwater
// F(i, 1). Reverse table R: column 1 headwater levels, R(i, j) the tailwater at which
// R(1, j) flows back. Only the rows and columns the search visits are checked for order.
#include "solver/structures/hy8_table_flow.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

namespace {

constexpr double level_tolerance = 0.001;  // levels closer than this pass no water [m]
constexpr double column2_slack = 1e-5;     // a giving level this far below column 2 still flows [m]

double at(const Hy8Table& t, int i, int j) {
  return t.value[static_cast<std::size_t>((i - 1) * t.cols + (j - 1))];
}

// A table of fewer than two rows or columns has no level or no discharge to search.
void check_shape(const Hy8Table& t, const char* which) {
  if (t.rows < 2 || t.cols < 2 || t.value.size() < static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.cols))
    error_stop(std::string("Stopped in structure_hy8: the ") + which + " HY8 Table needs 2 rows and 2 columns",
               std::min(t.rows, t.cols));
}

struct Row {
  int lo = 2, hi = 2;
};

// Bracket `level` between two rows of column 1; a level above the last row moves onto it.
Row bracket_rows(const Hy8Table& t, double& level, const char* order_stop, long order_code) {
  Row r;
  for (;;) {
    r.hi = r.lo + 1;
    if (r.hi > t.rows) {
      level = at(t, r.lo, 1);
      r.hi = r.lo;
      return r;
    }
    if (at(t, r.lo, 1) > at(t, r.hi, 1)) error_stop(order_stop, order_code);
    if (at(t, r.hi, 1) >= level) return r;
    r.lo = r.hi;
  }
}

// The level of column j at the bracketed row position t.
double row_level(const Hy8Table& tb, const Row& r, double t, int j) {
  return at(tb, r.lo, j) + t * (at(tb, r.hi, j) - at(tb, r.lo, j));
}

double forward(const Hy8Table& F, double& HW, double& TW) {
  TW = std::max(TW, at(F, 2, 1));
  const Row r = bracket_rows(
      F, TW,
      "Issue with HY8 Table: Tailwater WSE in the Forward HY8 Table is not in increasing order structure_hu8", 3);
  const double t = (TW - at(F, r.lo, 1)) / std::max(at(F, r.hi, 1) - at(F, r.lo, 1), 1e-6);
  if (HW <= row_level(F, r, t, 2) - column2_slack) return 0.0;
  int jl = 2, jh = 2;
  for (;;) {
    jh = jl + 1;
    if (jh > F.cols) {
      HW = row_level(F, r, t, jl);
      jh = jl;
      break;
    }
    const double Ll = row_level(F, r, t, jl), Lh = row_level(F, r, t, jh);
    if (Ll > Lh) {
      zan::say("");
      zan::say(zan::ffmt("(A,2I6)", " Row and Column IDs = ", r.lo, jh));
      error_stop(
          "Issue with HY8 Table: Headwater WSE in the Forward HY8 Table is not in increasing order structure_hu8", 5);
    }
    if (Lh >= HW) break;
    jl = jh;
  }
  const double Ll = row_level(F, r, t, jl), Lh = row_level(F, r, t, jh);
  return at(F, 1, jl) + (HW - Ll) / std::max(Lh - Ll, 1e-5) * (at(F, 1, jh) - at(F, 1, jl));
}

double reverse(const Hy8Table& R, double& HW, double& TW) {
  HW = std::max(HW, at(R, 2, 1));
  const Row r = bracket_rows(
      R, HW, "Issue with HY8 Table: Headwater WSE in the Reserve HY8 Table is not in increasing order structure_hu8",
      6);
  const double t = (HW - at(R, r.lo, 1)) / std::max(at(R, r.hi, 1) - at(R, r.lo, 1), 1e-5);
  if (TW <= row_level(R, r, t, 2) - column2_slack) return 0.0;
  int jl = 2, jh = 2;
  for (;;) {
    jh = jl + 1;
    if (jh > R.cols) {
      zan::say("");
      zan::say(zan::ffmt("(A,1PE15.6)", "TW_max=", at(R, r.lo, R.cols)));
      error_stop("Tailwater WSE exceeded the maximum TW in the Reverse HY8 Table structure_hy8", R.cols);
    }
    if (row_level(R, r, t, jl) > row_level(R, r, t, jh))
      error_stop(
          "Issue with HY8 Table: Tailwater WSE in the Reverse HY8 Table is not in increasing order structure_hu8", 7);
    if (row_level(R, r, t, jh) >= TW) break;
    jl = jh;
  }
  const double Ll = row_level(R, r, t, jl), Lh = row_level(R, r, t, jh);
  return -(at(R, 1, jl) + (TW - Ll) / std::max(Lh - Ll, 1e-5) * (at(R, 1, jh) - at(R, 1, jl)));
}

}  // namespace

double hy8_table_flow(const Hy8Tables& tables, double& HW, double& TW) {
  if (std::abs(HW - TW) < level_tolerance) return 0.0;
  if (HW > TW) {
    check_shape(tables.forward, "Forward");
    return forward(tables.forward, HW, TW);
  }
  check_shape(tables.reverse, "Reverse");
  return reverse(tables.reverse, HW, TW);
}

double hy8_table_flow(double& HW, double& TW, int table_index) {
  if (table_index < 1 || table_index > static_cast<int>(structures.hy8_tables.size()))
    error_stop("Stopped in structure_hy8: no HY8 Table for this crossing", table_index);
  return hy8_table_flow(structures.hy8_tables[static_cast<std::size_t>(table_index - 1)], HW, TW);
}

}  // namespace sol
