// The watershed fixture with its dynamic-wave channel network, through both built programs:
// the RASTER case of tests/data/watershed answered with channel model 2 (DYNAMIC), with a
// network written by hand: one river of two trapezoids on the two channel cells, no inflow
// upstream and a rating curve of the channel's normal flow downstream. The run goes to its
// end, writes the network's result tables, the outlet's lines of the summary and a closed
// balance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/watershed_case.hpp"

namespace e2etest {
namespace {

using NetworkRunTest = ProgramFolderTest;

// One hour of the fixture's rain at steps of 10 s (channel steps of 2 s): tables at steps 10,
// 20, ..., 360 of the two sections, the outlet's peak and volume, the rain on the land and
// the channel booked as what the soils took, what the cells and the network hold and what
// left through the rating curve.
TEST_F(NetworkRunTest, RasterWatershedWithItsNetwork) {
  copy_watershed_fixture(dir);
  testsupport::write_file(dir / "ws_SIF.dat", watershed_script(dynamic_channel));
  testsupport::write_file(dir / "simplechannel_input.dat", network_control);
  testsupport::write_file(dir / "channel_geo.dat", network_geometry);
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  ASSERT_EQ(run(ZAN2D, "ws"), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  const std::string table = testsupport::read_file(dir / "simplechannel_input_OUT.DAT");
  EXPECT_EQ(table.rfind(" tt,riv,ixc,xt,x_gis,y_gis,zb,z,q,at,a,wt,w,d,v,sf,fr\n", 0), 0u);
  std::size_t rows = 0;
  for (const char c : table) rows += c == '\n';
  EXPECT_EQ(rows, 1u + 36u * 2u);
  EXPECT_NE(table.find("\n   100.0000    ,    1,        1, "), std::string::npos) << table.substr(0, 400);
  EXPECT_NE(table.find("\n   3600.000    ,    1,        2, "), std::string::npos);
  EXPECT_TRUE(testsupport::read_file(dir / "simplechannel_input_ERR.DAT").empty());
  const std::string summary = testsupport::read_file(dir / "ws_OUT.dat");
  expect_outlet_within_the_hour(summary);
}

}  // namespace
}  // namespace e2etest
