// Fixture of the vertex, VTK and face-velocity maps: three triangles and two quadrilaterals
// in a row of three unit squares with a triangle on top of the third, the full 2-D solver,
// temperature on, and every side a wall. Vertices (x, y, bed):
//   1 (0,0,0)  2 (1,0,0)  3 (2,0,0.2)  4 (3,0,0.6)
//   5 (0,1,0)  6 (1,1,0)  7 (2,1,0.3)  8 (3,1,0.6)  9 (2.5,2,0.8)
// cells: 1 triangle 1-2-6 and 2 triangle 1-6-5 (the first square), 3 triangle 7-8-9 on top,
// 4 quadrilateral 2-3-7-6, 5 quadrilateral 3-4-8-7. Cells 1, 2 and 4 are wet, 3 and 5 dry:
// vertex 7 lies between the shallow cell 4 (water surface 0.25 below its bed 0.3) and the
// dry cells, vertices 8 and 9 touch dry cells only.
#pragma once
#include "tests/solver/flow/strip_fixture.hpp"
#include "tests/solver/results/results_fixture.hpp"

namespace resultstest {

inline meshtest::MeshInput mixed_mesh() {
  meshtest::MeshInput mesh{{0, 1, 2, 3, 0, 1, 2, 3, 2.5},
                           {0, 0, 0, 0, 1, 1, 1, 1, 2},
                           {0, 0, 0.2, 0.6, 0, 0, 0.3, 0.6, 0.8},
                           {{1, 2, 6}, {1, 6, 5}, {7, 8, 9}, {2, 3, 7, 6}, {3, 4, 8, 7}},
                           {},
                           {}};
  meshtest::derive_faces(mesh);
  return mesh;
}

struct MixedMapTest : meshtest::StripTest {
  void SetUp() override {
    StripTest::SetUp();
    run.MOD_TEMPERATURE = 2;
    run.ITRANS = 1;
    configure();
    load(mixed_mesh());
    prepare();
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4),
                    sol::real_view(rs.SCR7)});
    case_data.casename = "case";
    case_data.casename_len = 4;
    open_summary();
    set(rs.WD, {1.0, 0.8, 0.0, 0.05, 0.0});
    set(rs.WSE, {1.05, 1.0, 0.8, 0.25, 0.5});
    set(rs.U, {0.5, 0.4, 0.0, 0.1, 0.0});
    set(rs.V, {0.1, -0.2, 0.0, 0.0, 0.0});
    set(rs.N_MANN, {0.03, 0.03, 0.04, 0.035, 0.04});
    set(rs.TT, {20.0, 18.0, 0.0, 16.0, 0.0});
    const sol::OneBased<int> type = cell_type();
    type(3) = type(5) = -2;
    set_output_table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, false);
  }

  // Run settings of a test that size the pools (N_PRESS, ...), made before loading.
  virtual void configure() {}
};

}  // namespace resultstest
