// Overbank transport: the Rouse table against its hand values and the analytic integral of
// Z = 1, the share K(v, Z) with its limits, the face list of the overbank cells, and the face
// fluxes of two squares 2 m wide, a channel cell 1 and the overbank cell 2 whose bed rises in
// x: the face between them (face 2, normal +x, 2 m long) cut by K and OVERBANK_FACTOR, once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_overbank.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"
#include "tests/solver/zeroed_compare.hpp"

namespace {

using sol::case_data;
using sol::run;
using sol::sed;

struct OverbankTest : meshtest::MeshTest {
  std::vector<double> SLP_BEDX, SLP_BEDY, WSE, WD, ustar, fall_vel;

  void SetUp() override {
    MeshTest::SetUp();
    load(meshtest::grid(2, 1, false, 2.0));
    prepare();
    sol::nsed_allocate(run.NCELL, run.NFACE, run.NBDF, 1, 1, 0, 0, 0, 0, 0, 0);
    sed.qs_face_y.assign(sed.qs_face.size(), 0.0);
    sol::rouse_table = {};
  }
  void setup(const std::vector<int>& cells) {
    case_data.overbank = cells;
    run.N_OVERBANK = static_cast<int>(cells.size());
    sol::overbank_setup(m, sol::real_view(sol::pool.rs.SCR1));
  }
  // Cell 1 the channel (bed 0, 1 m deep), cell 2 the overbank (bed 0.5, 0.5 m deep), the
  // surface at 1 m, the bed rising 0.1 in x, the vertices of face 2 at 0.5 m: v = 0.5. The
  // channel's class has Z = 0.5, the overbank's Z above 5.12. Every face carries (1, 0.5) m/s.
  void flow() {
    SLP_BEDX = {0.1, 0.1};
    SLP_BEDY = {0.0, 0.0};
    WSE = {1.0, 1.0};
    WD = {1.0, 0.5};
    ustar = {0.1, 0.1};
    fall_vel = {0.5 * static_cast<double>(0.4f) * 0.1, 1.0};
    m.CELL_ELEV(1) = 0.0;
    m.CELL_ELEV(2) = 0.5;
    for (int iv = 1; iv <= m.NVERT; ++iv) m.ELEV(iv) = 0.5;
    sed.qs_face.assign(sed.qs_face.size(), 1.0);
    sed.qs_face_y.assign(sed.qs_face.size(), 0.5);
  }
  void overbank() {
    const auto v = [](const std::vector<double>& a) { return sol::OneBased<const double>(std::span<const double>(a)); };
    sol::nsed_overbank(m, v(SLP_BEDX), v(SLP_BEDY), {sed.qs_face.data(), m.NFACE, 1},
                       {sed.qs_face_y.data(), m.NFACE, 1},
                       sol::cell_class(static_cast<const std::vector<double>&>(fall_vel)), v(ustar), v(WSE), v(WD));
  }
};

TEST_F(OverbankTest, RouseTableAndShare) {
  setup({2});
  const std::array<double, sol::rouse_columns>& row = sol::rouse_table.T[8];
  ASSERT_EQ(sol::rouse_numbers[8], static_cast<double>(0.508f));
  const std::pair<int, double> expected[] = {{0, 1.0},      {1, 0.89106},  {5, 0.64773},
                                             {10, 0.45643}, {15, 0.28984}, {19, 0.11985}};
  for (const auto& [j, T] : expected) EXPECT_NEAR(row[static_cast<std::size_t>(j)], T, 5e-6) << "column " << j;
  EXPECT_EQ(row[20], row[19]);
  EXPECT_NEAR(sol::rouse_table.T[15][1], 0.04903, 5e-6);
  EXPECT_LT(sol::rouse_table.T[15][5], 0.0002);
  struct Case {
    double v, Z, K;
  };
  const double f0 = static_cast<double>(0.05f), step = (1 - f0) / 20;
  const Case cases[] = {
      {0.5, 0.5, 0.48159},
      {0.3, 1.0, 0.33627},
      {f0 + 0.00099, 1.0, 1.0},  // the bank top at the surface
      {0.5, 0.02, 1.0},
      {0.991, 0.5, 0.0},  // the bank top at the channel bed
      {0.5, 5.12, 0.0},
      {f0 + step, 0.508, row[1]},  // on a row and a column of the table
      {f0 + 9.5 * step, 0.508, (row[9] + row[10]) / 2},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(sol::overbank_share(c.v, static_cast<double>(static_cast<float>(c.Z))), c.K, 5e-6)
        << c.v << ", " << c.Z;
}

// At Z = 1 the profile integrates to -ln f - (1 - f); the midpoint rule of 100 steps is within
// 1e-3 of it over the table's heights, 7.3e-4 at the lowest.
TEST(RouseIntegral, MatchesTheAnalyticIntegralAtZ1) {
  const double f0 = static_cast<double>(0.05f);
  for (int j = 0; j < 20; ++j) {
    const double f = f0 + j * (1 - f0) / 20;
    const double exact = -std::log(f) - (1 - f);
    EXPECT_NEAR(sol::rouse_integral(1.0, f) / exact, 1.0, 1e-3) << "f " << f;
  }
  EXPECT_NEAR(sol::rouse_integral(1.0, f0) / (-std::log(f0) - (1 - f0)) - 1, -7.3e-4, 5e-6);
}

TEST_F(OverbankTest, FacesOfTheOverbankCells) {
  ASSERT_EQ(m.cell1(2), 1);  // the faces of the two squares as the mesh numbers them
  ASSERT_EQ(m.cell2(2), 2);
  struct Case {
    std::vector<int> cells, faces;
  };
  for (const Case& c : {Case{{2}, {2, 5, 6, 7}}, Case{{2, 1}, {1, 2, 3, 4, 5, 6, 7}}, Case{{1, 1}, {1, 2, 3, 4}}}) {
    setup(c.cells);
    EXPECT_EQ(case_data.overbank, c.faces);
    EXPECT_EQ(run.N_OVERBANK, static_cast<int>(c.faces.size()));
  }
  // without overbank cells nothing is set up and no face changes
  case_data.overbank.clear();
  sol::rouse_table = {};
  setup({});
  EXPECT_TRUE(case_data.overbank.empty());
  EXPECT_EQ(sol::rouse_table.T[8][0], 0.0);
  flow();
  overbank();
  EXPECT_EQ(sed.qs_face, std::vector<double>(sed.qs_face.size(), 1.0));
}

TEST_F(OverbankTest, UpSlopeTransportCut) {
  ASSERT_EQ(m.UNX(2), 1.0);
  ASSERT_EQ(m.AREA(2), 2.0);
  setup({2});
  const double K = sol::overbank_share(0.5, 0.5);
  struct Case {
    const char* what;
    double factor, qx, slope;
    double channel_depth, channel_bed, channel_ustar, channel_ws;
    double flux;  // of face 2 [m2/s]
    bool marked;
  };
  const double ws = 0.5 * static_cast<double>(0.4f) * 0.1;
  const Case cases[] = {
      {"cut by K", 1.0, 1.0, 0.1, 1.0, 0.0, 0.1, ws, 2 * K, true},
      {"factor 0 blocks", 0.0, 1.0, 0.1, 1.0, 0.0, 0.1, ws, 0.0, true},
      {"factor 0 passes down-slope transport", 0.0, -1.0, 0.1, 1.0, 0.0, 0.1, ws, -2.0, false},
      {"K factor above 1 passes all", 3.0, 1.0, 0.1, 1.0, 0.0, 0.1, ws, 2.0, true},
      {"flat face", 1.0, 1.0, 0.0099, 1.0, 0.0, 0.1, ws, 2.0, false},
      {"dry reference cell", 1.0, 1.0, 0.1, 0.001, 0.0, 0.1, ws, 2.0, false},
      {"the overbank lower: it is the reference, v = f0", 1.0, 1.0, 0.1, 1.0, 0.6, 0.1, ws, 2.0, true},
      {"no settling", 1.0, 1.0, 0.1, 1.0, 0.0, 0.1, 0.0, 2.0, true},
      {"no shear", 1.0, 1.0, 0.1, 1.0, 0.0, 0.0, ws, 0.0, true},
      {"no settling, no shear", 1.0, 1.0, 0.1, 1.0, 0.0, 0.0, 0.0, 2.0, true},
  };
  for (const Case& c : cases) {
    flow();
    run.OVERBANK_FACTOR = c.factor;
    run.WD_MIN = 0.001;
    sed.qs_face.assign(sed.qs_face.size(), c.qx);
    SLP_BEDX.assign(2, c.slope);
    WD[0] = c.channel_depth;
    m.CELL_ELEV(1) = c.channel_bed;
    ustar[0] = c.channel_ustar;
    fall_vel[0] = c.channel_ws;
    overbank();
    EXPECT_NEAR(sed.qs_face[1], c.flux, 1e-15) << c.what;
    EXPECT_EQ(sed.qs_face_y[1] == 1e10, c.marked) << c.what;
    // face 4, the channel's left side, is no overbank face: its flux is AREA (UNX qx + UNY qy)
    EXPECT_EQ(sed.qs_face[3], 2.0 * -c.qx) << c.what;
  }
  run.N_PRESS = 1;
  soltest::expect_stop([this] { overbank(); }, "Not ready in nsed_overbank Pressure_Flow", 1);
}

}  // namespace
