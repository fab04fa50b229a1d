// Mesh geometry: the unit square and two triangles worked out by hand (areas, centroids,
// normals, weights, RDISP, SALP, DCRS, wall distances), raster bed elevations, the stops on
// unusable meshes and the short-edge warning, the vertex weights, the cells beyond a face
// with the higher-order factors, and the start tables of structured blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "solver/mesh/mesh_data.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshInput;
using meshtest::MeshTest;
using sol::run;

struct FaceExpect {
  int f;
  double area, unx, uny, wtf, rdisp, salp, dcrs, dx, dy;
};

void expect_faces(const MeshTest& t, const std::vector<FaceExpect>& faces) {
  const sol::FaceScratch scr = t.scratch();
  for (const FaceExpect& e : faces) {
    SCOPED_TRACE("face " + std::to_string(e.f));
    EXPECT_NEAR(t.m.AREA(e.f), e.area, 1e-15);
    EXPECT_NEAR(t.m.UNX(e.f), e.unx, 1e-15);
    EXPECT_NEAR(t.m.UNY(e.f), e.uny, 1e-15);
    EXPECT_NEAR(t.m.WTF(e.f), e.wtf, 1e-15);
    EXPECT_NEAR(t.m.RDISP(e.f), e.rdisp, 1e-14);
    EXPECT_NEAR(t.m.SALP(e.f), e.salp, 1e-15);
    EXPECT_NEAR(t.m.DCRS(e.f), e.dcrs, 1e-15);
    EXPECT_NEAR(scr.DX(e.f), e.dx, 1e-15);
    EXPECT_NEAR(scr.DY(e.f), e.dy, 1e-15);
  }
}

TEST_F(MeshTest, GeometryOfTheUnitSquare) {
  run.N_PRESS = 1;
  run.USER[21] = 1;
  load(meshtest::unit_square());
  prepare();
  EXPECT_DOUBLE_EQ(m.VOL(1), 1.0);
  EXPECT_DOUBLE_EQ(m.CELL_X(1), 0.5);
  EXPECT_DOUBLE_EQ(m.CELL_Y(1), 0.5);
  // every side is a boundary face along the normal: D is twice the centre-to-face vector,
  // RDISP the inverse of the distance 0.5 from the centre to the face
  const double salp = 1 / (1 + 1e-8);
  expect_faces(*this, {{1, 1, 0, -1, 0.5, 2, salp, 0, 0, -1},
                       {2, 1, 1, 0, 0.5, 2, salp, 0, 1, 0},
                       {3, 1, 0, 1, 0.5, 2, salp, 0, 0, 1},
                       {4, 1, -1, 0, 0.5, 2, salp, 0, -1, 0}});
  for (int b = 1; b <= 4; ++b) EXPECT_DOUBLE_EQ(bt.GBND(1, b), 0.5);
  // distance from the centre to each face midpoint times the face length, over the faces
  EXPECT_DOUBLE_EQ(sol::real_view(sol::pool.rs.cell_press_area)(1), 2.0);
}

TEST_F(MeshTest, GeometryOfTwoTriangles) {
  load(meshtest::two_triangles());
  prepare();
  EXPECT_DOUBLE_EQ(m.VOL(1), 0.5);
  EXPECT_DOUBLE_EQ(m.VOL(2), 0.5);
  EXPECT_NEAR(m.CELL_X(1), 2.0 / 3, 1e-15);
  EXPECT_NEAR(m.CELL_Y(1), 1.0 / 3, 1e-15);
  EXPECT_NEAR(m.CELL_X(2), 1.0 / 3, 1e-15);
  EXPECT_NEAR(m.CELL_Y(2), 2.0 / 3, 1e-15);
  // the bed is the plane z = 1 - y/2, taken at the centroids
  EXPECT_NEAR(m.CELL_ELEV(1), 1 - 1.0 / 6, 1e-15);
  EXPECT_NEAR(m.CELL_ELEV(2), 1 - 1.0 / 3, 1e-15);
  EXPECT_DOUBLE_EQ(sol::mesh_data.elev_min, 0.5);
  EXPECT_DOUBLE_EQ(sol::mesh_data.elev_max, 1.0);

  const double r2 = std::sqrt(2.0), d = r2 / 3;  // |D| at the shared face
  const double e = std::sqrt(5.0) / 3;           // |D| at the two lower faces of the lower triangle
  expect_faces(*this, {// shared face from (0,0) to (1,1): the normal points into the lower triangle
                       {3, r2, 1 / r2, -1 / r2, 0.5, 3 / r2, d / (d + 1e-8), 0, 1.0 / 3, -1.0 / 3},
                       // the centroid lies 1/3 from the lower face, off the normal through its midpoint
                       {1, 1, 0, -1, 0.5, 3, (2.0 / 3) / (e + 1e-8), 0.5, -1.0 / 3, -2.0 / 3}});
  EXPECT_NEAR(bt.GBND(1, 1), 1.0 / 3, 1e-15);
}

TEST_F(MeshTest, RasterVerticesTakeTheMeanOfTheCellsAroundThem) {
  load(meshtest::grid(2, 2, false));
  run.IGFORM = 0;
  const double cell_bed[] = {1, 2, 3, 4};
  for (int c = 1; c <= 4; ++c) m.CELL_ELEV(c) = cell_bed[c - 1];
  prepare();
  // corners take their one cell, edge vertices their two, the middle vertex all four
  const std::vector<double> expected{1, 1.5, 2, 2, 2.5, 3, 3, 3.5, 4};
  EXPECT_EQ(std::vector<double>(m.ELEV.all().begin(), m.ELEV.all().end()), expected);
}

// A pentagon: the unit square with a fifth vertex on its top side, `gap` from the corner.
MeshInput square_with_short_side(double gap) {
  MeshInput mesh{{0, 1, 1, gap, 0}, {0, 0, 1, 1, 1}, {0, 0, 0, 0, 0}, {{1, 2, 3, 4, 5}}, {}, {}};
  meshtest::derive_faces(mesh);
  return mesh;
}

TEST_F(MeshTest, AShortEdgeIsReportedAndTheRunGoesOn) {
  load(square_with_short_side(5e-8));
  open_summary();
  prepare();
  EXPECT_NE(summary().find("\n !!! Warning: Minimum Edge Distance is less than 1.0e-7 meter; grid match operation may "
                           "fail! d_min=    5.00000000E-08\n"),
            std::string::npos)
      << summary();
}

TEST_F(MeshTest, UnusableMeshesStopTheRun) {
  // a square listed clockwise has no fan triangle to take its centre's bed from: the stop
  // names the cell and its vertices
  load(MeshInput{{0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}, {{2, 1, 4, 3}}, {{2, 1}, {1, 4}, {4, 3}, {3, 2}},
                 {{9, 1, 1, 0}, {9, 2, 1, 0}, {9, 3, 1, 0}, {9, 4, 1, 0}}});
  connect();
  soltest::expect_stop([&] { geometry(); },
                       "Failed to interpolate in mesh_process.f90 inter_poly(): cell 1 (vertices 2 1 4 3) runs clockwise",
                       1);
  // on a raster mesh it is a cell of negative area
  run.IGFORM = 0;
  open_summary();
  const zan::Stop stop = testsupport::stop_of([&] { geometry(); });
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  const std::string lines = "\n *** Error Message:\n     Negative Volume is found with the mesh! at CELL ID=       1\n";
  EXPECT_EQ(screen.str(), lines);
  EXPECT_NE(summary().find(lines), std::string::npos);

  // two vertices at one place make a face of no length
  SetUp();
  load(square_with_short_side(1.0));
  open_summary();
  connect();
  EXPECT_EQ(testsupport::stop_of([&] { geometry(); }).kind, zan::Stop::plain);
  EXPECT_NE(summary().find("\n *** Error Message:\n     The length of a face is almost zero! Check your mesh. Number of "
                           "such faces =     1\n"),
            std::string::npos)
      << summary();

  // cell lists of the case file that put the second cell of a face on its first cell's side
  SetUp();
  load(meshtest::two_triangles());
  run.IOUTP = 1;
  const std::vector<int> lclfc2{1, 2, 3, 3, 4, 5}, lout{1, 1, 1, -1, 1, 1}, lfccl{1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
  std::copy(lclfc2.begin(), lclfc2.end(), m.LCLFC2.all().begin());
  std::copy(lout.begin(), lout.end(), m.LOUT.all().begin());
  std::copy(lfccl.begin(), lfccl.end(), m.LFCCL.all().begin());
  connect();
  soltest::expect_stop([&] { geometry(); }, "Stopped in mesh_process.f90 SALP", 3);
}

// The cells of each vertex with their weights, for the sums over them.
std::multimap<int, std::pair<int, double>> weights_by_vertex(const sol::MeshView& m) {
  std::multimap<int, std::pair<int, double>> by_vertex;
  for (int c = 1; c <= m.NCELL; ++c)
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) by_vertex.emplace(m.LCLVT2(s), std::pair{c, m.WTFV(s)});
  return by_vertex;
}

TEST_F(MeshTest, VertexWeightsByMethod) {
  // a sheared grid of triangles, so that the cells around a vertex are not symmetric
  MeshInput mesh = meshtest::grid(3, 3, true);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.x[iv] += 0.4 * mesh.y[iv] * mesh.y[iv];
  load(mesh);
  prepare();
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::WeightWork work{sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                             sol::real_view(rs.SCR4), sol::real_view(rs.SCR7)};

  run.vertex_interp_mode = 3;
  sol::weight(m, work);
  for (double w : m.WTFV.all()) EXPECT_EQ(w, 1.0);

  run.vertex_interp_mode = 1;
  sol::weight(m, work);
  EXPECT_DOUBLE_EQ(m.WTFV(1), 1 / std::hypot(m.CELL_X(1) - m.X(m.LCLVT2(1)), m.CELL_Y(1) - m.Y(m.LCLVT2(1))));

  // pseudo-Laplacian: the weighted centroids of the cells around a vertex fall on the vertex,
  // so the weights carry a linear field to the vertex exactly
  run.vertex_interp_mode = 2;
  sol::weight(m, work);
  const auto by_vertex = weights_by_vertex(m);
  for (int iv : {6, 7, 10, 11}) {  // the interior vertices
    double sx = 0, sy = 0;
    const auto [first, last] = by_vertex.equal_range(iv);
    for (auto it = first; it != last; ++it) {
      sx += it->second.second * (m.CELL_X(it->second.first) - m.X(iv));
      sy += it->second.second * (m.CELL_Y(it->second.first) - m.Y(iv));
    }
    EXPECT_NEAR(sx, 0, 1e-12) << "vertex " << iv;
    EXPECT_NEAR(sy, 0, 1e-12) << "vertex " << iv;
  }

  run.vertex_interp_mode = 4;
  soltest::expect_stop([&] { sol::weight(m, work); }, "Stopped in weight", 1);
}

// Three quadrilaterals 1, 2 and 4 m wide in a row.
TEST_F(MeshTest, CellsBeyondAFaceAndTheHigherOrderFactors) {
  MeshInput mesh{{0, 1, 3, 7, 0, 1, 3, 7}, {0, 0, 0, 0, 1, 1, 1, 1}, {}, {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}},
                 {}, {}};
  meshtest::derive_faces(mesh);
  run.SCHEME_VAR[run.NVU] = 3;
  load(mesh);
  connect();
  sol::set_lbnd_ilink(m, bt);
  sol::indhod(m);
  geometry();
  // face 6 runs up the line x = 3 between cell 2 (first) and cell 3; beyond cell 2 lies
  // cell 1, beyond cell 3 the mesh boundary
  ASSERT_EQ(m.cell1(6), 2);
  EXPECT_EQ(m.LFCCL2(11), 1);
  EXPECT_EQ(m.LFCCL2(12), 3);
  // d1 = 1, d2 = 2 from the centres to the face, e1 = 1.5 between the centres of cells 1 and 2
  EXPECT_DOUBLE_EQ(m.HDC1(6), 1.5 / 4.5);
  EXPECT_DOUBLE_EQ(m.HDF1(6), 2.5 / 4.5);
  EXPECT_DOUBLE_EQ(m.HDC2(6), 0.5);
  EXPECT_DOUBLE_EQ(m.HDF2(6), 0.75);
  EXPECT_EQ(m.LFCCL2(1), 1);  // a boundary face: its cell twice
  EXPECT_EQ(m.LFCCL2(2), 1);

  SetUp();
  run.SCHEME_VAR[run.NVU] = 3;
  load(meshtest::two_triangles());
  connect();
  soltest::expect_stop([&] { sol::indhod(m); }, "Not ready in indhod NFACE", 3);
}

TEST_F(MeshTest, StartTablesOfStructuredBlocks) {
  load(meshtest::grid(7, 2, false), 2);  // 14 cells
  run.NBLOCK = 2;
  const std::vector<int> lp1{4, 3}, mp1{3, 5};  // 3 by 2 and 2 by 4 cells
  sol::set_block_lines(std::span<const int>(lp1), std::span<const int>(mp1));
  const sol::BlockStarts& t = sol::mesh_data.block_starts;
  const sol::RealSlices& rs = sol::pool.rs;
  EXPECT_EQ(t.cell[1], 6);
  EXPECT_EQ(t.scr2_1[1], rs.SCR2.start + 6);
  EXPECT_EQ(t.scr7_2[1], rs.SCR7.start + 6 + 14);
  EXPECT_EQ(t.sp[0], rs.SP.start);
  // lines: 3 of the first block, then the 4 of the second; L = 7 lines per area
  EXPECT_EQ(t.line1[1], rs.SCR6.start + 3);
  EXPECT_EQ(t.line3[1], rs.SCR6.start + 3 + 14);

  const std::vector<int> long_lines{4, 20}, one{2, 2};
  soltest::expect_stop([&] { sol::set_block_lines(std::span<const int>(long_lines), std::span<const int>(one)); },
                       "Length exceeded", 1);
  run.NBLOCK = 501;
  soltest::expect_stop([&] { sol::set_block_lines({}, {}); }, "Nblock exceeds Nzal !", 501);
}

}  // namespace
