// The user-supplied bank sediment and the bank deposition zones, on a channel of
// quadrilaterals 2 m long and 10 m wide: a bank row below y = 0 and the river row above it,
// whose 10 cells of 20 m2 are deposition zone 1. The toe line runs along y = 0 with a node
// every 2 m; the banks' rates are constant time-value functions unless a case says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/banks/bank_deposition.hpp"
#include "solver/banks/bank_type_one.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "tests/support/work_folder.hpp"

namespace {

using sol::bank;
using sol::sed;

// nx columns between the x positions `xs` (nx + 1 of them) and two rows: y -10..0 (cells 1..nx)
// and 0..10 (cells nx+1..2nx). Vertices row by row from the lowest line; faces: the lines
// along x (their first cell above, at a boundary the inner cell twice), then the lines across.
struct Channel {
  int nx = 0;
  std::vector<double> X, Y, VOL;
  std::vector<int> LCLVT1, LCLVT2, LFCVT2, LFCCL;
  sol::MeshView m;

  explicit Channel(std::vector<double> xs) : nx(static_cast<int>(xs.size()) - 1) {
    const int ny = 2;
    for (int j = 0; j <= ny; ++j)
      for (const double x : xs) {
        X.push_back(x);
        Y.push_back(10.0 * (j - 1));
      }
    LCLVT1.push_back(0);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        for (const int v : {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)}) LCLVT2.push_back(v);
        LCLVT1.push_back(static_cast<int>(LCLVT2.size()));
        VOL.push_back((xs[entry(i + 1)] - xs[entry(i)]) * 10.0);
      }
    const auto face = [&](int a, int b, int c1, int c2) {
      LFCVT2.insert(LFCVT2.end(), {a, b});
      LFCCL.insert(LFCCL.end(), {c1, c2});
    };
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int above = j < ny ? cell(i, j) : cell(i, j - 1), below = j > 0 ? cell(i, j - 1) : above;
        face(vertex(i, j), vertex(i + 1, j), above, below);
      }
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i <= nx; ++i) {
        const int left = i > 0 ? cell(i - 1, j) : cell(i, j), right = i < nx ? cell(i, j) : left;
        face(vertex(i, j), vertex(i, j + 1), left, right);
      }
    view();
  }
  static std::size_t entry(int i) { return static_cast<std::size_t>(i); }
  int vertex(int i, int j) const { return j * (nx + 1) + i + 1; }
  int cell(int i, int j) const { return j * nx + i + 1; }
  int toe(int i) const { return vertex(i, 1); }  // the vertex of the toe line at column line i
  int river(int i) const { return cell(i, 1); }
  int ncell() const { return 2 * nx; }
  void view() {
    m.NCELL = ncell();
    m.NVERT = static_cast<int>(X.size());
    m.NFACE = static_cast<int>(LFCCL.size()) / 2;
    m.LCLVT1 = std::span<int>(LCLVT1);
    m.LCLVT2 = std::span<int>(LCLVT2);
    m.LFCVT2 = std::span<int>(LFCVT2);
    m.LFCCL = std::span<int>(LFCCL);
    m.X = std::span<double>(X);
    m.Y = std::span<double>(Y);
    m.VOL = std::span<double>(VOL);
  }
};

std::vector<double> every_2m(int nx) {
  std::vector<double> xs;
  for (int i = 0; i <= nx; ++i) xs.push_back(2.0 * i);
  return xs;
}

// A user bank: toe point and the function of each class (0: none).
struct UserBank {
  double x, y;
  std::vector<int> fn;
};

// Runs `call` and expects it to end the run through a stop with `message` and `code`.
template <class F>
void expect_stop(F&& call, const std::string& message, long code) {
  const zan::Stop stop = testsupport::stop_of(call, message);
  EXPECT_EQ(std::string(stop.what()), message);
  EXPECT_EQ(stop.code, code) << message;
}

struct BankTypeOneTest : testsupport::WorkFolderTest {
  Channel ch{every_2m(10)};
  std::vector<int> wet;

  const char* folder_prefix() const override { return "bank_"; }
  void reset_module_data() override {
    sed = sol::SedimentData{};
    bank = sol::BankData{};
    sol::bank_lists = sol::BankVertexLists{};
  }

  // A time-value function through the points (t, v); its number.
  static int function(std::vector<std::pair<double, double>> points) {
    const int id = static_cast<int>(sed.LTVF.size()) / 3 + 1;
    sed.LTVF.insert(sed.LTVF.end(), {static_cast<int>(sed.TVFT.size()) + 1, static_cast<int>(points.size()), 1});
    for (const auto& [t, v] : points) {
      sed.TVFT.push_back(t);
      sed.TVFY.push_back(v);
    }
    sed.TVFY2 = sed.TVFY;
    return id;
  }
  static int constant(double v) { return function({{0.0, v}, {1e9, v}}); }

  // Classes, the zones of the river row (zone 1 everywhere unless given), segments of toe
  // column lines, and the banks.
  void prepare(int nk, const std::vector<std::vector<int>>& segments, const std::vector<UserBank>& banks,
               std::vector<int> river_zones = {}) {
    sed.sed_nfract = nk;
    sed.ncell = ch.ncell();
    sed.bed_exchange.assign(static_cast<std::size_t>(ch.ncell() * nk), 0.0);
    sed.nlay.assign(static_cast<std::size_t>(ch.ncell()), 2);
    if (river_zones.empty()) river_zones.assign(static_cast<std::size_t>(ch.nx), 1);
    bank.Cell_Bank_Depositon.assign(static_cast<std::size_t>(ch.ncell()), 0);
    int zones = 0;
    for (int i = 0; i < ch.nx; ++i) {
      bank.Cell_Bank_Depositon[sol::entry_of(ch.river(i))] = river_zones[static_cast<std::size_t>(i)];
      zones = std::max(zones, river_zones[static_cast<std::size_t>(i)]);
    }
    sed.n_bank_deposition = zones;
    bank.bank_seg_nodes.clear();
    bank.bank_node.clear();
    for (const std::vector<int>& s : segments) {
      bank.bank_seg_nodes.push_back(static_cast<int>(s.size()));
      for (const int i : s) bank.bank_node.emplace_back().toe_node = ch.toe(i);
    }
    sed.n_bank_segment = static_cast<int>(segments.size());
    const int nb = static_cast<int>(banks.size());
    sed.n_bank_type1 = nb;
    bank.bank1_toe_x.clear();
    bank.bank1_toe_y.clear();
    bank.bank_rate.assign(static_cast<std::size_t>(nb * nk), 0.0);
    for (int b = 0; b < nb; ++b) {
      bank.bank1_toe_x.push_back(banks[static_cast<std::size_t>(b)].x);
      bank.bank1_toe_y.push_back(banks[static_cast<std::size_t>(b)].y);
      for (int k = 0; k < nk; ++k)
        bank.bank_rate[static_cast<std::size_t>(b + nb * k)] = banks[static_cast<std::size_t>(b)].fn[static_cast<std::size_t>(k)];
    }
    wet.assign(static_cast<std::size_t>(ch.ncell()), 1);
  }
  // The straight reach of the hand figures: one segment from x = 0 to 10, banks at both ends.
  void reach(double r1, double r2, int nk = 1) {
    std::vector<int> fn1{constant(r1)}, fn2{constant(r2)};
    for (int k = 2; k <= nk; ++k) {
      fn1.push_back(0);
      fn2.push_back(0);
    }
    prepare(nk, {{0, 1, 2, 3, 4, 5}}, {{0, 0, fn1}, {10, 0, fn2}});
  }
  void init() { sol::bank_type_one_init(ch.m); }
  void step(double t, double dt) {
    sol::bank_type_one(std::span<const int>(wet), ch.m.X, ch.m.Y, ch.m.VOL, t, dt);
  }
  static double supply(int zone, int c) {
    return bank.deposition_supply[static_cast<std::size_t>(zone - 1 + sed.n_bank_deposition * (c - 1))];
  }
  double exchange(int cell, int c = 1) const {
    return sed.bed_exchange[static_cast<std::size_t>(cell - 1 + ch.ncell() * (c - 1))];
  }
  static double rate(int node, int c = 1) { return bank.bank_node[sol::entry_of(node)].failed_solid[sol::entry_of(c)]; }
};

// 9540 kg/h per metre of bank is 0.001 m3/s per metre of solids.
constexpr double r0 = 9540.0 / (2650.0 * 3600.0);

TEST_F(BankTypeOneTest, RatesAlongTheToeLineAndTheZoneSupply) {
  const struct Case {
    const char* what;
    double r1, r2;
    int node;            // a node of the reach (1 at x = 0)
    double node_rate;
    double zone_supply;  // [m3/s]
  } cases[] = {
      {"equal rates: the node midway between", r0, r0, 3, r0, 0.5 * 10 * (r0 + r0)},
      {"0.002 at the second bank: a node 4 m along", 0.001, 0.002, 3, 0.0014, 0.5 * 10 * 0.003},
      // 0.0011 + (0.0031 - 0.0011) is not 0.0031 in double precision
      {"a node on a bank keeps its rate", 0.0011, 0.0031, 6, 0.0031, 0.5 * 10 * (0.0011 + 0.0031)},
      {"the first bank's node too", 0.0011, 0.0031, 1, 0.0011, 0.5 * 10 * (0.0011 + 0.0031)},
  };
  for (const Case& c : cases) {
    SetUp();
    reach(c.r1, c.r2);
    init();
    step(100.0, 60.0);
    if (c.node == 1 || c.node == 6) {
      EXPECT_EQ(rate(c.node), c.node_rate) << c.what;
    } else {
      EXPECT_NEAR(rate(c.node), c.node_rate, 1e-15) << c.what;
    }
    EXPECT_NEAR(supply(1, 1), c.zone_supply, 1e-15) << c.what;
    TearDown();
  }
  EXPECT_NEAR(r0, 0.001, 1e-15);
}

// A bank in the middle of a segment of 9 nodes (x = 0 .. 16) and a node midway between banks 8 m apart.
TEST_F(BankTypeOneTest, NodesBetweenThreeBanksVaryLinearly) {
  prepare(1, {{0, 1, 2, 3, 4, 5, 6, 7, 8}}, {{0, 0, {constant(0.001)}}, {8, 0, {constant(0.002)}}, {16, 0, {constant(0.0)}}});
  init();
  step(0.0, 60.0);
  const double expected[] = {0.001, 0.00125, 0.0015, 0.00175, 0.002, 0.0015, 0.001, 0.0005, 0.0};
  for (int j = 1; j <= 9; ++j) EXPECT_NEAR(rate(j), expected[j - 1], 1e-15) << j;
  EXPECT_EQ(bank.bank_node[4].prof_low, 1);
  EXPECT_EQ(bank.bank_node[4].prof_high, 5);
  EXPECT_EQ(bank.bank_node[5].prof_low, 5);
  EXPECT_EQ(bank.bank_node[5].prof_high, 9);
  EXPECT_NEAR(supply(1, 1), 0.5 * 8 * 0.003 + 0.5 * 8 * 0.002, 1e-15);
}

// The rates of a sub-step are those of its end time.
TEST_F(BankTypeOneTest, RatesAtTheSubstepsEnd) {
  const int ramp = function({{0.0, 0.0}, {1000.0, 0.001}});
  prepare(1, {{0, 1, 2, 3, 4, 5}}, {{0, 0, {ramp}}, {10, 0, {ramp}}});
  init();
  step(600.0, 60.0);
  EXPECT_NEAR(rate(1), 0.0006, 1e-18);
  EXPECT_NEAR(supply(1, 1), 0.006, 1e-17);
}

// A toe-line piece takes the zone of the face's first cell (the river side here), else of its second.
TEST_F(BankTypeOneTest, ZoneOfEachPieceFromEitherSide) {
  const struct Case {
    int river_zone, bank_row_zone, dep_zone;
  } cases[] = {{2, 1, 2}, {0, 1, 1}, {2, 0, 2}};
  for (const Case& c : cases) {
    SetUp();
    prepare(1, {{0, 1, 2, 3, 4, 5}}, {{0, 0, {0}}, {10, 0, {0}}}, std::vector<int>(10, c.river_zone));
    for (int i = 0; i < ch.nx; ++i) bank.Cell_Bank_Depositon[sol::entry_of(ch.cell(i, 0))] = c.bank_row_zone;
    sed.n_bank_deposition = 2;
    init();
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(bank.bank_node[sol::entry_of(j)].dep_zone, c.dep_zone) << j;
    EXPECT_EQ(bank.bank_node[5].dep_zone, 0) << "the last node starts no piece";
    TearDown();
  }
}

// Class 2 of both banks has no function: it supplies nothing while class 1 does. A function
// number is held as a real and truncated.
TEST_F(BankTypeOneTest, ClassWithoutFunctionSuppliesNothing) {
  reach(0.001, 0.001, 2);
  ASSERT_EQ(bank.bank_rate[2] + bank.bank_rate[3], 0.0) << "class 2 of both banks";
  bank.bank_rate[0] += 0.9;  // a function number held as a real is truncated
  init();
  step(0.0, 60.0);
  EXPECT_NEAR(supply(1, 1), 0.01, 1e-15);
  EXPECT_EQ(supply(1, 2), 0.0);
  EXPECT_EQ(exchange(ch.river(0), 2), 0.0);
  EXPECT_NEAR(exchange(ch.river(0), 1), -0.003, 1e-15);
}

// Δt_s = 60 s of 0.01 m3/s over zone 1 (200 m2 when wet).
TEST_F(BankTypeOneTest, SpreadOverTheWetCellsOfTheZone) {
  const struct Case {
    const char* what;
    std::vector<int> dry;      // river columns that are dry
    std::vector<int> outside;  // river columns in no zone
    double wet_cell, dry_cell;
  } cases[] = {
      {"all wet", {}, {}, -0.003, 0.0},
      {"half dry: twice the thickness on the wet half", {0, 1, 2, 3, 4}, {}, -0.006, 0.0},
      {"one cell dry", {9}, {}, -0.01 * 60 / 180, 0.0},
      {"a zone of 8 cells", {}, {8, 9}, -0.01 * 60 / 160, 0.0},
  };
  for (const Case& c : cases) {
    SetUp();
    reach(0.001, 0.001);
    for (const int i : c.outside) bank.Cell_Bank_Depositon[sol::entry_of(ch.river(i))] = 0;
    init();
    for (const int i : c.dry) wet[sol::entry_of(ch.river(i))] = 0;
    step(0.0, 60.0);
    double placed = 0.0;
    for (int i = 0; i < ch.nx; ++i) {
      const bool dry = std::find(c.dry.begin(), c.dry.end(), i) != c.dry.end();
      const bool out = std::find(c.outside.begin(), c.outside.end(), i) != c.outside.end();
      EXPECT_NEAR(exchange(ch.river(i)), out ? 0.0 : dry ? c.dry_cell : c.wet_cell, 1e-15) << c.what << ' ' << i;
      EXPECT_EQ(exchange(ch.cell(i, 0)), 0.0) << c.what << ": the bank row is in no zone";
      placed -= exchange(ch.river(i)) * ch.VOL[sol::entry_of(ch.river(i))];
    }
    EXPECT_NEAR(placed, 0.01 * 60.0, 1e-14) << c.what;
    TearDown();
  }
}

// The rule of the failure-based banks leaves out the bank-face cells; mode 1 gives them their share.
TEST_F(BankTypeOneTest, BankFaceCellsByMode) {
  for (const bool failure_based : {true, false}) {
    SetUp();
    reach(0.001, 0.001);
    init();
    std::fill(bank.deposition_supply.begin(), bank.deposition_supply.end(), 0.01);
    std::vector<int> CELL_BANK(static_cast<std::size_t>(ch.ncell()), 0);
    CELL_BANK[sol::entry_of(ch.river(0))] = CELL_BANK[sol::entry_of(ch.river(1))] = 1;
    sol::DepositionRule rule;
    if (failure_based) rule.CELL_BANK = std::span<const int>(CELL_BANK);
    rule.area_stop = "Stopped in nsed_bstem AREA_DEP";
    sol::bank_deposition_spread(std::span<const int>(wet), ch.m.VOL, 60.0, rule);
    for (int i = 0; i < ch.nx; ++i) {
      const double expected = failure_based ? (i < 2 ? 0.0 : -0.01 * 60 / 160) : -0.003;
      EXPECT_NEAR(exchange(ch.river(i)), expected, 1e-15) << failure_based << ' ' << i;
    }
    EXPECT_DOUBLE_EQ(bank.zone_area[0], failure_based ? 160.0 : 200.0);
    TearDown();
  }
}

// The failure-based banks: eroded areas of 0.2 and 0.4 m2 at two nodes 5 m apart over a bank
// step of 600 s; each piece goes to the zone of its first node, the last node starts none.
TEST_F(BankTypeOneTest, SupplyOfABankStep) {
  sed.sed_nfract = 1;
  bank.bank_seg_nodes = {2, 3, 1};
  bank.bank_node.resize(6);
  const struct {
    double dist, solid;
    int zone;
  } nodes[] = {{0, 0.2, 2}, {5, 0.4, 0}, {0, 0.1, 1}, {2, 0.1, 1}, {6, 0.3, 0}, {0, 5.0, 1}};
  for (std::size_t i = 0; i < 6; ++i) {
    bank.bank_node[i].toe_dist = nodes[i].dist;
    bank.bank_node[i].failed_solid = {nodes[i].solid};
    bank.bank_node[i].dep_zone = nodes[i].zone;
  }
  bank.deposition_supply.assign(2, 7.0);  // the last step's supply is replaced
  sol::bank_deposition_supply(2, 1, 600.0);
  EXPECT_NEAR(bank.deposition_supply[1], 0.5 * 5 * 0.6 / 600, 1e-18);
  EXPECT_NEAR(bank.deposition_supply[0], (0.5 * 2 * 0.2 + 0.5 * 4 * 0.4) / 600, 1e-18)
      << "a one-node segment supplies nothing";
}

TEST_F(BankTypeOneTest, Stops) {
  const struct Case {
    const char* what;
    void (*arrange)(BankTypeOneTest&);
    std::string message;
    long code;
    std::string screen;  // a line shown before the stop
  } cases[] = {
      {"consecutive toe vertices without a face",
       [](BankTypeOneTest& t) { t.prepare(1, {{0, 2, 3}}, {{0, 0, {0}}, {6, 0, {0}}}); }, "Stopped in nsed_bstem IFACE2",
       12, ""},
      {"two faces between them",
       [](BankTypeOneTest& t) {
         t.prepare(1, {{0, 1, 2}}, {{0, 0, {0}}, {4, 0, {0}}});
         t.ch.LFCVT2.insert(t.ch.LFCVT2.end(), {t.ch.toe(2), t.ch.toe(1)});
         t.ch.LFCCL.insert(t.ch.LFCCL.end(), {t.ch.river(1), t.ch.river(1)});
         t.ch.view();
       },
       "Stopped in nsed_bstem IFACE1", 12, ""},
      {"no zone on either side of a piece",
       [](BankTypeOneTest& t) {
         t.prepare(1, {{0, 1, 2, 3}}, {{0, 0, {0}}, {6, 0, {0}}}, {1, 1, 0, 2, 2, 2, 2, 2, 2, 2});
       },
       "Bank line should be the border of deposition zone which is violated; bank_type_one", 3, ""},
      {"one bank", [](BankTypeOneTest& t) { t.prepare(1, {{0, 1, 2}}, {{0, 0, {0}}}); },
       "Stopped in bank_type_one BANK_TOTAL", 1, ""},
      {"no bank", [](BankTypeOneTest& t) { t.prepare(1, {{0, 1, 2}}, {}); }, "Stopped in bank_type_one BANK_TOTAL", 0,
       ""},
      {"banks listed against the line",
       [](BankTypeOneTest& t) { t.prepare(1, {{0, 1, 2, 3, 4, 5}}, {{10, 0, {0}}, {0, 0, {0}}}); },
       "Stopped in bank_type_one BANK_TOTAL I", 1,
       " Possible Error: Direction of Bank Toe line in 2DM mesh is not the same as the order listed in input file"},
      {"a segment beyond the last bank",
       [](BankTypeOneTest& t) { t.prepare(1, {{0, 1, 2, 3, 4, 5}}, {{0, 0, {0}}, {6, 0, {0}}}); },
       "Stopped in bank_type_one BANK_TOTAL KK", 3, ""},
      {"a second segment without banks of its own",
       [](BankTypeOneTest& t) { t.prepare(1, {{0, 1, 2}, {5, 6, 7}}, {{0, 0, {0}}, {4, 0, {0}}}); },
       "Stopped in bank_type_one BANK_TOTAL KK", 4, ""},
      {"banks without bank segments", [](BankTypeOneTest& t) { t.prepare(1, {}, {{0, 0, {0}}, {4, 0, {0}}}); },
       "Stopped in bank_type_one: the user-supplied banks lie on no bank segment", 2, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    ch = Channel(every_2m(10));
    ch.view();
    c.arrange(*this);
    expect_stop([&] { init(); }, c.message, c.code);
    if (!c.screen.empty()) {
      EXPECT_TRUE(shown("\n" + c.screen + "\n")) << c.what << "\n" << screen.str();
    }
    TearDown();
  }
}

// A zone with supply and no wet cell stops after its two lines; a fixed-bed cell of a zone
// stops at the sub-step, dry or not.
TEST_F(BankTypeOneTest, StopsOfTheSubstep) {
  reach(0.001, 0.001);
  bank.Cell_Bank_Depositon[sol::entry_of(ch.river(9))] = 2;
  sed.n_bank_deposition = 2;
  init();
  for (int i = 0; i < ch.nx; ++i) wet[sol::entry_of(ch.river(i))] = i == 9;  // zone 1 dry
  expect_stop([&] { step(0.0, 60.0); }, "Stopped in bank_type_one AREA_DEP", 1);
  EXPECT_TRUE(shown("  2   0.000E+00   2.000E+01\n  1   1.000E-02\n")) << screen.str();

  SetUp();
  reach(0.001, 0.001);
  init();
  sed.nlay[sol::entry_of(ch.river(4))] = -1;
  wet[sol::entry_of(ch.river(4))] = 0;
  expect_stop([&] { step(0.0, 60.0); },
                       "Bank sediment is added to cells that are specified as FIXED BED by the user BANK_TYPE_ONE", 1);

  // a zone without supply and without wet cells is no fault
  SetUp();
  reach(0.0, 0.0);
  init();
  std::fill(wet.begin(), wet.end(), 0);
  step(0.0, 60.0);
  EXPECT_EQ(exchange(ch.river(0)), 0.0);
}

TEST_F(BankTypeOneTest, ToePointOffANode) {
  const struct Case {
    double off;  // [m] from the node at x = 0, across the line
    bool warned;
  } cases[] = {{0.0005, false}, {0.002, true}};
  for (const Case& c : cases) {
    SetUp();
    prepare(1, {{0, 1, 2}}, {{0, c.off, {0}}, {4, 0, {0}}});
    init();
    EXPECT_EQ(bank.NODE_OF_BANK, (std::vector<int>{1, 3})) << c.off;
    EXPECT_EQ(shown("* Warning from bank_type_one: \n"), c.warned) << c.off;
    if (c.warned) {
      EXPECT_TRUE(shown("\n*************************\n* Warning from bank_type_one: \n"
                        "* Your input of bank toe (x y) coordinates does not match\n"
                        "* any node of the 2D mesh within the accuarcy of 1.0 mm\n"
                        "* d_min(mm) =     2.000E+00\n*************************\n"))
          << screen.str();
    }
    TearDown();
  }
}

// Two banks on one node: the node between them and the next bank takes the rates between
// the node and that bank, not a value of the interval of no length.
TEST_F(BankTypeOneTest, TwoBanksOnOneNode) {
  prepare(1, {{0, 1, 2, 3, 4}}, {{0, 0, {constant(0.001)}}, {4, 0, {constant(0.003)}}, {4, 0, {constant(0.002)}},
                                 {8, 0, {constant(0.004)}}});
  init();
  step(0.0, 60.0);
  EXPECT_EQ(bank.bank_node[3].prof_low, 3);
  EXPECT_EQ(bank.bank_node[3].prof_high, 5);
  EXPECT_NEAR(rate(4), 0.003, 1e-15) << "midway between the later bank of the node (0.002) and 0.004";
}

// Mass over 50 sub-steps of rates that vary in time, on a channel of unequal cells with two
// zones, dry cells that change from sub-step to sub-step and two classes: the solids placed
// equal the supply integrated over the sub-steps.
TEST_F(BankTypeOneTest, SolidsPlacedEqualTheSupply) {
  ch = Channel({0.0, 1.7, 4.0, 5.1, 8.0, 9.3, 12.0, 13.9, 16.0, 17.2, 20.0});
  ch.view();
  const int f1 = function({{0, 0.001}, {1000, 0.004}, {3000, 0.0}});
  const int f2 = function({{0, 0.0}, {3000, 0.002}});
  prepare(2, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {{0, 0, {f1, f2}}, {9.3, 0, {f2, f1}}, {20, 0, {f1, 0}}},
          {1, 1, 1, 1, 2, 2, 2, 2, 2, 1});
  init();
  double supplied = 0.0;
  for (int n = 1; n <= 50; ++n) {
    const double dt = 20.0 + n;
    for (int i = 0; i < ch.nx; ++i) wet[sol::entry_of(ch.river(i))] = (i + n) % 3 != 0;
    step(40.0 * n, dt);
    for (const double s : bank.deposition_supply) supplied += dt * s;
  }
  double placed = 0.0;
  for (int c = 1; c <= ch.ncell(); ++c)
    for (int k = 1; k <= 2; ++k) placed -= exchange(c, k) * ch.VOL[sol::entry_of(c)];
  EXPECT_GT(supplied, 1.0);
  EXPECT_NEAR(placed, supplied, 1e-12 * supplied);

  // the failure-based rule: one bank step's supply spread over the 10 sub-steps of its period
  std::fill(sed.bed_exchange.begin(), sed.bed_exchange.end(), 0.0);
  for (sol::BankNode& node : bank.bank_node) node.failed_solid = {0.3, 0.05};
  sol::bank_toe_distances(ch.m.X, ch.m.Y);
  sol::bank_deposition_supply(2, 2, 600.0);
  std::vector<int> CELL_BANK(static_cast<std::size_t>(ch.ncell()), 0);
  CELL_BANK[sol::entry_of(ch.river(2))] = 1;
  sol::DepositionRule rule;
  rule.CELL_BANK = std::span<const int>(CELL_BANK);
  rule.area_stop = "Stopped in nsed_bstem AREA_DEP";
  for (int n = 1; n <= 10; ++n) {
    for (int i = 0; i < ch.nx; ++i) wet[sol::entry_of(ch.river(i))] = (i + n) % 4 != 0;
    sol::bank_deposition_spread(std::span<const int>(wet), ch.m.VOL, 60.0, rule);
  }
  placed = 0.0;
  for (int c = 1; c <= ch.ncell(); ++c)
    for (int k = 1; k <= 2; ++k) placed -= exchange(c, k) * ch.VOL[sol::entry_of(c)];
  EXPECT_NEAR(placed, 20.0 * 0.35, 1e-12 * 7.0) << "the eroded areas along 20 m of toe line";
  EXPECT_EQ(exchange(ch.river(2), 1), 0.0);
}

}  // namespace
