// Set-up of the boundary-face table: the type changes of the full 2-D solver with the
// k-epsilon flag, and the link slots (a wrong cell corrected, two rows on one face, the
// slot's face is the row's face, the stop on a face missing from its cell's list).
#include <gtest/gtest.h>

#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using sol::run;

TEST_F(MeshTest, DischargeFacesBecomeVelocityFacesAndInletsWithoutKAreMarked) {
  const struct {
    int MOD_TURB, type;
    double k;
    int type_after;
    double flag_after;  // RBND(NVHB); -1 where it stays as it was
  } rows[] = {
      {0, 4, 0.0, 6, -1},   {0, -4, 0.0, 6, -1},  {0, 5, 0.0, 5, -1},   {0, 7, 0.0, 7, -1},
      {3, 4, 0.0, 6, 1.0},  {3, -4, 0.2, 6, 0.0}, {3, 5, 0.0, 5, 1.0},  {4, 5, 1e-41, 5, 1.0},
      {3, 5, 1e-40, 5, 0.0}, {3, 6, 0.0, 6, -1},  {3, 9, 0.0, 9, -1},
  };
  load(meshtest::unit_square());
  for (const auto& r : rows) {
    SCOPED_TRACE("MOD_TURB " + std::to_string(r.MOD_TURB) + ", type " + std::to_string(r.type) + ", k " +
                 std::to_string(r.k));
    run.MOD_TURB = r.MOD_TURB;
    bt.row(1).ITYPE = r.type;
    bt.RBND(run.NVK, 1) = r.k;
    bt.RBND(run.NVHB, 1) = -1;
    sol::bc_type_adjust(bt);
    EXPECT_EQ(bt.row(1).ITYPE, r.type_after);
    EXPECT_EQ(bt.RBND(run.NVHB, 1), r.flag_after);
  }
}

TEST_F(MeshTest, EveryRowGetsTheSlotOfItsFaceInItsCell) {
  meshtest::MeshInput mesh = meshtest::two_triangles();
  mesh.rows[1][2] = 2;                          // face 2 belongs to cell 1, the case file says 2
  mesh.rows.push_back({sol::EXIT_H, 4, 2, 1});  // a second row on face 4
  load(mesh);
  bt.NBDF_MESH = 4;  // the connectivity takes one row per face
  connect();
  bt.NBDF_MESH = 5;
  sol::set_lbnd_ilink(m, bt);
  EXPECT_EQ(bt.row(2).ICELL, 1);
  for (int b = 1; b <= bt.NBDF_MESH; ++b) {
    const sol::BoundaryRow row = bt.row(b);
    EXPECT_EQ(m.LCLFC2(row.ILINK), row.IFACE) << "row " << b;
    EXPECT_GE(row.ILINK, m.first_slot(row.ICELL)) << "row " << b;
    EXPECT_LE(row.ILINK, m.last_slot(row.ICELL)) << "row " << b;
  }
  EXPECT_EQ(bt.row(2).ILINK, 2);
  EXPECT_EQ(bt.row(3).ILINK, 5);
  EXPECT_EQ(bt.row(5).ILINK, 5);

  // a face that its cell does not list
  m.LCLFC2(6) = 3;
  soltest::expect_stop([&] { sol::set_lbnd_ilink(m, bt); }, "Wrong ILINK match in set_lbnd_ilink", 4);
}

TEST_F(MeshTest, WithoutBoundaryRowsTheSetUpDoesNothing) {
  load(meshtest::two_triangles());
  connect();
  const std::vector<int> lbnd(bt.LBND.begin(), bt.LBND.end());
  bt.NBDF_MESH = 0;
  run.MOD_TURB = 3;
  sol::bc_type_adjust(bt);
  sol::set_lbnd_ilink(m, bt);
  EXPECT_EQ(std::vector<int>(bt.LBND.begin(), bt.LBND.end()), lbnd);
}

}  // namespace
