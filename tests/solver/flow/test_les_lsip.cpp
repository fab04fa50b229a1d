// The strongly implicit line solver against a dense solve: five-point systems on one block and
// on the same grid cut into blocks, blocks of one row or one column, the sweep limits and the
// stop rule on the largest correction, the failures, the cancellation parameter of each
// equation, the diagnostic prints, and gen_lineq solving in the scratch windows of a
// structured mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/flow/block_system.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using kittest::BlockSystem;
using meshtest::BlockRect;
using sol::run;

const kittest::Field zero = [](double, double) { return 0.0; };
const kittest::Field linear = [](double x, double y) { return 1.0 + 0.3 * x - 0.2 * y; };
const kittest::Field smooth = [](double x, double y) { return std::sin(0.7 * x) * std::cosh(0.3 * y) + 0.05 * x * y; };

struct LsipTest : soltest::SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    run.MOD_SOLVER = 3;
    run.MAXSWEEP_VAR.fill(200);
  }
};

// Poisson's equation with a linear solution u held at the edges of a 9 by 7 block: the
// discrete solution is u itself. Sweeping ends when the largest value, in a corner, has
// settled, with the rest within 1e-7 of u, for the water surface (alpha 0.99) and for another
// equation (0.9999). A smooth field u* through the matrix gives a right-hand side whose
// solution is u*: reproduced within 1e-9.
TEST_F(LsipTest, OneBlockAgainstADenseSolve) {
  const std::vector<BlockRect> block{{0, 0, 9, 7}};
  for (const int code : {run.NVH, run.NVU}) {
    SCOPED_TRACE(code);
    BlockSystem s(block, 1.0, 1.0, 0.0, linear, zero);
    const std::vector<double> exact = s.sys.dense_solve(s.sys.b);
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 9; ++i) ASSERT_NEAR(s.at(exact, i, j), linear(i + 0.5, j + 0.5), 1e-13);
    const sol::LsipReport rep = s.solve(code);
    EXPECT_LT(BlockSystem::largest_difference(s.sys.x, exact), 1e-7);
    EXPECT_LT(rep.sweeps, 20);

    BlockSystem m(block, 1.0, 1.0, 0.0, zero, zero);
    std::vector<double> target(m.sys.x.size());
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 9; ++i) target[static_cast<std::size_t>(m.grid.at(i, j) - 1)] = smooth(i + 0.5, j + 0.5);
    m.sys.b = kittest::product(m.sys, target);
    ASSERT_LT(BlockSystem::largest_difference(m.sys.dense_solve(m.sys.b), target), 1e-13);
    m.solve(code);
    EXPECT_LT(BlockSystem::largest_difference(m.sys.x, target), 1e-9);
  }
}

// The same grid as one block, as two blocks side by side and one above the other, as three
// blocks meeting at a corner, and with blocks of one column and of one row: the same
// solution, the dense one, within 1e-8; the links that leave each block reach it through
// its right-hand side only.
TEST_F(LsipTest, BlocksReachTheSolutionOfOneBlock) {
  struct Cut {
    const char* what;
    std::vector<BlockRect> blocks;
  };
  const std::vector<Cut> cuts{
      {"one block", {{0, 0, 8, 6}}},
      {"side by side", {{0, 0, 3, 6}, {3, 0, 5, 6}}},
      {"one above the other", {{0, 0, 8, 2}, {0, 2, 8, 4}}},
      {"three at a corner", {{0, 0, 4, 3}, {4, 0, 4, 3}, {0, 3, 8, 3}}},
      {"a column and a row", {{0, 0, 1, 6}, {1, 0, 7, 1}, {1, 1, 7, 5}}},
  };
  std::vector<double> first_cut;  // the solution of the first cut, by grid cell
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    BlockSystem s(cut.blocks, 1.0, 0.5, 0.05, smooth, [](double x, double y) { return 0.1 * x - 0.05 * y * y; });
    const std::vector<double> exact = s.sys.dense_solve(s.sys.b);
    s.solve(run.NVH);
    EXPECT_LT(BlockSystem::largest_difference(s.sys.x, exact), 1e-8);
    std::vector<double> by_place;
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 8; ++i) by_place.push_back(s.at(s.sys.x, i, j));
    if (first_cut.empty()) first_cut = by_place;
    EXPECT_LT(BlockSystem::largest_difference(by_place, first_cut), 2e-8);
    // the links that leave a block are not in its factors
    int before = 0;
    for (const BlockRect& b : cut.blocks) {
      for (int j = 0; j < b.nj; ++j) {
        const std::size_t first = static_cast<std::size_t>(before + j * b.ni), last = first + b.ni - 1;
        EXPECT_EQ(s.areas[0][first], 0.0);  // BW
        EXPECT_EQ(s.areas[1][last], 0.0);   // BE
        EXPECT_EQ(s.areas[8][first], 0.0);  // BSW
        EXPECT_EQ(s.areas[9][last], 0.0);   // BSE
      }
      for (int i = 0; i < b.ni; ++i) {
        EXPECT_EQ(s.areas[2][static_cast<std::size_t>(before + i)], 0.0);                        // BS
        EXPECT_EQ(s.areas[3][static_cast<std::size_t>(before + (b.nj - 1) * b.ni + i)], 0.0);  // BN
      }
      before += b.ni * b.nj;
    }
  }
}

// A second right-hand side of the same matrix (V after U) solved on the factors the first
// solve left in the work areas gives the solution of a solve that factorises again, to the
// last bit, on blocks whose links cross between them.
TEST_F(LsipTest, SecondRightHandSideOnTheFactorsLeft) {
  const std::vector<BlockRect> blocks{{0, 0, 4, 3}, {4, 0, 4, 3}, {0, 3, 8, 3}};
  const auto f2 = [](double x, double y) { return std::cos(0.4 * x) + 0.1 * y; };
  BlockSystem first(blocks, 1.0, 0.5, 0.05, smooth, [](double x, double y) { return 0.1 * x - 0.05 * y * y; });
  BlockSystem fresh(blocks, 1.0, 0.5, 0.05, smooth, f2);
  first.solve(run.NVU);
  fresh.solve(run.NVU);
  first.sys.b = fresh.sys.b;
  first.sys.x.assign(first.sys.x.size(), 7.0);
  const sol::LsipReport rep =
      sol::les_lsip(run.NVU, 1, first.layout(), first.sys.matrix(), kittest::System::view(std::as_const(first.sys.d)),
                    kittest::System::view(std::as_const(first.sys.b)), kittest::System::view(first.sys.x),
                    first.work(), true);
  EXPECT_GT(rep.sweeps, 1);
  EXPECT_EQ(first.sys.x, fresh.sys.x);
}

// Nothing to solve: x = 0 after two sweeps (one when MAXSWEEP is 1), and no failure. One
// sweep is never a failure either. On a block of one row or one column the factorisation is
// the matrix itself, and one sweep solves it; two one-row blocks side by side are each
// solved in the first sweep as if the other's values were 0.
TEST_F(LsipTest, ZeroRightHandSideAndOneSweep) {
  for (const int limit : {30, 1}) {
    SCOPED_TRACE(limit);
    run.MAXSWEEP_VAR[run.NVU] = limit;
    BlockSystem s({{0, 0, 5, 4}, {5, 0, 2, 4}}, 1.0, 1.0, 0.1, zero, zero);
    const sol::LsipReport rep = s.solve(run.NVU);
    EXPECT_EQ(s.sys.x, std::vector<double>(s.sys.x.size(), 0.0));
    EXPECT_EQ(rep.sweeps, std::min(limit, 2));
    EXPECT_EQ(rep.DIFMX1, 0.0);
  }
  run.MAXSWEEP_VAR[run.NVU] = 1;
  struct Case {
    const char* what;
    std::vector<BlockRect> blocks;
  };
  for (const Case& c : {Case{"one row", {{0, 0, 7, 1}}}, Case{"one column", {{0, 0, 1, 6}}},
                        Case{"two rows side by side", {{0, 0, 4, 1}, {4, 0, 3, 1}}}}) {
    SCOPED_TRACE(c.what);
    BlockSystem s(c.blocks, 1.0, 0.5, 0.0, smooth, zero);
    kittest::System apart = s.sys;  // without the links between the blocks
    for (int cell = 1; cell <= apart.n(); ++cell)
      for (int k = apart.offsets[static_cast<std::size_t>(cell - 1)]; k < apart.offsets[static_cast<std::size_t>(cell)]; ++k)
        if (s.block_of(apart.columns[static_cast<std::size_t>(k)]) != s.block_of(cell))
          apart.links[static_cast<std::size_t>(k)] = 0.0;
    const std::vector<double> exact = apart.dense_solve(apart.b);
    const sol::LsipReport rep = s.solve(run.NVU);
    EXPECT_EQ(rep.sweeps, 1);
    EXPECT_EQ(rep.DIFMAX, rep.DIFMX1);
    EXPECT_LT(BlockSystem::largest_difference(s.sys.x, exact), 1e-14);
  }
}

// The sweeps stop when the largest |FP| stops changing, whatever the residual: a cell of its
// own with a large value reaches it in the first sweep, so the second ends the solve while
// the block beside it is still far from its solution; alone, that block sweeps on to it.
// The change is measured against the first sweep's, so the same system with its right-hand
// side scaled by 2^-40 sweeps as often to the same solution scaled.
TEST_F(LsipTest, SweepsStopOnTheLargestCorrectionNotOnTheResidual) {
  BlockSystem alone({{0, 0, 6, 6}}, 1.0, 1.0, 0.0, smooth, zero);
  const std::vector<double> exact_alone = alone.sys.dense_solve(alone.sys.b);
  const int sweeps = alone.solve(run.NVH).sweeps;
  EXPECT_GT(sweeps, 10);
  EXPECT_LT(BlockSystem::largest_difference(alone.sys.x, exact_alone), 1e-9);
  const std::vector<double> x = alone.sys.x;
  const double scale = std::ldexp(1.0, -40);
  for (double& v : alone.sys.b) v *= scale;
  EXPECT_EQ(alone.solve(run.NVH).sweeps, sweeps);
  for (std::size_t k = 0; k < x.size(); ++k) EXPECT_EQ(alone.sys.x[k], x[k] * scale);

  BlockSystem s({{0, 0, 6, 6}, {7, 0, 1, 1}}, 1.0, 1.0, 0.0,
                [](double x, double y) { return x > 7 ? 1e3 : smooth(x, y); }, zero);
  const std::vector<double> exact = s.sys.dense_solve(s.sys.b);
  const sol::LsipReport rep = s.solve(run.NVH);
  EXPECT_EQ(rep.sweeps, 2);
  EXPECT_EQ(rep.DIFMAX, 0.0);
  EXPECT_GT(BlockSystem::largest_difference(s.sys.x, exact), 0.01);
}

// Matrices that are not diagonally dominant: sweeps that grow the correction slowly fail
// after the last sweep, when its change exceeds the first (here twice the first after three
// sweeps, while after two it was still below it and the solve returned); sweeps that grow it
// fast end as soon as the change passes 10000 times the first. Rows without a diagonal and a
// right-hand side that is not a number fail too, even in a single sweep.
TEST_F(LsipTest, FailuresStopTheRun) {
  struct Case {
    const char* what;
    std::vector<BlockRect> blocks;
    double c;      // added to the diagonal, whose links sum to 4 inside the blocks
    double value;  // right-hand side of the first cell
    int limit;     // MAXSWEEP
    const char* sweeps;
  };
  const std::vector<BlockRect> two{{0, 0, 4, 4}, {4, 0, 2, 4}};
  open_summary();
  run.IPRT = 1;
  run.MAXSWEEP_VAR[run.NVU] = 2;
  BlockSystem below(two, 1.0, 1.0, -0.8, zero, smooth);
  below.sys.b[0] = 1.0;
  const sol::LsipReport rep = below.solve(run.NVU);
  EXPECT_GT(rep.DIFMAX, 0.5 * rep.DIFMX1);
  EXPECT_LT(rep.DIFMAX, rep.DIFMX1);
  for (const Case& c : {Case{"just past the first", two, -0.8, 1.0, 3, "ISWP=  3"},
                        Case{"slowly growing", two, -1.0, 1.0, 8, "ISWP=  8"},
                        Case{"fast growing", two, -2.0, 1.0, 8, "ISWP=  2"},
                        Case{"no diagonal", two, -4.0, 1.0, 8, "ISWP=  2"},
                        Case{"a cell without a diagonal", {{0, 0, 1, 1}}, -8.0, 1.0, 1, "ISWP=  1"},
                        Case{"not a number", two, 0.1, std::nan(""), 1, "ISWP=  1"}}) {
    SCOPED_TRACE(c.what);
    run.MAXSWEEP_VAR[run.NVU] = c.limit;
    BlockSystem s(c.blocks, 1.0, 1.0, c.c, zero, smooth);
    s.sys.b[0] = c.value;
    soltest::expect_stop([&] { s.solve(run.NVU); }, "Solver LES_LSIP Failed. Reduce time step and run again!", 1);
    const std::string out = summary();
    EXPECT_NE(out.find(c.sweeps, out.rfind("LSIP-X")), std::string::npos) << out;
  }
}

// The factorisation moves alpha of the south-west fill-in to the diagonal: BSW = alpha BS
// BW(S) and BSE = alpha BS BE(S), with alpha 0.99 for the water surface and 0.9999 for the
// other equations of the full 2-D solver, 0.5 for every equation of the overland solvers.
TEST_F(LsipTest, CancellationByEquation) {
  struct Case {
    int MOD_SOLVER, code;
    double alpha;
  };
  for (const Case& c : {Case{3, 1, 0.99}, Case{3, 2, 0.9999}, Case{3, 8, 0.9999}, Case{2, 1, 0.5}, Case{1, 5, 0.5}}) {
    SCOPED_TRACE(c.alpha);
    run.MOD_SOLVER = c.MOD_SOLVER;
    BlockSystem s({{0, 0, 3, 2}}, 1.0, 0.7, 0.2, smooth, zero);
    std::vector<double>&BW = s.areas[0], &BE = s.areas[1], &BS = s.areas[2], &BN = s.areas[3], &AP = s.areas[4],
                        &BSW = s.areas[8], &BSE = s.areas[9];
    for (std::size_t p = 0; p < 6; ++p) {
      BW[p] = s.sys.links[4 * p];
      BE[p] = s.sys.links[4 * p + 1];
      BS[p] = s.sys.links[4 * p + 2];
      BN[p] = s.sys.links[4 * p + 3];
      AP[p] = s.sys.d[p];
    }
    sol::lsip_x(sol::lsip_block(s.work(), 0, 3, 2), 3, 2, c.code);
    // P = (2, 2) above S = (2, 1)
    EXPECT_NEAR(BSW[4] / (BS[4] * BW[1]), c.alpha, 1e-14);
    EXPECT_NEAR(BSE[4] / (BS[4] * BE[1]), c.alpha, 1e-14);
  }
}

// The summary lines of a solve at IPRT 1 and 3, the block's solution at 9, and its factors
// at 10.
TEST_F(LsipTest, Diagnostics) {
  open_summary();
  run.ITIME = 12;
  run.MAXSWEEP_VAR[run.NVU] = 2;
  BlockSystem s({{0, 0, 2, 2}}, 1.0, 1.0, 1.0, zero, [](double x, double) { return x; });
  run.IPRT = 1;
  s.solve(run.NVU);
  const std::string line =
      " LSIP-X: NV=  2 ITIME ITER=      12       1 ISWP=  2 DIFMX1=  2.714E-01 DIFMAX=  8.222E-08\n";
  EXPECT_EQ(summary(), line);
  run.IPRT = 9;
  s.solve(run.NVU);
  EXPECT_EQ(summary(), line + "\nSTART of LES_LSIP\n" +
                           " FPMAX,FPMAXL,DIFMAX  2.7143E-01  0.0000E+00  2.7143E-01\n"
                           " FPMAX,FPMAXL,DIFMAX  2.7143E-01  2.7143E-01  8.2220E-08\n" +
                           line +
                           "\n FIELD PRINT OF FPRIME at end of SOlver\n\n K =   1\n"
                           "    I=  1          2\n"
                           "  2  1.286E-01  2.714E-01\n"
                           "  1  1.286E-01  2.714E-01\n"
                           "END of LES_LSIP\n");
  run.IPRT = 10;
  s.solve(run.NVU);
  const std::string out = summary();
  std::size_t at = 0;
  for (const char* title : {"FP before isweep loop LSIP-X", "RD  LSIP-X ", "BW  LSIP-X ", "BE  LSIP-X ", "BN  LSIP-X ",
                            "BSW LSIP-X ", "BSE LSIP-X ", "FPRIME at end of SOlver"}) {
    at = out.find(std::string(" FIELD PRINT OF ") + title, at);
    ASSERT_NE(at, std::string::npos) << title;
  }
}

// A block print in groups of at most eleven columns, rows from the top, under its heading;
// an empty range says so.
TEST_F(LsipTest, FieldPrint) {
  open_summary();
  std::vector<double> a;
  for (int k = 1; k <= 24; ++k) a.push_back(k);
  sol::lsip_field_print(std::span<const double>(a), 12, 1, 12, 1, 2, "X");
  sol::lsip_field_print(std::span<const double>(a), 12, 3, 2, 1, 1, " ");
  std::string first_group = "    I=  1", row2 = "  2", row1 = "  1";
  for (int i = 2; i <= 11; ++i) first_group += zan::fmt_I(i, 11);
  for (int i = 1; i <= 11; ++i) {
    row2 += zan::fmt_E(12.0 + i, 11, 3, 0, 1);
    row1 += zan::fmt_E(i, 11, 3, 0, 1);
  }
  EXPECT_EQ(summary(), "\n\n   ****       PRINT  OF  X  I1P=   1  ILP=  12\n" + first_group + "\n" + row2 + "\n" + row1 +
                           "\n    I= 12\n  2  2.400E+01\n  1  1.200E+01\n"
                           "  I1P,ILP,J1P,JLP ARE    3   2   1   1\n");
}

// gen_lineq hands solver 4 the windows that set_block_lines laid out over the scratch
// slices, among them SP, where the water-surface correction keeps its diagonal. Three blocks
// of a mesh whose face numbers put some cells' sides out of their west-east-south-north
// order until the connectivity orders them; links 1 along I, 0.3 along J: the solution of
// a dense solve of the same rows.
TEST_F(LsipTest, GenLineqSolvesInTheScratchWindowsOfAStructuredMesh) {
  const std::vector<BlockRect> blocks{{2, 0, 3, 2}, {2, 2, 3, 2}, {0, 0, 2, 4}};
  meshtest::load(meshtest::block_grid(blocks));
  ASSERT_EQ(run.SOLVER_VAR[static_cast<std::size_t>(run.NVH)], 4);
  const sol::IntSlices& is = sol::pool.is;
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<int> LP1 = sol::int_view(is.LP1), MP1 = sol::int_view(is.MP1);
  sol::mesh_connectivity(m, sol::boundary_table(), sol::int_view(is.cell_type), LP1, MP1);
  sol::set_block_lines(LP1, MP1);

  const meshtest::BlockNumbering grid(blocks);
  std::vector<int> row_of(static_cast<std::size_t>(m.NCELL) + 1);
  for (int j = 0; j < grid.ny; ++j)
    for (int i = 0; i < grid.nx; ++i) row_of[static_cast<std::size_t>(grid.at(i, j))] = j;
  const sol::OneBased<double> ACOEF = sol::real_view(rs.ACOEF), SP = sol::real_view(rs.SP),
                              SUX = sol::real_view(rs.SUX), fp = sol::real_view(rs.fp);
  std::vector<kittest::Row> rows;
  std::vector<double> d, b;
  for (int c = 1; c <= m.NCELL; ++c) {
    kittest::Row row;
    double links = 0;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int n = m.LCLFC3(s);
      ACOEF(s) = n == c ? 0.0 : row_of[static_cast<std::size_t>(n)] == row_of[static_cast<std::size_t>(c)] ? 1.0 : 0.3;
      row.push_back({n, ACOEF(s)});
      links += ACOEF(s);
    }
    rows.push_back(row);
    d.push_back(SP(c) = links + 1.0);
    b.push_back(SUX(c) = std::sin(1.0 + c));
    fp(c) = 7.0;
  }
  const std::vector<double> exact = kittest::System(rows, d, b).dense_solve(b);
  const int count = sol::gen_lineq(run.NVH, 1, sol::link_matrix(m, ACOEF),
                                   {SP, SUX, fp, sol::real_view(rs.SCR1), sol::real_view(rs.AP)}, sol::solver_work());
  EXPECT_EQ(count, 1);
  for (int c = 1; c <= m.NCELL; ++c) EXPECT_NEAR(fp(c), exact[static_cast<std::size_t>(c - 1)], 1e-9) << c;
}

}  // namespace
