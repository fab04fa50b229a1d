// Face list and cell-face connectivity: numbering and orientation of the faces, the two
// cells of every face, face-count identities of grids, the closing of the boundary, and
// the stops on meshes that would overflow a cell's face slots or divide by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "preprocessor/mesh/mesh_topology.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::pd;

using meshtest::Cells;
using meshtest::make_grid;
using meshtest::make_mesh;
using meshtest::Points;

// The two vertices of face jf stand in entries 2 jf - 1 and 2 jf, numbered from 1, so face 3 is
// read from entries 5 and 6. The pair keeps its order, start vertex first, and that order decides
// which side counts as left.
std::pair<int, int> face(int jf) { return {msh.LFCVT2[2 * jf - 1], msh.LFCVT2[2 * jf]}; }
// Same layout as face(): the left cell comes first, then the right one. A boundary face holds its
// one cell in both places once build() has run.
std::pair<int, int> face_cells(int jf) { return {msh.LFCCL[2 * jf - 1], msh.LFCCL[2 * jf]}; }

struct TopologyTest : MeshTest {
  // The order matters: mesh_lfcvt numbers the faces, and mesh_connectivity_pre then finds the
  // cells on both sides of those numbered faces. Nodestring faces and their LBND rows must be set
  // before this call.
  void build() {
    allocate_boundary_values();
    pre::mesh_lfcvt();
    pre::mesh_connectivity_pre();
  }
  // Every rule the lists must keep whatever the mesh.
  static void expect_consistent_lists() {
    // A face with the same cell in both entries is a boundary face; the comparison adds 1 for it
    // and 0 for an interior one. The total is held against NBDF below.
    int boundary = 0;
    for (int jf = 1; jf <= msh.NFACET; ++jf) {
      const auto [left, right] = face_cells(jf);
      ASSERT_GT(left, 0);
      ASSERT_GT(right, 0);
      boundary += left == right;
    }
    for (int ic = 1; ic <= msh.NCELLT; ++ic) {
      int previous = 0;
      // A cell has as many faces as vertices, so the vertex offsets in LCLVT1 also bound its part
      // of LCLFC2 and LOUT. Entries run from LCLVT1[ic] + 1 to LCLVT1[ic + 1].
      for (int k = msh.LCLVT1[ic] + 1; k <= msh.LCLVT1[ic + 1]; ++k) {
        const int jf = msh.LCLFC2[k];
        EXPECT_GT(jf, previous) << "faces of a cell stand in increasing number";
        previous = jf;
        const auto [left, right] = face_cells(jf);
        EXPECT_TRUE(left == ic || right == ic);
        // on a boundary face both entries hold the cell, and LOUT keeps the side it lies on
        if (left != right) {
          EXPECT_EQ(msh.LOUT[k], left == ic ? 1 : -1);
        }
        EXPECT_EQ(std::abs(msh.LOUT[k]), 1);
      }
    }
    EXPECT_EQ(msh.NBDF, boundary);
    // An interior face is a side of two cells, a boundary face of one. For two triangles sharing
    // an edge: 6 cell sides = 2 * 5 faces - 4 boundary faces.
    EXPECT_EQ(msh.NCLVT, 2 * msh.NFACET - boundary) << "every cell side is one face side";
    EXPECT_EQ(msh.NFCVT, 2 * msh.NFACET);
  }
};

TEST_F(TopologyTest, OneTriangleAndTwoTrianglesSharingAnEdge) {
  make_mesh({{0, 0}, {1, 0}, {0, 1}}, {{1, 2, 3}});
  build();
  EXPECT_EQ(msh.NFACET, 3);
  EXPECT_EQ(face(1), std::make_pair(1, 2));
  EXPECT_EQ(face(2), std::make_pair(2, 3));
  EXPECT_EQ(face(3), std::make_pair(3, 1));
  // Entry 0 is unused, and the vertices of face jf end at Lfcvt1[jf + 1]. Three faces of two
  // vertices therefore give offsets 0, 2, 4, 6 from index 1 on.
  EXPECT_EQ(msh.Lfcvt1, (std::vector<int>{0, 0, 2, 4, 6}));

  // A second mesh inside one test starts from a fresh fixture; the solver is chosen after this
  // call and before build(), which closes the boundary according to it.
  SetUp();
  pd.MOD_SOLVER = 3;
  make_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 2, 3}, {1, 3, 4}});
  build();
  ASSERT_EQ(msh.NFACET, 5);
  EXPECT_EQ(face(3), std::make_pair(3, 1));  // the shared edge, as the lower-numbered triangle has it
  EXPECT_EQ(face_cells(3), std::make_pair(1, 2));
  // Triangle 2 has sides 1-3, 3-4 and 4-1. The first is face 3, already numbered by triangle 1, so
  // its list is 3, 4, 5. Face 3 runs from 3 to 1, against triangle 2's own direction, which gives
  // the -1 in LOUT below.
  EXPECT_EQ(msh.LCLFC2, (std::vector<int>{0, 1, 2, 3, 3, 4, 5}));
  EXPECT_EQ(msh.LOUT, (std::vector<int>{0, 1, 1, 1, -1, 1, 1}));
  ASSERT_EQ(msh.NBDF, 4);
  for (int ib = 1; ib <= 4; ++ib) {
    const pre::BndRow& row = msh.LBND[ib];
    EXPECT_EQ(row.Itype, pre::face_type_wall);
    EXPECT_EQ(row.BD_ID, 0);
    EXPECT_EQ(face_cells(row.Iface), std::make_pair(row.Icell, row.Icell));
    // Five values belong to a row here and RBND counts from 0, so row 2 is read from entries 5 to
    // 9.
    EXPECT_EQ(std::vector<double>(pd.RBND.begin() + 5 * (ib - 1), pd.RBND.begin() + 5 * ib),
              (std::vector<double>{0, 0, 0, 1.0e-5, 1.0e-7}));
  }
  // The closing rows follow the face numbers and pass over face 3, which lies between the two
  // triangles.
  EXPECT_EQ((std::vector<int>{msh.LBND[1].Iface, msh.LBND[2].Iface, msh.LBND[3].Iface, msh.LBND[4].Iface}),
            (std::vector<int>{1, 2, 4, 5}));
  expect_consistent_lists();
}

TEST_F(TopologyTest, DiffusiveSolversCloseTheBoundaryWithSymmetryAndOneValue) {
  pd.MOD_SOLVER = 1;
  make_mesh({{0, 0}, {1, 0}, {0, 1}}, {{1, 2, 3}});
  build();
  ASSERT_EQ(msh.NBDF, 3);
  for (int ib = 1; ib <= 3; ++ib) EXPECT_EQ(msh.LBND[ib].Itype, pre::face_type_symm);
  // Entry 3 tells the layouts apart: with five values to a row it would hold the 1.0e-5 of row 1,
  // while here it is still -1 behind the three zeros of the three rows.
  EXPECT_EQ(std::vector<double>(pd.RBND.begin(), pd.RBND.begin() + 4), (std::vector<double>{0, 0, 0, -1}));
}

TEST_F(TopologyTest, GridFaceCountsAndOrientation) {
  for (const auto& [n, m] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {7, 5}, {1, 9}}) {
    // The test framework has already called SetUp before the body and calls TearDown after it, so
    // both functions have to bear being called again by a loop like this one.
    SetUp();
    make_grid(n, m);
    build();
    // There are m + 1 lines of n edges and n + 1 lines of m edges. For 3 x 2 that is 9 + 8 = 17.
    EXPECT_EQ(msh.NFACET, n * (m + 1) + m * (n + 1)) << n << "x" << m;
    // Euler's relation for a flat mesh without holes, the outside not counted: 12 - 17 + 6 = 1 for
    // the 3 x 2 grid.
    EXPECT_EQ(msh.NVERTT - msh.NFACET + msh.NCELLT, 1);
    EXPECT_EQ(msh.NBDF, 2 * (n + m));
    for (int jf = 1; jf <= msh.NFACET; ++jf) {
      // the left cell of a face a->b lies to the left: its centre, from a, turns left of b - a
      const auto [a, b] = face(jf);
      const int ic = face_cells(jf).first;
      double cx = 0, cy = 0;
      for (int k = msh.LCLVT1[ic] + 1; k <= msh.LCLVT1[ic + 1]; ++k) {
        cx += msh.X[msh.LCLVT2[k]] / 4;
        cy += msh.Y[msh.LCLVT2[k]] / 4;
      }
      // Cross product of the face vector with the vector from a to the cell centre; it is positive
      // when the centre lies to the left. A zero would mean a centre on the line of the face, so
      // the comparison is strict.
      EXPECT_GT((msh.X[b] - msh.X[a]) * (cy - msh.Y[a]) - (msh.Y[b] - msh.Y[a]) * (cx - msh.X[a]), 0) << jf;
    }
    expect_consistent_lists();
    TearDown();
  }
}

TEST_F(TopologyTest, NodestringFacesKeepTheirNumbersWhicheverWayTheyRun) {
  make_grid(2, 1);  // vertices 1 2 3 along the bottom, 4 5 6 along the top
  // Two faces are numbered before build(), which must keep numbers 1 and 2 for them and continue
  // at 3. The grid has 7 edges, so 5 are added.
  msh.NFACET = msh.NBDF = 2;
  // the bottom against the cells' direction, the right side with it
  msh.LFCVT2[1] = 2, msh.LFCVT2[2] = 1, msh.LFCVT2[3] = 3, msh.LFCVT2[4] = 6;
  // The row gives the type, the face and the cell beside it, in that order; the face number must
  // match the place of its vertices in LFCVT2.
  msh.LBND[1] = pre::BndRow{4, 1, 1, 1, 0};
  msh.LBND[2] = pre::BndRow{7, 2, 2, 2, 0};
  build();
  EXPECT_EQ(msh.NFACET, 7);
  EXPECT_EQ(face(1), std::make_pair(2, 1));
  EXPECT_EQ(face_cells(1), std::make_pair(1, 1));
  EXPECT_EQ(msh.LOUT[msh.LCLVT1[1] + 1], -1);  // cell 1 lies right of face 1
  // The two nodestring rows stay in front and four rows are added for the other outer edges, which
  // is why the first added one is row 3.
  EXPECT_EQ(msh.NBDF, 6);
  EXPECT_EQ(msh.LBND[1].Itype, 4);
  EXPECT_EQ(msh.LBND[3].Iface, 4);  // face 3, from cell 1 to cell 2, is interior
  expect_consistent_lists();
}

TEST_F(TopologyTest, MeshesThatCannotBeConnectedStop) {
  const Points square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const struct {
    std::string name;
    Points points;
    Cells cells;
    std::vector<std::pair<int, int>> nodestring_faces;
    std::string message;
    long code;
  } cases[] = {
      {"nodestring across the mesh", square, {{1, 2, 3}, {1, 3, 4}}, {{1, 3}}, "node number", 1},
      {"two vertices at one point",
       {{0, 0}, {1, 0}, {1, 0}},
       {{1, 2, 3}},
       {},
       "Stopped in mesh_connectivity: cell 1 has no area",
       1},
      {"two vertices at one point of a larger cell",
       {{0, 0}, {1, 0}, {1, 0}, {0, 1}},
       {{1, 2, 3, 4}},
       {},
       "Stopped in mesh_connectivity: face 2 from vertex 2 to vertex 3 has zero length",
       2},
      {"cell of zero area",
       {{0, 0}, {1, 0}, {2, 0}},
       {{1, 2, 3}},
       {},
       "Stopped in mesh_connectivity: cell 1 has no area",
       1},
      {"cell repeating a vertex",
       square,
       {{1, 2, 2, 3}},
       {},
       "Stopped in mesh_lfcvt: cell 1 repeats vertex 2 (a face of zero length)",
       1},
      {"overlapping cells",
       square,
       {{1, 2, 3}, {1, 2, 4}},
       {},
       "Stopped in mesh_connectivity: cells 1 and 2 lie on the same side of face 1 (overlapping cells)",
       1},
      {"three cells on one edge",
       {{0, 0}, {1, 0}, {0.5, 1}, {0.5, -1}, {0.5, 2}},
       {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}},
       {},
       "Stopped in mesh_connectivity: an edge of cell 3 is shared by more than two cells",
       3},
      {"cell naming a vertex the mesh does not have",
       square,
       {{1, 2, 5}},
       {},
       "Stopped in mesh_lfcvt: cell 1 names vertex 5, which is not a vertex of the mesh",
       1},
      {"boundary faces on one edge",
       square,
       {{1, 2, 3, 4}},
       {{1, 2}, {2, 1}},
       "Stopped in mesh_lfcvt: boundary faces 1 and 2 join the same two vertices",
       2},
      {"eleven-sided cell",
       {{1, 0},
        {0.84, 0.54},
        {0.42, 0.91},
        {-0.14, 0.99},
        {-0.65, 0.76},
        {-0.96, 0.28},
        {-0.96, -0.28},
        {-0.65, -0.76},
        {-0.14, -0.99},
        {0.42, -0.91},
        {0.84, -0.54}},
       {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
       {},
       "Stopped in Lfcvt 5",
       5},
  };
  // The two coinciding-vertex cases stop differently because the area is tested first: the
  // triangle collapses to no area, while the four-vertex cell keeps an area of 0.5 and is caught
  // by the length of its face.
  for (const auto& c : cases) {
    SetUp();
    make_mesh(c.points, c.cells);
    for (const auto& [p, q] : c.nodestring_faces) {
      // Faces and boundary rows are counted up together from 1, so the pairs {1, 2} and {2, 1}
      // become boundary faces 1 and 2, the numbers named in the expected message.
      const int jf = ++msh.NFACET;
      msh.LFCVT2[2 * jf - 1] = p;
      msh.LFCVT2[2 * jf] = q;
      msh.LBND[++msh.NBDF] = pre::BndRow{4, jf, inner_cell(p, q), 1, 0};
    }
    const zan::Stop stop = stop_of([&] { build(); });
    // Comparing with a std::string compares the text; two plain character pointers would need
    // EXPECT_STREQ, as in the tests below.
    EXPECT_EQ(stop.what(), c.message) << c.name;
    EXPECT_EQ(stop.code, c.code) << c.name;
    TearDown();
  }
}

TEST_F(TopologyTest, NodestringInsideTheMeshShowsItsBox) {
  make_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 2, 3}, {1, 3, 4}});
  msh.NFACET = msh.NBDF = 1;
  // Vertices 3 and 1 are the ends of the diagonal, which both triangles share, so the nodestring
  // has a cell on either side.
  msh.LFCVT2[1] = 3, msh.LFCVT2[2] = 1;
  msh.LBND[1] = pre::BndRow{4, 1, 1, 1, 0};
  stop_of([&] { build(); });
  EXPECT_NE(screen.str().find("\n *** ERROR Message:\n"
                              " * At least one of your boundary nodestrings is inside the mesh!    *\n"
                              " * Check your nodstring using SMS, correct the error, and run again *\n"
                              " * (only monitor lines are allowed to be inside the mesh)\n\n"),
            std::string::npos);
}

TEST_F(TopologyTest, BoundaryRowsStopAtTheTableCapacity) {
  make_grid(100000, 1);  // 200002 outer edges, two more than the boundary-face table holds
  const zan::Stop stop = stop_of([&] { build(); });
  EXPECT_STREQ(stop.what(), "Stopped in mesh_connectivity: more boundary faces than MaxBdf");
  // The code is the number of the first row that does not fit, while NBDF stays at the last row
  // stored.
  EXPECT_EQ(stop.code, pre::MaxBdf + 1);
  EXPECT_EQ(msh.NBDF, pre::MaxBdf);
}

// ind2d1 on one face: the cells holding both its vertices, each on the side where its first
// other vertex lies, whatever way round the cell is listed; a face of one cell keeps a 0.
TEST_F(TopologyTest, Ind2d1SidesByTheVertexOffTheFace) {
  // Vertices 3 and 4 are swapped against the square of the stop cases: the diagonal is now 2-3.
  // Seen along 2 to 3, vertex 1 lies left and vertex 4 right, so cell 1 is the left cell however
  // it is listed.
  const Points square = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const struct {
    Cells cells;
    int a, b;
    std::pair<int, int> lfccl;
    std::vector<int> lout;  // per cell, the side sign of its one face
    int hits;
  } cases[] = {
      {{{1, 2, 3}, {2, 4, 3}}, 2, 3, {1, 2}, {1, -1}, 2},
      {{{1, 2, 3}, {2, 4, 3}}, 3, 2, {2, 1}, {-1, 1}, 2},
      {{{1, 2, 3}, {2, 3, 4}}, 2, 3, {1, 2}, {1, -1}, 2},  // the second listed clockwise
      {{{3, 2, 1}, {2, 4, 3}}, 2, 3, {1, 2}, {1, -1}, 2},  // the first listed clockwise
      {{{1, 2, 3}, {2, 4, 3}}, 1, 2, {1, 0}, {1, 0}, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    make_mesh(square, c.cells);
    msh.NFACET = 1;
    msh.LFCVT2[1] = c.a, msh.LFCVT2[2] = c.b;
    // ind2d1 is called without build(), so its inputs are set by hand. Faces share the vertex
    // offsets because the two counts of a cell agree.
    msh.LCLFC1 = msh.LCLVT1;
    // Entry 0 is unused and one face needs two more. Starting from zeros lets a side without a
    // cell show as 0.
    msh.LFCCL.assign(3, 0);
    pre::VertexCells vc;
    pre::vertex_cells(vc);
    std::vector<int> hits(2, 0), cell_nface(3, 0);
    pre::ind2d1(1, 0, msh.NCELLT, vc, hits, cell_nface);
    EXPECT_EQ(face_cells(1), c.lfccl) << c.a << "-" << c.b;
    EXPECT_EQ(hits[1], c.hits) << c.a << "-" << c.b;
    // A cell that received no face has no sign to read, so 0 stands for it, as for cell 2 in the
    // last case.
    for (int ic = 1; ic <= 2; ++ic)
      EXPECT_EQ(cell_nface[ic] == 1 ? msh.LOUT[msh.LCLVT1[ic] + 1] : 0, c.lout[ic - 1]) << c.a << "-" << c.b << " cell " << ic;
    TearDown();
  }
}

TEST_F(TopologyTest, Ind2d1Stops) {
  // cells of up to 20 vertices are searched; a face of zero length has no side
  for (const int n : {20, 21}) {
    SetUp();
    Points ring;
    std::vector<int> cell;
    for (int k = 0; k < n; ++k) {
      ring.emplace_back(std::cos(2 * M_PI * k / n), std::sin(2 * M_PI * k / n));
      cell.push_back(k + 1);
    }
    make_mesh(ring, {cell});
    msh.NFACET = 1;
    msh.LFCVT2[1] = 1, msh.LFCVT2[2] = 2;
    msh.LFCCL.assign(3, 0);
    pre::VertexCells vc;
    pre::vertex_cells(vc);
    std::vector<int> hits(2, 0), cell_nface(2, 0);
    if (n == 20) {
      pre::ind2d1(1, 0, 1, vc, hits, cell_nface);
      EXPECT_EQ(face_cells(1), std::make_pair(1, 0));
    } else {
      const zan::Stop stop = stop_of([&] { pre::ind2d1(1, 0, 1, vc, hits, cell_nface); });
      EXPECT_STREQ(stop.what(), "Stooped in mesh_connectivity NVTA");
      EXPECT_EQ(stop.code, 2);
    }
    TearDown();
  }
  SetUp();
  // Vertices 1 and 3 coincide, so the face from 3 to 1 has no direction to take a side from.
  make_mesh({{0, 0}, {1, 0}, {0, 0}}, {{1, 2, 3}});
  msh.NFACET = 1;
  msh.LFCVT2[1] = 3, msh.LFCVT2[2] = 1;
  msh.LFCCL.assign(3, 0);
  pre::VertexCells vc;
  pre::vertex_cells(vc);
  std::vector<int> hits(2, 0), cell_nface(2, 0);
  const zan::Stop stop = stop_of([&] { pre::ind2d1(1, 0, 1, vc, hits, cell_nface); });
  EXPECT_STREQ(stop.what(), "Stopped in mesh_connectivity: face 1 from vertex 3 to vertex 1 has zero length");
}

}  // namespace
