// The restart-mesh reader: the wet cells kept and renumbered with their vertices, the open
// boundary faces of wet cells grouped into patches, the optional records its flags announce,
// the connectivity of the kept mesh, and the refusals of a file it cannot take.
#include <gtest/gtest.h>

#include "tests/preprocessor/mesh/mesh_fixture.hpp"
#include "tests/preprocessor/mesh/restart_mesh_file.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::SiblingRestart;
using pre::msh;
using pre::pd;

// Four unit squares in a row: vertices 1..5 along y = 0, 6..10 along y = 1; cell i+1 from
// x = i to i+1. Faces 1..4 the bottom edges, 5..8 the top edges (right to left), 9 the left
// and 10 the right edge, 11..13 the edges between the cells. Depths 0, 0.01, 0.005, 0.004:
// the second and third cells are wet, a stored 0.005 being above the single-precision 0.005.
SiblingRestart strip() {
  SiblingRestart s;
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 4; ++i) s.vertices.push_back({1.0 * i, 1.0 * j, 10.0 + i});
  const auto v = [](int i, int j) { return 5 * j + i + 1; };
  for (int i = 0; i < 4; ++i) s.cells.push_back({v(i, 0), v(i + 1, 0), v(i + 1, 1), v(i, 1)});
  s.depth = {0.0, 0.01, 0.005, 0.004};
  s.land = {11, 12, 13, 14};
  for (int i = 0; i < 4; ++i) {
    s.face_vertices.push_back({v(i, 0), v(i + 1, 0)});
    s.face_cells.push_back({i + 1, 0});
  }
  for (int i = 0; i < 4; ++i) {
    s.face_vertices.push_back({v(i + 1, 1), v(i, 1)});
    s.face_cells.push_back({i + 1, 0});
  }
  s.face_vertices.push_back({v(0, 1), v(0, 0)});
  s.face_cells.push_back({1, 0});
  s.face_vertices.push_back({v(4, 0), v(4, 1)});
  s.face_cells.push_back({4, 0});
  for (int i = 1; i < 4; ++i) {
    s.face_vertices.push_back({v(i, 0), v(i, 1)});
    s.face_cells.push_back({i, i + 1});
  }
  // a wall and a dry FIX-H are never taken; ids 7, 3, 7, 12 become patches 1, 2, 1, 3
  s.rows = {{9, 2, 0, 7}, {1, 1, 0, 3}, {2, 2, 0, 7}, {4, 3, 0, 3}, {2, 6, 0, 7}, {1, 7, 0, 12}, {7, 7, 0, 5}};
  return s;
}

struct RestartMeshTest : MeshTest {
  void read_restart(const SiblingRestart& s) {
    s.write(dir / "pko.rst");
    read_mesh("METER\npko.rst ZAN\n");
  }
  static std::vector<std::vector<int>> rows() {
    std::vector<std::vector<int>> r;
    for (int ib = 1; ib <= msh.NBDF; ++ib) r.push_back({msh.LBND[ib].Itype, msh.LBND[ib].Iface, msh.LBND[ib].Icell, msh.LBND[ib].BD_ID});
    return r;
  }
};

TEST_F(RestartMeshTest, WetCellsTheirVerticesAndTheOpenBoundaryFaces) {
  read_restart(strip());
  EXPECT_EQ(pd.IGFORM, 6);
  EXPECT_EQ(msh.NCELLT, 2);
  EXPECT_EQ(msh.NVERTT, 6);  // old 2 3 4 7 8 9
  EXPECT_EQ(msh.LCLVT1, (std::vector<int>{0, 0, 4, 8}));
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 5, 4, 2, 3, 6, 5}));
  EXPECT_EQ(msh.X, (std::vector<double>{0, 1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(msh.ELEV, (std::vector<double>{0, 11, 12, 13, 11, 12, 13}));
  EXPECT_EQ(msh.CELL_LAND, (std::vector<int>{0, 12, 13}));
  EXPECT_EQ(msh.CELL_TYPE, (std::vector<int>{0, 1, 1}));
  // the taken rows as faces 1..4, then the wet region's other outer faces as walls
  EXPECT_EQ(rows(), (std::vector<std::vector<int>>{
                        {2, 1, 1, 1}, {4, 2, 2, 2}, {2, 3, 1, 1}, {1, 4, 2, 3}, {9, 6, 1, 0}, {9, 7, 2, 0}}));
  ASSERT_EQ(msh.NFACET, 7);
  EXPECT_EQ(std::vector<int>(msh.LFCVT2.begin() + 1, msh.LFCVT2.begin() + 15),
            (std::vector<int>{1, 2, 2, 3, 5, 4, 6, 5, 2, 5, 4, 1, 3, 6}));
  // face 5 (2 -> 5) between the cells: the first on its left by its vertex off the face
  EXPECT_EQ(std::vector<int>(msh.LFCCL.begin() + 1, msh.LFCCL.end()),
            (std::vector<int>{1, 1, 2, 2, 1, 1, 2, 2, 1, 2, 1, 1, 2, 2}));
  EXPECT_TRUE(shown("BOUNDARY PATCH ID FOUND: EXIT-EX =   1\n\nBOUNDARY PATCH ID FOUND: INLET-Q =   2\n\n"
                    "BOUNDARY PATCH ID FOUND:   FIX-H =   3\n"));
}

// A wet cell the file gives clockwise is turned round its first vertex, as the 2DM reader
// turns it; its faces and their sides come out as for the counter-clockwise file.
TEST_F(RestartMeshTest, CellsGivenClockwiseAreTurned) {
  SiblingRestart s = strip();
  s.cells[1] = {2, 7, 8, 3};
  read_restart(s);
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 5, 4, 2, 3, 6, 5}));
  EXPECT_EQ(std::vector<int>(msh.LFCCL.begin() + 1, msh.LFCCL.end()),
            (std::vector<int>{1, 1, 2, 2, 1, 1, 2, 2, 1, 2, 1, 1, 2, 2}));
  EXPECT_TRUE(shown(" *** 1 of the 2 cells in the restart mesh file are given clockwise; they are turned "
                    "counter-clockwise\n"));
}

// The optional records are passed over as their flags announce, whatever they hold.
TEST_F(RestartMeshTest, OptionalRecords) {
  const struct {
    const char* what;
    void (*set)(SiblingRestart&);
  } cases[] = {
      {"s1", [](SiblingRestart& s) { s.s1 = 1; }},
      {"s2", [](SiblingRestart& s) { s.s2 = 3; }},
      {"s3 1", [](SiblingRestart& s) { s.s3 = 1; }},
      {"s3 2", [](SiblingRestart& s) { s.s3 = 2; }},
      {"s4 s5 s6", [](SiblingRestart& s) { s.s4 = 0, s.s5 = 2, s.s6 = 1; }},
      {"s4 alone", [](SiblingRestart& s) { s.s4 = 1; }},
      {"s7 s8", [](SiblingRestart& s) { s.s7 = 1, s.s8 = 2; }},
      {"s9", [](SiblingRestart& s) { s.s9 = 3; }},
      {"six integers per row", [](SiblingRestart& s) { s.NW = 6; }},
  };
  for (const auto& c : cases) {
    SetUp();
    SiblingRestart s = strip();
    c.set(s);
    read_restart(s);
    EXPECT_EQ(msh.NCELLT, 2) << c.what;
    EXPECT_EQ(msh.NBDF, 6) << c.what;
    TearDown();
  }
}

TEST_F(RestartMeshTest, Refusals) {
  const struct {
    void (*set)(SiblingRestart&);
    std::string message;
    long code;
  } cases[] = {
      // without the depth record no cell is known to be wet
      {[](SiblingRestart& s) { s.first_option = 0; },
       "Stopped in rd_pko1: the file holds no cell depths (its first option is not 1), so its wet cells are unknown "
       "(record 21, the options of pko.rst)",
       1},
      {[](SiblingRestart& s) { s.rows[2][3] = 101; }, "Stopped in rd_pko1 IDBD: boundary id 101 of row 3 is outside 1 to 100",
       1},
      {[](SiblingRestart& s) { s.rows[2][3] = 0; }, "Stopped in rd_pko1 IDBD: boundary id 0 of row 3 is outside 1 to 100", 1},
      {[](SiblingRestart& s) { s.depth_values = 3; },
       "Stopped in rd_pko1: the record holds 24 bytes where 32 were expected (record 22, the depths of pko.rst)", 1},
      {[](SiblingRestart& s) { s.last_record = 21; },
       "Stopped in rd_pko1: the file ends before this record (record 22, the depths of pko.rst)", 1},
      // the record a flag announces is passed over before the next one is looked for
      {[](SiblingRestart& s) {
         s.s9 = 3;
         s.last_record = 28;
       },
       "Stopped in rd_pko1: the file ends before this record (record 29, the boundary-row sizes of pko.rst)", 1},
      {[](SiblingRestart& s) { s.NW = 3; },
       "Stopped in rd_pko1: 7 boundary rows of 3 integers (rows need 4 or more) (record 29, the boundary-row sizes of "
       "pko.rst)",
       1},
      {[](SiblingRestart& s) { s.depth = {0, 0, 0, 0.005f}; },
       "Stopped in rd_pko1: no cell of the restart file is wet (depth above 0.005) in pko.rst", 0},
      {[](SiblingRestart& s) { s.cells[1][2] = 11; },
       "Stopped in rd_pko1: cell 2 names vertex 11, which is not a vertex of the mesh (record 9, the cell vertices of "
       "pko.rst)",
       1},
      {[](SiblingRestart& s) { s.rows[3][1] = 14; },
       "Stopped in rd_pko1: boundary row 4 names face 14, which is not a face of the mesh (record 30, the boundary rows "
       "of pko.rst)",
       1},
      {[](SiblingRestart& s) { s.cells[0] = {1, 2}; },
       "Stopped in rd_pko1: cell 1 has fewer than 3 vertices (record 9, the cell vertices of pko.rst)", 1},
  };
  for (const auto& c : cases) {
    SetUp();
    SiblingRestart s = strip();
    c.set(s);
    const zan::Stop stop = meshtest::stop_of([&] { read_restart(s); });
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code) << c.message;
    TearDown();
  }
}

}  // namespace
