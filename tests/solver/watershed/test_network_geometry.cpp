// The channel network's geometry file: sections and their tables, interpolated sections,
// distances and control lengths, junction lists, and the input that is refused.
#include <gtest/gtest.h>

#include <string>

#include "solver/watershed/network/channel_read.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "tests/solver/watershed/network_files.hpp"

namespace geometry_file_test {

using nettest::control_text;
using nettest::geometry_text;
using nettest::with;
using sol::zan1d;
namespace fs = std::filesystem;

struct GeometryFileTest : nettest::NetworkTest {};

// Two sections inserted 10/3 m apart between sections 10 m apart, blending their tables 2/3
// to 1/3 and 1/3 to 2/3; a section 20 m further on.
TEST_F(GeometryFileTest, InterpolatedSectionsBlendTheirNeighbours) {
  const std::string geometry =
      "RIV 1\nUJN 0\nDJN 0\n"
      "XST 0 0 2\nXSG 10 2 1 1 0.03\n"
      "XST 10 0 0\nXSG 7 5 1 1 0.06\n"
      "XST 30 0 0\nXSG 6 5 1 1 0.06\n";
  ASSERT_TRUE(read_files(control_text, geometry, 5)) << stop_message;
  ASSERT_EQ(zan1d.n_xc, 5);
  const double third = 10.0 / 3.0;
  const struct {
    double xt, dx, dx_cv, bed, bottom, top_width, top_area, n;
    int bc_type;
  } rows[] = {
      {0, third, third, 10, 2, 4, 3, 0.03, sol::bc_flow_series},
      {third, third, third, 9, 3, 5, 4, 0.04, sol::xc_interpolated},
      {2 * third, third, third, 8, 4, 6, 5, 0.05, sol::xc_interpolated},
      {10, 20, (third + 20) / 2, 7, 5, 7, 6, 0.06, sol::xc_read},
      {30, 0, 20, 6, 5, 7, 6, 0.06, sol::bc_rating},
  };
  for (int k = 1; k <= 5; ++k) {
    const auto& r = rows[k - 1];
    const sol::Xc& s = zan1d.sec(k);
    EXPECT_NEAR(s.xt, r.xt, 1e-12) << k;
    EXPECT_NEAR(s.x_gis, r.xt, 1e-12) << k;
    EXPECT_EQ(s.y_gis, 0.0) << k;
    EXPECT_NEAR(s.dx, r.dx, 1e-12) << k;
    EXPECT_NEAR(s.dx_cv, r.dx_cv, 1e-12) << k;
    EXPECT_EQ(s.npts, 2) << k;
    EXPECT_NEAR(s.z_tab[0], r.bed, 1e-12) << k;
    EXPECT_NEAR(s.z_tab[1], r.bed + 1, 1e-12) << k;
    EXPECT_NEAR(s.w_tab[0], r.bottom, 1e-12) << k;
    EXPECT_NEAR(s.wt_tab[0], r.bottom, 1e-12) << k;
    EXPECT_NEAR(s.p_tab[0], r.bottom, 1e-12) << k;
    EXPECT_NEAR(s.wt_tab[1], r.top_width, 1e-12) << k;
    EXPECT_NEAR(s.w_tab[1], r.top_width, 1e-12) << k;
    EXPECT_NEAR(s.p_tab[1], r.bottom + 2 * std::sqrt(2.0), 1e-12) << k;
    EXPECT_NEAR(s.at_tab[1], r.top_area, 1e-12) << k;
    EXPECT_NEAR(s.a_tab[1], r.top_area, 1e-12) << k;
    EXPECT_EQ(s.at_tab[0], 0.0) << k;
    EXPECT_NEAR(s.n_tab[0], r.n, 1e-15) << k;
    EXPECT_NEAR(s.n_tab[1], r.n, 1e-15) << k;
    EXPECT_EQ(s.bc_type, r.bc_type) << k;
  }
  EXPECT_EQ(zan1d.sec(1).n_interp, 2);
  EXPECT_EQ(zan1d.sec(2).n_interp, 0);
  EXPECT_EQ(zan1d.sec(2).bc_id, 0);
  EXPECT_EQ(zan1d.loc_riv, std::vector<int>{1});
  EXPECT_EQ(zan1d.n_xc_riv, std::vector<int>{5});
}

// Rivers meeting at junctions: entries with their signs, a 0 emptying a list, the sections
// numbered on from river to river, each river end naming its junction.
TEST_F(GeometryFileTest, JunctionListsAndRivers) {
  const std::string geometry =
      "RIV 1\nUJN 0\nDJN 1 -2 -3\n"
      "XST 0 0 0\nXSG 10 2 1 1 0.03\n"
      "XST 100 0 0\nXSG 9.9 2 1 1 0.03\n"
      "// the branch\n"
      "RIV 2\nUJN 1, -2, -3\nDJN 2 0\n"
      "XST 200 0 0\nXSG 9.8 2 1 1 0.03\n"
      "XST 300 0 0\nXSG 9.7 2 1 1 0.03\n"
      "XST 400 0 0\nXSG 9.6 2 1 1 0.03\n"
      "RIV 3\nUJN 1 -3 -2\nDJN\n"
      "XST 200 50 1\nXSG 9.8 2 1 1 0.03\n"
      "XST 200 150 0\nXSG 9.6 2 1 1 0.03\n";
  const std::string control = with(control_text, "BCT 200 0 3 1",
                                    "BCT 100 0 0 2\nBCT 200 0 0 3\nBCT 200 50 0 5\nBCT 200 150 5 6\nBCT 400 0 3 4");
  ASSERT_TRUE(read_files(control, geometry, 8)) << stop_message;
  EXPECT_EQ(zan1d.n_riv, 3);
  EXPECT_EQ(zan1d.loc_riv, (std::vector<int>{1, 3, 6}));
  EXPECT_EQ(zan1d.n_xc_riv, (std::vector<int>{2, 3, 3}));
  ASSERT_EQ(zan1d.junctions.size(), 6u);
  const struct {
    int count;
    std::vector<int> riv, sign;
  } rows[] = {
      {0, {}, {}}, {3, {1, 2, 3}, {1, -1, -1}}, {3, {1, 2, 3}, {1, -1, -1}},
      {0, {}, {}}, {3, {1, 3, 2}, {1, -1, -1}}, {0, {}, {}},
  };
  for (int j = 1; j <= 6; ++j) {
    const sol::Junction& J = zan1d.junctions[j - 1];
    ASSERT_EQ(J.count, rows[j - 1].count) << j;
    for (int l = 1; l <= J.count; ++l) {
      EXPECT_EQ(J.riv[l - 1], rows[j - 1].riv[l - 1]) << j << " " << l;
      EXPECT_EQ(J.sign[l - 1], rows[j - 1].sign[l - 1]) << j << " " << l;
    }
  }
  // each river end names its junction, as its BCT record does
  const int end_ids[][3] = {{1, 1, sol::bc_flow_series}, {2, 2, sol::bc_junction}, {3, 3, sol::bc_junction},
                            {5, 4, sol::bc_rating},      {6, 5, sol::bc_junction}, {8, 6, sol::bc_open_end}};
  for (const auto& e : end_ids) {
    EXPECT_EQ(zan1d.sec(e[0]).bc_id, e[1]) << e[0];
    EXPECT_EQ(zan1d.sec(e[0]).bc_type, e[2]) << e[0];
  }
  EXPECT_EQ(zan1d.rating_curve[3].npair, 2);
  EXPECT_EQ(zan1d.sec(7).bc_type, sol::xc_interpolated);
  EXPECT_NEAR(zan1d.sec(7).y_gis, 100.0, 1e-12);
  EXPECT_EQ(zan1d.sec(6).xt, 0.0);
  EXPECT_NEAR(zan1d.sec(8).xt, 100.0, 1e-12);
}

// Three rivers of two sections each, rivers 1 and 2 ending where river 3 begins, with their
// junction lists, and a control file giving every end its boundary.
std::string three_rivers(const std::string& l1, const std::string& l2, const std::string& l3) {
  const auto sections = [](const char* a, const char* b) {
    return std::string("XST ") + a + " 0\nXSG 10.2 2 1 1 0.03\nXST " + b + " 0\nXSG 10.1 2 1 1 0.03\n";
  };
  return "RIV 1\nUJN 0\nDJN " + l1 + "\n" + sections("0 100", "0 10") + "RIV 2\nUJN 0\nDJN " + l2 + "\n" +
         sections("-100 0", "-10 0") + "RIV 3\nUJN " + l3 + "\nDJN 0\nXST 10 0 0\nXSG 10 2 1 1 0.03\n" +
         "XST 100 0 0\nXSG 9.9 2 1 1 0.03\n";
}
const std::string three_rivers_control =
    "three rivers\nDYNAMIC\nNOSEDIMENT\nMANNING\n20\nDRY\ngeo.dat 1\n"
    "BCT 0 100 2 1\nBCF 0 1\nBCT -100 0 2 2\nBCF 0 1\nBCT 0 10 0 2\nBCT -10 0 0 4\nBCT 10 0 0 5\n"
    "BCT 100 0 3 1\nBCR 0 9.9\nBCR 5 11\n";

// A junction is described by the list of every river end that meets there, and the lists
// agree: one that lists only its own river, lists that differ, an end listed by the others
// that lists none, and an end listed at a junction without its BCT record are refused,
// naming the junction's ends, the lists and their lines. (A junction of one river ran as a
// dead end that held back a quarter of the water; an end missing from the outgoing river's
// list poured its water into a junction that did not take it in.)
TEST_F(GeometryFileTest, JunctionListsThatDoNotAgree) {
  ASSERT_TRUE(read_files(three_rivers_control, three_rivers("1 2 -3", "2 -3 1", "-3 1 2"), 6)) << stop_message;
  const struct {
    std::string control, geometry, report;
  } rows[] = {
      {three_rivers_control, three_rivers("1", "2", "-3"),
       "junction of one river: the DJN record of the downstream end of river 1 in geo.dat lists no other river end "
       "(a river end at no junction takes UJN 0 or DJN 0, and a boundary) at line: \n    3.00000    \n"},
      {three_rivers_control, three_rivers("1 2 -3", "1 2 -3", "2 -3"),
       "junction lists do not agree in geo.dat: the DJN record of the downstream end of river 1 lists 1 2 -3, the UJN "
       "record of the upstream end of river 3 lists 2 -3, at lines: \n    3.00000    ,    16.0000    , \n"},
      {three_rivers_control, three_rivers("1 2 -3", "0", "1 2 -3"),
       "junction lists do not agree in geo.dat: the DJN record of the downstream end of river 1 lists 1 2 -3, the DJN "
       "record of the downstream end of river 2 lists none, at lines: \n    3.00000    ,    10.0000    , \n"},
      {with(three_rivers_control, "BCT -10 0 0 4\n", ""), three_rivers("1 2 -3", "1 2 -3", "1 2 -3"),
       "the downstream end of river 2, section 4 (XST at line 13 of geo.dat), listed at a junction (DJN at line 10), has "
       "no BCT record of type 0 and id 4 in simplechannel_input.dat\n"},
      {with(three_rivers_control, "BCT -10 0 0 4", "BCT -10 0 5 0"), three_rivers("1 2 -3", "1 2 -3", "1 2 -3"),
       "the downstream end of river 2, section 4 (XST at line 13 of geo.dat), listed at a junction (DJN at line 10), has "
       "a boundary of type 5 in simplechannel_input.dat at line: \n    13.0000    \n"},
  };
  for (const auto& row : rows) {
    SetUp();
    EXPECT_FALSE(read_files(row.control, row.geometry, 6)) << row.report;
    EXPECT_NE(error_file().find("ERROR in: channel_read subroutine: " + row.report + " ....TERMINATING PROGRAM....\n"),
              std::string::npos)
        << error_file();
  }
}

// A section named by XID reads as one without, and an XSP table ends at the next record.
TEST_F(GeometryFileTest, NamesAndPointTables) {
  const std::string points =
      "XSP 10 1 2 0 0 2 0.03\n"
      "! between the points\n"
      "XSP 10.5 2 3 0.5 1.2 3.2 0.035\n"
      "XSP 11 3 4 1.5 3 4.8 0.04\n";
  const std::string plain = with(geometry_text, "XSG 10 2 1 1 0.03\n", points);
  ASSERT_TRUE(read_files(control_text, plain, 3)) << stop_message;
  const std::vector<sol::Xc> unnamed = zan1d.xc;

  SetUp();
  const std::string named =
      with(with(plain, "XST 0 0 0", "XID \"Upper end\"\nXST 0 0 0"), "XST 100 0 0", "XID middle\nXST 100 0 0");
  ASSERT_TRUE(read_files(control_text, named, 3)) << stop_message;
  EXPECT_EQ(zan1d.sec(1).name, "UPPER END");
  EXPECT_EQ(zan1d.sec(2).name, "MIDDLE");
  EXPECT_EQ(zan1d.sec(3).name, "");
  const sol::Xc& s = zan1d.sec(1);
  EXPECT_EQ(s.npts, 3);
  EXPECT_EQ(s.z_tab[1], 10.5);
  EXPECT_EQ(s.w_tab[1], 2.0);
  EXPECT_EQ(s.wt_tab[1], 3.0);
  EXPECT_EQ(s.a_tab[1], 0.5);
  EXPECT_EQ(s.at_tab[1], 1.2);
  EXPECT_EQ(s.p_tab[1], 3.2);
  EXPECT_EQ(s.n_tab[1], 0.035);
  for (int k = 1; k <= 3; ++k) {
    const sol::Xc &a = zan1d.sec(k), &b = unnamed[k - 1];
    EXPECT_EQ(a.npts, b.npts) << k;
    EXPECT_EQ(a.z_tab, b.z_tab) << k;
    EXPECT_EQ(a.at_tab, b.at_tab) << k;
    EXPECT_EQ(a.n_tab, b.n_tab) << k;
    EXPECT_EQ(a.xt, b.xt) << k;
    EXPECT_EQ(a.dx_cv, b.dx_cv) << k;
    EXPECT_EQ(a.bc_type, b.bc_type) << k;
  }
}

// Geometry that cannot be used, each refused naming its line (or the section).
TEST_F(GeometryFileTest, RefusalsNameTheLine) {
  const std::string three_points =
      "XSP 9.9 2 2 0 0 2 0.03\nXSP 10.4 3 3 1.25 1.25 3.4 0.03\nXSP 10.9 4 4 3 3 4.8 0.03\n";
  const std::string three_points_at_10 =
      "XSP 10 2 2 0 0 2 0.03\nXSP 10.5 3 3 1.25 1.25 3.4 0.03\nXSP 11 4 4 3 3 4.8 0.03\n";
  std::string many_points;
  for (int j = 0; j <= sol::xc_max_points; ++j) {
    many_points += "XSP " + std::to_string(10 + 0.1 * j) + " 2 2 " + std::to_string(j) + " " + std::to_string(j) +
                   " 2 0.03\n";
  }
  const struct {
    std::string geometry;
    int expected_count;
    const char* message;
    double value;
  } rows[] = {
      {with(geometry_text, "RIV 1", "RIV 2"), 3, "river numbers out of order at line: ", 1},
      {"XST 5 5 0\n" + geometry_text, 4, "cross section before the first river at line: ", 1},
      {"RIV 1\nUJN 0\nDJN 0\nXST 0 0 0\nXSG 10 2 1 1 0.03\n", 1, "fewer than two sections in river at line: ", 1},
      {with(geometry_text, "XST 200 0 0", "XST 200 0 1"), 4,
       "interpolated sections after the last section of a river at line: ", 8},
      {with(geometry_text, "XST 100 0 0", "XST 100 0 -1"), 2, "negative number of interpolated sections at line: ", 6},
      {with(with(geometry_text, "XST 0 0 0", "XST 0 0 1"), "XSG 9.9 2 1 1 0.03\n", three_points), 4,
       "interpolation between sections of different point counts at line: ", 4},
      {with(with(geometry_text, "XST 0 0 0", "XST 0 0 1"), "XSG 10 2 1 1 0.03\n", three_points_at_10), 4,
       "interpolation between sections of different point counts at line: ", 4},
      {with(geometry_text, "XSG 10 2 1 1 0.03\n", many_points), 3, "more than 30 points in cross section at line: ",
       5 + sol::xc_max_points},
      {with(geometry_text, "UJN 0", "UJN 1 1 1 1 1 1"), 3, "more than 5 river ends at junction at line: ", 2},
      {with(geometry_text, "DJN 0", "DJN 1 -2"), 3, "no such river at junction at line: ", 3},
      {with(geometry_text, "XSG 10 2 1 1 0.03\n", "XSP 10 2 2 0 0 2 0.03\nXSP 11 4 4 0 0 4 0.03\n"), 3,
       "cross section holds no area at line: ", 6},
      {with(geometry_text, "XSG 10 2 1 1 0.03\n", "XSP 10 0 0 0 0 2 0.03\nXSP 11 0 0 3 3 4 0.03\n"), 3,
       "cross section has no top width at line: ", 6},
      {with(geometry_text, "XSG 10 2 1 1 0.03\n", "XSP 10 2 2 0 0 2 0.03\nXSP 10 4 4 3 3 4 0.03\n"), 3,
       "stages of cross section not increasing at line: ", 6},
      {with(geometry_text, "XSG 10 2 1 1 0.03\n", "XSP 10 2 2 0 1 2 0.03\nXSP 11 4 4 3 0.5 4 0.03\n"), 3,
       "total areas of cross section decreasing at line: ", 6},
      {with(geometry_text, "XSG 9.9 2 1 1 0.03", "XSG 9.9 2 0 1 0.03"), 3,
       "height of cross section not positive at line: ", 7},
      // a width or a side slope below 0 whose trapezoid still holds area
      {with(geometry_text, "XSG 9.9 2 1 1 0.03", "XSG 9.9 -0.5 1 1 0.03"), 3,
       "negative bottom width of cross section at line: ", 7},
      {with(geometry_text, "XSG 9.9 2 1 1 0.03", "XSG 9.9 3 1 -1 0.03"), 3,
       "negative side slope of cross section at line: ", 7},
      {with(geometry_text, "XSG 10 2 1 1 0.03\n", "XSP 10 2 2 0 0 2 0.03\nXSP 11 4 -4 3 3 4.8 0.03\n"), 3,
       "negative width, area or perimeter of cross section at line: ", 6},
      // a junction that joins a river to itself, misses its own river's end, or closes a loop
      {with(geometry_text, "DJN 0", "DJN 1 -1"), 3, "river joins itself at junction at line: ", 3},
      {with(geometry_text, "DJN 0", "DJN -1"), 3, "junction does not list the end of its own river at line: ", 3},
      {"RIV 1\nUJN 2 -1\nDJN 1 -2\nXST 0 0 0\nXSG 10 2 1 1 0.03\nXST 100 0 0\nXSG 9.9 2 1 1 0.03\n"
       "RIV 2\nUJN 1 -2\nDJN 2 -1\nXST 200 0 0\nXSG 9.8 2 1 1 0.03\nXST 300 0 0\nXSG 9.7 2 1 1 0.03\n",
       4, "rivers form a loop at junction at line: ", 2},
      {with(geometry_text, "XSG 9.9 2 1 1 0.03", "XSG 9.9 2 1 1 0"), 3, "manning n not positive at line: ", 7},
      {with(geometry_text, "XST 100 0 0", "XST 0 0 0"), 3, "no distance between cross sections, ii : ", 2},
      {with(with(geometry_text, "XST 0 0 0", "XST 0 0 2"), "XST 100 0 0", "XST 0 0 0"), 5,
       "no distance between cross sections, ii : ", 4},
      {with(geometry_text, "XSG 9.9", "XSQ 9.9"), 3, "error reading cross section geometery for xc: ", 2},
      {geometry_text, 4, "wrong number of xc in input file: ", 3},
      {with(geometry_text, "XST 100 0 0", "XST 100 0 2000000000"), 3, "wrong number of xc in input file: ",
       2000000003.0},
  };
  for (const auto& row : rows) {
    SetUp();
    EXPECT_FALSE(read_files(control_text, row.geometry, row.expected_count)) << row.message;
    expect_report(row.message, row.value);
  }

  SetUp();
  EXPECT_FALSE(read_files(with(control_text, "geo.dat 1", "geo.dat 2"), geometry_text, 3));
  expect_report("no such geometry file type", 2);
}

// Records of the wrong size or out of their place stop with the record check's report.
TEST_F(GeometryFileTest, RiversAndNamesGivenTwice) {
  const std::string second_river = "RIV 1\nUJN 0\nDJN 0\nXST 300 0 0\nXSG 9.7 2 1 1 0.03\nXST 400 0 0\nXSG 9.6 2 1 1 0.03\n";
  const struct {
    std::string geometry;
    int expected_count;
    const char* message;
    double first, second;
  } rows[] = {
      {geometry_text + second_river, 5, "river 1 given twice, at lines: ", 1, 10},
      {with(with(geometry_text, "XST 0 0 0", "XID up\nXST 0 0 0"), "XST 200 0 0", "XID Up\nXST 200 0 0"), 3,
       "cross section name UP given twice, at lines: ", 4, 9},
  };
  for (const auto& row : rows) {
    SetUp();
    EXPECT_FALSE(read_files(control_text, row.geometry, row.expected_count)) << row.message;
    expect_report(row.message, row.first, row.second);
  }
}

TEST_F(GeometryFileTest, RecordsOutOfShape) {
  const struct {
    std::string geometry;
    const char* report;
  } rows[] = {
      {with(geometry_text, "XST 100 0 0", "XST 100 0"), "- found:   3 data items in line and expecting    4 data items."},
      {with(geometry_text, "XSG 9.9 2 1 1 0.03", "XSG 9.9 2 1 1"),
       "- found:   5 data items in line and expecting    6 data items."},
      {with(geometry_text, "XST 100 0 0", "XST 100 0 0.5"), "  Error at record XST Could not read line:"},
      {with(geometry_text, "UJN 0", "UJN x"), "  Error at record UJN Could not read line:"},
      {with(geometry_text, "DJN 0\n", ""), "  Expecting record DJN - found:\n  XST 0 0 0\n  at line      3\n"},
      {with(geometry_text, "XST 200 0 0\n", "XSG 1 1 1 1 1\nXST 200 0 0\n"), "  Expecting record XST - found:"},
  };
  for (const auto& row : rows) {
    SetUp();
    EXPECT_FALSE(read_files(control_text, row.geometry, 3)) << row.report;
    EXPECT_NE(error_file().find(row.report), std::string::npos) << row.report << "\n" << error_file();
  }
}

// The two files the README shows read as it says: five sections, the inserted one halfway,
// the junction's two ends, the boundaries on their sections.
TEST_F(GeometryFileTest, TheReadmeExampleReads) {
  const std::string readme = soltest::read_file(fs::path(ZAN_TEST_DATA) / ".." / ".." / "README.md");
  const auto block = [&](const std::string& first_line) {
    const std::size_t from = readme.find("```\n" + first_line + "\n");
    EXPECT_NE(from, std::string::npos) << first_line;
    if (from == std::string::npos) return std::string();
    const std::size_t begin = from + 4;
    return readme.substr(begin, readme.find("```", begin) - begin);
  };
  write_geometry(block("// geometry.dat"), "geometry.dat");
  write_control(block("// simplechannel_input.dat"));
  ASSERT_TRUE(read(5)) << stop_message << "\n" << error_file();
  EXPECT_EQ(zan1d.n_riv, 2);
  EXPECT_EQ(zan1d.flow_solver, 2);
  EXPECT_EQ(zan1d.sec(1).name, "UPPER");
  EXPECT_EQ(zan1d.sec(2).bc_type, sol::xc_interpolated);
  EXPECT_NEAR(zan1d.sec(2).x_gis, 50.0, 1e-12);
  EXPECT_EQ(zan1d.sec(4).npts, 2);
  const int types[] = {sol::bc_flow_series, sol::xc_interpolated, sol::bc_junction, sol::bc_junction, sol::bc_rating};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(zan1d.sec(k).bc_type, types[k - 1]) << k;
  EXPECT_EQ(zan1d.sec(3).bc_id, 2);
  EXPECT_EQ(zan1d.sec(4).bc_id, 3);
  EXPECT_EQ(zan1d.junctions[1].count, 2);
  EXPECT_EQ(zan1d.junctions[2].riv[1], 2);
  EXPECT_EQ(zan1d.junctions[2].sign[1], -1);
  EXPECT_EQ(zan1d.bc_flow[0].npair, 2);
  EXPECT_EQ(zan1d.rating_curve[0].npair, 2);
}

}  // namespace geometry_file_test
