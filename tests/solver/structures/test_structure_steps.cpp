// The steps of a weir one by one on the 40 by 10 channel with its structure zone between
// x = 20 and 21: the face matching of the set-up and its stops, the side levels, the
// discharge on the faces, the weir law, the relaxed store and the log; the sediment it passes.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/structure_faces.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/sediment/structure_sediment.hpp"
#include "solver/structures/structure_hy8.hpp"
#include "solver/structures/structures.hpp"
#include "tests/solver/mesh/mesh_input.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/structures/grid_fixture.hpp"

namespace {

using sol::run;
using soltest::expect_stop;

using gridtest::nx;
using gridtest::ny;
using gridtest::vertex;

int cell(int i, int j) { return j * nx + i + 1; }

std::vector<int> column_span(int i, int j0 = 0, int j1 = ny) {
  std::vector<int> v;
  for (int j = j0; j <= j1; ++j) v.push_back(vertex(i, j));
  return v;
}

sol::WeirData weir(std::vector<int> up, std::vector<int> dn, double ZD = -999.0) {
  sol::WeirData w;
  w.nodes.Number_of_Nodes_Upstream = static_cast<int>(up.size());
  w.nodes.Number_of_Nodes_Downstream = static_cast<int>(dn.size());
  w.nodes.Node_List_Up = std::move(up);
  w.nodes.Node_List_Dn = std::move(dn);
  w.Zc = 1.0;
  w.Cw = 0.544;
  w.a = 7.25;
  w.b = 0.5;
  w.ZD = ZD;
  return w;
}

struct StructureStepsTest : soltest::SolverTest {
  std::function<void()> before_init;  // edits of the mesh rows or records before structure_init
  flowcase::Channel channel(std::vector<double> zone, const sol::WeirData& w) {
    flowcase::Channel c;
    c.nx = nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.triangles = false;
    c.initial = 1.5;
    c.zone = std::move(zone);
    c.structures = [this, w] {
      run.N_WEIR = 1;
      sol::structures.weir_data = {w};
      if (before_init) before_init();
      sol::structure_init();
    };
    return c;
  }
  void start(const sol::WeirData& w, std::vector<double> zone = {20.0, 21.0}) {
    ASSERT_TRUE(flowcase::start_channel(channel(std::move(zone), w), dir));
  }
  sol::WeirData& the_weir() { return sol::structures.weir_data.at(0); }
  static int face(int a, int b) { return sol::shared_face(sol::vertex_faces(sol::mesh_view()), a, b); }
  // The level of cell (i, j) with its depth over the flat bed at 0.
  static void level(int c, double wse) {
    sol::real_view(sol::pool.rs.WSE)(c) = wse;
    sol::real_view(sol::pool.rs.WD)(c) = wse;
    sol::int_view(sol::pool.is.cell_type)(c) = wse >= run.WD_MIN ? sol::cell_wet : sol::cell_dry;
  }
  static void dry(int c) {
    level(c, 0.0);
    sol::int_view(sol::pool.is.cell_type)(c) = sol::cell_dry;
  }
};

TEST_F(StructureStepsTest, SetUpTurnsTheStringsIntoVelocityFaces) {
  start(weir(column_span(20), column_span(21)));
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::WeirData& w = the_weir();
  EXPECT_EQ(w.faces.DN_EXTERNAL, 0);
  for (int k = 0; k < ny; ++k) {
    const sol::BoundaryRow up = bt.row(w.faces.IBDF_Up[static_cast<std::size_t>(k)]);
    const sol::BoundaryRow dn = bt.row(w.faces.IBDF_Dn[static_cast<std::size_t>(k)]);
    EXPECT_EQ(up.ITYPE, sol::INLET_V);
    EXPECT_EQ(up.IFACE, face(vertex(20, k), vertex(20, k + 1)));
    EXPECT_EQ(up.ICELL, cell(19, k));
    EXPECT_EQ(up.BD_ID, 0);
    EXPECT_EQ(sol::mesh_view().LCLFC2(up.ILINK), up.IFACE);
    EXPECT_EQ(dn.ITYPE, sol::INLET_V);
    EXPECT_EQ(dn.ICELL, cell(21, k));
  }
}

TEST_F(StructureStepsTest, SetUpStops) {
  std::vector<int> five_hundred = column_span(20);
  five_hundred.resize(500, vertex(20, ny));
  std::vector<int> five_hundred_one = five_hundred;
  five_hundred_one.push_back(vertex(20, ny));
  const struct {
    sol::WeirData w;
    std::vector<double> zone;
    std::string message;
    long code;
  } cases[] = {
      {weir({vertex(20, 0), vertex(20, 2)}, column_span(21)), {20, 21}, "Wrong IFACE matching occurred in structure_culvert #4", 1},
      {weir({vertex(20, 0), vertex(20, 0)}, column_span(21)), {20, 21}, "Wrong IFACE matching occurred in structure_culvert #4", 1},
      {weir(column_span(10), column_span(21)), {20, 21}, "Stopped in structure_culvert ICELL eror#5", cell(9, 0)},
      {weir(column_span(20), {vertex(21, 0), vertex(22, 1)}), {20, 21}, "IFACE match does not found in structure_culvert #2", 1},
      {weir(column_span(20), column_span(10)), {20, 21},
       "A downstream Structure nodestring has not set right; structure_culvert ICELL error#2", cell(9, 0)},
      {weir(column_span(39), column_span(40), -999.0), {39, 40},
       "Downstream Water Elevation is needed SINCE structure downstream is at external BD; structure_culvert", 1},
      {weir(five_hundred_one, column_span(21)), {20, 21}, "Number of nodestring nodes exceeds 500 in structure_culvert #1", 500},
      {weir(five_hundred, column_span(21)), {20, 21}, "Wrong IFACE matching occurred in structure_culvert #4", 1},
  };
  for (const auto& c : cases) {
    SetUp();
    expect_stop([&] { flowcase::start_channel(channel(c.zone, c.w), dir); }, c.message, c.code);
    TearDown();
  }
  // a structure face that no row of the mesh boundary names
  SetUp();
  before_init = [] {
    const sol::BoundaryTable bt = sol::boundary_table();
    const int f = face(vertex(20, 0), vertex(20, 1)), other = face(vertex(20, 1), vertex(20, 2));
    for (int b = 1; b <= bt.NBDF_MESH; ++b)
      if (bt.row(b).IFACE == f) bt.row(b).IFACE = other;
  };
  expect_stop([&] { flowcase::start_channel(channel({20, 21}, weir(column_span(20), column_span(21))), dir); },
              "Stopped in structure_culvert Wrong IBDF #6", 1);
  TearDown();
  // steady runs, the kinds this program does not compute, a live crossing without its program
  const struct {
    int* field;
    int value;
    std::string message;
  } refusals[] = {
      {&run.ITRANS, 0, "Stopped in structure_init: structures need an unsteady run"},
      // a crossing computed live whose program is not there
      {&run.N_HY8, 1, "Error: failed to start HY8 for culvert modeling in structure_init"},
  };
  for (const auto& r : refusals) {
    SetUp();
    before_init = [&r] { *r.field = r.value; };
    expect_stop([&] { flowcase::start_channel(channel({20, 21}, weir(column_span(20), column_span(21))), dir); }, r.message);
    TearDown();
  }
}

TEST_F(StructureStepsTest, ExternalDownstreamStringBecomesWall) {
  start(weir(column_span(39), column_span(40), 101.5), {39, 40});
  EXPECT_EQ(the_weir().faces.DN_EXTERNAL, 1);
  EXPECT_EQ(sol::boundary_table().row(the_weir().faces.IBDF_Dn[0]).ITYPE, sol::WALL);
  // -998.99 is no level for the side, but not missing for the set-up
  TearDown();
  SetUp();
  start(weir(column_span(39), column_span(40), -998.99), {39, 40});
  EXPECT_EQ(the_weir().faces.DN_EXTERNAL, 1);
}

// A fan of 21 triangles around one vertex: 21 faces meet there.
TEST_F(StructureStepsTest, TwentyOneFacesAtAVertexStop) {
  meshtest::MeshInput mesh;
  mesh.x = {0.0};
  mesh.y = {0.0};
  mesh.z = {0.0};
  const int n = 21;
  for (int k = 0; k < n; ++k) {
    mesh.x.push_back(std::cos(2 * M_PI * k / n));
    mesh.y.push_back(std::sin(2 * M_PI * k / n));
    mesh.z.push_back(0.0);
  }
  for (int k = 0; k < n; ++k) mesh.cells.push_back({1, 2 + k, 2 + (k + 1) % n});
  meshtest::derive_faces(mesh);
  meshtest::load(mesh);
  expect_stop([] { sol::vertex_faces(sol::mesh_view()); }, "MxVtFc limit has been exceeded in structure_culvert");
}

TEST_F(StructureStepsTest, SideLevels) {
  start(weir(column_span(20), column_span(21)));
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  sol::WeirData& w = the_weir();
  const auto up_level = [&] { return sol::structure_levels(m, bt, sol::structure_cells(), sol::structure_ref(w)).up; };
  const auto dn_level = [&] { return sol::structure_levels(m, bt, sol::structure_cells(), sol::structure_ref(w)).dn; };

  // structure faces: wet cells weighted by their face, dry ones left out of level and length
  for (int j = 0; j < ny; ++j) level(cell(19, j), j < 5 ? 2.0 : 3.0);
  dry(cell(19, 9));
  sol::SideLevel side = up_level();
  EXPECT_FALSE(side.dry);
  EXPECT_DOUBLE_EQ(side.wet_length, 9.0);
  EXPECT_DOUBLE_EQ(side.level, (5 * 2.0 + 4 * 3.0) / 9.0);

  // HEAD in still water changes nothing; moving water adds its velocity head
  w.HEAD = 1;
  EXPECT_DOUBLE_EQ(up_level().level, (5 * 2.0 + 4 * 3.0) / 9.0);
  for (int j = 0; j < ny; ++j) sol::real_view(sol::pool.rs.U)(cell(19, j)) = 2.0;
  EXPECT_NEAR(up_level().level, (5 * 2.0 + 4 * 3.0) / 9.0 + 0.5 * 4.0 / 9.808, 1e-12);
  w.HEAD = 0;

  // a BCDATA string across the channel at x = 10: one wet cell, or the mean of two
  w.bcdata.N_Up = 3;
  w.bcdata.BCDATA_Up = {face(vertex(10, 0), vertex(10, 1)), face(vertex(10, 1), vertex(10, 2)), vertex(10, 2)};
  level(cell(9, 0), 2.0);
  dry(cell(10, 0));
  level(cell(9, 1), 2.0);
  level(cell(10, 1), 3.0);
  side = up_level();
  EXPECT_DOUBLE_EQ(side.level, (2.0 + 2.5) / 2.0);
  EXPECT_DOUBLE_EQ(side.wet_length, 9.0);  // always the structure faces
  // shallower on average than 1.15 WD_MIN: dry, however many faces add to the sums
  for (int j = 0; j < 2; ++j) {
    level(cell(9, j), 0.95 * 1.15 * run.WD_MIN);  // wet cells, above WD_MIN
    level(cell(10, j), 0.95 * 1.15 * run.WD_MIN);
  }
  EXPECT_TRUE(up_level().dry);
  level(cell(9, 0), 2.0);
  dry(cell(10, 0));
  level(cell(9, 1), 2.0);
  level(cell(10, 1), 3.0);
  // a BCDATA string of one vertex measures nothing: the side is dry
  w.bcdata.N_Up = 1;
  side = up_level();
  EXPECT_TRUE(side.dry);
  EXPECT_EQ(side.level, 0.0);
  w.bcdata.N_Up = 0;

  // ZD replaces the downstream level; -998.99 is not given
  for (int j = 0; j < ny; ++j) level(cell(21, j), 1.25);
  w.ZD = 1.75;
  EXPECT_DOUBLE_EQ(dn_level().level, 1.75);
  w.ZD = -998.99;
  EXPECT_DOUBLE_EQ(dn_level().level, 1.25);
  // a side shallower than 1.15 WD_MIN is dry
  for (int j = 0; j < ny; ++j) level(cell(21, j), 1.1 * run.WD_MIN);
  EXPECT_TRUE(dn_level().dry);

  // a culvert's outlet faces count from 1.12 WD_MIN, a weir's from 1.15 WD_MIN
  const auto culvert_side = [&](bool up) {
    const sol::StructureLevels lv = sol::structure_levels(m, bt, sol::structure_cells(), sol::structure_ref(w), sol::SideKind::culvert);
    return up ? lv.up : lv.dn;
  };
  for (int j = 0; j < ny; ++j) level(cell(21, j), 2.0);
  level(cell(21, 0), 1.13 * run.WD_MIN);
  EXPECT_DOUBLE_EQ(dn_level().wet_length, 9.0);
  EXPECT_DOUBLE_EQ(culvert_side(false).wet_length, 10.0);
  EXPECT_DOUBLE_EQ(culvert_side(false).level, (9 * 2.0 + 1.13 * run.WD_MIN) / 10.0);

  // a culvert adds the velocity head only while the side's depth sum exceeds 0.001
  const double WD_MIN = run.WD_MIN;
  run.WD_MIN = 1e-4;
  w.HEAD = 1;
  for (int j = 0; j < ny; ++j) dry(cell(19, j));
  sol::real_view(sol::pool.rs.U)(cell(19, 0)) = 2.0;
  for (const double depth : {0.0005, 0.002}) {
    SCOPED_TRACE(depth);
    level(cell(19, 0), depth);
    const double head = 0.5 * 4.0 / 9.808;
    EXPECT_NEAR(up_level().level, depth + head, 1e-12);
    EXPECT_NEAR(culvert_side(true).level, depth + (depth > 0.001 ? head : 0.0), 1e-12);
  }
  w.HEAD = 0;
  run.WD_MIN = WD_MIN;
}

// On a bed falling along x a structure face's bed differs from its cell's: upstream the cell
// centre lies higher than the face, downstream lower. A face is wet from 1.15 WD_MIN over the
// higher of the two, on each side.
TEST_F(StructureStepsTest, SideLevelsOnASlope) {
  flowcase::Channel c = channel({20, 21}, weir(column_span(20), column_span(21)));
  c.slope = 0.01;
  c.initial = 0.5;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const auto side = [&](bool up) {
    const sol::StructureLevels lv = sol::structure_levels(m, bt, sol::structure_cells(), sol::structure_ref(the_weir()));
    return up ? lv.up : lv.dn;
  };
  const auto set_level = [&](int i, double wse) {
    for (int j = 0; j < ny; ++j) {
      const int k = cell(i, j);
      sol::real_view(sol::pool.rs.WSE)(k) = wse;
      sol::real_view(sol::pool.rs.WD)(k) = wse - m.CELL_ELEV(k);
      sol::int_view(sol::pool.is.cell_type)(k) = sol::cell_wet;
    }
  };
  const double up_cell = -0.195, up_face = -0.20, dn_cell = -0.215, dn_face = -0.21;
  ASSERT_NEAR(m.CELL_ELEV(cell(19, 0)), up_cell, 1e-12);
  ASSERT_NEAR(bt.RBND(run.NVZB, the_weir().faces.IBDF_Up[0]), up_face, 1e-12);
  ASSERT_NEAR(m.CELL_ELEV(cell(21, 0)), dn_cell, 1e-12);
  ASSERT_NEAR(bt.RBND(run.NVZB, the_weir().faces.IBDF_Dn[0]), dn_face, 1e-12);
  for (const auto& [up, bed] : {std::pair{true, up_cell}, std::pair{false, dn_face}}) {
    SCOPED_TRACE(up ? "upstream: over the cell's bed" : "downstream: over the face's bed");
    set_level(up ? 19 : 21, bed + 1.13 * run.WD_MIN);
    EXPECT_TRUE(side(up).dry);
    EXPECT_EQ(side(up).wet_length, 0.0);
    set_level(up ? 19 : 21, bed + 1.2 * run.WD_MIN);
    EXPECT_FALSE(side(up).dry);
    EXPECT_NEAR(side(up).level, bed + 1.2 * run.WD_MIN, 1e-12);
    EXPECT_DOUBLE_EQ(side(up).wet_length, 10.0);
  }
}

// On a bed 2 m above datum: a withdrawal face draws from 1.12 WD_MIN over its bed, and a dry
// receiving cell is wetted to 1.16 WD_MIN over its own bed.
TEST_F(StructureStepsTest, WithdrawalDrynessAndAWettedReceivingCell) {
  flowcase::Channel c = channel({20, 21}, weir(column_span(20), column_span(21)));
  c.bump = [](double, double) { return 2.0; };
  c.initial = 3.0;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  const auto depth = [&](int i, double h) {
    for (int j = 0; j < ny; ++j) {
      WSE(cell(i, j)) = 2.0 + h;
      WD(cell(i, j)) = h;
      type(cell(i, j)) = h >= run.WD_MIN ? sol::cell_wet : sol::cell_dry;
    }
  };
  const auto out_velocity = [&] {  // of the first upstream face, along +x
    return bt.RBND(run.NVU, the_weir().faces.IBDF_Up[0]);
  };
  const auto flux = [&] {
    sol::structure_faces_discharge(sol::structure_ref(the_weir()), 2.0, 1, m, bt, sol::structure_cells());
  };
  depth(21, 0.0);
  depth(19, 1.11 * run.WD_MIN);
  flux();
  EXPECT_EQ(out_velocity(), 0.0);
  depth(19, 1.13 * run.WD_MIN);
  flux();
  EXPECT_NEAR(out_velocity(), 2.0 / (10.0 * 1.13 * run.WD_MIN), 1e-6);
  for (int j = 0; j < ny; ++j) {
    EXPECT_EQ(type(cell(21, j)), sol::cell_wet);
    EXPECT_NEAR(WD(cell(21, j)), 1.16 * run.WD_MIN, 1e-15);
    EXPECT_NEAR(WSE(cell(21, j)), 2.0 + 1.16 * run.WD_MIN, 1e-12);
  }
}

// A crossing of the outside culvert program measures its structure faces by its own rules:
// the depth over the face's own bed, wet from 1.12 WD_MIN, and a velocity head of at most the
// mean depth. The weir's rules on the same side show that each rule makes the difference.
TEST_F(StructureStepsTest, CrossingSideLevels) {
  start(weir(column_span(20), column_span(21)));
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  sol::WeirData& w = the_weir();
  const std::span<const int> rows(w.faces.IBDF_Up.data(), static_cast<std::size_t>(ny));
  const auto crossing = [&] { return sol::hy8_side_level(m, bt, sol::structure_cells(), rows, {}, false, w.HEAD); };
  const auto weir_side = [&] { return sol::structure_levels(m, bt, sol::structure_cells(), sol::structure_ref(w)).up; };

  // a cell barely wet over its own bed, its face's bed half a metre lower: only the crossing
  // counts it (with the depth over the cell's bed it would be too shallow even from 1.12 WD_MIN)
  for (int j = 0; j < ny; ++j) level(cell(19, j), 2.0);
  const int b0 = rows[0];
  ASSERT_EQ(bt.row(b0).ICELL, cell(19, 0));
  const double bed = bt.RBND(run.NVZB, b0);
  bt.RBND(run.NVZB, b0) = -0.5;
  level(cell(19, 0), 1.05 * run.WD_MIN);
  EXPECT_DOUBLE_EQ(weir_side().level, 2.0);
  EXPECT_NEAR(crossing(), (9 * 2.0 + 1.05 * run.WD_MIN) / 10.0, 1e-12);
  bt.RBND(run.NVZB, b0) = bed;
  EXPECT_DOUBLE_EQ(crossing(), 2.0);
  level(cell(19, 0), 1.13 * run.WD_MIN);  // from 1.12 WD_MIN over the face's bed
  EXPECT_NEAR(crossing(), (9 * 2.0 + 1.13 * run.WD_MIN) / 10.0, 1e-12);
  EXPECT_DOUBLE_EQ(weir_side().level, 2.0);

  // shallow fast water: the weir adds the whole velocity head, the crossing at most the depth
  w.HEAD = 1;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < ny; ++j) {
      level(cell(i, j), 0.01);
      sol::real_view(sol::pool.rs.U)(cell(i, j)) = 2.0;
    }
  EXPECT_NEAR(weir_side().level, 0.01 + 0.5 * 4.0 / 9.808, 1e-12);
  EXPECT_NEAR(crossing(), 0.02, 1e-9);
  w.HEAD = 0;

  // a dry side is the crossing's dry level
  for (int j = 0; j < ny; ++j) dry(cell(19, j));
  EXPECT_EQ(crossing(), sol::dry_side_level);
}

TEST_F(StructureStepsTest, DischargeOnTheFaces) {
  // strings of three vertices: two faces a side, of depths 1 and 2
  start(weir(column_span(20, 0, 2), column_span(21, 0, 2)));
  const sol::BoundaryTable bt = sol::boundary_table();
  sol::WeirData& w = the_weir();
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      if (i != 20) level(cell(i, j), j == 0 ? 1.0 : 2.0);
  const auto flux = [&](double Q) {
    sol::structure_faces_discharge(sol::structure_ref(w), Q, 1, sol::mesh_view(), bt, sol::structure_cells());
  };
  const auto u = [&](int k, bool up) { return bt.RBND(run.NVU, (up ? w.faces.IBDF_Up : w.faces.IBDF_Dn)[static_cast<std::size_t>(k)]); };
  const auto v = [&](int k, bool up) { return bt.RBND(run.NVV, (up ? w.faces.IBDF_Up : w.faces.IBDF_Dn)[static_cast<std::size_t>(k)]); };

  // one velocity on every wet face: the discharge shared in proportion to the flow areas
  flux(4.0);
  EXPECT_NEAR(u(0, true), 4.0 / 3.0, 1e-12);  // 4 m3/s over 1 + 2 m2, out of the upstream cells (+x)
  EXPECT_NEAR(u(1, true), 4.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(v(0, true), 0.0);
  EXPECT_NEAR(u(0, false), 4.0 / 3.0, 1e-12);  // into the downstream cells along the normal
  EXPECT_NEAR(u(1, false), 4.0 / 3.0, 1e-12);

  // below 0.001 m3/s nothing moves and a dry receiving cell stays dry
  dry(cell(21, 0));
  flux(0.0009);
  for (const bool up : {true, false})
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(u(k, up), 0.0);
      EXPECT_EQ(v(k, up), 0.0);
    }
  EXPECT_EQ(sol::int_view(sol::pool.is.cell_type)(cell(21, 0)), sol::cell_dry);

  // water arriving on a dry cell wets it to 1.16 WD_MIN
  flux(4.0);
  EXPECT_EQ(sol::int_view(sol::pool.is.cell_type)(cell(21, 0)), 1);
  EXPECT_NEAR(sol::real_view(sol::pool.rs.WD)(cell(21, 0)), 1.16 * run.WD_MIN, 1e-15);

  // backflow: out through the downstream faces, in through the upstream ones along (VX, VY)
  level(cell(21, 0), 1.0);
  w.VX = -0.6;
  w.VY = 0.8;
  flux(-4.0);
  EXPECT_NEAR(u(0, false), -4.0 / 3.0, 1e-12);
  EXPECT_NEAR(u(0, true), -4.0 / 3.0, 1e-12);  // normal component 4/3 into the upstream cell (-x)
  EXPECT_NEAR(v(0, true), 0.8 / 0.6 * 4.0 / 3.0, 1e-12);

  // a direction against the receiving face stops; one of no length is the normal
  w.VX = -1.0;
  w.VY = 0.0;
  expect_stop([&] { flux(4.0); }, "Stopped in structure_weir", 1);
  w.VX = w.VY = 0.0;
  flux(4.0);
  EXPECT_NEAR(u(0, false), 4.0 / 3.0, 1e-12);
}

// Where the outflow limit scaled down what the withdrawal faces give (their cells could not
// give the law's discharge in the step), the receiving faces take only that, each in its
// share, and the structure's discharge is what was given; where they take no more than is
// given, they are left as they are.
TEST_F(StructureStepsTest, TheReceivingFacesTakeWhatTheWithdrawalFacesGive) {
  start(weir(column_span(20), column_span(21)));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      if (i != 20) level(cell(i, j), i < 20 ? 2.0 : 1.2);
  sol::WeirData& w = the_weir();
  w.Zc = 1.0;
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::OneBased<double> CONV = sol::real_view(sol::pool.rs.CONV), VELF = sol::real_view(sol::pool.rs.VELF);
  const sol::OneBased<double> HF = sol::real_view(sol::pool.rs.SCR1);  // face depths
  for (int jf = 1; jf <= m.NFACE; ++jf) HF(jf) = 1.0;
  sol::structure_flux();
  sol::impose_structure_fluxes(m, bt, sol::real_view(sol::pool.rs.WSE), HF, CONV, VELF);
  const double Q = w.faces.law.Q_faces;
  ASSERT_GT(Q, 1.0);
  // the rows of the faces of a string (entries past its faces are 0)
  const auto rows_of = [](const std::vector<int>& all, int nodes) {
    return std::vector<int>(all.begin(), all.begin() + (nodes - 1));
  };
  const std::vector<int> up = rows_of(w.faces.IBDF_Up, w.nodes.Number_of_Nodes_Upstream),
                         dn = rows_of(w.faces.IBDF_Dn, w.nodes.Number_of_Nodes_Downstream);
  const auto chain = [&](const std::vector<int>& rows) {  // out of the chain's cells
    double q = 0.0;
    for (const int b : rows) q += m.LOUT(bt.row(b).ILINK) * CONV(bt.row(b).IFACE);
    return q;
  };
  // the first withdrawal face gives only half of its share
  const int f = bt.row(up[0]).IFACE;
  const double cut = 0.5 * CONV(f);
  CONV(f) -= cut;
  const double given = chain(up);
  std::vector<double> taken;
  for (const int b : dn) taken.push_back(CONV(bt.row(b).IFACE));
  sol::match_structure_chains(m, bt, CONV, VELF);
  EXPECT_NEAR(given, Q - std::abs(cut), 1e-12 * Q);
  EXPECT_NEAR(-chain(dn), given, 1e-12 * Q);
  EXPECT_NEAR(w.faces.law.Q_faces, given, 1e-12 * Q);
  for (std::size_t k = 0; k < taken.size(); ++k)
    EXPECT_NEAR(CONV(bt.row(dn[k]).IFACE), taken[k] * given / Q, 1e-12 * Q) << k;
  // the receiving faces now take what is given: a second matching changes nothing
  const double before = CONV(bt.row(dn[0]).IFACE);
  sol::match_structure_chains(m, bt, CONV, VELF);
  EXPECT_EQ(CONV(bt.row(dn[0]).IFACE), before);
}

// The sediment the weir passes, class by class, in a sub-step of 10 s: the withdrawal faces
// carry sand out of their cells (0.5 m2/s a face for class 1, 0.3 for class 2); the
// receiving faces carry class 1 in (0.4 on the first, 0.2 on the others) and class 2 not at
// all, as a bed load the faces below do not move. Class 1 goes to the receiving faces by
// their share, as the solve's inflow values and, for what the solve did not take in, into
// the receiving cells' load (or, under the equilibrium model, off their beds' exchange);
// class 2 stays in the cells that sent it. One coefficient for all classes, the discharges
// under a turbidity current, passes both.
TEST_F(StructureStepsTest, SedimentPassesByClass) {
  start(weir(column_span(20), column_span(21)));
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::WeirData& w = the_weir();
  constexpr int nk = 2;
  constexpr double dt = 10.0;
  sol::SedimentData& sed = sol::sed;
  sed.sed_nfract = nk;
  sed.ncell = m.NCELL;
  sed.nface = m.NFACE;
  sed.nbdf = bt.NBDF;
  const auto cells_by_class = [&] { return std::vector<double>(static_cast<std::size_t>(m.NCELL * nk), 0.0); };
  std::vector<int> up, dn;  // the rows of the two strings' faces
  for (int k = 0; k < w.nodes.Number_of_Nodes_Upstream - 1; ++k) up.push_back(w.faces.IBDF_Up[static_cast<std::size_t>(k)]);
  for (int k = 0; k < w.nodes.Number_of_Nodes_Downstream - 1; ++k) dn.push_back(w.faces.IBDF_Dn[static_cast<std::size_t>(k)]);
  const auto g_in = [&](std::size_t i) { return i == 0 ? 0.4 : 0.2; };
  std::vector<double> F(static_cast<std::size_t>(m.NFACE * nk), 0.0);
  const sol::Table2<double> Ft(F.data(), m.NFACE, nk);
  for (const int b : up) {
    const sol::BoundaryRow r = bt.row(b);
    Ft(r.IFACE, 1) = m.LOUT(r.ILINK) * 0.5;
    Ft(r.IFACE, 2) = m.LOUT(r.ILINK) * 0.3;
  }
  for (std::size_t i = 0; i < dn.size(); ++i) Ft(bt.row(dn[i]).IFACE, 1) = -m.LOUT(bt.row(dn[i]).ILINK) * g_in(i);
  double in_sum = 0.0;
  for (std::size_t i = 0; i < dn.size(); ++i) in_sum += g_in(i);
  std::vector<double> start_load = cells_by_class();
  const sol::Table2<double> L0(start_load.data(), m.NCELL, nk);
  for (int c = 1; c <= m.NCELL; ++c)
    for (int k = 1; k <= nk; ++k) L0(c, k) = 0.01 * k + 1e-5 * c;
  const auto sent_at = [&](const sol::Table2<const double> load, int k, double g) {
    double sent = 0.0;
    for (const int b : up) sent += g * load(bt.row(b).ICELL, k) * dt;
    return sent;
  };
  const sol::OneBased<const int> wet = sol::int_view(sol::pool.is.cell_type);

  struct Row {
    const char* what;
    bool one_coefficient;  // the turbidity current's discharges
    bool equilibrium;
  };
  for (const Row& row : {Row{"by class", false, false}, Row{"one coefficient", true, false},
                         Row{"the equilibrium model", false, true}}) {
    SCOPED_TRACE(row.what);
    sed.bdf_sed.assign(static_cast<std::size_t>(nk * bt.NBDF), 0.0);
    sed.bound_exchange.assign(static_cast<std::size_t>(m.NCELL * nk), 0.0);
    sed.bed_exchange.assign(static_cast<std::size_t>(m.NCELL * nk), 0.0);
    sol::sed_budget = {};
    const sol::StructureSedimentFaces faces{
        sol::Table2<const double>(F.data(), m.NFACE, row.one_coefficient ? 1 : nk), wet};
    const sol::Table2<const double> start(start_load.data(), m.NCELL, nk);
    const double sent1 = sent_at(start, 1, 0.5);
    const double sent2 = sent_at(start, 2, row.one_coefficient ? 0.5 : 0.3);
    const bool second_passes = row.one_coefficient;
    const sol::Table2<const double> E = sol::cell_class(std::as_const(sed.bed_exchange));
    if (row.equilibrium) {
      sol::structure_sediment_equilibrium(m, bt, faces, start, dt);
      for (std::size_t i = 0; i < dn.size(); ++i) {
        const int c = bt.row(dn[i]).ICELL;
        EXPECT_NEAR(E(c, 1), -sent1 * g_in(i) / in_sum / m.VOL(c), 1e-15) << i;
        EXPECT_EQ(E(c, 2), 0.0) << i;
      }
      for (const int b : up) {
        const int c = bt.row(b).ICELL;
        EXPECT_EQ(E(c, 1), 0.0);  // its face carries it on
        EXPECT_NEAR(E(c, 2), -0.3 * start(c, 2) * dt / m.VOL(c), 1e-15);  // the bed keeps it
      }
      continue;
    }
    sol::structure_sediment_inflow(m, bt, faces, start, dt);
    const sol::Table2<const double> values(sed.bdf_sed.data(), nk, bt.NBDF);
    for (std::size_t i = 0; i < dn.size(); ++i) {
      const double share = g_in(i) / in_sum;
      EXPECT_NEAR(values(1, dn[i]), sent1 * share / dt, 1e-15) << i;
      EXPECT_NEAR(values(2, dn[i]), second_passes ? sent2 * share / dt : 0.0, 1e-15) << i;
    }
    // the solve left every load 10 % above the start: the receiving cells take the rest
    std::vector<double> solved_load = start_load, load = start_load;
    for (double& x : solved_load) x *= 1.1;
    const sol::Table2<const double> solved(solved_load.data(), m.NCELL, nk);
    sol::structure_sediment_passed(m, bt, faces, solved, {}, sol::Table2<double>(load.data(), m.NCELL, nk), dt);
    const sol::Table2<const double> after(load.data(), m.NCELL, nk);
    for (std::size_t i = 0; i < dn.size(); ++i) {
      const int c = bt.row(dn[i]).ICELL;
      const double share = g_in(i) / in_sum;
      EXPECT_NEAR(after(c, 1), start(c, 1) + 0.1 * sent1 * share / m.VOL(c), 1e-15) << i;
      EXPECT_NEAR(after(c, 2), start(c, 2) + (second_passes ? 0.1 * sent2 * share / m.VOL(c) : 0.0), 1e-15) << i;
    }
    for (const int b : up) {
      const int c = bt.row(b).ICELL;
      EXPECT_EQ(after(c, 1), start(c, 1));
      const double kept = second_passes ? 0.0 : 0.3 * solved(c, 2) * dt / m.VOL(c);
      EXPECT_NEAR(after(c, 2), start(c, 2) + kept, 1e-15);  // what it sent stays
    }
  }
}

TEST_F(StructureStepsTest, NoBackflowOutOfTheMesh) {
  start(weir(column_span(39), column_span(40), 1.0), {39, 40});
  expect_stop(
      [&] {
        sol::structure_faces_discharge(sol::structure_ref(the_weir()), -1.0, 1, sol::mesh_view(), sol::boundary_table(),
                                       sol::structure_cells());
      },
      "No backflow is allowed if downstream structure BD is at external", 1);
}

TEST_F(StructureStepsTest, WeirLaw) {
  sol::WeirData w;
  w.Zc = 100.0;
  w.Cw = 0.577;
  w.a = 7.25;
  w.b = 0.5;
  EXPECT_NEAR(sol::weir_discharge(w, 101.0, 0.0, 10.0, 0.001), 18.0703, 5e-5);
  EXPECT_NEAR(sol::weir_discharge(w, 101.0, 100.0, 10.0, 0.001), 18.0703, 5e-5);  // H_dn at the crest: free
  sol::WeirData low_crest = w;
  low_crest.Zc = 1.0;
  EXPECT_GT(sol::weir_discharge(low_crest, 1.5, 0.0, 10.0, 0.5), 0.0);  // h = WD_MIN flows
  EXPECT_EQ(sol::weir_discharge(low_crest, 1.4999, 0.0, 10.0, 0.5), 0.0);

  const struct {
    double a, b, f;
  } types[] = {{7.25, 0.5, 0.895357}, {16.4, 0.432, 0.988796}, {15.4, 0.608, 0.980309}, {1.5, 0.385, 0.616307}};
  for (const auto& t : types) EXPECT_NEAR(sol::weir_submergence(101.0, 100.8, 100.0, t.a, t.b), t.f, 5e-7) << t.a;
  EXPECT_EQ(sol::weir_submergence(101.0, 101.0, 100.0, 7.25, 0.5), 0.0);

  // a profile of two points acts as one segment of the whole length at the mean crest
  w.crest.NP_CREST = 2;
  w.crest.d = {0.0, 10.0};
  w.crest.Zcrest = {100.0, 102.0};
  sol::WeirData one = w;
  one.crest = {};
  one.Zc = 101.0;
  EXPECT_NEAR(sol::weir_discharge(w, 102.0, 0.0, 20.0, 0.001), sol::weir_discharge(one, 102.0, 0.0, 20.0, 0.001), 1e-12);
  EXPECT_EQ(sol::weir_discharge(w, 101.5, 0.0, 20.0, 0.5), 0.0);  // a segment at WD_MIN passes nothing
  EXPECT_DOUBLE_EQ(sol::weir_crest_value(w), 101.0);
  // segments are stretched to L in proportion to their distances
  w.crest.NP_CREST = 3;
  w.crest.d = {0.0, 1.0, 4.0};
  w.crest.Zcrest = {100.0, 100.0, 102.0};
  sol::WeirData low = one, high = one;
  low.Zc = 100.0;
  high.Zc = 101.0;
  EXPECT_NEAR(sol::weir_discharge(w, 102.0, 0.0, 8.0, 0.001),
              sol::weir_discharge(low, 102.0, 0.0, 2.0, 0.001) + sol::weir_discharge(high, 102.0, 0.0, 6.0, 0.001), 1e-12);
  w.crest.d = {5.0, 5.0, 5.0000005};
  expect_stop([&] { sol::weir_discharge(w, 102.0, 0.0, 8.0, 0.001); },
              "Stopped in structure_weir: Wrong distance data in the Weir Crest File", 1);
}

// The weir's length and levels as the law takes them: a dry downstream side below datum 0
// still takes the spill, and a weir spilling out of the mesh uses its whole upstream length
// and the level ZD gives its downstream side, which submerges it once above the crest.
TEST_F(StructureStepsTest, DryDownstreamSideAndExternalLength) {
  const auto law = [&] {
    const sol::StructureLevels lv =
        sol::structure_levels(sol::mesh_view(), sol::boundary_table(), sol::structure_cells(), sol::structure_ref(the_weir()));
    return sol::weir_law(the_weir(), lv, lv.up.dry ? sol::dry_side_level : lv.up.level,
                         lv.dn.dry ? sol::dry_side_level : lv.dn.level);
  };
  sol::WeirData low = weir(column_span(20), column_span(21));
  low.Zc = -4.0;
  flowcase::Channel c = channel({20, 21}, low);
  c.bump = [](double, double) { return -5.0; };
  c.initial = -5.0;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  for (int j = 0; j < ny; ++j) {
    sol::real_view(sol::pool.rs.WSE)(cell(19, j)) = -3.0;
    sol::real_view(sol::pool.rs.WD)(cell(19, j)) = 2.0;
    sol::int_view(sol::pool.is.cell_type)(cell(19, j)) = sol::cell_wet;
    dry(cell(21, j));
    sol::real_view(sol::pool.rs.WSE)(cell(21, j)) = -5.0;
  }
  // L is the mean of the wet lengths: 10 m upstream, none on the dry side
  EXPECT_NEAR(law(), sol::weir_discharge(the_weir(), -3.0, -99999.0, 5.0, run.WD_MIN), 1e-12);
  EXPECT_GT(law(), 1.0);

  TearDown();
  SetUp();
  start(weir(column_span(39), column_span(40), 0.5), {39, 40});
  for (int j = 0; j < ny; ++j) level(cell(38, j), 2.0);
  EXPECT_NEAR(law(), sol::weir_discharge(the_weir(), 2.0, 0.5, 10.0, run.WD_MIN), 1e-12);
  the_weir().ZD = 1.9;  // above the crest at 1 m: the free spill is reduced, by (1 - 0.9^7.25)^0.5
  const double submerged = sol::weir_discharge(the_weir(), 2.0, 1.9, 10.0, run.WD_MIN);
  EXPECT_LT(submerged, 0.75 * sol::weir_discharge(the_weir(), 2.0, 0.5, 10.0, run.WD_MIN));
  EXPECT_NEAR(law(), submerged, 1e-12);
  the_weir().ZD = 2.0;  // at the upstream level: nothing passes
  EXPECT_EQ(law(), 0.0);
}

TEST_F(StructureStepsTest, RelaxedStore) {
  double q = 5.0;
  run.ITRANS = 1;
  run.ITIME = 1;
  sol::store_discharge(q, 10.0);
  EXPECT_EQ(q, 10.0);
  run.ITIME = 2;
  sol::store_discharge(q, 20.0);
  EXPECT_DOUBLE_EQ(q, 19.0);
}

// The log line of a step: what the faces passed (out of the upstream cells) and the levels
// the step left.
TEST_F(StructureStepsTest, LogLinesAndHotStart) {
  start(weir(column_span(20), column_span(21)));
  for (int j = 0; j < ny; ++j) level(cell(19, j), 2.0);
  for (int j = 0; j < ny; ++j) level(cell(21, j), 0.5);
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::OneBased<double> CONV = sol::real_view(sol::pool.rs.CONV);
  const double Q = 3.25;
  for (int k = 0; k < ny; ++k) {
    const sol::BoundaryRow row = bt.row(the_weir().faces.IBDF_Up[static_cast<std::size_t>(k)]);
    CONV(row.IFACE) = m.LOUT(row.ILINK) * Q / ny;
  }
  run.ITIME_FREQ = 2;
  run.ITIME = 1;
  run.TIME = 1800.0;
  sol::structure_weir();
  EXPECT_DOUBLE_EQ(the_weir().faces.Q_Structure, Q);
  run.ITIME = 2;
  run.TIME = 3600.0;
  sol::structure_weir();
  EXPECT_DOUBLE_EQ(the_weir().faces.Q_Structure, Q);
  zan::unit_flush(sol::weir_logs.unit_base + 1);
  const std::string path = (dir / "Output_MISC" / "case_WEIR1.dat").string();
  EXPECT_EQ(soltest::read_file(path), "//\n// Information at the 1D Weir\n//\n"
                                      "   Time(hr)        Discharge(cms)  WSE_up(m)       WSE_dn(m)       Elev_crest(m) \n" +
                                          zan::ffmt("(1P,5E16.7)", 1.0, Q, 2.0, 0.5, 1.0) + "\n");
  EXPECT_EQ(zan::ffmt("(1P,E16.7)", 1.5), "   1.5000000E+00");

  // English units, a dry upstream side logged as 0; a hot start continues the log
  zan::unit_close(sol::weir_logs.unit_base + 1);
  sol::weir_logs = {};
  run.UNIT = 2;
  run.IREST = 3;
  for (int j = 0; j < ny; ++j) dry(cell(19, j));
  for (int k = 0; k < ny; ++k) CONV(bt.row(the_weir().faces.IBDF_Up[static_cast<std::size_t>(k)]).IFACE) = 0.0;
  run.ITIME = 4;
  sol::structure_weir();
  zan::unit_flush(sol::weir_logs.unit_base + 1);
  const std::string text = soltest::read_file(path);
  EXPECT_EQ(text.substr(text.size() - 81), zan::ffmt("(1P,5E16.7)", 3600.0 / 3600.0, 0.0, 0.0, 0.5 * 3.2808333333333333,
                                                     3.2808333333333333) + "\n");
  EXPECT_EQ(text.find("// Information"), text.rfind("// Information"));  // no second header

  // a new run of English units writes the English titles; IREST < 0 stops
  zan::unit_close(sol::weir_logs.unit_base + 1);
  sol::weir_logs = {};
  run.IREST = 0;
  sol::structure_weir();
  zan::unit_flush(sol::weir_logs.unit_base + 1);
  EXPECT_NE(soltest::read_file(path).find("   Time(hr)        Discharge(cfs)  WSE_up(ft)      WSE_dn(ft)      Elev_crest(ft)\n"),
            std::string::npos);
  zan::unit_close(sol::weir_logs.unit_base + 1);
  sol::weir_logs = {};
  run.IREST = -1;
  expect_stop([] { sol::structure_weir(); }, "Stopped in structure_weir IREST Issue", -1);
}

}  // namespace
