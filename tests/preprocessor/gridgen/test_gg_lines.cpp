// Grid lines of a block along straight lines and circular arcs: the spacing of the points,
// the planes of the arcs, the direction a line runs, and the commands refused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tests/preprocessor/gridgen/gridgen_fixture.hpp"

namespace {

using ggtest::GridGenTest;
using ggtest::msh;

using ggtest::pi;

// Block 1 of 11 x 6 x 1 points; BD-POINT 1 at the origin, 2 at (10, 0, 0), 3 at the origin
// (the centre of the arcs), 4 at (0, 10, 2).
const std::string line_block =
    "MESH-TYPE STRUCTURED\nSIZE 1 11 6 1\n"
    "BD-POINT 1 0 0 0\nBD-POINT 2 10 0 0\nBD-POINT 3 0 0 0\nBD-POINT 4 0 10 2\nBLOCK 1\n";

struct LineTest : GridGenTest {
  void run_line(const std::string& command) { run_commands(line_block + command + "\nEND\n"); }
};

// Where the points of a line or an arc land; a point no command wrote stays at the origin.
TEST_F(LineTest, PointsOfLinesAndArcs) {
  const auto deg = [](double d) { return d * pi / 180.0; };
  const struct {
    const char* command;
    std::function<void()> check;
  } cases[] = {
      {"ILINE 1 1 1 11 1 2 1.0",  // evenly, to the single precision of the fractions
       [] {
         for (int i = 1; i <= 11; ++i) {
           EXPECT_NEAR(point(1, i, 1)[0], i - 1.0, 1e-6) << i;
           EXPECT_EQ(point(1, i, 1)[1], 0.0);
         }
       }},
      {"ILINE 1 1 11 1 1 2 1.0",  // indices reversed: i = 11 gets the first point
       [] {
         for (int i = 1; i <= 11; ++i) EXPECT_NEAR(point(1, i, 1)[0], 11.0 - i, 1e-6) << i;
       }},
      {"ILINE 3 1 1 11 1 2 2.0",  // r = 2 packs the points towards P1: t = s^2
       [] {
         EXPECT_EQ(point(1, 6, 3)[0], 2.5);
         for (int i = 1; i <= 11; ++i) EXPECT_NEAR(point(1, i, 3)[0], 10.0 * std::pow((i - 1) / 10.0, 2), 1e-6) << i;
         EXPECT_EQ(point(1, 6, 1)[0], 0.0);
       }},
      {"iline 1 1 1 11 1 4 0.5",  // r = 0.5 packs them towards P2; z runs with x and y
       [] {
         EXPECT_NEAR(point(1, 3, 1)[1], 10.0 * std::sqrt(0.2), 1e-6);
         EXPECT_NEAR(point(1, 3, 1)[2], 2.0 * std::sqrt(0.2), 1e-6);
       }},
      {"JLINE 4 1 1 6 1 4 1.0",  // along J at i = 4
       [] {
         for (int j = 1; j <= 6; ++j) EXPECT_NEAR(point(1, 4, j)[1], 2.0 * (j - 1), 1e-6) << j;
       }},
      {"KLINE 5 2 1 1 2 1 1.0",  // along K, one point: equal first and last index put P1 there
       [] { EXPECT_EQ(point(1, 5, 2)[0], 10.0); }},
      {"ILINE 2 1 7 7 2 1 1.0", [] { EXPECT_EQ(point(1, 7, 2)[0], 10.0); }},
      {"IJARC 1 1 1 5 3 10 0 90 1",  // a quarter circle in the x-y plane, 22.5 degrees apart
       [deg] {
         for (int i = 1; i <= 5; ++i) {
           const double a = deg(22.5 * (i - 1));
           EXPECT_NEAR(point(1, i, 1)[0], 10.0 * std::cos(a), 1e-12) << i;
           EXPECT_NEAR(point(1, i, 1)[1], 10.0 * std::sin(a), 1e-12) << i;
           EXPECT_EQ(point(1, i, 1)[2], 0.0);
         }
       }},
      {"ikarc 1 1 1 5 3 10 0 90 1",  // the x-z plane: x = R sin, z = R cos
       [deg] {
         for (int i = 1; i <= 5; ++i) {
           const double a = deg(22.5 * (i - 1));
           EXPECT_NEAR(point(1, i, 1)[0], 10.0 * std::sin(a), 1e-12) << i;
           EXPECT_EQ(point(1, i, 1)[1], 0.0);
           EXPECT_NEAR(point(1, i, 1)[2], 10.0 * std::cos(a), 1e-12) << i;
         }
       }},
      {"JKARC 2 1 1 5 4 1 0 90 1",  // along J at i = 2, the y-z plane about (0, 10, 2)
       [deg] {
         for (int j = 1; j <= 5; ++j) {
           const double a = deg(22.5 * (j - 1));
           EXPECT_EQ(point(1, 2, j)[0], 0.0);
           EXPECT_NEAR(point(1, 2, j)[1], 10.0 + std::cos(a), 1e-12) << j;
           EXPECT_NEAR(point(1, 2, j)[2], 2.0 + std::sin(a), 1e-12) << j;
         }
       }},
      {"JIARC 11 1 1 6 4 5 -90 0 1",  // along J at i = 11 in the x-y plane
       [deg] {
         for (int j = 1; j <= 6; ++j) {
           const double a = deg(-90.0 + 18.0 * (j - 1));
           EXPECT_NEAR(point(1, 11, j)[0], 5.0 * std::cos(a), 1e-12) << j;
           EXPECT_NEAR(point(1, 11, j)[1], 10.0 + 5.0 * std::sin(a), 1e-12) << j;
         }
       }},
      {"IJARC 2 1 1 4 3 1 0 70 2",  // ratio 2 over 3 steps: fractions 0, 1/7, 3/7, 1 of 70 degrees
       [] {
         const double expected[] = {0.0, 10.0, 30.0, 70.0};
         for (int i = 1; i <= 4; ++i)
           EXPECT_NEAR(std::atan2(point(1, i, 2)[1], point(1, i, 2)[0]) * 180.0 / pi, expected[i - 1], 1e-12) << i;
       }},
      {"IJARC 2 1 3 3 3 10 30 90 1",  // one point, at the start angle
       [] {
         EXPECT_NEAR(point(1, 3, 2)[0], 10.0 * std::cos(pi / 6), 1e-12);
         EXPECT_NEAR(point(1, 3, 2)[1], 5.0, 1e-12);
       }},
      {"ILINE 1 1 1 11 1 2 1.0; IJARC 1 1 11 11 3 4 90 90 1",  // the last command decides a point
       [] {
         EXPECT_NEAR(point(1, 11, 1)[0], 0.0, 1e-12);
         EXPECT_NEAR(point(1, 11, 1)[1], 4.0, 1e-12);
         EXPECT_NEAR(point(1, 10, 1)[0], 9.0, 1e-6);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    fresh();
    run_line(c.command);
    c.check();
  }
}

TEST_F(LineTest, LinesAndArcsRefused) {
  const struct {
    std::string command, message;
    long code;
  } cases[] = {
      {"ILINE 1 1 1 11 1 2", "Wrong ILINE/JLINE/KLINE command", 7},
      {"ILINE 1 1 1 11 1 2 x", "Wrong ILINE/JLINE.KLINE command", -1},
      {"ILINE 1 1 1.5 11 1 2 1", "Wrong ILINE/JLINE.KLINE command", -1},
      {"ILINE 1 1 1 11 1 2 0", "Wrong ILINE/JLINE/KLINE command: the exponent r must be above 0", -1},
      {"ILINE 1 1 1 11 1 2 -1", "Wrong ILINE/JLINE/KLINE command: the exponent r must be above 0", -1},
      {"ILINE 1 1 1 12 1 2 1.0", "Wrong ILINE command", -2},
      {"ILINE 1 1 0 11 1 2 1.0", "Wrong ILINE command", -2},
      {"ILINE 7 1 1 11 1 2 1.0", "Wrong ILINE command", -2},
      {"ILINE 1 2 1 11 1 2 1.0", "Wrong ILINE command", -2},
      {"JLINE 1 1 1 7 1 2 1.0", "Wrong JLINE command", -3},
      {"JLINE 12 1 1 6 1 2 1.0", "Wrong JLINE command", -3},
      {"KLINE 1 1 1 2 1 2 1.0", "Wrong KLINE command", -4},
      {"KLINE 1 7 1 1 1 2 1.0", "Wrong KLINE command", -4},
      {"ILINE 1 1 1 11 1 5 1.0", "Wrong ILINE/JLINE/KLINE command: BD-POINT 5 is not defined", 5},
      {"ILINE 1 1 1 11 0 2 1.0", "Wrong ILINE/JLINE/KLINE command: BD-POINT 0 is not defined", 0},
      {"ILINE 1 1 1 11 1 1001 1.0", "Wrong ILINE/JLINE/KLINE command: BD-POINT 1001 is not defined", 1001},
      {"IJARC 1 1 1 5 3 10 0 90", "Wrong IJARC/etc commands NWDS", 9},
      {"IJARC 1 1 1 5 3 10 0 ninety 1", "Wrong IJARC/etc commands Read", 1},
      {"IJARC 99 1 5 4 3 10 0 90 1", "Wrong I1 IL indices in IJARC/etc commands", 3},  // before the block check
      {"IJARC 1 1 1 5 3 10 0 90 0", "Wrong IJARC/etc commands: the ratio r must be above 0", 1},
      {"IJARC 1 1 1 11 3 10 0 90 1e40",
       "Wrong IJARC/etc commands: the ratio r over 10 steps is beyond the range of numbers", 1},
      {"IJARC 1 1 1 5 7 10 0 90 1", "Wrong IJARC/etc commands: BD-POINT 7 is not defined", 7},
      {"IJARC 1 1 1 12 3 10 0 90 1", "Wrong J K I1 IL in IJARC/etc commands", 2},
      {"IKARC 7 1 1 5 3 10 0 90 1", "Wrong J K I1 IL in IJARC/etc commands", 2},
      {"IJARC 1 1 0 5 3 10 0 90 1", "Wrong J K I1 IL in IJARC/etc commands", 2},
      {"JIARC 1 1 1 7 3 10 0 90 1", "Wrong I K J1 JL in JKARC etc commands", 2},
      {"JKARC 12 1 1 6 3 10 0 90 1", "Wrong I K J1 JL in JKARC etc commands", 2},
      {"KIARC 1 1 1 2 3 10 0 90 1", "Wrong I J K1 KL in KIARC etc commands", 2},
      {"KJARC 1 7 1 1 3 10 0 90 1", "Wrong I J K1 KL in KIARC etc commands", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    fresh();
    const zan::Stop stop = stop_running(line_block + c.command + "\nEND\n");
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
  }
  // before any BLOCK command
  fresh();
  const zan::Stop stop = stop_running("MESH-TYPE STR\nSIZE 1 3 3 1\nBD-POINT 1 0 0 0\nILINE 1 1 1 3 1 1 1.0\nEND\n");
  EXPECT_STREQ(stop.what(), "Wrong ILINE command: no current block; a BLOCK command comes first");
}

}  // namespace
