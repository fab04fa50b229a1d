// Internal boundaries and links through both programs: a closed basin of 40 m by 10 m on a
// generated 2DM mesh, 1 m deep, with an INTERNAL constant withdrawal and four links (a time
// series, a rating curve, a weir with a lag computed from its conduit and a crossing table),
// set up from an answer script and run to its end with the logs of the weir, rating and
// crossing kinds, the water they move booked in the mass balance.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/support/work_folder.hpp"

namespace e2etest {
namespace {

using exact::Case;
using exact::Rectangle;

struct LinkCaseTest : ProgramFolderTest {
  static Rectangle basin() {
    return exact::structure_channel({5, 10, 30, 12, 28, 15, 25, 18, 22});
  }
  static std::string script() {
    Case c;
    c.name = "link";
    c.mesh = "link.2dm";
    c.dt = 5.0;
    c.hours = 0.1;
    c.zone_levels = {1.0};
    c.manning = 0.02;
    c.boundaries = {{"INTERNAL", "DISCHARGE 0.05 SI"}};
    for (int k = 0; k < 8; ++k) c.boundaries.emplace_back("LINK", "");
    std::string s = exact::script(c);
    const std::string press = "// Pressurized Zone exists? (empty-line or 0 == NO)\n\n";
    s.insert(s.find(press) + press.size(),
             "// Number of Internal Links:\n4\n"
             "// Structure LINK: BD String IDs & BCDATA for each Weir: UP_ID DN_ID [UP_WSE DN_WSE]\n2 3\n4 5\n6 7\n8 9\n"
             "// Upstream lINK Q Method\nDISCHARGE ts.dat SI\n// Downstream Link Parameters\nDEF DEF 0\n"
             "// Upstream lINK Q Method\nRATING rc.dat SI\n// Downstream Link Parameters\nDEF DEF 0\n"
             "// Upstream lINK Q Method\nWEIR 0.9 10 SI WELL 0.544\n"
             "// Downstream Link Parameters\nDEF DEF 1000 2 0.001 0.013 SI\n"
             "// Upstream lINK Q Method\nHY8 CULVERT1 cross.table\n// Downstream Link Parameters\nDEF DEF 0\n");
    return s;
  }
};

TEST_F(LinkCaseTest, AScriptedCaseOfInternalLinksRunsToItsEnd) {
  exact::write_2dm(dir / "link.2dm", basin());
  testsupport::write_file(dir / "ts.dat", "// hours Q\n0 0.1\n1 0.2\n");
  testsupport::write_file(dir / "rc.dat", "// WSE Q\n0.5 0\n1.5 0.2\n");
  testsupport::write_file(dir / "cross.table",
                          "HY-8 table of one culvert\nUNITS SI\nHY8-N_Crossings 1\nCROSSING_TABLE 1\nCrossing CULVERT1\n"
                          "FORWARD_TABLE 3 3\n0 0 1\n0.0 0.8 1.2\n2.0 2.0 2.2\nREVERSE_TABLE 2 2\n0 1\n0.0 0.5\n");
  testsupport::write_file(dir / "link_SIF.dat", script());
  ASSERT_EQ(run(ZAN2D_PRE, "link"), 0) << output(ZAN2D_PRE, ".out");
  const std::string dat = testsupport::read_file(dir / "link.DAT");
  EXPECT_NE(dat.find("// Structure_Internal Info:"), std::string::npos);
  testsupport::write_file(dir / "link_DIP.dat", "&DATAC ITIME_FREQ = 10 NITER = 20 /\n");
  ASSERT_EQ(run(ZAN2D, "link"), 0) << output(ZAN2D, ".out");
  expect_no_sanitizer_report(ZAN2D);
  // records: 1 the INTERNAL string, then each link's withdrawal and release
  for (const int k : {4, 6}) {
    const std::string log = testsupport::read_file(dir / "Output_MISC" / ("link_INTERNAL" + std::to_string(k) + ".dat"));
    std::istringstream lines(log);
    std::vector<std::array<double, 3>> rows;  // hours, discharge, level upstream
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      if (++count <= 4) continue;
      std::istringstream values(line);
      std::array<double, 3> row{};
      values >> row[0] >> row[1] >> row[2];
      rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 7u) << k << "\n" << log;  // a line every 10 of the 72 steps of 5 s
    EXPECT_NEAR(rows.back()[0], 70 * 5.0 / 3600.0, 1e-7) << k;  // step 70 of 5 s
    EXPECT_GT(rows.front()[1], 0.0) << k << "\n" << log;
    for (const auto& row : rows) {
      EXPECT_GT(row[2], 0.5) << k;
      // the basin drains through its withdrawal: once its level is below the weir's crest
      // (0.9 m) the weir passes nothing
      if (k == 6 && row[2] <= 0.9) {
        EXPECT_EQ(row[1], 0.0) << row[0] << "\n" << log;
      }
    }
  }
  EXPECT_EQ(testsupport::read_file(dir / "Output_MISC" / "link_INTERNAL4.dat").substr(0, 67),
            "//\n// Information at the Internal Boundary: RATING-CURVE Option\n//\n");
  EXPECT_EQ(testsupport::read_file(dir / "Output_MISC" / "link_INTERNAL8.dat").substr(0, 58),
            "//\n// Information at the Internal Boundary: HY8 Option\n//\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "Output_MISC" / "link_INTERNAL1.dat"));  // a constant keeps no log
  // the basin lost the INTERNAL withdrawal and what is still in transit, and says so
  const std::string inf = testsupport::read_file(dir / "link_INF.dat");
  std::istringstream progress(inf);
  std::string line, last;
  while (std::getline(progress, line))
    if (!line.empty()) last = line;
  std::istringstream words(last);
  std::vector<double> v;
  for (double x; words >> x;) v.push_back(x);
  ASSERT_GE(v.size(), 5u);
  EXPECT_LT(v[4], 1e-6) << last;  // the mass error
}

}  // namespace
}  // namespace e2etest
