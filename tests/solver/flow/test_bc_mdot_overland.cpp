// Inlet discharge of the overland solvers spread over a three-face inlet: the speed each face
// gets is the one that, times its cell's depth and its length (as the overland step takes
// it), gives the face its share of the discharge by V-Dis 1 (depth times length) or 2
// (length); dry faces, a dry inlet, an inlet whose cells hold nothing, and the stops.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "solver/flow/bc_mdot.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::run;

// Two columns of three unit squares, overland; one discharge record on the west faces of
// cells 1, 3 and 5 (the west column), 0.6 m3/s in.
struct OverlandInletTest : meshtest::MeshTest {
  std::vector<int> lmdot;
  std::vector<sol::InletQ> inlet_q{1};
  std::vector<int> rows;  // boundary rows of the west faces of cells 1, 3, 5
  const std::array<int, 3> west{1, 3, 5};

  void SetUp() override {
    MeshTest::SetUp();
    lmdot.clear();
    rows.clear();
    inlet_q.assign(1, {});
    run.N_Qbdf = 3;
    run.N_inletQ = 1;
    load(meshtest::grid(2, 3, false), 1);
    prepare();
    for (int c : west) {
      int row = 0;
      for (int b = 1; b <= bt.NBDF; ++b) {
        const int f = bt.row(b).IFACE;
        if (bt.row(b).cell() == c && m.X(m.vertex1(f)) == 0.0 && m.X(m.vertex2(f)) == 0.0) row = b;
      }
      rows.push_back(row);
      bt.row(row).ITYPE = sol::INLET_Q;
      bt.row(row).BD_ID = 1;
      lmdot.insert(lmdot.end(), {row, 1});
      bt.RBND(run.NVZB, row) = 0.0;
      bt.RBND(run.NVH, row) = 0.0;
    }
    std::copy(lmdot.begin(), lmdot.end(), sol::islice(sol::pool.is.LMDOT).begin());
    inlet_q[0].Q_NOW = 0.6;
    inlet_q[0].v_dist = 1;
  }
  static sol::OneBased<double> WD() { return sol::real_view(sol::pool.rs.WD); }
  // Depths of the cells row by row: west and east cell of each row.
  void depths(const std::array<double, 3>& w, const std::array<double, 3>& e) {
    for (int r = 0; r < 3; ++r) {
      WD()(2 * r + 1) = w[static_cast<std::size_t>(r)];
      WD()(2 * r + 2) = e[static_cast<std::size_t>(r)];
    }
  }
  void spread() {
    const sol::InletTable inlets{inlet_q, std::span<const int>(lmdot), {}};
    sol::bc_mdot2(m, bt, inlets, {cell_type(), WD(), WD(), sol::real_view(sol::pool.rs.N_MANN), {}, {}});
  }
  // What the overland step takes in through face k: cell depth times speed times length,
  // along the inward direction.
  double carried(std::size_t k) const {
    const sol::BoundaryRow row = bt.row(rows[k]);
    return -m.LOUT(row.ILINK) * WD()(row.cell()) * bt.RBND(run.NVHB, rows[k]) * m.AREA(row.IFACE);
  }
  double face_depth(std::size_t k) const {
    const sol::BoundaryRow row = bt.row(rows[k]);
    return sol::face_extrap_face(WD(), row.cell(), row.IFACE, m);
  }
};

// Each face carries its share of the discharge by its weight, whatever the depth of its cell
// beside the face's own; with the cell's depth at the face the speeds are Q / S (V-Dis 1)
// and Q / (S h) (V-Dis 2).
TEST_F(OverlandInletTest, EachFaceCarriesItsShare) {
  const struct {
    const char* what;
    int v_dist;
    std::array<double, 3> west, east;
  } rows_[] = {
      {"V-Dis 1, level", 1, {0.2, 0.2, 0.2}, {0.2, 0.2, 0.2}},
      {"V-Dis 2, level", 2, {0.2, 0.2, 0.2}, {0.2, 0.2, 0.2}},
      {"V-Dis 1, deeper downstream", 1, {0.1, 0.2, 0.4}, {0.2, 0.4, 0.8}},
      {"V-Dis 2, deeper downstream", 2, {0.1, 0.2, 0.4}, {0.2, 0.4, 0.8}},
      {"V-Dis 1, dry bed", 1, {1e-50, 1e-50, 1e-50}, {1e-50, 1e-50, 1e-50}},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.what);
    SetUp();
    inlet_q[0].v_dist = r.v_dist;
    depths(r.west, r.east);
    std::array<double, 3> w{};
    double S = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
      w[k] = r.v_dist == 1 ? face_depth(k) : 1.0;
      S += w[k];
    }
    spread();
    double total = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(carried(k), 0.6 * w[k] / S, 1e-12) << "face " << k + 1;
      total += carried(k);
    }
    EXPECT_NEAR(total, 0.6, 1e-12);
    if (r.west[0] == r.east[0] && r.west[0] == 0.2) {  // the speed of a level inlet
      const double sigma = m.LOUT(bt.row(rows[0]).ILINK);
      EXPECT_NEAR(bt.RBND(run.NVHB, rows[0]), -sigma * (r.v_dist == 1 ? 0.6 / 0.6 : 0.6 / (3.0 * 0.2)), 1e-12);
    }
  }
}

// A face shallower than 1e-6 m beside wet ones carries nothing, the wet ones all of it; a
// face a given level above its bed makes it wet; an inlet whose cells hold no water stops an
// inflow, not a trickle.
TEST_F(OverlandInletTest, DryFacesAndDryInlets) {
  inlet_q[0].v_dist = 2;
  depths({0.2, 0.2, 1e-8}, {0.2, 0.2, 1e-8});
  spread();
  EXPECT_EQ(bt.RBND(run.NVHB, rows[2]), 0.0);
  EXPECT_NEAR(carried(0), 0.3, 1e-12);
  EXPECT_NEAR(carried(1), 0.3, 1e-12);

  SetUp();
  depths({1e-50, 1e-50, 1e-50}, {1e-50, 1e-50, 1e-50});
  bt.RBND(run.NVH, rows[1]) = 0.3;  // a level 0.3 m above the face bed
  spread();
  EXPECT_EQ(bt.RBND(run.NVHB, rows[0]), 0.0);
  EXPECT_NEAR(carried(1), 0.6, 1e-12);

  SetUp();
  depths({0.0, 0.0, 0.0}, {0.0, 0.0, 0.0});
  inlet_q[0].Q_NOW = 1e-7;
  spread();
  for (int b : rows) EXPECT_EQ(bt.RBND(run.NVHB, b), 0.0);
  inlet_q[0].Q_NOW = 0.6;
  soltest::expect_stop([&] { spread(); },
                       "An Inlet is dry but Q is specified! Code may have blown up. Check dt or your input", 1);
}

TEST_F(OverlandInletTest, Stops) {
  depths({0.2, 0.2, 0.2}, {0.2, 0.2, 0.2});
  const struct {
    int v_dist, type;
    const char* message;
    long code;
  } rows_[] = {{3, sol::INLET_Q, "Stopped in bc_mdot2.f90 Conveyance", 1},
               {4, sol::INLET_Q, "Stopped in bc_msot2.f90 profile", 1},
               {5, sol::INLET_Q, "Stopped in bc_mdot2.f90 V-Dis", 1},
               {1, sol::INLET_V, "Stopped in bc_mdot2.f90", 1},
               {1, sol::EXIT_EX, "To be done in bc_mdot2", 1}};
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.message);
    inlet_q[0].v_dist = r.v_dist;
    bt.row(rows[1]).ITYPE = r.type;
    soltest::expect_stop([&] { spread(); }, r.message, r.code);
  }
}

}  // namespace
