// Mesh connectivity: the lists of two triangles worked out by hand, the same lists whatever
// the orientation of the cells, a boundary face between an active and an inactive cell,
// lists given by the case file, and the table of meshes and boundary tables it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshInput;
using meshtest::MeshTest;
using sol::run;
using V = std::vector<int>;

TEST_F(MeshTest, TwoTrianglesGetTheirFacesSidesNeighboursAndBackReferences) {
  load(meshtest::two_triangles());
  connect();
  // the shared face 3 runs from (0,0) to (1,1): the upper triangle lies on its left
  EXPECT_EQ(values(m.LFCCL), (V{1, 1, 1, 1, 2, 1, 2, 2, 2, 2}));
  EXPECT_EQ(values(m.LCLFC2), (V{1, 2, 3, 3, 4, 5}));
  EXPECT_EQ(values(m.LOUT), (V{1, 1, -1, 1, 1, 1}));
  EXPECT_EQ(values(m.LCLFC3), (V{1, 1, 2, 1, 2, 2}));
  // a boundary slot refers to itself; the shared face to the other cell's slot of it
  EXPECT_EQ(values(m.LACAC), (V{1, 2, 4, 3, 5, 6}));
}

// A quadrilateral and a triangle, listed counter-clockwise and then clockwise: the lists come
// out the same, the slots of each cell in ascending face number.
TEST_F(MeshTest, CellsListedClockwiseGetTheSameLists) {
  MeshInput mesh{{0, 1, 2, 0, 1}, {0, 0, 0, 1, 1}, {}, {{1, 2, 5, 4}, {2, 3, 5}}, {}, {}};
  meshtest::derive_faces(mesh);
  load(mesh);
  connect();
  const V lfccl = values(m.LFCCL), lclfc2 = values(m.LCLFC2), lout = values(m.LOUT), lclfc3 = values(m.LCLFC3),
          lacac = values(m.LACAC);
  EXPECT_EQ(lclfc2, (V{1, 2, 3, 4, 2, 5, 6}));

  SetUp();
  for (std::vector<int>& cell : mesh.cells) std::reverse(cell.begin(), cell.end());
  load(mesh);
  connect();
  EXPECT_EQ(values(m.LFCCL), lfccl);
  EXPECT_EQ(values(m.LCLFC2), lclfc2);
  EXPECT_EQ(values(m.LOUT), lout);
  EXPECT_EQ(values(m.LCLFC3), lclfc3);
  EXPECT_EQ(values(m.LACAC), lacac);
}

// The boundary table lists the face between an active cell and an inactive one: it becomes a
// boundary face of the active cell, and the inactive cell sees the active one across it.
TEST_F(MeshTest, AFaceToAnInactiveCellBecomesABoundaryFace) {
  MeshInput mesh = meshtest::two_triangles();
  mesh.rows.push_back({sol::WALL, 3, 1, 0});
  load(mesh);
  cell_type()(2) = 0;
  connect();
  EXPECT_EQ(m.cell1(3), 1);
  EXPECT_EQ(m.cell2(3), 1);
  EXPECT_EQ(values(m.LCLFC3), (V{1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(m.LACAC(3), 3);
  EXPECT_EQ(m.LACAC(4), 3);
}

// IOUTP 1: the case file gave LCLFC2, LOUT and LFCCL, with 0 on the side of a boundary face
// that has no cell; that side takes the inner cell, and only the neighbours are built.
TEST_F(MeshTest, ListsGivenByTheCaseFileAreCompleted) {
  load(meshtest::two_triangles());
  run.IOUTP = 1;
  const V lclfc2{1, 2, 3, 3, 4, 5}, lout{1, 1, -1, 1, 1, 1};
  std::copy(lclfc2.begin(), lclfc2.end(), m.LCLFC2.all().begin());
  std::copy(lout.begin(), lout.end(), m.LOUT.all().begin());
  const V given{1, 0, 1, 0, 2, 1, 0, 2, 2, 0};
  std::copy(given.begin(), given.end(), m.LFCCL.all().begin());
  connect();
  EXPECT_EQ(values(m.LFCCL), (V{1, 1, 1, 1, 2, 1, 2, 2, 2, 2}));
  EXPECT_EQ(values(m.LCLFC3), (V{1, 1, 2, 1, 2, 2}));
  EXPECT_EQ(values(m.LACAC), (V{1, 2, 4, 3, 5, 6}));

  // a face without any cell belongs to no list
  std::copy(given.begin(), given.end(), m.LFCCL.all().begin());
  m.LFCCL(9) = 0;
  m.LFCCL(10) = 0;
  soltest::expect_stop([&] { connect(); }, "Inconsistent face match in mesh_connectivity: maybe due to wrong nodestring",
                       1);
}

// A regular polygon of n vertices around the origin, one cell, its sides boundary faces.
MeshInput polygon(int n) {
  MeshInput mesh;
  mesh.cells.emplace_back();
  for (int k = 0; k < n; ++k) {
    mesh.x.push_back(std::cos(2 * std::numbers::pi * k / n));
    mesh.y.push_back(std::sin(2 * std::numbers::pi * k / n));
    mesh.cells[0].push_back(k + 1);
  }
  meshtest::derive_faces(mesh);
  return mesh;
}

TEST_F(MeshTest, MeshesAndBoundaryTablesThatDoNotFitAreRefused) {
  const auto edited = [](auto edit) {
    MeshInput mesh = meshtest::two_triangles();
    edit(mesh);
    return mesh;
  };
  const struct {
    const char* what;
    MeshInput mesh;
    const char* message;
    long code;
  } cases[] = {
      {"a face on the mesh boundary missing from the boundary table",
       edited([](MeshInput& mesh) { mesh.rows.pop_back(); }),
       "Inconsistent face match in mesh_connectivity: maybe due to wrong nodestring", 1},
      {"the interior face between two active cells in the boundary table",
       edited([](MeshInput& mesh) { mesh.rows.push_back({sol::EXIT_H, 3, 1, 2}); }),
       "Wrong Boundary ID;may due to some boundary mesh points are not in NODESTRING lists in SMS", 1},
      {"two rows on one boundary face", edited([](MeshInput& mesh) { mesh.rows.push_back(mesh.rows[0]); }),
       "Wrong Boundary ID;may due to some boundary mesh points are not in NODESTRING lists in SMS", 1},
      {"a face from a vertex that no cell has",
       edited([](MeshInput& mesh) {
         mesh.x.push_back(5);
         mesh.y.push_back(5);
         mesh.z.push_back(0);
         mesh.faces.push_back({5, 1});
       }),
       "No cell found in mesh_connectivity 5", 5},
      {"a face between two corners that share no cell",
       edited([](MeshInput& mesh) { mesh.faces.push_back({2, 4}); }), "No cell found in mesh_connectivity 5", 5},
      // the face listed twice gives the last cell a fourth face, for which it has no slot;
      // the cell count refuses the mesh
      {"a face listed twice",
       edited([](MeshInput& mesh) {
         mesh.faces.push_back(mesh.faces[4]);
         mesh.rows.push_back({sol::WALL, 6, 2, 0});
       }),
       "Inconsistent cell ID in mesh_connectivity.f90: maybe wrong nodestring", 1},
      {"a cell of 101 vertices", polygon(101), "Stopped in mesh_connectivity NVTX", 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    load(c.mesh);
    soltest::expect_stop([&] { connect(); }, c.message, c.code);
  }
  SetUp();
  load(polygon(100));
  connect();  // a cell of 100 vertices is taken
  EXPECT_EQ(m.LCLFC3(100), 1);
}

// Given lists in which a slot's face does not name its cell: the cell is reported on the
// screen, on a structured mesh with its block, I and J.
TEST_F(MeshTest, ABadCellIsNamedByItsBlockOnAStructuredMesh) {
  load(meshtest::grid(2, 1, false));
  run.IOUTP = 1;
  run.IGFORM = 1;
  const V lclfc2{1, 2, 3, 4, 2, 5, 6, 7}, lout{1, 1, 1, 1, -1, 1, 1, 1};
  std::copy(lclfc2.begin(), lclfc2.end(), m.LCLFC2.all().begin());
  std::copy(lout.begin(), lout.end(), m.LOUT.all().begin());
  const V lfccl{1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1};  // face 7 names cell 1 instead of cell 2
  std::copy(lfccl.begin(), lfccl.end(), m.LFCCL.all().begin());
  const std::vector<int> lp1{3}, mp1{2};  // one block of 2 by 1 cells
  soltest::expect_stop([&] { sol::mesh_connectivity(m, bt, cell_type(), std::span<const int>(lp1), std::span<const int>(mp1)); },
                       "bad mesh ! Stopped in mesh_connectivity.f90", 3);
  EXPECT_EQ(screen.str(), "     Problem cell at      2\n     Iblock I J =   1   2   1\n");
}

// Three blocks whose faces the cells number as they first meet them: the second block sits
// on the first, whose top edge numbered the second's bottom faces, and the third lies west of
// both, its east faces numbered by them. Every cell still lists its sides west, east, south,
// north, each with its own side sign; the link slots of the boundary rows follow. So it does
// when the case file gave the lists (IOUTP 1) with every cell's slots reversed.
TEST_F(MeshTest, StructuredCellsListTheirSidesWestEastSouthNorth) {
  const std::vector<meshtest::BlockRect> blocks{{2, 0, 3, 2}, {2, 2, 3, 2}, {0, 0, 2, 4}};
  const meshtest::BlockNumbering grid(blocks);
  const auto expect_sides = [&] {
    sol::set_lbnd_ilink(m, bt);
    for (int j = 0; j < grid.ny; ++j)
      for (int i = 0; i < grid.nx; ++i) {
        const int c = grid.at(i, j), first = m.first_slot(c);
        SCOPED_TRACE(c);
        const auto beyond = [&](int ii, int jj) { return grid.at(ii, jj) > 0 ? grid.at(ii, jj) : c; };
        EXPECT_EQ(m.LCLFC3(first), beyond(i - 1, j));
        EXPECT_EQ(m.LCLFC3(first + 1), beyond(i + 1, j));
        EXPECT_EQ(m.LCLFC3(first + 2), beyond(i, j - 1));
        EXPECT_EQ(m.LCLFC3(first + 3), beyond(i, j + 1));
        for (int s = first; s < first + 4; ++s) {
          EXPECT_EQ(m.LOUT(s), m.cell1(m.LCLFC2(s)) == c ? 1 : -1);
          EXPECT_EQ(m.LCLFC2(m.LACAC(s)), m.LCLFC2(s));
        }
      }
    for (int b = 1; b <= bt.NBDF; ++b) EXPECT_EQ(m.LCLFC2(bt.row(b).ILINK), bt.row(b).IFACE);
  };
  load(meshtest::block_grid(blocks));
  ASSERT_EQ(run.IGFORM, 1);
  connect();
  expect_sides();

  const V lfccl = values(m.LFCCL);
  V lclfc2 = values(m.LCLFC2), lout = values(m.LOUT);
  for (std::size_t k = 0; k < lclfc2.size(); k += 4) {
    std::reverse(lclfc2.begin() + static_cast<std::ptrdiff_t>(k), lclfc2.begin() + static_cast<std::ptrdiff_t>(k + 4));
    std::reverse(lout.begin() + static_cast<std::ptrdiff_t>(k), lout.begin() + static_cast<std::ptrdiff_t>(k + 4));
  }
  SetUp();
  load(meshtest::block_grid(blocks));
  run.IOUTP = 1;
  std::copy(lclfc2.begin(), lclfc2.end(), m.LCLFC2.all().begin());
  std::copy(lout.begin(), lout.end(), m.LOUT.all().begin());
  std::copy(lfccl.begin(), lfccl.end(), m.LFCCL.all().begin());
  connect();
  expect_sides();

  // a triangle among the cells of a structured mesh
  SetUp();
  MeshInput mixed{{0, 1, 1, 0, 2}, {0, 0, 1, 1, 0.5}, {}, {{1, 2, 3, 4}, {2, 5, 3}}, {}, {}};
  meshtest::derive_faces(mixed);
  mixed.LP1 = {3};
  mixed.MP1 = {2};
  mixed.Lvert = {1, 2, 5, 4, 3, 5};
  load(mixed);
  soltest::expect_stop(
      [&] {
        sol::mesh_connectivity(m, bt, cell_type(), sol::int_view(sol::pool.is.LP1), sol::int_view(sol::pool.is.MP1));
      },
      "bad mesh ! Stopped in mesh_connectivity.f90", 3);
  EXPECT_EQ(screen.str(), "     Problem cell at      2\n     Iblock I J =   1   2   1\n");
}

TEST_F(MeshTest, RaisedPrintLevelsDumpTheLists) {
  load(meshtest::two_triangles());
  open_summary();
  run.IPRT = 3;
  connect();
  const std::string out = summary();
  EXPECT_EQ(out.find(" ==> START mesh_connectivity.f90\n"), 0u);
  std::size_t at = 0;
  for (const char* title : {"LFCCL", "LOUT", "LCLFC2", "LCLFC3", "LACAC", " ==> END mesh_connectivity.f90"}) {
    const std::size_t next = out.find(title, at);
    ASSERT_NE(next, std::string::npos) << title;
    at = next;
  }
}

}  // namespace
