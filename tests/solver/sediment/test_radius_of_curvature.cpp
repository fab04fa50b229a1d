// The curvature of the streamlines on a jittered mesh of squares and triangles, with exact
// face velocities (the midpoint value of a linear field, for which the Green-Gauss gradient is
// exact): solid-body rotation about the origin gives +1/r counter-clockwise and -1/r
// clockwise at every cell centre, stagnation-point flow the curvature of its hyperbolas;
// uniform flow, still water and dry cells 0; the limit by MIN_RADIUS; the summary lines by
// print level.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/sediment/radius_of_curvature.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::run;

// nx by ny squares of side h from (x0, y0), every other one split into two triangles, the
// inner vertices moved by up to 0.2 h.
meshtest::MeshInput mixed_mesh(int nx, int ny, double h, double x0, double y0) {
  meshtest::MeshInput mesh = meshtest::grid(nx, ny, false, h, x0, y0);
  std::vector<std::vector<int>> cells;
  for (std::size_t c = 0; c < mesh.cells.size(); ++c) {
    const std::vector<int>& q = mesh.cells[c];
    if (c % 2 == 0) {
      cells.push_back(q);
    } else {
      cells.push_back({q[0], q[1], q[2]});
      cells.push_back({q[0], q[2], q[3]});
    }
  }
  mesh.cells = cells;
  for (int j = 1; j < ny; ++j)
    for (int i = 1; i < nx; ++i) {
      const std::size_t v = static_cast<std::size_t>(j * (nx + 1) + i);
      mesh.x[v] += 0.2 * h * std::sin(12.9898 * i + 78.233 * j);
      mesh.y[v] += 0.2 * h * std::cos(39.3468 * i + 11.135 * j);
    }
  meshtest::derive_faces(mesh);
  return mesh;
}

struct CurvatureTest : meshtest::MeshTest {
  std::vector<int> wet;
  std::vector<double> FU, FV, U, V, result;

  void make(const meshtest::MeshInput& mesh) {
    load(mesh);
    prepare();
    wet.assign(static_cast<std::size_t>(m.NCELL), 1);
    U.assign(static_cast<std::size_t>(m.NCELL), 0.0);
    V = U;
    result.assign(static_cast<std::size_t>(m.NCELL), -99.0);
    FU.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    FV = FU;
    run.MIN_RADIUS = 1.0;
  }
  // The velocity field (u, v)(x, y) at every face midpoint and cell centroid.
  void flow(const std::function<void(double, double, double&, double&)>& field) {
    for (int f = 1; f <= m.NFACE; ++f) {
      const double x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))), y = 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f)));
      field(x, y, FU[static_cast<std::size_t>(f - 1)], FV[static_cast<std::size_t>(f - 1)]);
    }
    for (int c = 1; c <= m.NCELL; ++c)
      field(m.CELL_X(c), m.CELL_Y(c), U[static_cast<std::size_t>(c - 1)], V[static_cast<std::size_t>(c - 1)]);
  }
  template <class T>
  static sol::OneBased<const T> view(const std::vector<T>& v) {
    return std::span<const T>(v);
  }
  void curvature() {
    sol::radius_of_curvature(m, view(wet), view(FU), view(FV), view(U), view(V), std::span<double>(result));
  }
  double at(int c) const { return result[static_cast<std::size_t>(c - 1)]; }
};

// Linear fields, whose Green-Gauss gradients are exact: solid-body rotation about the origin
// (u, v) = w (-y, x), streamlines circles, 1/Rc = +-1/r; stagnation-point flow
// (u, v) = a (x, -y), streamlines the hyperbolas xy = c, 1/Rc = 2xy / r^3, turning left where
// a > 0 in the first quadrant.
TEST_F(CurvatureTest, LinearFieldsGiveTheirStreamlinesCurvature) {
  struct Case {
    const char* what;
    double rotation, stagnation;  // w, a
    double sign;
  };
  const Case cases[] = {
      {"counter-clockwise rotation", 0.3, 0.0, 1.0},
      {"clockwise rotation", -0.3, 0.0, -1.0},
      {"fast rotation", 2.0, 0.0, 1.0},
      {"stagnation-point flow", 0.0, 0.5, 1.0},
      {"stagnation-point flow reversed", 0.0, -0.5, -1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    make(mixed_mesh(8, 6, 1.0, 6.0, 1.0));  // r from about 6 to 16 m
    flow([&k](double x, double y, double& u, double& v) {
      u = -k.rotation * y + k.stagnation * x;
      v = k.rotation * x - k.stagnation * y;
    });
    curvature();
    for (int c = 1; c <= m.NCELL; ++c) {
      const double x = m.CELL_X(c), y = m.CELL_Y(c), r = std::hypot(x, y);
      const double expected = k.sign * (k.rotation != 0.0 ? 1.0 / r : 2.0 * x * y / (r * r * r));
      EXPECT_NEAR(at(c), expected, 1e-12 * std::abs(expected)) << "cell " << c;
    }
  }
}

// Uniform flow has no velocity gradient; still water (no velocity in the cell or on its
// faces) none either, and the floor of the squares keeps the division finite; a dry cell
// gets 0 whatever its velocities.
TEST_F(CurvatureTest, StraightStillAndDryFlowHaveNone) {
  struct Case {
    const char* what;
    double u, v;
    double tolerance;
  };
  const Case cases[] = {
      {"uniform (0.8, 0.6)", 0.8, 0.6, 1e-12},
      {"uniform (-1.5, 0)", -1.5, 0.0, 1e-12},
      {"uniform (0, -0.2)", 0.0, -0.2, 1e-12},
      {"still water", 0.0, 0.0, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    make(mixed_mesh(5, 4, 1.0, 0.0, 0.0));
    flow([&k](double, double, double& u, double& v) {
      u = k.u;
      v = k.v;
    });
    curvature();
    for (int c = 1; c <= m.NCELL; ++c) EXPECT_NEAR(at(c), 0.0, k.tolerance) << "cell " << c;
  }
  // rotation about (2, 2), cell 3 dry
  SetUp();
  make(mixed_mesh(5, 4, 1.0, 0.0, 0.0));
  flow([](double x, double y, double& u, double& v) {
    u = -(y - 2.0);
    v = x - 2.0;
  });
  wet[2] = 0;
  curvature();
  EXPECT_EQ(at(3), 0.0);
  EXPECT_NE(at(4), 0.0);
}

// A small square centred at (1/3, 0) in solid-body rotation: 1/Rc = +-3 1/m, cut to
// 1 / MIN_RADIUS with its sign.
TEST_F(CurvatureTest, LimitedByTheSmallestRadius) {
  struct Case {
    double omega, min_radius, expected;
  };
  const Case cases[] = {
      {1.0, 1.0, 1.0}, {-1.0, 1.0, -1.0}, {1.0, 0.25, 3.0}, {-1.0, 0.25, -3.0}, {-1.0, 0.5, -2.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "omega " << k.omega << ", MIN_RADIUS " << k.min_radius);
    SetUp();
    make(meshtest::grid(1, 1, false, 0.01, 1.0 / 3.0 - 0.005, -0.005));
    run.MIN_RADIUS = k.min_radius;
    flow([&k](double x, double y, double& u, double& v) {
      u = -k.omega * y;
      v = k.omega * x;
    });
    curvature();
    EXPECT_NEAR(at(1), k.expected, 1e-9);
  }
}

TEST_F(CurvatureTest, SummaryLinesByPrintLevel) {
  struct Case {
    int IPRT;
    bool lines, values;
  };
  for (const Case k : {Case{2, false, false}, Case{3, true, false}, Case{8, true, false}, Case{9, true, true}}) {
    SCOPED_TRACE(testing::Message() << "IPRT " << k.IPRT);
    SetUp();
    open_summary();
    make(mixed_mesh(2, 1, 1.0, 5.0, 0.0));
    run.IPRT = k.IPRT;
    curvature();
    const std::string text = summary();
    const std::size_t start = text.find("START of Radius_of_Curvature\n"), end = text.find("END of Radius_of_Curvature\n");
    const std::size_t dump = text.find(" 1/RC in Radius_of_Curvature");
    EXPECT_EQ(start != std::string::npos, k.lines);
    EXPECT_EQ(end != std::string::npos, k.lines);
    EXPECT_EQ(dump != std::string::npos, k.values);
    if (k.lines) {
      EXPECT_LT(start, end);
    }
    if (k.values) {
      EXPECT_LT(start, dump);
      EXPECT_LT(dump, end) << "the values come before the end line";
      EXPECT_NE(text.find("Total Number of Data Points =", dump), std::string::npos);
    }
  }
}

}  // namespace
