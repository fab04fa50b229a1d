// The implicit overland step on a row of three 1 m squares: the linearised balance of the
// middle cell worked out by hand, the boundary faces by type and a channel-land face with
// their diagonal terms, the diagonal safeguard; then the iteration control of whole steps on
// a small plane: the least and the most iterations, the residual history, the divergence stop.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "solver/core/channel_network.hpp"
#include "solver/flow/bc_face_init.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/watershed/infiltration.hpp"
#include "solver/watershed/landflow_imp.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace landflow_imp_tests {

using sol::run;

constexpr double five_thirds = 5.0 / 3.0;

struct ImplicitRowsTest : meshtest::MeshTest {
  sol::ImplicitStep s;
  int left = 0;  // the boundary row of the face at x = 0
  int face = 0;  // that face

  // The three squares with their bed z = -slope x, every boundary row SYMM, Manning n 0.03,
  // the face-based conveyance, DT 10 s.
  void make(double slope = 0.0) {
    meshtest::MeshInput mesh = meshtest::grid(3, 1, false, 1.0);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.z[iv] = -slope * mesh.x[iv];
    for (std::array<int, 4>& row : mesh.rows) {
      row[0] = sol::SYMM;
      row[3] = 1;
    }
    run.MOD_MODULE = 2;
    run.MOD_RAIN = 1;
    load(mesh, 2);
    prepare();
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                    sol::real_view(rs.SCR4), sol::real_view(rs.SCR7)});
    run.USER[12] = 1;
    run.DT = 10.0;
    double leftmost = 1e30;
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE, a = m.vertex1(f), c = m.vertex2(f);
      const double x = 0.5 * (m.X(a) + m.X(c));
      if (m.Y(a) != m.Y(c) && x < leftmost) {
        leftmost = x;
        left = b;
      }
    }
    face = bt.row(left).IFACE;
    sol::bc_face_init(m, bt);
    s = sol::implicit_step_fields();
    for (int c = 1; c <= m.NCELL; ++c) {
      s.flow.WD(c) = 1e-50;
      sol::real_view(rs.N_MANN)(c) = 0.03;
    }
  }
  // The slot of cell c whose face leads to cell n.
  int slot_to(int c, int n) const {
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot)
      if (m.LCLFC3(slot) == n) return slot;
    return 0;
  }
  // Every face's coefficients as the iteration has them before overland_bc.
  void faces() {
    sol::face_vis(m, bt, s.flow.conveyance, s.flow.channel_faces, s.flow.K, s.flow.ETAV);
    sol::overland_crs(m, s);
    sol::links(m, s);
  }
  double D(int f) const { return s.flow.K(f) * m.AREA(f) * m.RDISP(f); }
  // Cell 3 made a channel cell whose channel stands at `level` beside the land cell 2: the
  // record of their face, which the step's faces take.
  sol::ChannelLandFace record;
  void channel_beside(double level) {
    sol::int_view(sol::pool.is.cell_type)(3) = 2;
    const int land_slot = slot_to(2, 3), channel_slot = slot_to(3, 2);
    const int f = m.LCLFC2(land_slot);
    record = {.face = f, .land_cell = 2, .channel_cell = m.cell1(f) == 2 ? 3 : -3, .level = level, .crest = -9999.0,
              .land_slot = land_slot, .channel_slot = channel_slot};
    s.flow.channel_faces = std::span<const sol::ChannelLandFace>(&record, 1);
  }
};

// The balance of cell 2 (depth 0.08 m, bed -0.15 m) with one live link at a time: its link to
// cell 1 (bed -0.05 m, higher water) or to cell 3 (bed -0.25 m, lower water), a_s = 0.4
// (D = a_s VOL / DT = 0.04 m2/s), with the face depth O and the Newton terms (d_n, d_c) as
// fractions of g worked out by hand for each case. A face driven by its level difference
// alone passes q = D (H_c - H_n) O^(5/3) out of the cell and g = 5/3 (H_n - H_c) O^(2/3); one
// whose cross part drives it (q given) has g = -5/3 q / (D O), the change of its discharge
// with its depth. The diagonal already holds 0.3 of the boundary terms.
TEST_F(ImplicitRowsTest, LinearisedBalanceOfACell) {
  const struct {
    const char* what;
    int neighbour;
    double damp, h_n;      // DAMP_OV, neighbour depth
    double q;              // outflow of cell 2 through the face; 0: by the level difference
    int picard;            // USER(15)
    double O, dn, dc;      // face depth, d_n / g, d_c / g
  } rows[] = {
      {"outflow, upwind", 3, 1.0, 0.05, 0.0, 0, 0.08, 0.0, 1.0},
      {"inflow, upwind", 1, 1.0, 0.2, 0.0, 0, 0.2, 1.0, 0.0},
      {"outflow, half damped", 3, 0.5, 0.05, 0.0, 0, 0.75 * 0.08 + 0.25 * 0.05, 0.25, 0.75},
      {"inflow, half damped", 1, 0.5, 0.2, 0.0, 0, 0.25 * 0.08 + 0.75 * 0.2, 0.75, 0.25},
      {"outflow against the levels, by the cross part", 1, 1.0, 0.2, 0.002, 0, 0.08, 0.0, 1.0},
      {"dry neighbour above, inflow from it", 1, 0.5, 5e-4, -1e-6, 0, 5e-4, 1.0, 0.0},
      // the cell's own water goes up to an emptied neighbour (1e-50 m): the face's depth is
      // the cell's, as its discharge's; over the neighbour's depth g was -8e49, and the
      // iterations made cells 1e9 m deep
      {"dry neighbour above, outflow by the cross part", 1, 0.5, 1e-50, 0.002, 0, 0.75 * 0.08 + 0.25 * 1e-50, 0.25,
       0.75},
      {"Picard, inflow", 1, 1.0, 0.2, 0.0, 1, 0.2, 0.0, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    make(0.1);
    run.DAMP_OV = r.damp;
    run.USER[15] = r.picard;
    run.WD_MIN = 1e-3;
    s.flow.WD(1) = r.neighbour == 1 ? r.h_n : 0.2;
    s.flow.WD(2) = 0.08;
    s.flow.WD(3) = r.neighbour == 3 ? r.h_n : 0.05;
    const double z_n = r.neighbour == 1 ? -0.05 : -0.25, dH = (z_n + r.h_n) - (-0.15 + 0.08);  // H_n - H_c
    const double D = 0.04, O53 = std::pow(r.O, five_thirds);
    const double q = r.q != 0.0 ? r.q : -D * dH * O53;
    const double g = r.q != 0.0 ? -five_thirds * q / (D * r.O) : five_thirds * dH * std::pow(r.O, 2.0 / 3.0);
    for (int slot = 1; slot <= m.last_slot(m.NCELL); ++slot) s.ACOEF(slot) = 0.0;
    for (int f = 1; f <= m.NFACE; ++f) s.Q(f) = 0.0;
    const int slot = slot_to(2, r.neighbour);
    ASSERT_GT(slot, 0);
    s.ACOEF(slot) = D * run.DT / m.VOL(2);
    s.Q(m.LCLFC2(slot)) = m.LOUT(slot) * q;
    s.AP(2) = 0.3;
    s.SUY(2) = 0.12;
    sol::overland_rhs(m, s);
    const double dn = r.picard != 0 ? 0.0 : r.dn * g, dc = r.picard != 0 ? 0.0 : r.dc * g;
    EXPECT_NEAR(s.ACOEF(slot), 0.4 * (O53 + dn), 1e-14);
    EXPECT_NEAR(s.AP(2), 0.3 + 1.0 + 0.4 * (O53 - dc), 1e-14);
    EXPECT_NEAR(s.SUX(2), 0.12 - 0.08 - run.DT * q / m.VOL(2), 1e-14);
  }
}

// Cell 2 (h* 0.01 m, iterate 0.02 m) receives 0.001 m3/s from cell 1 and gives 0.0004 m3/s
// to cell 3 over a step of 10 s: 0.02 m in all. A soil that can take less (DT f 0.001 m)
// takes DT f out of the balance and leaves the links as they are; one that can take more
// takes all the cell receives, and the row is h + DT/VOL (outflows) = 0: no link to cell 1,
// whose water goes into the soil however much it is, and no part of the diagonal from it.
TEST_F(ImplicitRowsTest, SoilsShareWithinTheRow) {
  const struct {
    const char* what;
    double f;         // what the soil can take [m/s]
    double taken;     // its share [m]
    bool takes_all;
  } rows[] = {{"no soil", 0.0, 0.0, false}, {"a soil that takes less", 1e-4, 1e-3, false},
              {"a soil that takes all", 1e-2, 0.02, true}};
  double plain_in = 0.0, plain_out = 0.0, plain_AP = 0.0;  // the row without a soil
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    run.MOD_INFIL = 1;
    make(0.1);
    ASSERT_FALSE(s.infil_rate.empty());
    run.WD_MIN = 1e-10;
    s.flow.WD(1) = 0.2;
    s.flow.WD(2) = 0.02;
    s.flow.WD(3) = 0.01;
    for (int slot = 1; slot <= m.last_slot(m.NCELL); ++slot) s.ACOEF(slot) = 0.0;
    for (int f = 1; f <= m.NFACE; ++f) s.Q(f) = 0.0;
    const int in = slot_to(2, 1), out = slot_to(2, 3);
    s.ACOEF(in) = s.ACOEF(out) = 0.4;
    s.Q(m.LCLFC2(in)) = m.LOUT(in) * -0.001;
    s.Q(m.LCLFC2(out)) = m.LOUT(out) * 0.0004;
    for (int c = 1; c <= 3; ++c) s.infil_rate(c) = r.f;
    s.AP(2) = 0.0;
    s.SUY(2) = 0.01;
    sol::overland_rhs(m, s);
    EXPECT_NEAR(sol::soil_take(s, 2, 0.01).taken, r.taken, 1e-15);
    EXPECT_NEAR(s.SUX(2), 0.02 - 0.02 - run.DT * 0.0004 / m.VOL(2) - r.taken, 1e-15);
    if (r.f == 0.0) {
      plain_in = s.ACOEF(in);
      plain_out = s.ACOEF(out);
      plain_AP = s.AP(2);
      EXPECT_GT(plain_in, 0.0);
      continue;
    }
    EXPECT_EQ(s.ACOEF(out), plain_out);
    if (r.takes_all) {
      EXPECT_EQ(s.ACOEF(in), 0.0);
      EXPECT_LT(s.AP(2), plain_AP);
      EXPECT_GT(s.AP(2), 1.0);
    } else {
      EXPECT_EQ(s.ACOEF(in), plain_in);
      EXPECT_EQ(s.AP(2), plain_AP);
    }
  }
}

// The soil of cell 2 (K 1 cm/h, psi 11 cm, dtheta 0.25), dry at the start of a step of 600 s
// whose rain comes in pieces of 240 s and 360 s. Light rain then heavy (6 and 100 mm/h, 4 mm
// taken): the soil takes all the light piece brings and, ponded, what Green-Ampt takes over
// the heavy one from there; 5.0 mm of the heavy one are left (the step's mean rain in one
// piece left 2.8 mm). Heavy then light: what the heavy piece leaves standing is the light
// one's to take as well. A steady 30 mm/h in one piece on a soil that has taken 10 mm is taken whole until the soil's
// rate K (1 + psi dtheta / F) falls to it, at F = 13.75 mm, then as on a ponded soil.
TEST_F(ImplicitRowsTest, SoilTakesTheStepsRainPieceByPiece) {
  run.MOD_INFIL = 1;
  make(0.1);
  run.DT = 600.0;
  run.WD_MIN = 1e-10;
  sol::SoilType soil;
  soil.H_COND = 0.01 / 3600.0;
  soil.S_HEAD = 0.11;
  soil.M_DEFICIT = 0.25;
  soil.T_END = 100.0;
  const std::vector<sol::SoilType> soils{soil};
  s.soils = soils;
  for (int c = 1; c <= m.NCELL; ++c) sol::int_view(sol::pool.is.cell_soil)(c) = 1;
  s.cell_soil = sol::int_view(sol::pool.is.cell_soil);
  sol::real_view(sol::pool.rs.WDO)(2) = 0.0;
  sol::RainPieces pieces;
  pieces.depth.assign(static_cast<std::size_t>(m.NCELL) * sol::RainPieces::most, 0.0);
  s.pieces = &pieces;
  double* rain = pieces.depth.data() + sol::RainPieces::most;  // cell 2's pieces
  const auto ponded = [&](double F, double dt) { return sol::green_ampt_rate(soil, dt, F) * dt; };
  const auto take = [&](double F, double first, double second, double inflow) {
    pieces.count = second < 0.0 ? 1 : 2;
    pieces.length[0] = second < 0.0 ? 600.0 : 240.0;
    pieces.length[1] = 360.0;
    rain[0] = first;
    rain[1] = std::max(second, 0.0);
    s.infil_dep(2) = F;
    s.SUY(2) = first + std::max(second, 0.0);
    s.infil_rate(2) = ponded(F, run.DT) / run.DT;
    return sol::soil_take(s, 2, inflow);
  };
  const double light = 0.4e-3, heavy = 10e-3, F0 = 0.004;  // [m]
  sol::SoilTake t = take(F0, light, heavy, 0.0);
  EXPECT_NEAR(t.taken, light + ponded(F0 + light, 360.0), 1e-15);
  EXPECT_FALSE(t.all);
  EXPECT_NEAR(light + heavy - t.taken, 5.0e-3, 0.05e-3);
  EXPECT_LT(light + heavy - std::min(light + heavy, ponded(F0, run.DT)), 2.9e-3);
  // an inflow of 2 mm comes in evenly: 0.8 mm with the light piece, 1.2 mm with the heavy one
  t = take(F0, light, heavy, 2e-3);
  EXPECT_NEAR(t.taken, light + 0.8e-3 + ponded(F0 + light + 0.8e-3, 360.0), 1e-15);
  EXPECT_FALSE(t.all);
  t = take(F0, heavy, light, 0.0);
  const double first = ponded(F0, 240.0);
  EXPECT_NEAR(t.taken, first + ponded(F0 + first, 360.0), 1e-15);
  EXPECT_GT(ponded(F0 + first, 360.0), light);
  EXPECT_FALSE(t.all);
  t = take(F0, 2e-3, light, 0.0);  // lighter still: all the cell receives
  EXPECT_NEAR(t.taken, 2e-3 + light, 1e-18);
  EXPECT_TRUE(t.all);
  // the steady supply of 5 mm: 3.75 mm in 450 s before the soil ponds, then 150 s ponded
  t = take(0.01, 5e-3, -1.0, 0.0);
  EXPECT_NEAR(t.taken, 3.75e-3 + ponded(0.01375, 150.0), 1e-15);
  EXPECT_LT(t.taken, 5e-3);
  EXPECT_FALSE(t.all);
}

// The step's end on the three squares falling 0.1 along x under the rain of the step, all
// sides walls: every cell's depth is what it received (h* and the inflows at the faces'
// discharges) less its outflows and its soil's share, min(DT f, received), which the soil's
// depth gains and its rate holds over DT; the water is kept to round-off. A soil that can
// take all the top cell receives leaves it nothing to give: its outflow is 0 and it is dry;
// one that takes a little lets the rest run down.
TEST_F(ImplicitRowsTest, TheStepEndsWithTheSoilsShare) {
  for (const double f_top : {1e-6, 1.0}) {
    SCOPED_TRACE(f_top);
    SetUp();
    run.MOD_INFIL = 1;
    make(0.1);
    run.USER[27] = 0;
    const double h0[] = {0.03, 0.02, 0.01}, f[] = {f_top, 2e-4, 5e-4}, F0 = 0.004;
    for (int c = 1; c <= 3; ++c) {
      s.flow.WD(c) = s.SUY(c) = h0[c - 1];
      s.infil_rate(c) = f[c - 1];
      s.infil_dep(c) = F0;
    }
    sol::close_step(m, bt, s);
    double kept = 0.0, before = 0.0;
    for (int c = 1; c <= 3; ++c) {
      SCOPED_TRACE(c);
      double in = 0.0, out = 0.0;
      for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) {
        const double q = m.LOUT(slot) * s.flow.CONV(m.LCLFC2(slot));
        (q > 0.0 ? out : in) += q;
      }
      const double received = h0[c - 1] - run.DT * in / m.VOL(c);
      const double taken = std::min(run.DT * f[c - 1], received);
      EXPECT_NEAR(s.infil_dep(c) - F0, taken, 1e-15);
      EXPECT_NEAR(s.infil_rate(c), taken / run.DT, 1e-15);
      EXPECT_NEAR(s.flow.WD(c), std::max(received - taken - run.DT * out / m.VOL(c), 0.0), 1e-15);
      EXPECT_GE(s.flow.WD(c), 0.0);
      kept += (s.flow.WD(c) + taken) * m.VOL(c);
      before += h0[c - 1] * m.VOL(c);
      if (c == 1 && f_top == 1.0) {
        EXPECT_EQ(out, 0.0);
        EXPECT_EQ(s.flow.WD(1), 0.0);
      }
      if (c == 1 && f_top < 1.0) {
        EXPECT_GT(out, 0.0);
      }
    }
    EXPECT_NEAR(kept, before, 1e-15);
  }
}

// SUX = h* - h - DT sum q / VOL takes every face of the cell, a boundary face too (whose link
// is 0); with no water moving and no rain it is 0, and a blocked cell gets an identity row.
TEST_F(ImplicitRowsTest, MassResidualTakesEveryFace) {
  make(0.1);
  for (int slot = 1; slot <= m.last_slot(m.NCELL); ++slot) s.ACOEF(slot) = 0.0;
  for (int f = 1; f <= m.NFACE; ++f) s.Q(f) = 0.0;
  for (int c = 1; c <= 3; ++c) s.flow.WD(c) = s.SUY(c) = 0.1;
  const int to1 = slot_to(2, 1), to3 = slot_to(2, 3);
  int wall = 0;
  for (int slot = m.first_slot(2); slot <= m.last_slot(2); ++slot)
    if (m.LCLFC3(slot) == 2) wall = slot;
  ASSERT_GT(wall, 0);
  s.Q(m.LCLFC2(to1)) = m.LOUT(to1) * -0.01;
  s.Q(m.LCLFC2(to3)) = m.LOUT(to3) * 0.004;
  s.Q(m.LCLFC2(wall)) = m.LOUT(wall) * 0.002;
  s.SUY(2) = 0.12;
  sol::int_view(sol::pool.is.cell_type)(3) = 0;
  s.ACOEF(slot_to(3, 2)) = 0.7;
  s.SUY(3) = 0.5;
  sol::overland_rhs(m, s);
  EXPECT_NEAR(s.SUX(2), 0.12 - 0.1 - run.DT * (-0.01 + 0.004 + 0.002) / m.VOL(2), 1e-14);
  EXPECT_EQ(s.SUX(3), 0.0);
  EXPECT_EQ(s.AP(3), 1.0);
  EXPECT_EQ(s.ACOEF(slot_to(3, 2)), 0.0);
}

// The face at x = 0 by its type, from the coefficients of links: its slot's link cleared, the
// discharge of the type's law, VELF = -(P + C), and the diagonal term: of a given level
// a_s h_b^(5/3) with a_s = K L RDISP DT / VOL (the level held), of a free exit the derivative
// of its outflow c h^(5/3), 5/3 c h^(2/3) DT / VOL; none for a wall.
TEST_F(ImplicitRowsTest, BoundaryFaceByType) {
  const struct {
    const char* what;
    int type;
    double slope, depth, level;  // bed falling along x, cell depth, the row's level [m]
    double h_b;                  // the depth at the face
    double (*inflow)(double D, double h);
    double (*diagonal)(double a_s, double h_b);
  } rows[] = {
      {"given level floods a dry cell", sol::FIX_H, 0.0, 1e-50, 0.2, 0.2,
       [](double D, double) { return D * 0.2 * std::pow(0.2, five_thirds); },
       [](double a_s, double h_b) { return a_s * std::pow(h_b, five_thirds); }},
      {"given level below a dry cell drains it through its own depth", sol::FIX_H, 0.0, 5e-11, -0.5, 5e-11,
       [](double D, double h) { return -D * (0.5 + h) * std::pow(h, five_thirds); },
       [](double a_s, double h_b) { return a_s * std::pow(h_b, five_thirds); }},
      {"free exit", sol::EXIT_EX, -0.1, 0.02, 0.0, 0.02,
       [](double D, double h) { return -D * 0.05 * std::pow(h, five_thirds); },
       [](double a_s, double h_b) { return five_thirds * a_s * 0.05 * std::pow(h_b, 2.0 / 3.0); }},
      {"wall", sol::SYMM, 0.1, 0.02, 0.0, 0.0, [](double, double) { return 0.0; },
       [](double, double) { return 0.0; }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    make(r.slope);
    for (int c = 1; c <= 3; ++c) s.flow.WD(c) = r.depth;
    bt.row(left).ITYPE = r.type;
    bt.RBND(run.NVH, left) = r.level;
    faces();
    s.ACOEF(bt.row(left).ILINK) = 0.9;  // what a link would hold there
    sol::overland_bc(m, bt, s);
    const int sigma = m.LOUT(bt.row(left).ILINK);
    const double expected = r.inflow(D(face), r.depth);
    EXPECT_NEAR(-sigma * s.Q(face), expected, 1e-12 * std::abs(expected) + 1e-300);
    EXPECT_EQ(s.ACOEF(bt.row(left).ILINK), 0.0);
    if (r.h_b > 0.0) {
      EXPECT_NEAR(sigma * s.flow.VELF(face) * r.h_b, -expected, 1e-12 * std::abs(expected) + 1e-300);
    }
    const double a_s = D(face) * run.DT / m.VOL(1);
    EXPECT_NEAR(s.AP(1), r.diagonal(a_s, r.h_b), 1e-12 * r.diagonal(a_s, r.h_b) + 1e-300);
    // Picard takes the exit's outflow as c h with c frozen: c
    if (r.type == sol::EXIT_EX) {
      s.AP(1) = 0.0;
      run.USER[15] = 1;
      sol::overland_bc(m, bt, s);
      EXPECT_NEAR(s.AP(1), r.diagonal(a_s, r.h_b) / five_thirds, 1e-12 * r.diagonal(a_s, r.h_b));
    }
  }
}

// An inlet face carries h R L whatever depth a given level would give it: bc_mdot2 divided
// its share of the discharge by the cell depth, so the share enters whole; a cell nearly dry
// under a level above it takes the same share.
TEST_F(ImplicitRowsTest, InletFaceCarriesItsShare) {
  for (const double h : {0.02, 5e-7}) {
    SCOPED_TRACE(h);
    SetUp();
    make();
    for (int c = 1; c <= 3; ++c) s.flow.WD(c) = h;
    bt.row(left).ITYPE = sol::INLET_Q;
    const double share = 0.003;  // [m3/s]
    bt.RBND(run.NVHB, left) = -m.LOUT(bt.row(left).ILINK) * share / (h * m.AREA(face));
    bt.RBND(run.NVH, left) = 0.3;
    faces();
    sol::overland_bc(m, bt, s);
    EXPECT_NEAR(-m.LOUT(bt.row(left).ILINK) * s.Q(face), share, 1e-15);
    EXPECT_EQ(s.AP(1), 0.0);
  }
}

TEST_F(ImplicitRowsTest, AnotherBoundaryTypeStops) {
  make();
  bt.row(left).ITYPE = sol::INLET_SC;
  faces();
  soltest::expect_stop([&] { sol::overland_bc(m, bt, s); }, "Stopped in overland_bc", sol::INLET_SC);
}

// Cell 3 a channel cell whose channel stands 0.05 m above the land water of cell 2: the
// diffusive law adds DT 2 RDISP K L / VOL h^(5/3) to the land cell's diagonal, a weir
// nothing; both slots of the face lose their links either way.
TEST_F(ImplicitRowsTest, ChannelLandFace) {
  for (const int law : {0, 2}) {
    SCOPED_TRACE(law);
    SetUp();
    make();
    run.USER[27] = law;
    for (int c = 1; c <= 3; ++c) s.flow.WD(c) = 0.04;
    channel_beside(0.09);
    const int land_slot = record.land_slot, channel_slot = record.channel_slot, f = record.face;
    faces();
    ASSERT_GT(s.ACOEF(land_slot), 0.0);
    s.ACOEF(channel_slot) = 0.5;
    sol::overland_bc(m, bt, s);
    EXPECT_EQ(s.ACOEF(land_slot), 0.0);
    EXPECT_EQ(s.ACOEF(channel_slot), 0.0);
    const double term = law != 0 ? 0.0
                                 : run.DT * 2.0 * m.RDISP(f) * s.flow.K(f) * m.AREA(f) / m.VOL(2) *
                                       std::pow(0.04, five_thirds);
    EXPECT_NEAR(s.AP(2), term, 1e-14);
    const double into_land = (m.cell1(f) == 2 ? -1.0 : 1.0) * s.Q(f);
    EXPECT_GT(into_land, 0.0);  // the channel floods the land
  }
}

// A channel whose level stands 0.46 m above the land water of cell 2 floods it through their
// face in one iteration: the channel cell gives the water its land neighbour draws at the
// iterate, more than its overland water, and keeps the depth below 0, which the channel step
// takes out of the channel (not 0, which would make the water the land took).
TEST_F(ImplicitRowsTest, ChannelCellKeepsWhatTheLandDrew) {
  make();
  run.USER[27] = 0;
  run.ITER = 1;
  run.MOD_RAIN = 0;
  for (int c = 1; c <= 3; ++c) s.flow.WD(c) = s.SUY(c) = 0.04;
  channel_beside(0.5);
  const int channel_slot = record.channel_slot, f = record.face;
  sol::channel_network.channel_cell_list.assign(1, sol::ChannelCell{.cell = 3});
  sol::overland_flow_imp(m, bt, s);
  // the face's discharge of the iteration: VELF times the land depth taken at the face
  const double drawn = m.LOUT(channel_slot) * s.flow.VELF(f) * 0.04 * run.DT / m.VOL(3);
  EXPECT_GT(drawn, 0.04);
  EXPECT_NEAR(s.flow.WD(3), 0.04 - drawn, 1e-3 * drawn);
  EXPECT_GT(s.flow.WD(2), 0.04);
  sol::channel_network.channel_cell_list.clear();
}

// The same channel, 0.5 m above the land, in a channel 1 m wide and long with vertical walls
// holding 0.02 m of water (channel model 1): at the step's end its land neighbour has drawn
// the 0.02 m3 the channel held and its overland water, and no more, however far the level
// held over the step would have drawn it. The channel step took the rest out of a channel
// that did not hold it and made the water it lacked.
TEST_F(ImplicitRowsTest, LandDrawsNoMoreThanTheChannelHolds) {
  make();
  run.USER[27] = 0;
  run.MOD_CHAN = 1;
  for (int c = 1; c <= 3; ++c) s.flow.WD(c) = s.SUY(c) = 0.04;
  s.SUY(3) = s.flow.WD(3) = 0.001;
  channel_beside(0.5);
  const int channel_slot = record.channel_slot, f = record.face;
  sol::ChanNodeProp node;
  node.WIDTH = 1.0;
  node.DEPTH = 0.5;
  node.SLOPE = 0.0;
  node.SINUO = 1.0;
  node.cell_len = 1.0;
  sol::case_data.CHAN_NODE_PROP.assign(1, node);
  sol::channel_network.channel_cell_list.assign(1, sol::ChannelCell{.cell = 3, .node = 1});
  const std::vector<double> channel_depth = {0.0, 0.0, 0.02};
  s.CELL_CHAN_DEPTH = std::span<const double>(channel_depth);
  sol::close_step(m, bt, s);
  const double drawn = m.LOUT(channel_slot) * s.flow.CONV(f) * run.DT;  // out of the channel cell
  EXPECT_NEAR(drawn, 0.02 + 0.001 * m.VOL(3), 1e-15);
  EXPECT_NEAR(s.flow.WD(3) * m.VOL(3), -0.02, 1e-15);
  EXPECT_NEAR(s.flow.WD(2), 0.04 + drawn / m.VOL(2), 1e-15);
  sol::channel_network.channel_cell_list.clear();
  sol::case_data.CHAN_NODE_PROP.clear();
}

// The diagonal grows by URF_VAR(NVH); a row whose diagonal is not above 0 becomes an identity
// row, so that its cell keeps its depth; the other rows stay.
TEST_F(ImplicitRowsTest, DiagonalSafeguard) {
  make();
  run.URF_VAR[run.NVH] = 0.5;
  for (int slot = 1; slot <= m.last_slot(m.NCELL); ++slot) s.ACOEF(slot) = 0.25;
  const double AP[] = {2.0, -0.1, 0.0};
  for (int c = 1; c <= 3; ++c) {
    s.AP(c) = AP[c - 1];
    s.SUX(c) = 0.01 * c;
  }
  sol::diagonal_safeguard(m, s);
  EXPECT_EQ(s.AP(1), 3.0);
  EXPECT_EQ(s.SUX(1), 0.01);
  for (int slot = m.first_slot(1); slot <= m.last_slot(1); ++slot) EXPECT_EQ(s.ACOEF(slot), 0.25);
  for (int c = 2; c <= 3; ++c) {
    EXPECT_EQ(s.AP(c), 1.0);
    EXPECT_EQ(s.SUX(c), 0.0);
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) EXPECT_EQ(s.ACOEF(slot), 0.0);
  }
}

// Whole steps on a small plane under rain (the implicit step with NITER iterations at most).
struct ImplicitStepTest : soltest::SolverTest {
  sol::MeshView m;
  sol::BoundaryTable bt;
  sol::ImplicitStep s;

  void start(int niter) {
    wscase::Plane p;
    p.nx = 5;
    p.ny = 2;
    p.solver = 2;
    p.niter = niter;
    p.DT = 10.0;
    ASSERT_TRUE(wscase::start_plane(p, dir));
    m = sol::mesh_view();
    bt = sol::boundary_table();
    s = sol::implicit_step_fields();
    run.ITIME = 1;
    for (int c = 1; c <= m.NCELL; ++c) sol::real_view(sol::pool.rs.CELL_RAIN_INT)(c) = p.intensity();
  }
  // The rows of the residual history after its header.
  int history_rows() {
    std::istringstream in(soltest::read_file(dir / "case_RES.dat"));
    std::string line;
    int rows = -1;
    while (std::getline(in, line)) ++rows;
    return rows;
  }
};

// At least two iterations even when the residual of the first is below EPS; at most NITER;
// one row of the residual history per iteration; NITER 0 makes none and leaves the depths.
TEST_F(ImplicitStepTest, IterationCount) {
  const struct {
    int niter;
    double eps;
    int made;
  } rows[] = {{5, 1.5, 2}, {5, 1e-30, 5}, {1, 1e-30, 1}, {0, 1e-30, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "NITER " << r.niter << ", EPS " << r.eps);
    SetUp();
    start(r.niter);
    run.EPS = r.eps;
    const double before = s.flow.WD(1);
    sol::solve_landflow_imp(m, bt, s);
    EXPECT_EQ(run.ITER - 1, r.made);
    if (r.made > 0) {
      EXPECT_EQ(history_rows(), r.made);
      EXPECT_GT(s.flow.WD(1), 1e-4);  // the rain of the step is on the plane
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir / "case_RES.dat"));
      for (int c = 1; c <= m.NCELL; ++c) EXPECT_EQ(s.flow.WD(c), before);
    }
  }
}

// The step leaves when the residual the iteration before left is below EPS, from the third
// iteration on: with the residual falling tenfold each iteration from 1, EPS 0.05 ends after
// three iterations and EPS 0.005 after four.
TEST_F(ImplicitStepTest, LeavesBelowEps) {
  for (const auto& [eps, made] : {std::pair{0.05, 3}, std::pair{0.005, 4}}) {
    SCOPED_TRACE(eps);
    SetUp();
    start(10);
    run.EPS = eps;
    sol::ImplicitIteration steps;
    steps.iteration = [](const sol::MeshView&, const sol::BoundaryTable&, const sol::ImplicitStep&) {
      run.ressum[run.NVH] = run.ITER == 1 ? 1.0 : 0.1 * run.ressum[run.NVH];
    };
    steps.residual_history = [] {};
    sol::solve_landflow_imp(m, bt, s, steps);
    EXPECT_EQ(run.ITER - 1, made);
  }
}

// A residual above 1.1e20, or not a number, ends the run as diverged at the next iteration,
// on the screen and in the run summary.
TEST_F(ImplicitStepTest, DivergenceStops) {
  for (const double residual : {2e20, std::nan("")}) {
    SCOPED_TRACE(residual);
    SetUp();
    start(5);
    static double left;
    left = residual;
    sol::ImplicitIteration steps;
    steps.iteration = [](const sol::MeshView&, const sol::BoundaryTable&, const sol::ImplicitStep&) {
      run.ressum[run.NVH] = left;
    };
    steps.residual_history = [] {};
    EXPECT_FALSE(runs([&] { sol::solve_landflow_imp(m, bt, s, steps); }));
    EXPECT_EQ(run.ITER, 2);
    for (const std::string& text : {screen.str(), summary()}) {
      EXPECT_NE(text.find("\n *** FATAL ERROR\n     Implicit Solution Diverged at ITIME=     1"), std::string::npos)
          << text;
    }
  }
}

}  // namespace landflow_imp_tests
