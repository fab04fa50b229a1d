// The ground the bank models measure on the mesh: each cell's area times its bed, before less
// after, and the ground a moving edge of the mesh takes in or gives up left out of it, on two
// unit cells of beds 1 m (west) and 3 m (east).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "solver/banks/bank_ground.hpp"
#include "tests/solver/banks/bank_erosion_fixture.hpp"

namespace {

using banktest::RetreatGrid;

int walls(double, double) { return sol::WALL; }

TEST(BankGroundMeasure, CellsLoseTheirAreaTimesTheirBedAndTheEdgeIsLeftOut) {
  struct Case {
    const char* what;
    std::function<void(RetreatGrid&)> move;
    double datum;
    bool positions;  // the measure knows where the vertices were
    double lost;     // [m3] summed over the cells
  };
  const Case cases[] = {
      {"the face between the cells 0.25 east: the west cell takes 0.25 m2 at 1 m, the east loses it at 3 m",
       [](RetreatGrid& g) { g.X[1] = g.X[4] = 1.25; }, 0.0, true, 0.5},
      {"the same above a datum", [](RetreatGrid& g) { g.X[1] = g.X[4] = 1.25; }, 0.7, true, 0.5},
      {"the east edge 0.5 out: the ground it takes in is no bank's", [](RetreatGrid& g) { g.X[2] = g.X[5] = 2.5; },
       0.0, true, 0.0},
      {"the same above a datum", [](RetreatGrid& g) { g.X[2] = g.X[5] = 2.5; }, 0.7, true, 0.0},
      {"the east edge 0.5 in", [](RetreatGrid& g) { g.X[2] = g.X[5] = 1.5; }, 0.0, true, 0.0},
      {"the east edge out, the positions unknown: the edge counts at the datum",
       [](RetreatGrid& g) { g.X[2] = g.X[5] = 2.5; }, 0.0, false, -1.5},
      {"the west cell's bed 0.5 lower", [](RetreatGrid& g) { g.CELL_ELEV[0] = 0.5; }, 0.0, true, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RetreatGrid g(2, 1, 1.0, 1.0, walls);
    for (std::size_t v = 0; v < g.ELEV.size(); ++v) g.ELEV[v] = g.X[v] < 1.5 ? 1.0 : 3.0;
    g.geometry();
    g.CELL_ELEV = {1.0, 3.0};
    sol::bank_ground_size(g.m.NCELL, 0, 0);
    sol::ground_begin();
    sol::ground_add_all(g.m);
    sol::ground_snapshot(g.m);
    const std::vector<double> XO = g.X, YO = g.Y;
    c.move(g);
    if (c.positions)
      sol::ground_measure(g.m, c.datum, std::span<const double>(XO), std::span<const double>(YO));
    else
      sol::ground_measure(g.m, c.datum);
    double lost = 0.0;
    for (const double l : sol::bank_ground.lost) lost += l;
    EXPECT_NEAR(lost, c.lost, 1e-12);
  }
}

}  // namespace
