// The solver's mesh on real cases: the example and the SimpleChannel and 3Slopes_Counter
// meshes of other tools go through the preprocessor and the solver's connectivity and
// geometry. Every interior face has two cells and every boundary face one, each slot's side
// sign points its face's normal out of its cell, neighbours and back references agree, the
// Green-Gauss gradient of a linear field from exact face values is exact in every cell, and
// the mesh report is written.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "solver/core/boundary_table.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/run/solve.hpp"
#include "tests/e2e/round_trip.hpp"
#include "tests/e2e/scripts.hpp"

namespace e2etest {
namespace {

struct RealMeshTest : RoundTripTest {
  // The preprocessor on case `name`, then the solver's start-up and the geometry of the run
  // driver at print level 1, so that its mesh report is complete.
  void run_case(const std::string& name, const std::string& script, const std::vector<std::string>& inputs) {
    copy_inputs(inputs);
    ASSERT_TRUE(run_preprocessor(name, script)) << name;
    testsupport::write_file(dir / (name + "_DIP.dat"), "&DATAC IPRT = 1 /\n");
    EXPECT_EQ(read_case_in_solver(name, *this, [] { sol::prepare_geometry(); }), 0) << screen.str();
  }
};

void expect_consistent_connectivity(const sol::MeshView& m, const sol::BoundaryTable& bt) {
  std::set<int> boundary;
  for (int b = 1; b <= bt.NBDF_MESH; ++b) boundary.insert(bt.row(b).IFACE);
  EXPECT_EQ(static_cast<int>(boundary.size()), bt.NBDF_MESH) << "one row per boundary face";
  long interior = 0;
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    ASSERT_TRUE(c1 >= 1 && c2 >= 1) << "face " << f;
    if (boundary.count(f) > 0) {
      EXPECT_EQ(c1, c2) << "boundary face " << f;
    } else {
      EXPECT_NE(c1, c2) << "interior face " << f;
      ++interior;
    }
  }
  long slots_of_interior_faces = 0;
  for (int c = 1; c <= m.NCELL; ++c) {
    EXPECT_GT(m.VOL(c), 0) << "cell " << c;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int f = m.LCLFC2(s);
      const int n = m.LCLFC3(s);
      const double xm = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))) - m.CELL_X(c);
      const double ym = 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))) - m.CELL_Y(c);
      EXPECT_GT(m.LOUT(s) * (m.UNX(f) * xm + m.UNY(f) * ym), 0) << "slot " << s << " of cell " << c;
      EXPECT_TRUE(m.cell1(f) == c || m.cell2(f) == c) << "slot " << s << " of cell " << c;
      EXPECT_EQ(n, m.cell1(f) == c ? m.cell2(f) : m.cell1(f)) << "neighbour across slot " << s;
      const int t = m.LACAC(s);
      EXPECT_TRUE(t >= m.first_slot(n) && t <= m.last_slot(n) && m.LCLFC2(t) == f) << "back reference of slot " << s;
      slots_of_interior_faces += n != c;
    }
  }
  EXPECT_EQ(slots_of_interior_faces, 2 * interior);
}

// phi = 0.3 (x - x1) - 0.7 (y - y1) at the face midpoints, x1 and y1 the first vertex.
void expect_exact_gradient(const sol::MeshView& m) {
  const auto phi = [&](double x, double y) { return 0.3 * (x - m.X(1)) - 0.7 * (y - m.Y(1)); };
  std::vector<double> face(static_cast<std::size_t>(m.NFACE)), dfdx(static_cast<std::size_t>(m.NCELL)),
      dfdy(dfdx.size());
  for (int f = 1; f <= m.NFACE; ++f)
    face[static_cast<std::size_t>(f - 1)] =
        phi(0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))), 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))));
  sol::gradt(m, std::span<const double>(face), std::span<double>(dfdx), std::span<double>(dfdy));
  for (std::size_t c = 0; c < dfdx.size(); ++c) {
    ASSERT_NEAR(dfdx[c], 0.3, 1e-9) << "cell " << c + 1;
    ASSERT_NEAR(dfdy[c], -0.7, 1e-9) << "cell " << c + 1;
  }
}

// The three reports of the geometry, the total area the sum of the cell areas.
void expect_mesh_report(const std::string& summary, const sol::MeshView& m) {
  for (const char* line : {"\n ==> Minimum Edge Distance(m) of the mesh = ", "\n     Maximum Edge Distance(m) of the mesh = ",
                           "\n ==> Mesh Size Info over Solution Domain\n",
                           "\n ==> Smallest Angle between Cell-to-Cell-Base-Vector and Face =",
                           "\n     Located at Face="})
    EXPECT_NE(summary.find(line), std::string::npos) << line;
  double total = 0;
  for (int c = 1; c <= m.NCELL; ++c) total += m.VOL(c);
  const std::string label = "     Total Solution Domain Area (m^2)  =";
  const std::size_t at = summary.find(label);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::stod(summary.substr(at + label.size(), 12)), total, 0.001 * total);
}

void expect_usable_mesh(const std::string& summary) {
  const sol::MeshView m = sol::mesh_view();
  expect_consistent_connectivity(m, sol::boundary_table());
  expect_exact_gradient(m);
  expect_mesh_report(summary, m);
}

TEST_F(RealMeshTest, TheExample) {
  const fs::path input = example_input();
  for (const char* file : {"river_reach.2dm", "river_reach_inflow.dat"}) fs::copy_file(input / file, dir / file);
  run_case("river_reach", testsupport::read_file(input / "river_reach_SIF.dat"), {});
  expect_usable_mesh(testsupport::read_file(dir / "river_reach_OUT.dat"));
}

TEST_F(RealMeshTest, TheSimpleChannel) {
  run_case("channel", channel_script(), channel_inputs);
  EXPECT_EQ(sol::run.NCELL, 77);
  expect_usable_mesh(testsupport::read_file(dir / "channel_OUT.dat"));
}

TEST_F(RealMeshTest, TheThreeSlopes) {
  run_case("slopes",
           general_answers("0\n") + "3Slopes_Counter.2dm SMS\n" + dry_constant_n + "INLET-Q\n5 SI\nEXIT-H\n3.5 SI\n" +
               closing_answers("ZANC SI"),
           {"meshes/3Slopes_Counter.2dm"});
  EXPECT_EQ(sol::run.NCELL, 21030);
  expect_usable_mesh(testsupport::read_file(dir / "slopes_OUT.dat"));
}

}  // namespace
}  // namespace e2etest
