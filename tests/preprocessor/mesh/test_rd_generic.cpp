// The GENERIC reader: a file as the grid generator writes it read back into the same lists,
// the one boundary type of its rows by the solver, inner cells found from the faces, and the
// refusals of its headers and lists.
#include <gtest/gtest.h>

#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using pre::msh;
using pre::pd;

// Two triangles on a unit square: vertices (ids 10..40 in the file) 1 (0,0) 2 (1,0) 3 (1,1)
// 4 (0,1); faces 1-2 2-3 3-1 3-4 4-1, face 3 inside; the four outer faces as rows of
// boundary ids 7 and 8, their cells left 0.
struct Generic {
  // Each part opens with its own number, 1 for the title up to 7 for the boundary faces, at index
  // 2 of its string. Refusals overwrites single characters by index (2 for this number, 12 and 22
  // for the counts behind it), so changing the spacing here would make those edits hit the wrong
  // character.
  std::string title = "  1   0   0   0   0   0   0   0\nsquare of two triangles\n";
  std::string dim = "  2   2   0   0   0   0   0   0\n";
  // After the part number come 4 vertices, 2 cells, 5 faces, 6 cell-vertex entries (2 x 3), 10
  // face-vertex entries (5 x 2) and 4 boundary faces. The headers of the later parts repeat their
  // count, and a difference is refused.
  std::string size = "  3         4         2         5         6        10         4         0\n";
  // The ids 10 to 40 are not what cells and faces refer to: they name a vertex by its place in
  // this list, so the row with id 40 is vertex 4.
  std::string node = "  4         4         0         0         0         0         0         0\n"
                     "        10  0.0000000000E+00  0.0000000000E+00  1.0000000000E+00\n"
                     "        20  1.0000000000E+00  0.0000000000E+00  2.0000000000E+00\n"
                     "        30  1.0000000000E+00  1.0000000000E+00  3.0000000000E+00\n"
                     "        40  0.0000000000E+00  1.0000000000E+00  4.0000000000E+00\n";
  // End offsets come first, then the vertices: 0 3 6 gives cell 1 the entries 1 to 3 and cell 2
  // the entries 4 to 6. The face part has the same form in steps of 2.
  std::string elem = "  5         2         0         0         0         0         0         0\n"
                     "         0         3         6\n         1         2         3         1         3         4\n";
  std::string face = "  6         5         0         0         0         0         0         0\n"
                     "         0         2         4         6         8        10\n"
                     "         1         2         2         3         3         1         3         4\n"
                     "         4         1\n";
  // The header announces 4 rows of 5 integers: type code, face, cell, boundary id and edge mark,
  // two rows to a line. The third row has the one mark other than 0, so a lost or shifted fifth
  // integer shows up.
  std::string bd = "  7         4         5         0         0         0         0         0\n"
                   "         1         1         0         7         0         1         2         0         7         0\n"
                   "         1         4         0         8        -1         1         5         0         8         0\n";
  // This order fixes the line numbers quoted in the refusals: title 1 and 2, dimensions 3, sizes
  // 4, vertices 5 to 9, cells 10 to 12, faces 13 to 16, boundary rows 17 to 19.
  std::string text() const { return title + dim + size + node + elem + face + bd; }
};

struct GenericTest : MeshTest {
  void read_generic(const std::string& text) {
    pretest::write_file(dir / "case_GEN.dat", text);
    read_mesh("METER\ncase_GEN.dat GENERIC\n");
  }
};

TEST_F(GenericTest, TheGeneratorsFileReadsBackIntoTheSameLists) {
  for (const int solver : {3, 2}) {
    SetUp();
    pd.MOD_SOLVER = solver;
    read_generic(Generic{}.text());
    // The file gives type code 1 in its rows, but the stored code follows the solver: 9 for solver
    // 3 and -1 for solver 2. MOD_SOLVER therefore has to be set before the file is read.
    const int code = solver == 3 ? 9 : -1;
    EXPECT_EQ(pd.IGFORM, 2);
    EXPECT_EQ(msh.NVERTT, 4);
    EXPECT_EQ(msh.NCLVT, 6);
    EXPECT_EQ(msh.NFCVT, 10);
    // Lists count from 1 behind an unused entry 0. The vertices of cell i run from
    // LCLVT2[LCLVT1[i] + 1] to LCLVT2[LCLVT1[i + 1]], so cell 2 has entries 4 to 6, the vertices 1
    // 3 4.
    EXPECT_EQ(msh.LCLVT1, (std::vector<int>{0, 0, 3, 6}));
    EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 3, 1, 3, 4}));
    ASSERT_EQ(msh.NFACET, 5);
    EXPECT_EQ(std::vector<int>(msh.Lfcvt1.begin(), msh.Lfcvt1.begin() + 7), (std::vector<int>{0, 0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(std::vector<int>(msh.LFCVT2.begin(), msh.LFCVT2.begin() + 11),
              (std::vector<int>{0, 1, 2, 2, 3, 3, 1, 3, 4, 4, 1}));
    EXPECT_DOUBLE_EQ(msh.X[3], 1.0);
    EXPECT_DOUBLE_EQ(msh.ELEV[4], 4.0);
    EXPECT_EQ(msh.CELL_TYPE, (std::vector<int>{0, 1, 1}));
    ASSERT_EQ(msh.NBDF, 4);
    // The cells in the file are 0, so these come from matching faces with triangles: faces 1 (1-2)
    // and 2 (2-3) are sides of triangle 1, faces 4 (3-4) and 5 (4-1) of triangle 2.
    const int cells[] = {1, 1, 2, 2}, faces[] = {1, 2, 4, 5}, ids[] = {7, 7, 8, 8}, marks[] = {0, 0, -1, 0};
    for (int ib = 1; ib <= 4; ++ib) {
      const pre::BndRow& r = msh.LBND[ib];
      EXPECT_EQ((std::vector<int>{r.Itype, r.Iface, r.Icell, r.BD_ID, r.edge_mark}),
                (std::vector<int>{code, faces[ib - 1], cells[ib - 1], ids[ib - 1], marks[ib - 1]}))
          << "row " << ib;
    }
    // face 3 (3 -> 1) between the triangles, the first on its left; outer faces hold their cell twice
    EXPECT_EQ(std::vector<int>(msh.LFCCL.begin() + 1, msh.LFCCL.end()),
              (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2}));
    TearDown();
  }
}

// A triangle given clockwise is turned round its first vertex, as the 2DM reader turns it;
// the faces of the file stay as given.
TEST_F(GenericTest, CellsGivenClockwiseAreTurned) {
  Generic g;
  // The 21 characters are the three vertex numbers with the nine blanks between them, so the
  // replacement keeps the columns. The order 1 3 2 must come back as 1 2 3.
  g.elem.replace(g.elem.find("1         2         3"), 21, "1         3         2");
  read_generic(g.text());
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 3, 1, 3, 4}));
  EXPECT_EQ(std::vector<int>(msh.LFCVT2.begin(), msh.LFCVT2.begin() + 11),
            (std::vector<int>{0, 1, 2, 2, 3, 3, 1, 3, 4, 4, 1}));
  EXPECT_TRUE(shown("\n *** 1 of the 2 cells in the GENERIC mesh file are given clockwise; they are turned "
                    "counter-clockwise\n"));
}

TEST_F(GenericTest, Refusals) {
  // Starts from a fresh valid file for each case, so the single edit is the one cause of the stop.
  const auto with = [](auto edit) {
    Generic g;
    edit(g);
    return g.text();
  };
  expect_stops(
      {
          {with([](Generic& g) { g.title = "  2   2   0   0   0   0   0   0\n"; }), "Stopped in rd_generic1 TITLE", 1},
          {with([](Generic& g) { g.dim = "  2   3   0   0   0   0   0   0\n"; }), "Stopped in rd_generic1 DIM", 1},
          {with([](Generic& g) { g.dim = "  3   2   0   0   0   0   0   0\n"; }), "Stopped in rd_generic1 DIM", 2},
          {with([](Generic& g) { g.size[2] = '4'; }), "Stopped in rd_generic1 SIZE", 2},
          {with([](Generic& g) { g.node[12] = '3'; }), "Stopped in rd_generic2 NODE", 1},
          {with([](Generic& g) { g.node[2] = '5'; }), "Stopped in rd_generic2 NODE", 2},
          {with([](Generic& g) { g.elem[12] = '3'; }), "Stopped in rd_generic2 ELEM", 1},
          {with([](Generic& g) { g.face[2] = '7'; }), "Stopped in rd_generic2 FACE", 2},
          {with([](Generic& g) { g.bd[12] = '3'; }), "Stopped in rd_generic2 BD", 1},
          {with([](Generic& g) { g.bd[22] = '6'; }),
           "Stopped in rd_generic2 BD: 6 integers per boundary face; a row holds the type code, the face and at most 3 "
           "more (2 to 5) (line 17 of case_GEN.dat)",
           6},
          {with([](Generic& g) { g.size = "  3  2000000000  2  5  6  10  4  0\n"; }),
           "Stopped in rd_generic1 SIZE: vertices, cells and faces 2000000000 2 5 must be 1 or more and fit the file "
           "(line 4 of case_GEN.dat)",
           2000000000},
          {with([](Generic& g) { g.size = "  3  4  2  5  6  10  6  0\n"; }),
           "Stopped in rd_generic1 SIZE: 6 boundary faces (0 to the faces, at most 200000) (line 4 of case_GEN.dat)", 6},
          // a quadrilateral's offsets
          {with([](Generic& g) { g.elem = "  5 2 0 0 0 0 0 0\n 0 4 6\n 1 2 3 4 1 3\n"; }),
           "Stopped in rd_generic2 ELEM: cell 1 is not a triangle (offsets 0 and 4); a GENERIC mesh holds triangles "
           "only (line 12 of case_GEN.dat)",
           1},
          {with([](Generic& g) { g.elem = "  5 2 0 0 0 0 0 0\n 0 3 6\n 1 2 3 1 3 5\n"; }),
           "Stopped in rd_generic2: cell 2 names vertex 5, which is not a vertex of the mesh (1 to 4) (line 12 of "
           "case_GEN.dat)",
           2},
          {with([](Generic& g) { g.face = "  6 5 0 0 0 0 0 0\n 0 2 4 6 8 9\n 1 2 2 3 3 1 3 4 4 1\n"; }),
           "Stopped in rd_generic2 FACE: face 5 does not join two vertices (offsets 8 and 9) (line 15 of case_GEN.dat)",
           5},
          {with([](Generic& g) { g.face = "  6 5 0 0 0 0 0 0\n 0 2 4 6 8 10\n 1 2 2 3 3 1 3 4 4 4\n"; }),
           "Stopped in rd_generic2 FACE: face 5 joins vertex 4 to itself (line 15 of case_GEN.dat)", 5},
          {with([](Generic& g) { g.bd = "  7 4 5 0 0 0 0 0\n 1 6 0 7 0  1 2 0 7 0\n 1 4 0 8 0  1 5 0 8 0\n"; }),
           "Stopped in rd_generic2 BD: boundary face 1 names face 6, which is not a face of the mesh (1 to 5) (line 19 "
           "of case_GEN.dat)",
           1},
          {with([](Generic& g) { g.bd = "  7 4 5 0 0 0 0 0\n 1 3 0 7 0\n 1 2 0 7 0\n 1 4 0 8 0\n 1 5 0 8 0\n"; }),
           "Stopped in rd_generic2: boundary face 1 (boundary id 7, vertices 3 1) lies inside the mesh, between cells 1 "
           "and 2",
           3},
          {with([](Generic& g) { g.bd = "  7 4 5 0 0 0 0 0\n 1 1 0 7 0\n"; }),
           "Stopped in rd_generic2: the file ends before 20 values are read (line 18 of case_GEN.dat)", 1},
          {with([](Generic& g) { g.node.replace(g.node.rfind("4.0000000000E+00"), 16, "x"); }),
           "Stopped in rd_generic2: \"x\" is not a finite number (line 9 of case_GEN.dat)", 1},
      },
      [&](const std::string& input) { read_generic(input); });
}

}  // namespace
