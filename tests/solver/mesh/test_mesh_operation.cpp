// Point location and interpolation inside cells: points on edges and corners, the margins of
// the triangle and quadrilateral tests, ties on a shared edge, a point in no cell, the plane
// and inverse-distance interpolations.
#include <gtest/gtest.h>

#include "solver/mesh/mesh_operation.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;

TEST(PointInCell, MarginsOfTheTriangleAndQuadrilateralTests) {
  const struct {
    double x, y;
    int in_triangle, in_square;  // triangle (0,0) (1,0) (0,1); unit square, TOL 0
  } points[] = {
      {0.25, 0.25, 1, 1},  {0.5, 0.5, 1, 1},      // inside; on the triangle's long edge
      {0.0, 0.0, 1, 1},    {1.0, 1.0, 0, 1},      // corners
      {0.5, -1e-8, 0, 1},  {0.5, -1e-11, 1, 1},  // below the lower edge: outside the triangle's
                                                 // margin 1e-10, inside the square's 1e-6
      {0.5, -2e-6, 0, 0},  {1.5, 0.5, 0, 0},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(std::to_string(p.x) + " " + std::to_string(p.y));
    EXPECT_EQ(sol::point_in_tri(p.x, p.y, 0, 0, 1, 0, 0, 1), p.in_triangle);
    EXPECT_EQ(sol::point_in_quad(p.x, p.y, 0, 0, 1, 0, 1, 1, 0, 1, 0.0), p.in_square);
  }
  // a tolerance widens the quadrilateral's margin
  EXPECT_EQ(sol::point_in_quad(1.005, 0.5, 0, 0, 1, 0, 1, 1, 0, 1, 0.01), 1);
  EXPECT_EQ(sol::point_in_quad(1.02, 0.5, 0, 0, 1, 0, 1, 1, 0, 1, 0.01), 0);
}

TEST_F(MeshTest, CellsHoldingAPoint) {
  load(meshtest::grid(2, 1, true));  // triangles 1 2 in the left square, 3 4 in the right
  connect();
  // the shared diagonal of the left square goes to the lower cell number
  EXPECT_EQ(sol::finel(0.5, 0.5, m.NCELL, m), 1);
  EXPECT_EQ(sol::finel(1.2, 0.8, m.NCELL, m), 4);
  EXPECT_EQ(sol::findel(2, 0.2, 0.8, m, 0.5), 1);
  EXPECT_EQ(sol::findel(2, 0.8, 0.2, m, 0.5), 0);  // no tolerance in a triangle
  const zan::Stop stop = testsupport::stop_of([&] { sol::finel(5.0, 0.5, m.NCELL, m); });
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_EQ(screen.str(),
            "\n*** Error Message:\nFailed to find a mesh cell which contains the following (x y) point:\n"
            "(X,Y)=    5.000000E+00   5.000000E-01\n");

  SetUp();
  load(meshtest::grid(1, 1, false));
  connect();
  EXPECT_EQ(sol::findel(1, 1.005, 0.5, m, 0.01), 1);
  EXPECT_EQ(sol::findel(1, 1.005, 0.5, m, 1e-9), 0);  // a tolerance below 1e-6 acts as 1e-6

  SetUp();
  meshtest::MeshInput pentagon{{0, 1, 1, 0.5, 0}, {0, 0, 1, 1.5, 1}, {}, {{1, 2, 3, 4, 5}}, {}, {}};
  meshtest::derive_faces(pentagon);
  load(pentagon);
  soltest::expect_stop([&] { sol::findel(1, 0.5, 0.5, m, 0.0); }, "Not ready in findel nsed_bank_erosion NVTX", 5);
  soltest::expect_stop([&] { sol::finel(0.5, 0.5, 1, m); }, "Stopped in mesh_operation.f90 FINEL Nvtx", 5);
}

TEST(InterpolationInCells, PlaneAndInverseDistances) {
  const auto plane = [](double x, double y) { return 1.5 - 2 * x + 0.25 * y; };
  for (const auto& [x, y] : {std::pair{0.2, 0.3}, {2.0, -1.0}}) {  // inside, and outside the triangle
    EXPECT_NEAR(sol::int2d1(x, y, 0, 2, 1, 0, 0.5, 3, plane(0, 0), plane(2, 0.5), plane(1, 3)), plane(x, y), 1e-14);
  }
  soltest::expect_stop([&] { sol::int2d1(0, 0, 0, 1, 2, 0, 2, 1, 0, 0, 0); },
                       "Negative area detected INT2D1 mesh_operation.f90", 1);
  EXPECT_DOUBLE_EQ(sol::int2d_quad(0.5, 0.5, 0, 1, 1, 0, 0, 0, 1, 1, 1, 2, 3, 6), 3.0);
  EXPECT_NEAR(sol::int2d_quad(1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 2, 3, 6), 2.0, 1e-12);
}

}  // namespace
