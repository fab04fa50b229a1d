// The final checks (gauge cells active and inside the mesh, every boundary-face row typed,
// every discharge row with its discharge, no FIX-H row for the dynamic-wave solver)
// and the list of discharge faces with its two modes and its capacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/preprocessor/boundaries/boundary_fixture.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using boundarytest::BoundaryTest;
using pre::bnd;
using pre::msh;
using pre::pd;

struct CheckErrTest : BoundaryTest {
  void SetUp() override {
    BoundaryTest::SetUp();
    grid(10, 2);
  }
  static void gauge(int icell, int i = 0, int j = 0) {
    pd.gauge_info.push_back({icell, i, j, 1.0});
    pd.prt.nhydrog = static_cast<int>(pd.gauge_info.size());
  }
  // Rows of the given face-type codes; row k has boundary number k (up to 500) and that
  // boundary the discharge record 10 k.
  static void rows(const std::vector<int>& codes) {
    for (std::size_t k = 0; k < codes.size(); ++k) {
      const int id = static_cast<int>(k) % pre::MAXBOD + 1;
      msh.LBND[k + 1] = {codes[k], static_cast<int>(k) + 1, 1, id, 0};
      bnd.inlet_of_id[static_cast<std::size_t>(id)] = 10 * id;
      bnd.wq_boundary_of_id[static_cast<std::size_t>(id)] = 100 * id;
    }
    msh.NBDF = static_cast<int>(codes.size());
  }
};

TEST_F(CheckErrTest, Stops) {
  const struct {
    void (*prepare)();
    std::string message;
    long code;
  } cases[] = {
      {[] {
         gauge(5);
         gauge(7);
         msh.CELL_TYPE[7] = 0;
       },
       "one gage cell is INACTIVE! check_err", 1},
      {[] { gauge(21); }, "Stopped in check_err: gauge 1 names cell 21, which is not a cell of the mesh", 1},
      {[] {
         gauge(3);
         gauge(0);
       },
       "Stopped in check_err: gauge 2 names cell 0, which is not a cell of the mesh", 2},
      // on a raster mesh the cell of column 3, row 2 of 10 columns is cell 13
      {[] {
         pd.IGFORM = 0;
         msh.blk_im = 10;
         msh.CELL_TYPE[13] = 0;
         gauge(0, 3, 2);
       },
       "one gage cell is INACTIVE! check_err", 1},
      {[] {
         rows({4, 9, 0, 3});
       },
       "There are BDFaces not defined by BOUNDARY check_err", 1},
      // a FIX-H row that a mesh file left, of zero depth or at a level, which the
      // dynamic-wave solver cannot take
      {[] { rows({4, -1}); },
       "FIX-H is for diffusive wave solver only! Use EXIT-H instead; boundary id 2 of the mesh is FIX-H in check_err", 2},
      {[] { rows({1, 9}); },
       "FIX-H is for diffusive wave solver only! Use EXIT-H instead; boundary id 1 of the mesh is FIX-H in check_err", 1},
      // an inlet or a discharge exit whose boundary has no discharge record (an INLET-Q patch
      // of a restart mesh that no boundary line gave a discharge), or no boundary at all
      {[] {
         rows({9, 4});
         bnd.inlet_of_id[2] = 0;
       },
       "Stopped in check_err: boundary id 2 is a discharge boundary (INLET-Q) without a discharge; give it one "
       "with a boundary line ID INLET-Q Q UNIT",
       2},
      {[] {
         rows({-4});
         msh.LBND[1].BD_ID = 0;
       },
       "Stopped in check_err: boundary id 0 is a discharge boundary (INLET-Q) without a discharge; give it one "
       "with a boundary line ID INLET-Q Q UNIT",
       0},
  };
  for (const auto& c : cases) {
    SetUp();
    c.prepare();
    const zan::Stop stop = meshtest::stop_of([] { pre::check_err(); });
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
    TearDown();
  }
  gauge(12);
  rows({4, 9});
  pre::check_err();
  // the diffusive solvers take FIX-H rows
  pd.MOD_SOLVER = 1;
  rows({-1, 1, 3});
  pre::check_err();
}

TEST_F(CheckErrTest, DischargeFaces) {
  rows({4, -4, 5, 9, -4, 7});
  std::vector<int> list;
  int n = -1;
  pre::bc_mdot(1, 3, n, list, 5000);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(list, (std::vector<int>{1, 10, 2, 20, 3, 30, 5, 50}));
  // the inflows alone, with their water-quality boundaries
  pre::bc_mdot(2, 3, n, list, 5000);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(list, (std::vector<int>{1, 100, 3, 300}));
  pre::bc_mdot(1, 0, n, list, 5000);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(list.empty());
  // 2500 faces fill 5000 entries; one more stops
  rows(std::vector<int>(2500, 4));
  pre::bc_mdot(1, 1, n, list, 5000);
  EXPECT_EQ(n, 2500);
  rows(std::vector<int>(2501, 4));
  const zan::Stop stop = meshtest::stop_of([&] { pre::bc_mdot(1, 1, n, list, 5000); });
  EXPECT_EQ(stop.what(), std::string("Stopped in bc_mdot MAX_MDOT"));
}

}  // namespace
