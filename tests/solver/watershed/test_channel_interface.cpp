// The faces where land cells meet channel cells, on a row of three 10 m squares: the
// interface laws by hand - the diffusive exchange toward the channel level (raised to the
// face bed), the two weirs free and submerged both ways, the crest of a bank without one,
// the face bed of a raster, the stop of an unknown law - from either side of the face; the
// vertex and face values of the interface; then a channel above its banks spilling onto dry
// land through a whole overland step and channel step, the water the land gains coming out
// of the channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/flow/face_values.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/watershed/chan_exp.hpp"
#include "solver/watershed/landflow_exp.hpp"
#include "solver/watershed/landflow_imp.hpp"
#include "solver/watershed/overland_faces.hpp"
#include "solver/watershed/set_chann.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/channel_case.hpp"

namespace channel_interface_tests {

using sol::run;

constexpr double broad = 1.7036844201551826, sharp = 1.476349949836731;
constexpr double L = 10.0;  // face length [m]

struct InterfaceTest : soltest::SolverTest {
  sol::MeshView m;
  sol::OneBased<double> WD;

  // Three squares of 10 m along x (cells 1, 2, 3), the bed z(x).
  void make(const std::function<double(double)>& z) {
    meshtest::MeshInput mesh = meshtest::grid(3, 1, false, L);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.z[iv] = z(mesh.x[iv]);
    m = chancase::load_channel_mesh(mesh);
    WD = sol::real_view(sol::pool.rs.WD);
  }
  // The face between the land cell and the channel cell, the channel at level W with crest E.
  sol::ChannelLandFace face(int land, int channel, double W, double E = -9999.0) const {
    int f = 0;
    for (int s = m.first_slot(land); s <= m.last_slot(land); ++s)
      if (m.LCLFC3(s) == channel) f = m.LCLFC2(s);
    EXPECT_GT(f, 0);
    return {.face = f, .land_cell = land, .channel_cell = m.cell1(f) == land ? channel : -channel, .level = W,
            .crest = E};
  }
  // The discharge out of the land cell into the channel, with K 100 and the cross factor X;
  // P + C is the discharge over the land cell's depth (a weir's at least 0.1 WD_MIN).
  double toward_channel(const sol::ChannelLandFace& at, double h, double X = 0.0) const {
    WD(at.land_cell) = h;
    const sol::FaceFlow flow = sol::channel_interface_face(m, at, 100.0, X, WD);
    const double over = run.USER[27] == 0 ? h : std::max(h, static_cast<double>(0.1f) * run.WD_MIN);
    EXPECT_NEAR(flow.PC, -flow.Q / over, 1e-12 * std::abs(flow.PC) + 1e-300);
    return at.channel_cell > 0 ? flow.Q : -flow.Q;
  }
};

// Bed 100 everywhere, the land 0.04 m deep: a channel level below the face bed counts as the
// face bed, so the land drains over half the distance between the centres; a channel above
// the land fills it; the cross factor X counts along the face, from its first cell.
TEST_F(InterfaceTest, DiffusiveExchange) {
  make([](double) { return 100.0; });
  run.USER[27] = 0;
  const double h = 0.04, w = std::pow(h, 2.0 / 3.0), D = 2.0 * (1.0 / L) * L * 100.0;  // 2 RDISP L K
  const struct {
    double W, X, fall;  // channel level, cross factor, land level less the channel's as it counts
  } rows[] = {{99.7, 0.0, 0.04}, {100.02, 0.0, 0.02}, {100.1, 0.0, -0.06}, {99.7, 0.5, 0.04}};
  for (const int land : {1, 2}) {
    const int channel = 3 - land;
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << "land " << land << ", level " << r.W << ", X " << r.X);
      const sol::ChannelLandFace at = face(land, channel, r.W);
      const double sense = at.channel_cell > 0 ? 1.0 : -1.0;  // the face runs from the land cell
      const double expected = h * (D * r.fall - sense * r.X) * w;
      EXPECT_NEAR(toward_channel(at, h, r.X), expected, 1e-12 * std::abs(expected));
    }
  }
}

// Land cells 1 and 3 (bed 99.9 m) either side of the channel cell 2 (bed 100 m), their
// faces' bed 100 m, the land 0.04 m deep (its water at 99.94 m, below the faces): a channel
// whose water stands at or below the face's bed gives the land nothing, though the face's
// bed stands above the land's water (the law took the channel's level as the face's bed and
// sent the land 0.06 m of head from an empty channel); what the cross part sends toward the
// channel still goes; a channel above the face's bed floods the land by the law.
TEST_F(InterfaceTest, AChannelBelowTheBankGivesTheLandNothing) {
  make([](double x) { return x < 10.0 ? 99.8 + 0.02 * x : x > 20.0 ? 100.0 - 0.02 * (x - 20.0) : 100.0; });
  run.USER[27] = 0;
  const double h = 0.04, w = std::pow(h, 2.0 / 3.0), D = 2.0 * (1.0 / L) * L * 100.0;  // 2 RDISP L K
  const struct {
    const char* what;
    double W, X;  // channel level; cross factor toward the channel (times the face's sense)
    double fall;  // land level less the channel's as it counts; nothing when no fall is given
  } rows[] = {{"empty channel", 99.5, 0.0, 0.0},
              {"channel at the face's bed", 100.0, 0.0, 0.0},
              {"channel below, the cross part toward the channel", 99.95, 20.0, 99.94 - 100.0},
              {"channel above the face's bed", 100.02, 0.0, 99.94 - 100.02}};
  for (const int land : {1, 3})
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << "land " << land << ", " << r.what);
      const sol::ChannelLandFace at = face(land, 2, r.W);
      const double sense = at.channel_cell > 0 ? 1.0 : -1.0;
      const double expected = r.fall == 0.0 ? 0.0 : h * (D * r.fall + r.X) * w;
      EXPECT_NEAR(toward_channel(at, h, -sense * r.X), expected, 1e-12 * std::abs(expected));
    }
}

// Bed 100, crest 100: free flow L c (hi - E)^1.5, submerged times sqrt((hi - lo) / (hi - E)),
// nothing when the higher level is at the crest or below, from the channel onto the land
// when it is higher.
TEST_F(InterfaceTest, Weirs) {
  make([](double) { return 100.0; });
  const struct {
    int law;
    double W, E, h, expected;
  } rows[] = {
      {2, 99.9, 100.0, 0.3, L * broad * std::pow(0.3, 1.5)},
      {3, 99.9, 100.0, 0.3, L * sharp * std::pow(0.3, 1.5)},
      {2, 100.2, 100.0, 0.3, L * broad * std::pow(0.3, 1.5) * std::sqrt(0.1 / 0.3)},
      {3, 100.2, 100.0, 0.3, L * sharp * std::pow(0.3, 1.5) * std::sqrt(0.1 / 0.3)},
      {2, 100.5, 100.0, 0.3, -L * broad * std::pow(0.5, 1.5) * std::sqrt(0.2 / 0.5)},
      {2, 100.5, 100.0, 1e-50, -L * broad * std::pow(0.5, 1.5)},
      {2, 100.25, 100.3, 0.2, 0.0},
      {3, 100.3, 100.3, 0.3, 0.0},
  };
  for (const int land : {1, 2})
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << "land " << land << ", law " << r.law << ", level " << r.W << ", depth "
                                      << r.h);
      run.USER[27] = r.law;
      const sol::ChannelLandFace at = face(land, 3 - land, r.W, r.E);
      EXPECT_NEAR(toward_channel(at, r.h), r.expected, 1e-12 * std::abs(r.expected));
    }
}

// A bank without a crest (-9999) is the higher of the land cell's bed and the face bed: on a
// bed falling 0.01 along x the land cell 1 (bed 100.15) stands above its face (100.1), the
// land cell 2 (100.05) below it.
TEST_F(InterfaceTest, CrestOfABankWithoutOne) {
  make([](double x) { return 100.0 + 0.01 * (20.0 - x); });
  run.USER[27] = 2;
  const double H = 100.3;
  EXPECT_NEAR(toward_channel(face(1, 2, 99.0), H - m.CELL_ELEV(1)), L * broad * std::pow(H - 100.15, 1.5), 1e-12);
  EXPECT_NEAR(toward_channel(face(2, 1, 99.0), H - m.CELL_ELEV(2)), L * broad * std::pow(H - 100.1, 1.5), 1e-12);
}

// A raster's vertices carry no bed: its face bed is the mean of the two cells' beds, so a
// channel below the bank sees the bank there and not a bed of 0.
TEST_F(InterfaceTest, RasterFaceBedFromTheCells) {
  make([](double x) { return 100.0 + 0.01 * (20.0 - x); });
  for (int iv = 1; iv <= m.NVERT; ++iv) m.ELEV(iv) = 0.0;
  run.IGFORM = 0;
  run.USER[27] = 0;
  const double h = 0.15, D = 2.0 * 100.0;
  const double expected = h * D * (m.CELL_ELEV(1) + h - 100.1) * std::pow(h, 2.0 / 3.0);
  EXPECT_NEAR(toward_channel(face(1, 2, 99.0), h), expected, 1e-12 * expected);
}

TEST_F(InterfaceTest, AnotherLawStops) {
  make([](double) { return 100.0; });
  run.USER[27] = 4;
  soltest::expect_stop([&] { toward_channel(face(1, 2, 100.0), 0.1); }, "Stopped in overlnad_bc USER27", 4);
}

// The vertices of the interface face take the mean of the channel's value there and the
// land cell's; so does the face, for the depth and the level (a field of no boundary
// treatment the land cell's value).
TEST_F(InterfaceTest, VertexAndFaceValues) {
  make([](double) { return 100.0; });
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::OneBased<double> phiv = sol::real_view(rs.SCR1), wsum = sol::real_view(rs.SCR2),
                              faces = sol::real_view(rs.SCR3), level = sol::real_view(rs.SCR4);
  const sol::FlowFields flow{{}, {}, WD, {}, {}, sol::int_view(sol::pool.is.dryf)};
  WD(1) = 0.1;
  for (int c = 1; c <= 3; ++c) level(c) = m.CELL_ELEV(c) + WD(c);
  for (const double W : {100.3, 99.0}) {
    SCOPED_TRACE(W);
    const sol::ChannelLandFace at = face(1, 2, W);
    sol::channel_network.chan_land_face = {at};
    const double depth = 0.5 * (std::max(W - 100.0, 0.0) + 0.1), surface = 0.5 * (std::max(W, 100.0) + 100.1);
    sol::cell_to_vertex2(2, run.NVWD, sol::int_view(sol::pool.is.cell_type), WD, phiv, wsum, m, bt, flow);
    EXPECT_NEAR(phiv(m.vertex1(at.face)), depth, 1e-12);
    EXPECT_NEAR(phiv(m.vertex2(at.face)), depth, 1e-12);
    sol::cell_to_vertex2(2, run.NVH, sol::int_view(sol::pool.is.cell_type), level, phiv, wsum, m, bt, flow);
    EXPECT_NEAR(phiv(m.vertex1(at.face)), surface, 1e-12);
    sol::gen_face_all(run.NVWD, WD, faces, m, bt, flow);
    EXPECT_NEAR(faces(at.face), depth, 1e-15);
    sol::gen_face_all(run.NVH, level, faces, m, bt, flow);
    EXPECT_NEAR(faces(at.face), surface, 1e-12);
    sol::gen_face_all(-1, m.CELL_X, faces, m, bt, flow);
    EXPECT_EQ(faces(at.face), m.CELL_X(1));
  }
}

// 3 by 3 squares of 10 m on a level bed of 100, the middle row (cells 4, 5, 6) the channel,
// 0.8 m deep, 0.3 m above its banks; the land dry. Over the bank weir (broad or sharp) the
// channel spills onto the land in a step of either overland solver (the implicit one at the
// three iterations a modeller gets): the water the land gains in the overland step is what
// the channel gives up in its step, and no depth is clipped. (Had the close of the implicit
// step cut the channel cell's depth at 0, as it does a land cell's, the water the land drew
// would have been made.)
TEST_F(InterfaceTest, ChannelSpillsOntoTheLand) {
  const struct {
    int solver, law;  // MOD_SOLVER, USER(27)
  } rows[] = {{1, 2}, {2, 2}, {2, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "solver " << r.solver << ", USER(27) " << r.law);
    SetUp();
    meshtest::MeshInput mesh = meshtest::grid(3, 3, false, L);
    for (double& z : mesh.z) z = 100.0;
    for (std::array<int, 4>& row : mesh.rows) row[0] = sol::SYMM;
    m = chancase::load_channel_mesh(mesh, r.solver);
    open_summary();
    WD = sol::real_view(sol::pool.rs.WD);
    chancase::lay_network({{4, 5, 6}}, 6);
    sol::set_chann1();
    run.USER[27] = r.law;
    run.USER[12] = 1;
    run.NITER = 3;
    sol::set_chann2(1);
    const sol::RealSlices& rs = sol::pool.rs;
    for (int c = 1; c <= m.NCELL; ++c) {
      WD(c) = sol::real_view(rs.WDO)(c) = 1e-50;
      sol::real_view(rs.N_MANN)(c) = 0.03;
    }
    const sol::OneBased<double> channel_depth = sol::real_view(rs.CELL_CHAN_DEPTH);
    for (int c = 4; c <= 6; ++c) channel_depth(c) = 0.8;
    run.DT = 1.0;
    run.RDT = 1.0;
    run.DT_CHAN = 0.5;
    run.ITIME = 1;
    const auto water = [&] {
      double v = 0.0;
      for (int c = 1; c <= m.NCELL; ++c) v += sol::int_view(sol::pool.is.cell_type)(c) == 1 ? WD(c) * m.VOL(c) : 0.0;
      for (const sol::ChannelCell& e : sol::channel_network.channel_cell_list) {
        const sol::ChanNodeProp& p = sol::case_data.CHAN_NODE_PROP[static_cast<std::size_t>(e.node - 1)];
        v += sol::channel_volume(p, channel_depth(e.cell), p.cell_len * p.SINUO);
      }
      return v + sol::channel_network.watershed_exit.vol_out;
    };
    const double before = water();
    if (r.solver == 1) {
      sol::solve_landflow_exp(m, sol::boundary_table(), sol::overland_step_fields());
    } else {
      sol::ImplicitIteration steps;
      steps.residual_history = [] {};
      sol::solve_landflow_imp(m, sol::boundary_table(), sol::implicit_step_fields(), steps);
      EXPECT_GT(run.ITER, 2);
    }
    EXPECT_GT(WD(1), 1e-4);
    EXPECT_LT(WD(5), 0.0);  // what the land drew from the channel, until the channel step
    sol::solve_chan_exp();
    EXPECT_NEAR(water(), before, 1e-12 * before);
    EXPECT_EQ(WD(5), 0.0);
    EXPECT_EQ(summary().find("Negative WD"), std::string::npos) << summary();
  }
}

}  // namespace channel_interface_tests
