// The shapefile reader on files written byte by byte: rings, points, z and measures of
// Polygon and PolygonZ files, records walked by their content length (null records, PolygonZ
// without measures, records longer than what is read), the end of the records, and the
// refusals of damaged files; find_polygon on edges, in holes, with overlaps and boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "solver/core/error_stop.hpp"
#include "solver/habitat/shapefile.hpp"
#include "tests/solver/habitat/shapefile_writer.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using shptest::rectangle;
using shptest::Ring;
using shptest::ShpFile;
using shptest::ShpRecord;

struct ShapefileTest : soltest::SolverTest {
  sol::ShapefileStream shp;
  std::vector<sol::ShpPolygon> polygons;

  void read(const std::string& name) {
    sol::read_shapefile(name, shp);
    sol::read_shapefile_polygonz(shp, polygons);
  }
  const sol::ShpPolygon& polygon(int i) const { return polygons[static_cast<std::size_t>(i - 1)]; }
};

// Two rings, of 5 and 4 points, and a second record of one ring.
ShpFile two_records(int shape_type) {
  return shptest::shp_file({shptest::polygon({rectangle(0, 0, 4, 3), Ring{{1, 1}, {2, 1}, {1, 2}, {1, 1}}}),
                            shptest::polygon({rectangle(10, 10, 12, 11)})},
                           shape_type);
}

TEST_F(ShapefileTest, RingsPointsAndMeasures) {
  for (const int type : {5, 15}) {
    for (const bool measures : {true, false}) {
      if (type == 5 && !measures) continue;
      SCOPED_TRACE(std::to_string(type) + (measures ? " with measures" : " without measures"));
      SetUp();
      ShpFile f = two_records(type);
      f.records[0].measures = measures;
      shptest::write_shp(dir / "rings.shp", f);
      read("rings.shp");
      ASSERT_EQ(shp.NPOLY, 2);
      ASSERT_EQ(polygons.size(), 2u);
      const sol::ShpPolygon& g = polygon(1);
      EXPECT_EQ(g.num_parts, 2);
      EXPECT_EQ(g.num_points, 9);
      EXPECT_EQ(g.part, (std::vector<int>{1, 6}));  // the file's 0 and 5, counted from 1
      EXPECT_EQ(g.box, (std::array<double, 4>{0, 0, 4, 3}));
      const std::vector<double> x{0, 0, 4, 4, 0, 1, 2, 1, 1}, y{0, 3, 3, 0, 0, 1, 1, 2, 1};
      EXPECT_EQ(g.x, x);
      EXPECT_EQ(g.y, y);
      EXPECT_EQ(g.flag_wet, std::vector<int>(9, 0));
      ASSERT_EQ(g.z.size(), 9u);
      ASSERT_EQ(g.m.size(), 9u);
      for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(g.z[i], type == 15 ? shptest::point_z(x[i], y[i]) : 0.0) << i;
        EXPECT_EQ(g.m[i], measures && type == 15 ? shptest::point_m(static_cast<int>(i)) : 0.0) << i;
      }
      // the record after one without measures starts where that one's length ends
      EXPECT_EQ(polygon(2).x, (std::vector<double>{10, 10, 12, 12, 10}));
      EXPECT_EQ(polygon(2).z[2], type == 15 ? shptest::point_z(12, 11) : 0.0);
      EXPECT_TRUE(shown("     Total number of Polygons and Points:          2        14\n")) << screen.str();
    }
  }
}

// The content length decides where the next record begins; a null record holds nothing and
// is passed over with a note; a record number whose first byte is 128 or more ends the
// records; a name of any length is opened whole.
TEST_F(ShapefileTest, RecordsWalkedByTheirLength) {
  const std::string long_name = std::string(90, 'p') + ".shp";
  const struct {
    const char* name;
    std::function<void(ShpFile&)> edit;
    std::string file;
    int npoly;
    const char* shown;
  } cases[] = {
      {"no records", [](ShpFile& f) { f.records.clear(); }, "a.shp", 0,
       "     Total number of Polygons and Points:          0         0\n"},
      {"a record longer than its polygon", [](ShpFile& f) { f.records[0].extra_bytes = 6; }, "a.shp", 2, ""},
      {"a null record", [](ShpFile& f) { f.records.insert(f.records.begin() + 1, shptest::null_record()); },
       "a.shp", 2, "     NOTE: record 2 of the SHAPEfile a.shp is a null shape and is skipped\n"},
      {"a record number of a first byte 128",
       [](ShpFile& f) {
         f.records.push_back(shptest::polygon({rectangle(0, 0, 1, 1)}, 0x80000003u));
         f.records.push_back(shptest::polygon({rectangle(0, 0, 1, 1)}));
       },
       "a.shp", 2, ""},
      {"a name of 94 characters", [](ShpFile&) {}, long_name, 2, ""},
  };
  for (const auto& c : cases) {
    for (const int type : {5, 15}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(type));
      SetUp();
      ShpFile f = two_records(type);
      c.edit(f);
      shptest::write_shp(dir / c.file, f);
      read(c.file);
      EXPECT_EQ(shp.NPOLY, c.npoly);
      ASSERT_EQ(polygons.size(), static_cast<std::size_t>(c.npoly));
      if (c.npoly == 2) {
        EXPECT_EQ(polygon(1).num_points, 9);
        EXPECT_EQ(polygon(2).x, (std::vector<double>{10, 10, 12, 12, 10}));
      }
      EXPECT_TRUE(shown(c.shown)) << screen.str();
    }
  }
}

TEST_F(ShapefileTest, DamagedFilesAreRefused) {
  const std::string not_continuous =
      "ERROR: Polygon ID in the SHAPEfile is not continuous in read_shapefile: record 3 of bad.shp is numbered 4";
  const auto damaged = [](int record, const std::string& what) {
    return "ERROR: record " + std::to_string(record) + " of the SHAPEfile bad.shp " + what + "; read_shapefile";
  };
  const std::string cut = "is cut short by the end of the file";
  const std::string fewer = "holds fewer bytes than its parts and points need";
  const std::string negative = "has a negative number of parts or points";
  const std::string outside = "has a part that starts outside its points";
  const std::string point_type =
      "ERROR: Wrong shapetype: POINT cannot be included in the shapefile; read_shapefile. Only PolyGON is supported";
  const struct {
    const char* name;
    int type;
    std::function<void(ShpFile&)> edit;
    long cut_bytes;  // bytes cut off the end of the file
    std::string message;
    long code;
  } cases[] = {
      {"records 1, 2, 4", 5, [](ShpFile& f) { f.records.push_back(shptest::polygon({rectangle(0, 0, 1, 1)}, 4)); }, 0,
       not_continuous, 3},
      {"records 1, 2, 4 of PolygonZ", 15,
       [](ShpFile& f) { f.records.push_back(shptest::polygon({rectangle(0, 0, 1, 1)}, 4)); }, 0, not_continuous, 23},
      {"a PolyLine file", 3, [](ShpFile&) {}, 0, point_type + ": the shape type of bad.shp is 3 (PolyLine)", 3},
      {"a Point file", 1, [](ShpFile& f) { f.records.clear(); }, 0,
       point_type + ": the shape type of bad.shp is 1 (Point)", 1},
      {"a MultiPoint file", 8, [](ShpFile& f) { f.records.clear(); }, 0,
       "ERROR: Wrong shapetype in the shapefile from read_shapefile. Only PolyGON is supported: the shape type of "
       "bad.shp is 8",
       8},
      {"a header of 99 bytes", 5, [](ShpFile& f) { f.records.clear(); }, 1,
       "ERROR: in reading SHAPEFILE headers in read_shapefile: bad.shp holds 99 bytes, fewer than the 100 of a "
       "shapefile header",
       2},
      {"a coordinate that is no number", 5, [](ShpFile& f) { f.records[1].rings[0][2][0] = std::nan(""); }, 0,
       damaged(2, "has point 3 at (nan, 11), which is no coordinate"), 2},
      {"an infinite coordinate", 15,
       [](ShpFile& f) { f.records[0].rings[1][1][1] = -std::numeric_limits<double>::infinity(); }, 0,
       damaged(1, "has point 7 at (2, -inf), which is no coordinate"), 1},
      {"the file ending inside a record", 5, [](ShpFile&) {}, 8, damaged(2, cut), 2},
      {"the file ending inside a record of PolygonZ", 15, [](ShpFile&) {}, 8, damaged(2, cut), 2},
      {"the file ending inside a record number", 5,
       [](ShpFile& f) { f.records.push_back(shptest::polygon({rectangle(0, 0, 1, 1)})); }, 4 + 128 + 2, damaged(3, cut),
       3},
      {"the file ending inside a content length", 5,
       [](ShpFile& f) { f.records.push_back(shptest::polygon({rectangle(0, 0, 1, 1)})); }, 128 + 2, damaged(3, cut), 3},
      {"a content length beyond the file", 5, [](ShpFile& f) { f.records[1].content_words = 1000000; }, 0,
       damaged(2, cut), 2},
      {"a content length of a first byte 128", 5, [](ShpFile& f) { f.records[1].content_words = 0x80000010u; }, 0,
       damaged(2, "has a damaged content length"), 2},
      {"a content length without room for a shape type", 5, [](ShpFile& f) { f.records[1].content_words = 1; }, 0,
       damaged(2, "has a damaged content length"), 2},
      {"a negative number of points", 5, [](ShpFile& f) { f.records[1].num_points = -5; }, 0, damaged(2, negative), 2},
      {"a negative number of rings", 15, [](ShpFile& f) { f.records[0].num_parts = -1; }, 0, damaged(1, negative), 1},
      {"more points than the record holds", 5, [](ShpFile& f) { f.records[1].num_points = 6; }, 0, damaged(2, fewer),
       2},
      {"more points than the record holds, the file going on", 5, [](ShpFile& f) { f.records[0].num_points = 10; }, 0,
       damaged(1, fewer), 1},
      {"more rings than the record holds", 5, [](ShpFile& f) { f.records[1].num_parts = 40; }, 0, damaged(2, fewer), 2},
      {"a record shorter than its polygon", 5, [](ShpFile& f) { f.records[1].content_words = 20; }, 0,
       damaged(2, fewer), 2},
      {"a PolygonZ record without its z values", 15,
       [](ShpFile& f) { f.records[1].content_words = static_cast<std::uint32_t>((44 + 4 + 80 + 16) / 2); }, 0,
       damaged(2, fewer), 2},
      {"a ring start past the points", 5, [](ShpFile& f) { f.records[0].starts = {0, 10}; }, 0, damaged(1, outside), 1},
      {"a negative ring start", 5, [](ShpFile& f) { f.records[0].starts = {-1, 5}; }, 0, damaged(1, outside), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ShpFile f = two_records(c.type);
    c.edit(f);
    shptest::Bytes bytes = shptest::shp_bytes(f);
    bytes.resize(bytes.size() - static_cast<std::size_t>(c.cut_bytes));
    shptest::write_bytes(dir / "bad.shp", bytes);
    soltest::expect_stop([&] { read("bad.shp"); }, c.message, c.code);
    EXPECT_TRUE(polygons.empty());
  }
  // a ring start at the end of the points (a ring without points) is no damage
  SetUp();
  ShpFile f = two_records(5);
  f.records[0].starts = {0, 9};
  shptest::write_shp(dir / "end.shp", f);
  read("end.shp");
  EXPECT_EQ(polygon(1).part, (std::vector<int>{1, 10}));

  // a text file given for a shapefile: its shape type is too wide for the code's 8 columns
  SetUp();
  std::string text = "X,Y,COVER\n";
  for (int i = 0; i < 12; ++i) text += std::to_string(1000 + i) + ".0," + std::to_string(2000 + i) + ".0,1\n";
  testsupport::write_file(dir / "cover.csv", text);
  const zan::Stop stop = testsupport::stop_of([&] { read("cover.csv"); });
  EXPECT_EQ(std::string(stop.what()),
            "ERROR: Wrong shapetype in the shapefile from read_shapefile. Only PolyGON is supported: the shape type of "
            "cover.csv is 808464940, and its file code 1479301420 is not the 9994 of a shapefile main file (.shp)");
  EXPECT_EQ(stop.code, 808464940);
  sol::write_stop(stop);
  EXPECT_TRUE(shown("*      Error Code is:  808464940\n")) << screen.str();

  SetUp();
  soltest::expect_stop([&] { read("missing.shp"); }, "ERROR in opening SHAPEfile in read_shapefile", 1);
  EXPECT_TRUE(shown("Shapefile missing.shp" + std::string(80 - 11, ' ') +
                    " does not exist or is being used by another program\n"))
      << screen.str();
}

// A polygon of the store from its rings, its box theirs unless given.
sol::ShpPolygon polygon_of(const std::vector<Ring>& rings, std::array<double, 4> box = {1, 1, -1, -1}) {
  sol::ShpPolygon g;
  const bool own_box = box[0] > box[2];
  if (own_box) box = {1e300, 1e300, -1e300, -1e300};
  for (const Ring& ring : rings) {
    g.part.push_back(g.num_points + 1);
    for (const auto& [x, y] : ring) {
      g.x.push_back(x);
      g.y.push_back(y);
      ++g.num_points;
      if (own_box) box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  g.num_parts = static_cast<int>(rings.size());
  g.box = box;
  return g;
}

TEST_F(ShapefileTest, FindPolygon) {
  std::vector<sol::ShpPolygon> store{
      polygon_of({rectangle(0, 0, 10, 10), rectangle(4, 4, 6, 6)}),   // 1: a square with a square hole
      polygon_of({Ring{{20, 0}, {30, 0}, {20, 10}, {20, 0}}}),          // 2: a triangle, its long edge sloped
      polygon_of({rectangle(40, 0, 55, 10)}),                            // 3 and 4 overlap on 48 .. 55
      polygon_of({rectangle(48, 0, 60, 10)}),
      polygon_of({rectangle(70, 0, 80, 10)}, {70, 0, 72, 2}),            // 5: a box that leaves its ring out
      polygon_of({rectangle(90, 0, 100, 10)}),                           // 6: dropped (no points)
      polygon_of({rectangle(90, 0, 100, 10)}),                           // 7: the same, kept
      polygon_of({Ring{{110, 5}, {115, 0}, {120, 5}, {115, 10}, {110, 5}}}),  // 8: a diamond
  };
  store[5].num_points = 0;
  const struct {
    double x, y;
    int found;
  } cases[] = {
      {2, 2, 1},   {25, 5, 2},    // on the sloped edge, exactly
      {26, 5, 0},  {24.999, 5, 2},
      {5, 10, 1},  {5, 0, 1},     // on horizontal edges
      {0, 5, 1},   {10, 7, 1},    // on vertical edges
      {5, 5, 0},   {4, 5, 1},     // in the hole, and on its edge
      {3, 5, 1},   {50, 5, 3},    // overlapping polygons: the lower number
      {58, 5, 4},  {71, 1, 5},    // inside the box
      {75, 5, 0},                 // inside the ring, outside the box
      {95, 5, 7},  {-1, 5, 0},  {5, 10.5, 0},
      {1, 2, 1},                  // below the line from the outer ring's last point to the hole's first
      {112, 5, 8},                // the ray through the corner (120, 5) crosses the diamond once
      {112, 0, 0},                // the ray through its bottom corner touches it only
  };
  for (const auto& c : cases) EXPECT_EQ(sol::find_polygon(c.x, c.y, store), c.found) << c.x << " " << c.y;
  EXPECT_EQ(sol::find_polygon(5, 5, {}), 0);
}

}  // namespace
