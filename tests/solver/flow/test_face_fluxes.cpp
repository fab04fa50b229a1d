// Face depth, face flux and face velocities on a strip of unit squares: face_wd over scheme
// and boundary type, with pressurised cells and dry faces; the mass-imbalance line of convec;
// face_uv by boundary type, also under the overland solvers; velf1 with a uniform slope, a checkerboard, dry faces and its
// boundary table.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/flow/face_fluxes.hpp"
#include "tests/solver/flow/kit_fixture.hpp"

namespace {

using kittest::KitTest;
using sol::run;

// Depths 1, 2, 4 in cells 1, 2, 3 (a fourth cell 8 when there is one); levels WSE = depth.
struct FaceFluxTest : KitTest {
  std::vector<double> cel, hf, swept;
  void load(int cells = 3, int scheme = 1) {
    run.SCHEME_VAR[static_cast<std::size_t>(run.NVH)] = scheme;
    load_strip(3, true, cells);
    for (int c = 1; c <= cells; ++c) real(sol::pool.rs.WSE)(c) = real(sol::pool.rs.WD)(c) = std::pow(2.0, c - 1);
    cel.assign(static_cast<std::size_t>(cells), 0.0);
    hf.assign(static_cast<std::size_t>(m.NFACE), -1.0);
    swept.assign(hf.size(), 0.0);
  }
  sol::FlowFields flow() const {
    const sol::RealSlices& rs = sol::pool.rs;
    return {real(rs.U), real(rs.V), real(rs.WD), cview(cel), real(rs.CONV), dryf()};
  }
  sol::PressureZones zones() const {
    return {sol::int_view(sol::pool.is.cell_press), real(sol::pool.rs.cell_ceiling), real(sol::pool.rs.cell_press_area),
            real(sol::pool.rs.WSEO)};
  }
  void face_wd() {
    sol::face_wd(m, bt, flow(), real(sol::pool.rs.WSE), real(sol::pool.rs.VELF), cview(swept), zones(), view(hf),
                 real(sol::pool.rs.CONV));
  }
  // VELF on face f of a flow from cell `from` across it.
  void flow_out_of(int from, int f, double speed) { real(sol::pool.rs.VELF)(f) = speed * m.LOUT(slot(from, f)); }
  double depth(int f) const { return hf[static_cast<std::size_t>(f - 1)]; }
};

// Flow from cell 1 into cell 2 and from cell 3 into cell 2: the upwind depth, blended by
// b = 1 - DAMP towards central differencing or QUICK; a face without flow takes its first cell.
TEST_F(FaceFluxTest, InteriorDepthByScheme) {
  const struct {
    int scheme;
    double damp, west, east;
  } rows[] = {{1, 0.999, 1.0, 4.0},
              {2, 0.999, 1.0 + 0.001 * 0.5 * (2 - 1), 4.0 + 0.001 * 0.5 * (2 - 4)},
              {2, 0.0, 1.5, 3.0},
              // QUICK: from cell 1 no far-upwind cell (3/8 of the difference); from cell 3 the
              // far-upwind cell is cell 4: 6/8 4 + 3/8 2 - 1/8 8
              {4, 0.0, 1.0 + 0.375 * (2 - 1), 2.75}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.scheme);
    load(4, r.scheme);
    run.DAMP_VAR[static_cast<std::size_t>(run.NVH)] = r.damp;
    flow_out_of(1, west, 0.5);
    flow_out_of(3, east, 0.5);
    face_wd();
    EXPECT_NEAR(depth(west), r.west, 1e-15);
    EXPECT_NEAR(depth(east), r.east, 1e-14);
    EXPECT_EQ(real(sol::pool.rs.CONV)(west), real(sol::pool.rs.VELF)(west));  // AREA 1
  }
  load(3, 1);
  face_wd();  // no flow anywhere
  EXPECT_EQ(depth(west), real(sol::pool.rs.WD)(m.cell1(west)));
  run.SCHEME_VAR[static_cast<std::size_t>(run.NVH)] = 9;
  soltest::expect_stop([&] { face_wd(); }, "Not ready in fac_den", 1);
  run.MOD_SOLVER = 2;
  soltest::expect_stop([&] { face_wd(); }, "Stopped in face_wd", 1);
}

// A dry face has no depth and so no flux after convec; a wetting face keeps both. A mesh moved
// in this step takes the swept flux off.
TEST_F(FaceFluxTest, DryFacesCarryNoFlux) {
  load();
  flow_out_of(1, west, 0.5);
  flow_out_of(2, east, 0.5);
  dryf()(west) = 2;
  dryf()(east) = -1;
  swept[static_cast<std::size_t>(east - 1)] = 0.25 * m.LOUT(slot(2, east));
  run.mesh_moved = 1;
  face_wd();
  EXPECT_EQ(depth(west), 0.0);
  EXPECT_EQ(depth(east), 2.0);
  const std::vector<double> none(3, 0.0);
  sol::convec(m, cview(hf), {real(sol::pool.rs.WD), cview(none), cview(none), m.VOL, m.VOL, m.VOL},
              real(sol::pool.rs.WSE), zones(), real(sol::pool.rs.CONV));
  EXPECT_EQ(real(sol::pool.rs.CONV)(west), 0.0);
  EXPECT_NEAR(real(sol::pool.rs.CONV)(east) * m.LOUT(slot(2, east)), 2.0 * (0.5 - 0.25), 1e-15);
}

// The outer faces of cell 2 (south) and cell 3 (east) over a face bed of 0.5, the water level
// of cell 3 rising eastward: extrapolated to the east wall it stands above the cell's own.
TEST_F(FaceFluxTest, BoundaryDepthByType) {
  load();
  const int south = outer_face(2, 0, -1), b = row_of_face(south), east_wall = outer_face(3, 1, 0);
  const int out_sign = m.LOUT(bt.row(b).ILINK);
  for (int k = 1; k <= bt.NBDF; ++k) bt.RBND(run.NVZB, k) = 0.5;
  real(sol::pool.rs.V)(2) = -1.0;  // out through the south face
  const double wse2 = 2.0;
  const struct {
    const char* what;
    int type;
    double velf;  // out of cell 2
    double level, cel, wse;
    double expected;
  } rows[] = {
      {"velocity inlet", sol::INLET_V, -1, 9, 0, wse2, wse2 - 0.5},
      {"velocity inlet of a dry cell", sol::INLET_V, -1, 9, 0, 0.5004, 1.16 * 0.001},
      {"wall", sol::WALL, 0, 9, 0, wse2, wse2 - 0.5},
      {"level exit, outflow", sol::EXIT_H, 1, 1.25, 0, wse2, 0.75},
      {"level exit, outflow below WD_MIN", sol::EXIT_H, 1, 0.5009, 0, wse2, 0.0},
      {"level exit, inflow", sol::EXIT_H, -1, 1.25, 0, wse2, wse2 - 0.5},
      {"open exit", sol::EXIT_EX, 1, 1.25, 0, wse2, wse2 - 0.5},
      {"closed exit", -sol::SYMM, 0, -9999, 0, wse2, wse2 - 0.5},
      {"subcritical outflow", sol::EXIT_AD, 1, 1.25, 2.0, wse2, 0.75},
      {"supercritical outflow", sol::EXIT_AD, 1, 1.25, 0.5, wse2, wse2 - 0.5},
      {"subcritical inflow", sol::EXIT_AD, -1, 1.25, 2.0, wse2, wse2 - 0.5},
      {"supercritical inlet", sol::INLET_SC, -1, 1.25, 0, wse2, 0.75},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    bt.row(b).ITYPE = r.type;
    bt.RBND(run.NVH, b) = r.level;
    real(sol::pool.rs.WSE)(2) = r.wse;
    cel[1] = r.cel;
    real(sol::pool.rs.VELF)(south) = r.velf * out_sign;
    face_wd();
    EXPECT_NEAR(depth(south), r.expected, 1e-14);
  }
  // walls: the larger of the level extrapolated to the face and the cell's own
  real(sol::pool.rs.WSE)(2) = 2.0;
  face_wd();
  const double extrapolated = sol::face_extrap_face(real(sol::pool.rs.WSE), 3, east_wall, m);
  ASSERT_GT(extrapolated, 4.0);
  EXPECT_NEAR(depth(east_wall), extrapolated - 0.5, 1e-14);
  // open exits with outflow: the level extrapolated to the face, the one the momentum
  // equations see there, or the cell's own with USER(2) = 1
  const int east_row = row_of_face(east_wall);
  real(sol::pool.rs.VELF)(east_wall) = m.LOUT(bt.row(east_row).ILINK);
  for (const int type : {sol::EXIT_EX, sol::EXIT_AD})  // the celerity 0 makes EXIT-AD supercritical
    for (const int user2 : {2, 1}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", USER(2) " << user2);
      bt.row(east_row).ITYPE = type;
      run.USER[2] = user2;
      face_wd();
      EXPECT_NEAR(depth(east_wall), (user2 == 1 ? 4.0 : extrapolated) - 0.5, 1e-14);
    }
  bt.row(east_row).ITYPE = sol::WALL;
  run.USER[2] = 2;
  EXPECT_EQ(depth(outer_face(1, -1, 0)), 1.0 - 0.5);
  // the gate sides keep the interior depth
  EXPECT_EQ(depth(west), real(sol::pool.rs.WD)(m.cell1(west)));
  bt.row(b).ITYPE = -sol::INLET_Q;
  soltest::expect_stop([&] { face_wd(); }, "Stopped in face_wd", 1);
}

// Pressurised cell 2 (ceiling 1.5 under a level of 3): its depth gains the slot RATIO_SLOT
// (WSE - ceiling) with the slot switch USER(21); its boundary faces keep WD whatever it is.
TEST_F(FaceFluxTest, PressurisedCells) {
  run.N_PRESS = 1;
  run.USER[21] = 1;
  load();
  sol::int_view(sol::pool.is.cell_press)(2) = 1;
  real(sol::pool.rs.cell_ceiling)(2) = 1.5;
  real(sol::pool.rs.WSE)(2) = 3.0;
  real(sol::pool.rs.WD)(2) = 0.0005;
  flow_out_of(2, west, 1.0);
  face_wd();
  const double slot_depth = 0.0005 + 0.001 * (3.0 - 1.5);
  EXPECT_NEAR(depth(west), slot_depth, 1e-18);
  EXPECT_NEAR(depth(outer_face(2, 0, 1)), slot_depth, 1e-18);
  run.USER[21] = 0;
  face_wd();
  EXPECT_EQ(depth(outer_face(2, 0, 1)), 0.0005);
  run.USER[21] = 1;
  run.SCHEME_VAR[static_cast<std::size_t>(run.NVH)] = 3;
  soltest::expect_stop([&] { face_wd(); }, "Pressure Zone not ready in face_wd IORDER", 3);
}

// convec's imbalance line: net outflow, plus the storage rate of an unsteady run.
TEST_F(FaceFluxTest, ImbalanceLine) {
  load();
  open_summary();
  std::vector<double> wd{1, 1, 1}, wdo{0.9, 1, 1.1}, wdoo{0.9, 1, 1.1};
  hf.assign(hf.size(), 0.5);
  run.DT = 7;
  const struct {
    int IPRT, ITRANS, order;
    const char* line;
  } rows[] = {
      {1, 1, 1, nullptr},
      {2, 0, 1, " Mass Imbalance in CONVEC: ImbMax ImbSum =         1.000E+00    2.000E+00"},
      {2, 1, 1, " Mass Imbalance in CONVEC: ImbMax ImbSum =         1.014E+00    2.029E+00"},
      {2, 1, 2, " Mass Imbalance in CONVEC: ImbMax ImbSum =         1.021E+00    2.043E+00"},
  };
  for (const auto& r : rows) {
    run.IPRT = r.IPRT;
    run.ITRANS = r.ITRANS;
    run.TIME_ORDER_NOW = r.order;
    const std::size_t before = summary().size();
    real(sol::pool.rs.CONV)(west) = 2.0 * m.LOUT(slot(1, west));
    real(sol::pool.rs.CONV)(east) = 1.0 * m.LOUT(slot(2, east));
    sol::convec(m, cview(hf), {cview(wd), cview(wdo), cview(wdoo), m.VOL, m.VOL, m.VOL}, real(sol::pool.rs.WSE),
                zones(), real(sol::pool.rs.CONV));
    EXPECT_EQ(real(sol::pool.rs.CONV)(west), 1.0 * m.LOUT(slot(1, west)));
    const std::string added = summary().substr(before);
    EXPECT_EQ(added, r.line ? std::string("\n") + r.line + "\n" : "");
  }
}

// face_uv at the south face of cell 2 (U 1, V 2 in every cell; given 5, 6) by type and flow.
TEST_F(FaceFluxTest, FaceVelocityComponentsByType) {
  load();
  const int south = outer_face(2, 0, -1), b = row_of_face(south), out_sign = m.LOUT(bt.row(b).ILINK);
  std::vector<double> U(3, 1.0), V(3, 2.0), uf(hf.size()), vf(hf.size()), conv(hf.size(), 0.0);
  bt.RBND(run.NVU, b) = 5;
  bt.RBND(run.NVV, b) = 6;
  const struct {
    int type, mode;
    double ANU, flux;  // flux out of cell 2
    bool given;
  } rows[] = {{sol::SYMM, 1, 0, -1, false},  {sol::INLET_V, 1, 0, 1, true},  {sol::INLET_SC, 1, 0, -1, true},
              {sol::WALL, 1, 1e-6, 0, true}, {sol::WALL, 2, 1e-6, 0, false}, {sol::WALL, 1, 0, 0, false},
              {sol::EXIT_H, 1, 0, 0, false}, {sol::EXIT_AD, 1, 0, 1, false}, {sol::EXIT_EX, 1, 0, -1, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    bt.row(b).ITYPE = r.type;
    run.ANU = r.ANU;
    conv[static_cast<std::size_t>(south - 1)] = r.flux * out_sign;
    sol::face_uv(r.mode, m, bt, dryf(), cview(U), cview(V), cview(conv), view(uf), view(vf));
    EXPECT_EQ(uf[static_cast<std::size_t>(south - 1)], r.given ? 5 : 1);
    EXPECT_EQ(vf[static_cast<std::size_t>(south - 1)], r.given ? 6 : 2);
    EXPECT_EQ(uf[static_cast<std::size_t>(west - 1)], 0.0);  // the acting gate
  }
  dryf()(east) = 3;
  sol::face_uv(1, m, bt, dryf(), cview(U), cview(V), cview(conv), view(uf), view(vf));
  EXPECT_EQ(uf[static_cast<std::size_t>(east - 1)], 0.0);
  bt.row(b).ITYPE = sol::INLET_Q;
  soltest::expect_stop([&] { sol::face_uv(1, m, bt, dryf(), cview(U), cview(V), cview(conv), view(uf), view(vf)); },
                       "Stopped in face_uv", sol::INLET_Q);
}

// face_uv under the overland solvers, whose boundary codes mean given level 1, free exit 2,
// wall 3 and inlet 4, and whose face discharge over face depth VELF stands where CONV would:
// a face where the water leaves or stands takes the cell's velocity, one where it enters the
// velocity of its discharge across it (0.5 m/s into cell 2 through its south face: northward
// (0, 0.5)); dry faces keep their values, and a face of another type (a channel cell's) takes
// the cell's velocity.
TEST_F(FaceFluxTest, FaceVelocityComponentsOfTheOverlandSolvers) {
  load();
  run.MOD_SOLVER = 1;
  const int south = outer_face(2, 0, -1), b = row_of_face(south), out_sign = m.LOUT(bt.row(b).ILINK);
  std::vector<double> U(3, 1.0), V(3, 2.0), uf(hf.size()), vf(hf.size()), velf(hf.size(), 0.0);
  bt.RBND(run.NVU, b) = 5;  // no given velocity applies
  bt.RBND(run.NVV, b) = 6;
  const struct {
    int type;
    double flux;  // VELF out of cell 2 [m2/s]: AREA 1
    double u, v;
  } rows[] = {{sol::FIX_H, 0.5, 1, 2},     {sol::FIX_H, -0.5, 0, 0.5},   {sol::EXIT_EX, 0.3, 1, 2},
              {sol::EXIT_EX, 0.0, 1, 2},   {sol::INLET_Q, -0.5, 0, 0.5}, {sol::INLET_Q, 0.2, 1, 2},
              {sol::SYMM, 0.0, 1, 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.type) + " " + std::to_string(r.flux));
    bt.row(b).ITYPE = r.type;
    velf[static_cast<std::size_t>(south - 1)] = r.flux * out_sign;
    dryf()(east) = 3;
    sol::face_uv(1, m, bt, dryf(), cview(U), cview(V), cview(velf), view(uf), view(vf));
    EXPECT_NEAR(uf[static_cast<std::size_t>(south - 1)], r.u, 1e-15);
    EXPECT_NEAR(vf[static_cast<std::size_t>(south - 1)], r.v, 1e-15);
    EXPECT_EQ(uf[static_cast<std::size_t>(east - 1)], 1.0);
  }
  bt.row(b).ITYPE = sol::INLET_V;  // no face of theirs: the cell's velocity
  velf[static_cast<std::size_t>(south - 1)] = -0.5 * out_sign;
  sol::face_uv(1, m, bt, dryf(), cview(U), cview(V), cview(velf), view(uf), view(vf));
  EXPECT_EQ(uf[static_cast<std::size_t>(south - 1)], 1.0);
  EXPECT_EQ(vf[static_cast<std::size_t>(south - 1)], 2.0);
}

// velf1 on the strip: U 1 in every cell, V 0; coupling coefficients P and water-surface
// gradients given per cell.
struct VelocityTest : FaceFluxTest {
  std::vector<double> wse, gx, gy, pcfu1, l_old, out, fu, fv, fu_lin, fv_lin;
  void SetUp() override {
    FaceFluxTest::SetUp();
    load();
    bt.row(mesh_rows + 1).BD_ID = bt.row(mesh_rows + 2).BD_ID = 0;  // the gate face an ordinary face
    for (int c = 1; c <= 3; ++c) {
      real(sol::pool.rs.U)(c) = 1.0;
      real(sol::pool.rs.V)(c) = 0.0;
    }
    wse.assign(3, 0.0);
    gx = gy = wse;
    pcfu1 = {0.2, 0.4, 0.6};
    l_old.assign(hf.size(), 0.0);
    out = l_old;
    fu = fv = fu_lin = fv_lin = l_old;
  }
  void velf1(int mode, bool components = false) {
    const sol::FaceComponents fc =
        components ? sol::FaceComponents{view(fu), view(fv), cview(fu_lin), cview(fv_lin)} : sol::FaceComponents{};
    sol::velf1(mode, m, bt, flow(), {cview(wse), cview(gx), cview(gy), cview(pcfu1), {}}, cview(l_old), view(out), fc);
  }
  // The velocity on face f from cell `from` to the other cell.
  double across(int from, int f) const { return out[static_cast<std::size_t>(f - 1)] * m.LOUT(slot(from, f)); }
};

// A uniform slope whose gradient the cells hold gives no correction; a checkerboard gives
// -PDAMP P_f (eta2 - eta1) RDISP, the whole compact difference; mode 1 adds half the change
// of the face velocity since the linear call (URF 1), mode -99 does not.
TEST_F(VelocityTest, MomentumInterpolation) {
  const struct {
    const char* what;
    int mode;
    std::vector<double> wse, gx;
    double pdamp, since_linear;  // OUT_old - L_old on every face
    double west, east;           // from cell 1 into 2, from 2 into 3
  } rows[] = {
      {"uniform slope", 1, {0.05, 0.15, 0.25}, {0.1, 0.1, 0.1}, 1.0, 0.0, 1.0, 1.0},
      {"checkerboard", 1, {1, -1, 1}, {0, 0, 0}, 1.0, 0.0, 1 + 0.3 * 2, 1 - 0.5 * 2},
      {"checkerboard, half damped", 1, {1, -1, 1}, {0, 0, 0}, 0.5, 0.0, 1 + 0.3, 1 - 0.5},
      {"relaxation share", 1, {0, 0, 0}, {0, 0, 0}, 1.0, 0.4, 1.2, 1.2},
      {"no relaxation share for output", -99, {0, 0, 0}, {0, 0, 0}, 1.0, 0.4, 1.0, 1.0},
      {"linear", 3, {1, -1, 1}, {0.5, 0.5, 0.5}, 1.0, 0.4, 1.0, 1.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    wse = r.wse;
    gx = r.gx;
    run.PDAMP = r.pdamp;
    for (int f : {west, east}) {
      out[static_cast<std::size_t>(f - 1)] = 0.7 * m.LOUT(slot(1, west));
      l_old[static_cast<std::size_t>(f - 1)] =
          out[static_cast<std::size_t>(f - 1)] - r.since_linear * m.LOUT(slot(1, west));
    }
    velf1(r.mode);
    EXPECT_NEAR(across(1, west), r.west, 1e-14);
    EXPECT_NEAR(across(2, east), r.east, 1e-14);
  }
}

// Face components: the linear call keeps U_f, V_f; momentum interpolation adds PDAMP A, and
// from the second iteration the share of their change since the linear call.
TEST_F(VelocityTest, FaceComponents) {
  wse = {1, -1, 1};
  velf1(3, true);
  EXPECT_EQ(fu[static_cast<std::size_t>(west - 1)], 1.0);
  fu_lin = fu;
  fu[static_cast<std::size_t>(west - 1)] = 1.4;
  const double A = -0.3 * (-1 - 1) * m.UNX(west) * (m.cell1(west) == 1 ? 1 : -1);  // -P_f K nx
  for (int iter : {1, 2}) {
    SCOPED_TRACE(iter);
    run.ITER = iter;
    fu[static_cast<std::size_t>(west - 1)] = 1.4;
    velf1(1, true);
    EXPECT_NEAR(fu[static_cast<std::size_t>(west - 1)], 1.0 + A + (iter == 1 ? 0.0 : 0.5 * 0.4), 1e-14);
  }
  dryf()(east) = 4;
  dryf()(west) = -1;  // wetting: open
  velf1(1, true);
  EXPECT_EQ(out[static_cast<std::size_t>(east - 1)], 0.0);
  EXPECT_EQ(fu[static_cast<std::size_t>(east - 1)], 0.0);
  EXPECT_NE(out[static_cast<std::size_t>(west - 1)], 0.0);
}

// The south face of cell 2 by type and mode: U 0.5, V -1 in the cell (outflow 1), given
// velocity (0.3, 0.4), given level 1.5 under a cell level of 2, P 0.2, gradient (0.1, -0.3),
// RDISP 2 at the face.
TEST_F(VelocityTest, BoundaryFacesByTypeAndMode) {
  const int south = outer_face(2, 0, -1), b = row_of_face(south);
  real(sol::pool.rs.U)(2) = 0.5;
  real(sol::pool.rs.V)(2) = -1.0;
  bt.RBND(run.NVU, b) = 0.3;
  bt.RBND(run.NVV, b) = 0.4;
  bt.RBND(run.NVH, b) = 1.5;
  wse[1] = 2.0;
  pcfu1[1] = 0.2;
  gx[1] = 0.1;
  gy[1] = -0.3;
  ASSERT_EQ(m.RDISP(south), 2.0);
  const double level_exit = 1.06 - 0.2 * (1.5 - 2.0) * 2;  // n.(F, G) - P L
  const struct {
    int type, mode;
    double cel, expected;
  } rows[] = {
      {sol::EXIT_EX, 1, 0, 1.0},   {sol::SYMM, 1, 0, 0.0},     {sol::INLET_V, 1, 0, -0.4},
      {sol::INLET_SC, 3, 0, -0.4}, {sol::INLET_V, 2, 0, 9.0},  {sol::EXIT_H, 1, 0, level_exit},
      {sol::EXIT_H, 3, 0, 1.0},    {sol::EXIT_H, -99, 0, 1.0}, {sol::EXIT_AD, 1, 2.0, level_exit},
      {sol::EXIT_AD, 1, 0.5, 1.0}, {sol::WALL, 2, 0, -0.4},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.type << " mode " << r.mode);
    bt.row(b).ITYPE = r.type;
    cel[1] = r.cel;
    out[static_cast<std::size_t>(south - 1)] = 9.0;
    velf1(r.mode, true);
    EXPECT_NEAR(out[static_cast<std::size_t>(south - 1)], r.expected, 1e-14);
  }
  bt.row(b).ITYPE = sol::EXIT_H;
  velf1(1, true);
  EXPECT_NEAR(fu[static_cast<std::size_t>(south - 1)], 0.52, 1e-15);
  EXPECT_NEAR(fv[static_cast<std::size_t>(south - 1)], -1.06 - 0.2 * 1.0, 1e-15);
  bt.row(b).ITYPE = sol::INLET_Q;
  soltest::expect_stop([&] { velf1(1); }, "Stopped in velf1.f90", sol::INLET_Q);
}

}  // namespace
