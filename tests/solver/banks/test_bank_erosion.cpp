// The linear-retreat bank model on a moving mesh: set-up, lateral laws, node moves, bank
// cell exchange, relaxation and remap, and the remesh clock, on small quadrilateral meshes.
// The bank fixture: 3 by 3 unit cells, bank lines from toe (1, j) over (2, j) to top (3, j)
// for j = 1 and 2, the bed at max(x - 1, 0): a 45-degree face 2 m high, its top on the
// mesh boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/fatal.hpp"
#include "solver/banks/bank_erosion_init.hpp"
#include "solver/banks/bank_mesh_remap.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/banks/nsed_bank_erosion.hpp"
#include "tests/solver/banks/bank_erosion_fixture.hpp"

namespace {

using banktest::RetreatGrid;
using sol::bank;

void fresh() {
  sol::run = sol::RunData{};
  sol::sed = sol::SedimentData{};
  sol::bank = sol::BankData{};
  sol::run.MOD_BANK_ERO = 2;
  sol::run.WD_MIN = 0.01;
}

// Runs `call`, expecting the stop `message` with `code`.
template <class F>
void expect_stop(F&& call, const std::string& message, long code) {
  try {
    call();
    ADD_FAILURE() << "no stop: " << message;
  } catch (const zan::Stop& stop) {
    EXPECT_EQ(std::string(stop.what()), message);
    EXPECT_EQ(stop.code, code) << message;
  }
}

int wall_right(double x, double) { return x > 2.5 ? sol::WALL : sol::INLET_Q; }

struct BankErosionTest : ::testing::Test {
  RetreatGrid g{3, 3, 1.0, 1.0, wall_right};
  std::vector<int> wet = std::vector<int>(9, 1);
  std::vector<double> WSE = std::vector<double>(9, 1.0), ustar = std::vector<double>(9, std::sqrt(0.002));
  std::vector<double> XO = std::vector<double>(16), YO = XO, SCR1 = XO, SCR2 = XO, SCR3 = XO;

  void SetUp() override {
    fresh();
    for (int j = 0; j <= 3; ++j)
      for (int i = 0; i <= 3; ++i) g.ELEV[g.vertex(i, j) - 1] = std::max(i - 1.0, 0.0);
    g.geometry();
    banktest::one_layer_bed(9, 1);
    bank.VERT_BANK.assign(16, 0);
    bank.bank_segment = {banktest::bank_pair(g.vertex(1, 1), g.vertex(3, 1)),
                         banktest::bank_pair(g.vertex(1, 2), g.vertex(3, 2))};
    sol::bank_erosion_init(g.m, g.bt);
  }
  sol::RetreatFlow flow() const {
    return {std::span<const int>(wet), std::span<const double>(WSE), std::span<const double>(ustar)};
  }
  void erosion(double TIME = 0.0) {
    sol::nsed_bank_erosion(g.m, std::span<const int>(wet), std::span<double>(XO), std::span<double>(YO),
                           std::span<double>(SCR1), std::span<double>(SCR2), std::span<double>(SCR3), TIME);
  }
  // Every cell's exchange (one class) set to give a bed change of v.
  void bed_change(double v) {
    for (double& e : sol::sed.bed_exchange) e = v * (v < 0 ? 0.5 : 0.6);
  }
};

TEST_F(BankErosionTest, SetUpCodesLinesAndBankCells) {
  // boundary codes first (2 on the wall at x = 3, 3 elsewhere), then 1 on the lines
  const struct {
    int i, j, code;
  } codes[] = {{0, 0, 3}, {3, 0, 2}, {3, 3, 2}, {1, 0, 3}, {0, 1, 3}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {2, 2, 1},
               {1, 3, 3}, {2, 3, 3}};
  for (const auto& c : codes) EXPECT_EQ(bank.VERT_BANK[g.vertex(c.i, c.j) - 1], c.code) << c.i << "," << c.j;
  const sol::BankSegment& s = bank.bank_segment[0];
  ASSERT_EQ(s.n_line, 3);
  EXPECT_EQ(s.line_nodes[1], g.vertex(2, 1));
  EXPECT_EQ(s.line_nodes[2], g.vertex(3, 1));
  EXPECT_EQ(s.toe_out, g.vertex(0, 1));
  EXPECT_EQ(s.top_out, s.top_node_IDs) << "a top on the wall is its own outer vertex";
  EXPECT_NEAR(s.bank_angle, std::numbers::pi / 4, 1e-12);
  for (int k = 0; k < 2; ++k) {
    const int a = s.line_nodes[static_cast<std::size_t>(k)], b = s.line_nodes[static_cast<std::size_t>(k) + 1];
    const int f = s.line_faces[static_cast<std::size_t>(k)];
    EXPECT_TRUE((g.m.vertex1(f) == a && g.m.vertex2(f) == b) || (g.m.vertex1(f) == b && g.m.vertex2(f) == a));
  }
  // the quads between the two lines are bank cells; one with a vertex off the lines is not
  for (int c = 1; c <= 9; ++c) {
    const bool between = c == g.cell(1, 1) || c == g.cell(2, 1);
    EXPECT_EQ(bank.CELL_BANK[c - 1], between ? 1 : 0) << c;
  }
  EXPECT_LT(bank.remesh_clock, sol::bank_flagged_below) << "the clock waits for the first sub-step";
}

TEST(BankErosionSetUp, TopInsideSearchesOutwardAndStops) {
  fresh();
  // an interior row of vertices: a 5 by 3 mesh, toe (1, 1), top (3, 1)
  RetreatGrid h(5, 3, 1.0, 1.0, [](double, double) { return sol::INLET_Q; });
  bank.VERT_BANK.assign(h.X.size(), 0);
  bank.bank_segment = {banktest::bank_pair(h.vertex(1, 1), h.vertex(3, 1))};
  sol::bank_erosion_init(h.m, h.bt);
  EXPECT_EQ(bank.bank_segment[0].top_out, h.vertex(4, 1));
  EXPECT_EQ(bank.bank_segment[0].toe_out, h.vertex(0, 1));

  const struct {
    int toe_i, top_i;
    const char* message;
    long code;
  } stops[] = {
      {0, 3, "Stopped in nsed_bank_erosion DD_SAVE", 9},  // nothing behind a toe on the boundary
  };
  for (const auto& c : stops) {
    fresh();
    bank.VERT_BANK.assign(h.X.size(), 0);
    bank.bank_segment = {banktest::bank_pair(h.vertex(c.toe_i, 1), h.vertex(c.top_i, 1))};
    expect_stop([&] { sol::bank_erosion_init(h.m, h.bt); }, c.message, c.code);
  }
}

TEST(BankErosionSetUp, LinesOfFiftyVerticesRunFiftyOneStop) {
  RetreatGrid g(52, 1, 1.0, 1.0, [](double, double) { return sol::INLET_Q; });
  const struct {
    int toe_i;
    bool stops;
  } cases[] = {{2, false}, {1, true}};
  for (const auto& c : cases) {
    fresh();
    bank.VERT_BANK.assign(g.X.size(), 0);
    bank.bank_segment = {banktest::bank_pair(g.vertex(c.toe_i, 0), g.vertex(51, 0))};
    if (c.stops) {
      expect_stop([&] { sol::bank_erosion_init(g.m, g.bt); }, "Stopped in nsed_bank_erosion DD_SAVE#2", 51);
    } else {
      sol::bank_erosion_init(g.m, g.bt);
      EXPECT_EQ(bank.bank_segment[0].n_line, 50);
    }
  }
}

TEST(BankErosionSetUp, LawTwoNeedsPositiveCriticalStress) {
  RetreatGrid g(3, 3, 1.0, 1.0, wall_right);
  for (const double tau : {0.0, -1.0}) {
    fresh();
    bank.VERT_BANK.assign(16, 0);
    bank.bank_segment = {banktest::bank_pair(g.vertex(1, 1), g.vertex(3, 1)),
                         banktest::bank_pair(g.vertex(1, 2), g.vertex(3, 2))};
    bank.bank_segment[1].Tau_cri_L = tau;
    expect_stop([&] { sol::bank_erosion_init(g.m, g.bt); }, "Stopped in nsed_bank_erosion Tau_cri_L", 2);
  }
}

TEST_F(BankErosionTest, LateralLaws) {
  const double dt = 60.0;
  const struct {
    int method;
    double exponent, tau_L, tau_V, ratio, tau, v, expected;
  } laws[] = {
      {2, 1.5, 1.0, 0.0, 0.0, 2.0, 0.1, 0.006},  // twice the critical stress
      {2, 1.5, 1.0, 0.0, 0.0, 0.5, 0.1, 0.0},    // below it
      {2, 0.0, 1.0, 0.0, 0.0, 0.5, 0.1, 0.006},  // exponent 0: erodibility dt whatever the stress
      {1, 0.0, 0.0, 0.0, 3.0, 2.0, 0.1, 0.3},
      {3, 0.0, 1.0, 0.5, 0.0, 2.0, 0.1, 0.1 * 1.0 / 1.5},
      {3, 0.0, 1.0, 2.0 - 5e-11, 0.0, 2.0, 0.1, 0.0},  // at the vertical critical stress
      {1, 0.0, 0.0, 0.0, 3.0, 2.0, -0.1, 0.0},         // deposition: none with any law
      {2, 0.0, 1.0, 0.0, 0.0, 2.0, -0.1, 0.0},
      {3, 0.0, 1.0, 0.5, 0.0, 2.0, -0.1, 0.0},
  };
  for (const auto& c : laws) {
    for (sol::BankSegment& s : bank.bank_segment) {
      s.lateral_method = c.method;
      s.Exponent = c.exponent;
      s.Tau_cri_L = c.tau_L;
      s.tau_cri_V = c.tau_V;
      s.L_to_V_ratio = c.ratio;
    }
    ustar.assign(9, std::sqrt(c.tau / 1000.0));
    bed_change(c.v);
    sol::bank_lateral_rate(g.m, flow(), dt);
    const sol::BankSegment& s = bank.bank_segment[0];
    EXPECT_NEAR(s.toe_bed_change, c.v, 1e-12);
    EXPECT_NEAR(s.toe_shear_stress, c.tau, 1e-12);
    EXPECT_NEAR(s.toe_wse, 1.0, 1e-12);
    EXPECT_NEAR(s.lateral_retreat, c.expected, 1e-12) << c.method << " tau " << c.tau << " v " << c.v;
  }
}

TEST_F(BankErosionTest, ToeFlagsAndStops) {
  bed_change(0.1);
  const struct {
    const char* what;
    double wse, top_z;
    bool flagged;
  } flags[] = {{"wet toe", 1.0, 2.0, false},
               {"dry toe", 0.005, 2.0, true},
               {"bank under 5 mm", 0.003, 0.004, true},
               {"submerged top", 2.5, 2.0, true}};
  for (const auto& c : flags) {
    WSE.assign(9, c.wse);
    g.ELEV[bank.bank_segment[0].top_node_IDs - 1] = c.top_z;
    sol::run.WD_MIN = c.wse < 0.01 && c.top_z < 1 ? 0.0001 : 0.01;
    sol::bank_lateral_rate(g.m, flow(), 60.0);
    EXPECT_EQ(bank.bank_segment[0].toe_wse < sol::bank_flagged_below, c.flagged) << c.what;
  }
  wet.assign(9, 0);  // no wet cell around the toe
  sol::bank_lateral_rate(g.m, flow(), 60.0);
  EXPECT_LT(bank.bank_segment[0].toe_wse, sol::bank_flagged_below);
  EXPECT_EQ(bank.bank_segment[0].toe_bed_change, 0.0);
  EXPECT_EQ(bank.bank_segment[0].lateral_retreat, 0.0);
  EXPECT_EQ(bank.bank_segment[0].bank_composition[0], 0.0);

  sol::sed.sed_nfract = 51;
  expect_stop([&] { sol::bank_lateral_rate(g.m, flow(), 60.0); }, "SED_NFRACT>50 in nsed_bank_erosion", 51);
  sol::sed.sed_nfract = 1;
  sol::run.N_PRESS = 1;
  expect_stop([&] { sol::bank_lateral_rate(g.m, flow(), 60.0); }, "Not ready in nsed_bank_erosion Pressure_Flow", 1);
}

TEST(BankErosionMoves, SectionMoves) {
  // H 2 m, 45 degrees, hw 1 m, Dc 1 m
  const double pi4 = std::numbers::pi / 4;
  const struct {
    const char* what;
    sol::RetreatSection s;
    sol::RetreatMove expected;
  } cases[] = {
      {"toe moves back and drops by v", {0, 2, 1, 0.1, 0.5, pi4, 1}, {0.057143, 0.157143, 0.1, 0.0}},
      {"toe stays and drops", {0, 2, 1, 0.1, 0.05, pi4, 1}, {0.0, 0.050962, 0.050962, 0.0}},
      {"deposition raises the toe", {0, 2, 1, -0.1, 0.0, pi4, 1}, {0.0, -0.04, -0.04, 1e-40}},
  };
  for (const auto& c : cases) {
    const sol::RetreatMove m = sol::bank_section_move(c.s);
    EXPECT_NEAR(m.eT, c.expected.eT, 1e-6) << c.what;
    EXPECT_NEAR(m.eP, c.expected.eP, 1e-6) << c.what;
    EXPECT_NEAR(m.dT, c.expected.dT, 1e-6) << c.what;
    EXPECT_EQ(m.dP == 1e-40, c.expected.dP == 1e-40) << c.what;
    if (c.expected.dP != 1e-40) {
      EXPECT_NEAR(m.dP, c.expected.dP, 1e-12) << c.what;
    }
  }
  // the eroded face keeps its angle: run and rise of the new face are both 2.1 m
  const sol::RetreatMove m = sol::bank_section_move({0, 2, 1, 0.1, 0.5, pi4, 1});
  EXPECT_NEAR((2.0 + m.eP - m.eT), 2.1, 1e-12);
  EXPECT_NEAR(2.0 - m.dP - (0.0 - m.dT), 2.1, 1e-12);

  // a rising floodplain beyond the top moves it further and raises it
  sol::RetreatSection rising{0, 2, 1, 0.1, 0.5, pi4, 1};
  rising.top_on_boundary = false;
  rising.g = 0.2;
  const sol::RetreatMove r = sol::bank_section_move(rising);
  EXPECT_GT(r.eP, 0.157143);
  EXPECT_LT(r.dP, 0.0);
  EXPECT_NEAR(r.dP, -0.2 * r.eP, 1e-15);

  // deposition with the channel side lower than the toe and changing less than the toe would
  sol::RetreatSection dep{0, 2, 1, -0.1, 0.0, pi4, 1};
  dep.channel_below = true;
  dep.vc = -0.01;
  const sol::RetreatMove d = sol::bank_section_move(dep);
  EXPECT_EQ(d.dT, -0.01);
  const double s = (-0.1 * (1 - 0.01) + (1 + 0.01) * (-0.1 + 0.01)) / (2 * (2 - 0.01));
  EXPECT_NEAR(d.eP, s, 1e-15);
  EXPECT_NEAR(d.eT, s + 0.01, 1e-15);
}

TEST_F(BankErosionTest, NodeMovesAlongTheLine) {
  for (sol::BankSegment& s : bank.bank_segment) {
    s.toe_wse = 1.0;
    s.toe_bed_change = 0.1;
    s.lateral_retreat = 0.5;
  }
  bank.bank_segment[1].toe_wse = -1e10;  // the second line is dry
  erosion();
  const sol::RetreatMove mv = sol::bank_section_move({0, 2, 1, 0.1, 0.5, std::numbers::pi / 4, 1});
  const struct {
    int i, j;
    double dx, drop;
  } moves[] = {{1, 1, mv.eT, 0.1},
               {2, 1, 0.5 * (mv.eT + mv.eP), (1 + 0.1) - 0.5 * (2 + 0.1)},  // halfway: the mean move, onto the line
               {3, 1, mv.eP, 0.0},
               {1, 2, 0.0, 0.0},
               {0, 1, 0.0, 0.0}};
  for (const auto& c : moves) {
    const int v = g.vertex(c.i, c.j);
    EXPECT_NEAR(g.X[v - 1] - c.i, c.dx, 1e-12) << c.i << "," << c.j;
    EXPECT_EQ(g.Y[v - 1], c.j);
    EXPECT_NEAR(SCR1[v - 1], c.drop, 1e-12) << c.i << "," << c.j;
    EXPECT_EQ(XO[v - 1], c.i);
  }
  EXPECT_EQ(sol::run.mesh_moved, 1);
  EXPECT_EQ(g.ELEV[g.vertex(1, 1) - 1], 0.0) << "the bed of a line reaches it through the exchange";

  // the exchange of the bank cells: the mean drop of their vertices
  sol::bank_cell_exchange_update(g.m, std::span<const double>(SCR1));
  // over the area the cell has after the move, on VOL, the area before it, which books it
  const double drop = (0.1 + (1.1 - 1.05) + 0.0 + 0.0) / 4;
  const int c = g.cell(1, 1);
  const double area = sol::cell_centroid(g.m, c).area;
  EXPECT_NE(area, g.m.VOL(c)) << "the move changed the cell's area";
  EXPECT_NEAR(sol::sed.bed_exchange[c - 1] * g.m.VOL(c), drop * area * 0.6, 1e-12);
}

TEST_F(BankErosionTest, AllToesDryMoveNothing) {
  for (sol::BankSegment& s : bank.bank_segment) s.toe_wse = -1e10;
  sol::run.mesh_moved = 1;
  bank.remesh_interval = 100.0;
  const std::vector<double> X0 = g.X;
  erosion(50.0);
  EXPECT_EQ(g.X, X0);
  for (int v = 0; v < 16; ++v) EXPECT_EQ(SCR1[static_cast<std::size_t>(v)], 0.0);
  EXPECT_EQ(sol::run.mesh_moved, 0);
  EXPECT_EQ(bank.remesh_ref_taken, 1) << "the remesh check still runs";
  EXPECT_EQ(bank.remesh_clock, 50.0);

  sol::run.MOD_BANK_ERO = 4;
  expect_stop([&] { erosion(); }, "Stopped in nsed_bank_erosion MOD_BANK_ERO", 4);
}

TEST_F(BankErosionTest, CellExchangeSharesTheDropAmongClasses) {
  banktest::one_layer_bed(9, 2);
  sol::sed.P_bed.assign(18, 0.5);
  const struct {
    double drop, per_class;
  } cases[] = {
      {0.03, 0.03 * 0.5 / (0.5 / 0.6 + 0.5 / 0.6)},  // erosion: at the packing of the layer
      {-0.03, -0.03 * 0.5 / (0.5 / 0.5 + 0.5 / 0.5)},  // deposition: at that of the classes
      {0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCR1.assign(16, c.drop);
    sol::sed.bed_exchange.assign(18, 0.7);
    sol::bank_cell_exchange_update(g.m, std::span<const double>(SCR1));
    const sol::Table2<const double> E = sol::cell_class(std::as_const(sol::sed.bed_exchange));
    for (int k = 1; k <= 2; ++k) {
      EXPECT_NEAR(E(g.cell(1, 1), k), c.per_class, 1e-15) << c.drop;
      EXPECT_EQ(E(g.cell(0, 0), k), 0.7) << "not a bank cell";
    }
  }
}

TEST_F(BankErosionTest, ToeExchangeSpreadOverSubmergedBankCells) {
  const struct {
    const char* what;
    double v, L, toe_exchange, expected;
  } cases[] = {
      {"deposition: the toe's own exchange", -0.1, 0.0, -0.01, (-0.01 - 0.01) / 4},
      {"erosion: with the slope of the eroded face", 0.1, 0.05, 0.01, 2 * std::sqrt(10.0) * 0.01 / 4},
  };
  for (const auto& c : cases) {
    for (sol::BankSegment& s : bank.bank_segment) {
      s.toe_wse = 1.5;  // the middle vertex is under water, the top is not
      s.toe_bed_change = c.v;
      s.lateral_retreat = c.L;
      s.toe_exchange[0] = c.toe_exchange;
      s.bank_composition[0] = 0.6;
    }
    sol::sed.bed_exchange.assign(9, 0.123);
    sol::bank_toe_exchange_spread(g.m, std::span<const int>(wet), std::span<double>(SCR1));
    // four line vertices (two per line) touch the bank cell at the toes; each toe gives it a quarter
    EXPECT_NEAR(sol::sed.bed_exchange[g.cell(1, 1) - 1], c.expected, 1e-15) << c.what;
    EXPECT_EQ(sol::sed.bed_exchange[g.cell(2, 1) - 1], 0.0) << c.what << ": cleared, nothing above the water";
    EXPECT_EQ(sol::sed.bed_exchange[g.cell(0, 1) - 1], 0.123) << c.what;
  }
  bank.bank_segment[0].toe_wse = 0.0;
  expect_stop([&] { sol::bank_toe_exchange_spread(g.m, std::span<const int>(wet), std::span<double>(SCR1)); },
              "Stopped in nsed_bank_erosion IVTX_DRY", 0);
}

TEST_F(BankErosionTest, RemeshClock) {
  for (sol::BankSegment& s : bank.bank_segment) s.toe_wse = -1e10;
  const struct {
    const char* what;
    double interval;
    std::vector<double> times;
    std::vector<int> remeshes;  // 1 where the call remeshed
    double clock;
  } cases[] = {
      {"start three intervals in", 100, {300, 350, 400, 450, 500}, {0, 0, 1, 0, 1}, 500},
      {"a jump of two intervals", 100, {0, 250, 300}, {0, 1, 1}, 300},
      {"interval 0", 0, {0, 100, 1000}, {0, 0, 0}, -1e10},
  };
  for (const auto& c : cases) {
    bank.remesh_interval = c.interval;
    bank.remesh_clock = -1e10;
    bank.remesh_ref_taken = 0;
    for (std::size_t t = 0; t < c.times.size(); ++t) {
      erosion(c.times[t]);
      EXPECT_EQ(sol::run.mesh_moved, c.remeshes[t]) << c.what << " at " << c.times[t];
    }
    EXPECT_EQ(bank.remesh_clock, c.clock) << c.what;
  }
}

// ---- relaxation and remap ----

struct Remap {
  RetreatGrid g;
  std::vector<int> codes, cell_bank;
  std::vector<double> XO, YO, xr, yr, SCR2, SCR3, stiffness;
  sol::BankVertexLists lists;
  explicit Remap(RetreatGrid mesh) : g(std::move(mesh)) {
    g.view();
    codes.assign(g.X.size(), 0);
    cell_bank.assign(static_cast<std::size_t>(g.m.NCELL), 0);
    XO = xr = g.X;
    YO = yr = g.Y;
    SCR2 = SCR3 = std::vector<double>(g.X.size());
    sol::bank_vertex_lists(g.m, lists);
  }
  int run() {
    return sol::bank_mesh_remap(g.m, sol::RemapFields{&lists, codes, cell_bank, std::span<const double>(XO),
                                                      std::span<const double>(YO), std::span<const double>(xr),
                                                      std::span<const double>(yr), std::span<double>(SCR2),
                                                      std::span<double>(SCR3), &stiffness});
  }
  bool on_boundary(int i, int j) const { return i == 0 || j == 0 || i == g.nx || j == g.ny; }
};

int inlet(double, double) { return sol::INLET_Q; }

TEST(BankErosionRemap, ShortFacesWeighMore) {
  Remap r(RetreatGrid(2, 2, 1.0, 0.5, inlet));
  r.run();
  for (int f = 1; f <= r.g.m.NFACE; ++f) {
    const bool along_x = r.g.Y[r.g.m.vertex1(f) - 1] == r.g.Y[r.g.m.vertex2(f) - 1];
    EXPECT_DOUBLE_EQ(r.stiffness[static_cast<std::size_t>(f - 1)], along_x ? 1.0 : 16.0) << f;
  }
}

TEST(BankErosionRemap, TranslatedBoundaryCarriesTheInterior) {
  // 4 by 4 cells, the reference jittered inside; the stopping rule (the residual down to 0.01
  // of the first sweep's) leaves the middle within 1 % of the translation on a mesh this small
  // (about 1 % at 5 by 5, 2 % at 6 by 6)
  const int n = 4;
  Remap r(RetreatGrid(n, n, 1.0, 1.0, inlet));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const int v = r.g.vertex(i, j) - 1;
      r.g.X[v] += 0.05 * i * j * (n - i) * (n - j) / 36.0 * ((i + j) % 2 ? 1 : -1);
      r.xr[v] = r.XO[v] = r.g.X[v];
      if (!r.on_boundary(i, j)) continue;
      r.codes[v] = 1;
      r.g.X[v] += 0.3;
      r.g.Y[v] -= 0.2;
    }
  const int sweeps = r.run();
  EXPECT_GT(sweeps, 1);
  for (int j = 1; j < n; ++j)
    for (int i = 1; i < n; ++i) {
      const int v = r.g.vertex(i, j) - 1;
      EXPECT_NEAR(r.g.X[v] - r.xr[v], 0.3, 0.003) << i << "," << j;
      EXPECT_NEAR(r.g.Y[v] - r.yr[v], -0.2, 0.002) << i << "," << j;
    }
}

TEST(BankErosionRemap, NothingMovedMakesOneSweep) {
  Remap r(RetreatGrid(3, 3, 1.0, 1.0, inlet));
  const std::vector<double> X0 = r.g.X;
  EXPECT_EQ(r.run(), 1);
  EXPECT_EQ(r.g.X, X0);
}

TEST(BankErosionRemap, CodesAndElevations) {
  // a sloping bed z = x on 3 by 2 cells; the middle column of vertices moves by the pull of
  // its right neighbours, moved 0.2 to the left (code 1)
  Remap r(RetreatGrid(3, 2, 1.0, 1.0, inlet));
  for (std::size_t v = 0; v < r.g.X.size(); ++v) r.g.ELEV[v] = r.g.X[v];
  for (int j = 0; j <= 2; ++j) {
    r.codes[r.g.vertex(2, j) - 1] = 1;
    r.g.X[r.g.vertex(2, j) - 1] -= 0.2;
  }
  r.codes[r.g.vertex(1, 0) - 1] = 2;  // wall: fixed
  r.codes[r.g.vertex(1, 2) - 1] = 3;  // inlet: moves, keeps its elevation
  r.cell_bank[r.g.m.NCELL - 1] = 1;
  r.g.CELL_ELEV[r.g.m.NCELL - 1] = 42.0;
  const std::vector<double> elev0 = r.g.ELEV, cell0 = r.g.CELL_ELEV;
  r.run();
  const int fixed = r.g.vertex(1, 0) - 1, inflow = r.g.vertex(1, 2) - 1, free = r.g.vertex(1, 1) - 1;
  EXPECT_EQ(r.g.X[fixed], 1.0);
  EXPECT_LT(r.g.X[inflow], 1.0);
  EXPECT_EQ(r.g.ELEV[inflow], 1.0);
  EXPECT_LT(r.g.X[free], 1.0);
  EXPECT_NEAR(r.g.ELEV[free], r.g.X[free], 0.05) << "found in the old sloping bed";
  EXPECT_NE(r.g.ELEV[free], 1.0);
  // every cell's bed follows the mean change of its vertices, a bank cell's too, so that the
  // cells' beds and the vertices describe the same ground
  double moved = 0.0;
  for (int c = 1; c <= r.g.m.NCELL; ++c) {
    double rise = 0.0;
    for (int v : r.g.m.cell_vertices(c)) rise += r.g.ELEV[v - 1] - elev0[v - 1];
    moved = std::max(moved, std::abs(rise));
    EXPECT_NEAR(r.g.CELL_ELEV[c - 1] - cell0[c - 1], rise / 4, 1e-14) << "cell " << c;
  }
  EXPECT_GT(moved, 0.1) << "the remap moved the bed";
}

// An inlet's vertices slide along their straight boundary and a corner keeps its place, so
// that the mesh keeps its area: on 3 by 2 unit cells, every face an inlet, the middle column
// of vertices (code 1) pulled 0.3 right and 0.2 up.
TEST(BankErosionRemap, InletVerticesKeepToTheirBoundary) {
  Remap r(RetreatGrid(3, 2, 1.0, 1.0, inlet));
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 3; ++i)
      if (r.on_boundary(i, j)) r.codes[r.g.vertex(i, j) - 1] = 3;
  double area = 0.0;
  for (int c = 1; c <= r.g.m.NCELL; ++c) area += sol::cell_centroid(r.g.m, c).area;
  for (int j = 0; j <= 2; ++j) {
    const int v = r.g.vertex(2, j) - 1;
    r.codes[v] = 1;
    r.g.X[v] += 0.3;
    if (j == 1) r.g.Y[v] += 0.2;
  }
  r.run();
  const int west = r.g.vertex(0, 1) - 1, corner = r.g.vertex(3, 2) - 1, south = r.g.vertex(1, 0) - 1;
  EXPECT_EQ(r.g.X[west], 0.0) << "on the west boundary: along y only";
  EXPECT_GT(r.g.Y[west], 1.0) << "pulled up along it";
  EXPECT_EQ(r.g.Y[south], 0.0) << "on the south boundary: along x only";
  EXPECT_GT(r.g.X[south], 1.0);
  EXPECT_EQ(r.g.X[corner], 3.0);
  EXPECT_EQ(r.g.Y[corner], 2.0);
  r.g.view();
  double moved = 0.0;
  for (int c = 1; c <= r.g.m.NCELL; ++c) moved += sol::cell_centroid(r.g.m, c).area;
  EXPECT_NEAR(moved, area, 1e-12) << "the mesh keeps its area";
}

TEST(BankErosionRemap, LocationToleranceOfSingleCellVertices) {
  // corner (0, 0) has one cell, (1, 0) two; both pulled 0.0005 out of the mesh (y < 0) by
  // their fixed neighbours
  const struct {
    int i;
    bool located;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    Remap r(RetreatGrid(2, 1, 1.0, 1.0, inlet));
    for (std::size_t v = 0; v < r.g.X.size(); ++v) {
      r.g.ELEV[v] = 1.0;
      r.codes[v] = 1;
      r.g.Y[v] -= 0.0005;
    }
    const int v = r.g.vertex(c.i, 0) - 1;
    r.codes[v] = 0;
    r.g.Y[v] = 0.0;
    r.g.ELEV[v] = 0.0;
    r.run();
    ASSERT_LT(r.g.Y[v], -0.00049);
    if (c.located) {
      EXPECT_GT(r.g.ELEV[v], 1e-4) << "interpolated from its old cell";
    } else {
      EXPECT_EQ(r.g.ELEV[v], 0.0) << "outside its old cells: keeps its elevation";
    }
  }
}

}  // namespace

namespace {

// A sloping bank 2 m high on 8 by 4 unit cells, its toe at x = 3 and its top at x = 5 on the
// three inner rows, the floodplain flat beyond: the toe erodes by law 2 at twice the critical
// stress for 200 sub-steps of 60 s, the mesh remeshed every 20. The toes and tops move only
// landward along their lines, and no cell turns over.
TEST(BankErosionPhysics, ErodingToeRetreatsAlongItsLine) {
  fresh();
  RetreatGrid g(8, 4, 1.0, 1.0, [](double, double) { return sol::WALL; });
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 8; ++i) g.ELEV[g.vertex(i, j) - 1] = std::clamp(i - 3.0, 0.0, 2.0);
  g.geometry();
  banktest::one_layer_bed(32, 1);
  bank.VERT_BANK.assign(g.X.size(), 0);
  for (int j = 1; j <= 3; ++j) bank.bank_segment.push_back(banktest::bank_pair(g.vertex(3, j), g.vertex(5, j)));
  const double dt = 60.0;
  bank.remesh_interval = 20 * dt;
  sol::bank_erosion_init(g.m, g.bt);
  std::vector<int> wet(32, 1);
  std::vector<double> WSE(32, 1.0), ustar(32, std::sqrt(0.002));
  std::vector<double> XO(g.X.size()), YO(XO), SCR1(std::max<std::size_t>(XO.size(), 32)), SCR2(XO), SCR3(XO);
  const sol::RetreatFlow flow{std::span<const int>(wet), std::span<const double>(WSE), std::span<const double>(ustar)};
  int remeshes = 0;
  for (int step = 1; step <= 200; ++step) {
    for (int c = 1; c <= 32; ++c) sol::sed.bed_exchange[static_cast<std::size_t>(c - 1)] = g.CELL_X[c - 1] < 3 ? 0.0012 : 0.0;
    const std::vector<double> X0 = g.X, Y0 = g.Y;
    sol::bank_lateral_rate(g.m, flow, dt);
    ASSERT_NEAR(bank.bank_segment[1].lateral_retreat, 0.006, 1e-12);
    sol::bank_toe_exchange_spread(g.m, std::span<const int>(wet), std::span<double>(SCR1));
    const double clock = bank.remesh_clock;
    sol::nsed_bank_erosion(g.m, std::span<const int>(wet), std::span<double>(XO), std::span<double>(YO),
                           std::span<double>(SCR1), std::span<double>(SCR2), std::span<double>(SCR3), step * dt);
    remeshes += bank.remesh_clock != clock && step > 1;
    for (const sol::BankSegment& s : bank.bank_segment)
      for (int k = 0; k < s.n_line; ++k) {
        const int v = s.line_nodes[static_cast<std::size_t>(k)] - 1;
        ASSERT_GE(g.X[v], X0[v]) << "step " << step;
        ASSERT_EQ(g.Y[v], Y0[v]) << "step " << step;
      }
    g.geometry();
    for (int c = 1; c <= 32; ++c) ASSERT_GT(g.VOL[c - 1], 0.0) << "cell " << c << " at step " << step;
  }
  EXPECT_EQ(remeshes, 9);
  const int top = bank.bank_segment[1].top_node_IDs - 1, toe = bank.bank_segment[1].toe_node_IDs - 1;
  EXPECT_GT(g.X[top] - 5.0, 0.3) << "the top retreated";
  EXPECT_GT(g.X[toe], 3.0);
  EXPECT_NE(g.X[g.vertex(6, 2) - 1], 6.0) << "the relaxation moved the floodplain's vertices";
}

}  // namespace
