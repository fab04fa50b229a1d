// One bank step of the failure-based banks on a line of five bank nodes with profiles on
// nodes 1, 3 and 5: profiles without flow time or with a dry toe left alone, a flat profile
// skipped and given its neighbours' retreat, the profile files of a cold and a hot start with
// the first step's information lines, the stops; then whole steps: a scoured toe under a
// standing bank, a cohesive bank that fails and a non-cohesive one that falls to its repose;
// the bank log of every step's least factors of safety and their planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/banks/bank_stability.hpp"
#include "solver/input/read_input2.hpp"
#include "tests/solver/banks/bstem_step_fixture.hpp"

namespace {

using bstem_step_test::BstemLineTest;
using Vx = bstem_step_test::Vertex;
namespace fs = std::filesystem;

struct BstemStepTest : BstemLineTest {
  void SetUp() override {
    BstemLineTest::SetUp();
    line(5, {1, 3, 5});
    sol::run.TIME = 10000.0;
  }
  void step(int nk = 2) { sol::bstem_step(x(), y(), elev(), nk); }
  static std::string file(int p) { return testsupport::read_file("bank_BANK" + std::to_string(p) + ".dat"); }
};

const std::string header = "Dis(meter) Z_elev(meter) Time(day)\n";
// The profile of the fixture at 10000 s, as the profile files hold it.
const std::string initial_block =
    "    0.000000E+00    5.000000E+00    1.157407E-01\n"
    "    1.000000E+01    5.000000E+00    1.157407E-01\n"
    "    1.100000E+01    3.000000E+00    1.157407E-01\n"
    "    1.200000E+01    1.000000E+00    1.157407E-01\n"
    "    1.250000E+01    0.000000E+00    1.157407E-01\n"
    "    2.000000E+01    0.000000E+00    1.157407E-01\n";

// Without flow time a profile keeps its sums; with its toe dry on average the sums become
// averages but the bank is neither scoured nor failed. Either way no node retreats.
TEST_F(BstemStepTest, NoFlowTimeOrDryToeLeavesTheBank) {
  struct Case {
    const char* what;
    double time, wse_sum, wse_after;
  };
  const std::vector<Case> cases{
      {"no flow time", 0.0, 700.0, 700.0},
      {"toe dry on average", 100.0, 0.0, 0.0},
      {"water below the toe", 100.0, -50.0, -0.5},
  };
  for (const Case& c : cases) {
    SetUp();
    node(2).toe_retreat = 9.0;  // what the last step left
    node(1).toe_retreat = 9.0;
    for (int p = 1; p <= 3; ++p) {
      profile(p).TIME_BANK = c.time;
      profile(p).WSE_BANK = c.wse_sum;
      profile(p).TAU_BANK = 200.0;
    }
    step();
    for (int p = 1; p <= 3; ++p) {
      EXPECT_EQ(profile(p).TIME_BANK, c.time) << c.what;
      EXPECT_EQ(profile(p).WSE_BANK, c.wse_after) << c.what;
      EXPECT_EQ(profile(p).TAU_BANK, c.time > 0.0 ? 2.0 : 200.0) << c.what;
      EXPECT_EQ(d_of(p), bstem_step_test::shape_d) << c.what;
    }
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(node(i).toe_retreat, 0.0) << c.what << " node " << i;
      EXPECT_EQ(node(i).top_retreat, 0.0) << c.what << " node " << i;
    }
  }
}

// Profile 2 (node 3) is flat on the mesh and skipped although its toe is under water; the
// raised toes of profiles 1 and 3 retreat them by 0.25 m and 0.5 m up their faces, and the
// flat profile takes the larger. The nodes between are interpolated, the flat profile
// lending its toe retreat as its top retreat.
TEST_F(BstemStepTest, FlatProfileSkippedThenGivenItsNeighboursRetreat) {
  elev(3, Vx::top) = 0.2;
  elev(1, Vx::toe) = 0.5;
  elev(5, Vx::toe) = 1.0;
  profile(2).TIME_BANK = 100.0;
  profile(2).WSE_BANK = 300.0;
  step();
  EXPECT_DOUBLE_EQ(node(1).toe_retreat, 0.25);
  EXPECT_DOUBLE_EQ(node(5).toe_retreat, 0.5);
  EXPECT_DOUBLE_EQ(node(3).toe_retreat, 0.5);
  EXPECT_EQ(node(3).top_retreat, sol::flat_bank_flag);
  EXPECT_DOUBLE_EQ(node(2).toe_retreat, 0.375);
  EXPECT_DOUBLE_EQ(node(2).top_retreat, 0.25);
  EXPECT_DOUBLE_EQ(node(4).toe_retreat, 0.5);
  EXPECT_DOUBLE_EQ(node(4).top_retreat, 0.25);
  EXPECT_EQ(profile(2).WSE_BANK, 300.0);  // skipped before its sums were averaged
}

// A cold start begins every profile file, an earlier run's too, with its header and the initial profile; with a
// cohesive first profile the information lines go to the screen and the run log, and the
// profiles are printed again after the step. A later step prints only when an output time
// has raised the print flag.
TEST_F(BstemStepTest, ProfileFilesOfAColdStart) {
  struct Case {
    const char* what;
    double gw;
    bool informs;
  };
  for (const Case& c : {Case{"cohesive", 3.0, true}, Case{"non-cohesive", -999.0, false}}) {
    SetUp();
    for (int p = 1; p <= 3; ++p) profile(p).GW_ELEV = c.gw;
    testsupport::write_file("bank_BANK1.dat", "an earlier run\n");  // rewritten
    ASSERT_TRUE(zan::unit_open(sol::unit_inf, "bank_INF.dat", zan::FileStatus::unknown));
    step();
    zan::unit_close(sol::unit_inf);
    const std::string blocks = header + initial_block + (c.informs ? initial_block : "");
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(file(p), blocks) << c.what << " profile " << p;
    const std::string info =
        "\n*** Information with regard to bank mass failure at first bank time step:\n"
        "          If there are banks subject to mass failure at the first time step, it is problematic.\n"
        "    Check _BANKi.dat file for the bank profile change.\n";
    EXPECT_EQ(shown(info), c.informs) << c.what;
    EXPECT_EQ(testsupport::read_file("bank_INF.dat"), c.informs ? info : "") << c.what;
    EXPECT_EQ(sol::run.bank_print_flag, 0) << c.what;
    EXPECT_EQ(sol::bstem_work.first_step_done, 1) << c.what;

    screen.str("");
    sol::run.TIME = 20000.0;
    step();
    EXPECT_EQ(file(1), blocks) << c.what;
    sol::run.bank_print_flag = 1;
    step();
    EXPECT_EQ(sol::run.bank_print_flag, 0) << c.what;
    // one more block, of the profile as it stands at 20000 s
    const std::string printed = file(2);
    ASSERT_EQ(printed.substr(0, blocks.size()), blocks) << c.what;
    const std::string later = printed.substr(blocks.size());
    EXPECT_EQ(std::count(later.begin(), later.end(), '\n'), 6) << c.what;
    std::size_t stamps = 0;
    for (std::size_t at = later.find("    2.314815E-01\n"); at != std::string::npos; at = later.find("    2.314815E-01\n", at + 1))
      ++stamps;
    EXPECT_EQ(stamps, 6u) << c.what;
    EXPECT_FALSE(shown("Information")) << c.what;
  }
}

// A hot start keeps the files it finds and writes nothing to them at its first step; a
// missing file is begun with its header alone, with a warning.
TEST_F(BstemStepTest, ProfileFilesOfAHotStart) {
  sol::run.IREST = 3;
  for (int p = 1; p <= 3; ++p) profile(p).GW_ELEV = -999.0;
  testsupport::write_file("bank_BANK1.dat", header + "the run so far\n");
  step();
  EXPECT_EQ(file(1), header + "the run so far\n");
  EXPECT_EQ(file(2), header);
  EXPECT_EQ(file(3), header);
  EXPECT_TRUE(shown("\n*** Warning: _BANK_i.dat files do not exist; New files are created!\n"));
}

TEST_F(BstemStepTest, Stops) {
  const zan::Stop classes = testsupport::stop_of([&] { step(31); });
  EXPECT_NE(std::string(classes.what()).find("Stopped in nsed_bstem NF>30"), std::string::npos) << classes.what();
  EXPECT_EQ(classes.code, 31);

  // a profile file that cannot be written in full
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  SetUp();
  fs::create_symlink("/dev/full", "bank_BANK2.dat");
  const zan::Stop full = testsupport::stop_of([&] { step(); });
  EXPECT_NE(std::string(full.what()).find("unable to write file! name: bank_BANK2.dat"), std::string::npos)
      << full.what();
}

// ---- the whole step: scour and failure ----

// Water half a metre over the toe of every profile for an hour at 10 Pa: only the toe is
// wet, so it goes back T E (tau0 - tauc) = 3600 s 1e-7 m/s 5 Pa = 1.8 mm; a bank of 50 kPa
// cohesion stands. The node retreats, the failed solids and the supply of the deposition
// zone follow from the scour; the first step's factor of safety is printed.
struct BstemStepFailureTest : BstemStepTest {
  void SetUp() override {
    BstemStepTest::SetUp();
    sol::sed.n_bank_deposition = 1;
    sol::sed.bank_dt = 3600.0;
    sol::bank.deposition_supply.assign(2, 0.0);
    for (int i = 1; i <= 4; ++i) node(i).dep_zone = 1;
    for (int p = 1; p <= 3; ++p) {
      profile(p).TIME_BANK = 3600.0;
      profile(p).WSE_BANK = 3600.0 * 0.5;
      profile(p).TAU_BANK = 3600.0 * 10.0;
    }
  }
  // Area between profile p and a datum 10 m below the bed.
  static double area_under(int p) {
    std::vector<double> d = d_of(p), z = z_of(p);
    d.insert(d.end(), {d.back(), d.front()});
    z.insert(z.end(), {-10.0, -10.0});
    return sol::polygon_area(std::span<const double>(d), std::span<const double>(z), static_cast<int>(d.size()));
  }
};

TEST_F(BstemStepFailureTest, ToeScourOfAStandingBank) {
  for (int p = 1; p <= 3; ++p) profile(p).C_prim[0] = 50000.0;
  ASSERT_TRUE(zan::unit_open(sol::unit_inf, "bank_INF.dat", zan::FileStatus::unknown));
  step();
  zan::unit_close(sol::unit_inf);
  const double eps = 3600.0 * 1e-7 * 5.0;
  // the eroded area: the toe's depth under water times half its retreat; 60 % of it solid,
  // half of that in each class
  const double solid = 0.6 * 0.5 * eps * 0.5 * 0.5;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(node(i).toe_retreat, eps, 1e-15) << i;
    EXPECT_EQ(node(i).top_retreat, 0.0) << i;
    EXPECT_NEAR(node(i).failed_solid[0], solid, 1e-18) << i;
    EXPECT_NEAR(node(i).failed_solid[1], solid, 1e-18) << i;
  }
  EXPECT_NEAR(profile(2).PROF_D[4], 12.5 - eps, 1e-14);
  // the sums are averages now
  EXPECT_EQ(profile(1).WSE_BANK, 0.5);
  EXPECT_EQ(profile(1).TAU_BANK, 10.0);
  // trapezoids along 4 m of toe line over the bank step
  EXPECT_NEAR(sol::bank.deposition_supply[0], 4.0 * solid / 3600.0, 1e-20);
  EXPECT_NEAR(sol::bank.deposition_supply[1], 4.0 * solid / 3600.0, 1e-20);

  // one factor-of-safety line per profile, to the screen and the run log, then two blank lines
  const std::string log = testsupport::read_file("bank_INF.dat");
  for (int b = 1; b <= 3; ++b) {
    const std::string head = "    Bank_ID_tot Time(hr) FoS D_toe(m) D_top(m)" + zan::fmt_I(b, 4);
    const std::size_t at = log.find(head);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at + head.size(), log.find('\n', at) - at - head.size());
    ASSERT_EQ(line.size(), 4u * 13u) << line;
    EXPECT_EQ(line.substr(0, 13), "   2.7778E+00") << line;
    EXPECT_GT(std::stod(line.substr(13, 13)), 1.0) << line;
    EXPECT_EQ(line.substr(26, 13), "   1.8000E-03") << line;
    EXPECT_EQ(line.substr(39, 13), "   0.0000E+00") << line;
    EXPECT_TRUE(shown(log.substr(at, log.find('\n', at) - at)));
  }
  EXPECT_NE(log.find("0.0000E+00\n\n\n"), std::string::npos) << log;

  // later steps print no factor of safety
  screen.str("");
  for (int p = 1; p <= 3; ++p) profile(p).TIME_BANK = 3600.0;
  step();
  EXPECT_FALSE(shown("Bank_ID_tot")) << screen.str();

  // but every step logs each profile's least factor and its plane: the first step's factors
  // as printed, a plane rising from the face to the floodplain at 5 m
  const auto log_lines = [] {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::read_file("bank_BANK_LOG.dat"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  };
  std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0],
            "    Time(hr) Bank_ID          FoS   Angle(deg)    Base_D(m)    Base_Z(m)    Exit_D(m)    Exit_Z(m)   "
            "Crack(m)");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    ASSERT_EQ(l.size(), 12u + 8u + 13u * 6u + 11u) << l;
    EXPECT_EQ(l.substr(0, 12), "      2.7778") << l;
    EXPECT_EQ(std::stoi(l.substr(12, 8)), static_cast<int>((k - 1) % 3) + 1) << l;
    const double FoS = std::stod(l.substr(20, 13)), angle = std::stod(l.substr(33, 13)),
                 base_z = std::stod(l.substr(59, 13)), exit_z = std::stod(l.substr(85, 13));
    EXPECT_GT(FoS, 1.0) << l;
    EXPECT_GT(angle, 0.0) << l;
    EXPECT_LT(angle, 90.0) << l;
    EXPECT_GT(base_z, 0.0) << l;
    EXPECT_LT(base_z, 5.0) << l;
    EXPECT_NEAR(exit_z, 5.0, 1e-4) << l;
    if (k <= 3) {
      const std::string head = "    Bank_ID_tot Time(hr) FoS D_toe(m) D_top(m)" + zan::fmt_I(static_cast<int>(k), 4);
      const std::size_t at = log.find(head) + head.size() + 13;
      EXPECT_NEAR(FoS, std::stod(log.substr(at, 13)), 1e-3 * FoS) << l;
    }
  }
  // a hot start continues the log
  sol::bstem_work.first_step_done = 0;
  sol::run.IREST = 1;
  for (int p = 1; p <= 3; ++p) profile(p).TIME_BANK = 3600.0;
  step();
  EXPECT_EQ(log_lines().size(), 10u);
}

// A 5 m bank of 5 kPa cohesion and 30 degrees friction fails once its toe is scoured: the
// block leaves the bank as toe deposit, the top steps back, and the node retreats are the
// moves of the toe and the top from where they stood before the step.
TEST_F(BstemStepFailureTest, CohesiveBankFails) {
  step();
  for (int p = 1; p <= 3; ++p) {
    const sol::BankProfile& P = profile(p);
    const sol::BankNode& r = node(2 * p - 1);
    const double deposit = P.Toe_Deposit[0] + P.Toe_Deposit[1];
    EXPECT_GT(deposit, 0.1) << p;
    EXPECT_DOUBLE_EQ(P.Toe_Deposit[0], P.Toe_Deposit[1]) << p;
    EXPECT_GT(r.top_retreat, 0.1) << p;
    EXPECT_DOUBLE_EQ(r.top_retreat, 10.0 - P.PROF_D[static_cast<std::size_t>(P.Top_Point - 1)]) << p;
    EXPECT_DOUBLE_EQ(r.toe_retreat, 12.5 - P.PROF_D[static_cast<std::size_t>(P.Toe_Point - 1)]) << p;
    EXPECT_EQ(P.PROF_Z[static_cast<std::size_t>(P.Toe_Point - 1)], 0.0) << p;
  }
  EXPECT_TRUE(shown("Bank_ID_tot"));
}

// A non-cohesive straight bank, steeper than its 35 degree angle of repose, falls to that
// angle from its shifted toe, losing from its profile just the area its toe scour took.
TEST_F(BstemStepFailureTest, NonCohesiveBankFallsToItsRepose) {
  const double K = 1.0 / std::tan(35.0 * std::numbers::pi / 180.0);
  double before = 0.0;
  for (int p = 1; p <= 3; ++p) {
    sol::BankProfile& P = profile(p);
    P.GW_ELEV = -999.0;
    P.Fric_ang[0] = 35.0 * std::numbers::pi / 180.0;
    P.PROF_D[2] = 10.0 + 2.5 / 3.0;  // the straight face the update lays
    P.PROF_Z[2] = 5.0 - 5.0 / 3.0;
    P.PROF_D[3] = 10.0 + 5.0 / 3.0;
    P.PROF_Z[3] = 5.0 - 10.0 / 3.0;
    before = area_under(p);
  }
  ASSERT_TRUE(zan::unit_open(sol::unit_inf, "bank_INF.dat", zan::FileStatus::unknown));
  step();
  zan::unit_close(sol::unit_inf);
  for (int p = 1; p <= 3; ++p) {
    const sol::BankProfile& P = profile(p);
    double eroded = 0.0;
    for (const double a : sol::bstem_work.AREA_ERODED) eroded += a;
    EXPECT_GT(eroded, 0.0);
    EXPECT_NEAR((before - area_under(p)) / eroded, 1.0, 1e-9) << p;
    const double d_toe = P.PROF_D[4];
    for (int i = 2; i <= 4; ++i)
      EXPECT_NEAR(P.PROF_D[static_cast<std::size_t>(i - 1)], d_toe - K * P.PROF_Z[static_cast<std::size_t>(i - 1)], 1e-12)
          << p << " point " << i;
    EXPECT_DOUBLE_EQ(node(2 * p - 1).toe_retreat, 12.5 - d_toe) << p;
    EXPECT_DOUBLE_EQ(node(2 * p - 1).top_retreat, 10.0 - P.PROF_D[1]) << p;
  }
  EXPECT_EQ(testsupport::read_file("bank_INF.dat"), "");
  EXPECT_FALSE(shown("Bank_ID_tot"));
  EXPECT_FALSE(std::filesystem::exists("bank_BANK_LOG.dat")) << "a non-cohesive bank has no factor of safety";
}

}  // namespace
