// The channel network's writers: the result table with its header written once, a row in
// its exact form, and terminate's reports with and without ending the run.
#include <gtest/gtest.h>

#include <string>

#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "solver/watershed/network/terminate.hpp"
#include "solver/watershed/network/write_chan_results.hpp"
#include "tests/solver/watershed/network_files.hpp"

namespace network_writer_test {

using sol::zan1d;

// These tests pin the exact bytes that the channel network's two writers produce. The table test
// reads a small network from text, sets computed values by hand instead of routing, calls the
// writer twice and compares the closed file character by character. The terminate tests run the
// call inside a guard that tells a return from a stop, then compare the error file and the
// captured screen. The network and the output units are shared global state, so a file has to be
// closed before it is read back.
struct NetworkWriterTest : nettest::NetworkTest {
  std::string results() {
    zan::unit_close(sol::unit_chan_results);
    return soltest::read_file(dir / "simplechannel_input_OUT.DAT");
  }
};

// Two tables after two calls, the header once at the top; the rows river by river.
TEST_F(NetworkWriterTest, ResultTable) {
  // The second river adds two sections to the shared geometry's three, so the network has five and
  // river 2 begins at section 4.
  const std::string geometry = nettest::geometry_text + "RIV 2\nUJN 0\nDJN 0\nXST 0 50 0\nXSG 5 1 1 0 0.05\nXST 0 80 0\nXSG 4 1 1 0 0.05\n";
  ASSERT_TRUE(read_files(nettest::control_text + "BCT 0 50 5 0\nBCT 0 80 5 0\n", geometry, 5)) << stop_message;
  sol::XcVar& v = zan1d.var(1);
  v.z = 10.5;
  v.q = 1.5;
  v.at = 1.25;
  v.a = 1.25;
  v.wt = 3;
  v.w = 3;
  v.d = 0.5;
  v.v = 1.2;
  v.sf = 0.001;
  v.fr = 0.5;
  sol::write_chan_results(600.0);
  // Changed between the two calls, so only the second table can show it: each call must write the
  // values current at that moment.
  zan1d.var(5).q = -2.0;
  sol::write_chan_results(1200.0);
  const std::string text = results();
  const std::string header = " tt,riv,ixc,xt,x_gis,y_gis,zb,z,q,at,a,wt,w,d,v,sf,fr\n";
  ASSERT_EQ(text.substr(0, header.size()), header);
  // The header's own "tt,riv" begins at index 1, so a search from index 2 finds only a repeated
  // header.
  EXPECT_EQ(text.find("tt,riv", 2), std::string::npos);
  const std::string first =
      "   600.0000    ,    1,        1,    0.000000    ,    0.000000    ,    0.000000    ,    10.00000    ,"
      "    10.50000    ,    1.500000    ,    1.250000    ,    1.250000    ,    3.000000    ,    3.000000    ,"
      "   0.5000000    ,    1.200000    ,   0.1000000E-02,   0.5000000    , \n";
  EXPECT_EQ(text.substr(header.size(), first.size()), first);
  // 1 + 2 x 5 lines; the second table starts at 1200 s with river 1, section 1
  std::vector<std::string> lines;
  // Lines are stored without their newline, and text after the last newline would be dropped.
  for (std::size_t p = 0, q; (q = text.find('\n', p)) != std::string::npos; p = q + 1) lines.push_back(text.substr(p, q - p));
  ASSERT_EQ(lines.size(), 11u);
  const char* river_section[] = {"   1,        1", "   1,        2", "   1,        3", "   2,        4",
                                 "   2,        5"};
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k < 5; ++k) {
      const std::string& line = lines[1 + 5 * t + k];
      EXPECT_EQ(line.substr(0, 15), t == 0 ? "   600.0000    " : "   1200.000    ");
      EXPECT_EQ(line.substr(17, 14), river_section[k]) << line;
      // The time takes 15 characters, the river 4 and the section 8, each of the last two after a
      // two-character separator; then come 14 values of 2 + 15 and a closing separator, 271 in
      // all.
      EXPECT_EQ(line.size(), 15 + 2 + 4 + 2 + 8 + 14 * 17 + 2) << line;
    }
  }
  EXPECT_NE(lines[10].find(",   -2.000000    ,"), std::string::npos) << lines[10];
  // Section 5 lies at (0, 80) and section 4 at (0, 50), so its distance along the river is 30; 4
  // is its bed.
  EXPECT_NE(lines[10].find(",    30.00000    ,    0.000000    ,    80.00000    ,    4.000000    ,"), std::string::npos)
      << lines[10];
}

// terminate: the message line, the values, and with the stop flag the screen and the end.
TEST_F(NetworkWriterTest, TerminateReports) {
  // Only flag -1 ends the run; 0 and 1 both return. The count decides how many of v1 and v2 are
  // printed, and a single value has no comma. With no error file open, the report goes to the
  // screen even when the run continues.
  const struct {
    int flag, count;
    double v1, v2;
    bool error_file;
    const char* file;
    const char* screen;
  } rows[] = {
      {0, 0, 0, 0, true, "ERROR in: flux subroutine: a note\n", ""},
      {1, 1, 12, 0, true, "ERROR in: flux subroutine: a note\n    12.0000    \n", ""},
      {-1, 0, 0, 0, true, "ERROR in: flux subroutine: a note\n ....TERMINATING PROGRAM....\n",
       "ERROR in: flux subroutine: a note\n ....TERMINATING PROGRAM....\n"},
      {-1, 1, 12, 0, true, "ERROR in: flux subroutine: a note\n    12.0000    \n ....TERMINATING PROGRAM....\n",
       "ERROR in: flux subroutine: a note\n    12.0000    \n ....TERMINATING PROGRAM....\n"},
      {-1, 2, 1, 0.0025, true,
       "ERROR in: flux subroutine: a note\n    1.00000    ,   0.250000E-02, \n ....TERMINATING PROGRAM....\n",
       "ERROR in: flux subroutine: a note\n    1.00000    ,   0.250000E-02, \n ....TERMINATING PROGRAM....\n"},
      {0, 2, -3, 4, false, "", "ERROR in: flux subroutine: a note\n   -3.00000    ,    4.00000    , \n"},
      {-1, 0, 0, 0, false, "", "ERROR in: flux subroutine: a note\n ....TERMINATING PROGRAM....\n"},
  };
  for (const auto& r : rows) {
    // Called again for each row because the screen is compared whole, and text left by an earlier
    // row would fail the match.
    SetUp();
    if (r.error_file) {
      ASSERT_TRUE(zan::unit_open(sol::unit_chan_error, dir / "simplechannel_input_ERR.DAT", zan::FileStatus::unknown));
    }
    const bool returned = runs([&] { sol::terminate("flux subroutine", "a note", r.flag, r.count, r.v1, r.v2); });
    EXPECT_EQ(returned, r.flag != -1) << r.file;
    if (!returned) {
      // The stop carries the message line alone, without the values or the terminating line.
      EXPECT_EQ(stop_message, "ERROR in: flux subroutine: a note");
    }
    if (r.error_file) {
      EXPECT_EQ(error_file(), r.file);
    }
    EXPECT_EQ(screen.str(), r.screen) << r.file;
  }
}

// A run ended by terminate exits non-zero with its report on the screen and nothing more.
TEST_F(NetworkWriterTest, TerminateEndsTheProgram) {
  const int status = zan::run_program(
      [] { sol::terminate("channel_routing", "reservoir boundary condition not available", -1); }, sol::write_stop);
  EXPECT_EQ(status, zan::stop_exit_status);
  EXPECT_EQ(screen.str(),
            "ERROR in: channel_routing: reservoir boundary condition not available\n ....TERMINATING PROGRAM....\n");
}

}  // namespace network_writer_test
