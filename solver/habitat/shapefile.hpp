// Polygons of an ESRI shapefile's main file (.shp), of shape type Polygon (5) or PolygonZ
// (15), read in two passes over the open file: read_shapefile checks the header and counts
// the records, read_shapefile_polygonz fills the polygon store, a vector its caller owns
// (the geomorphic corridor of the panels, the vegetation cover). Only the main file is read:
// never the index, the attribute table or a projection file. Coordinates stay in the file's
// units, the mesh-file units: callers multiply metres by GSCALE before they compare.
#pragma once
#include <array>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace sol {

inline constexpr int shape_polygon = 5;
inline constexpr int shape_polygonz = 15;

// One polygon record, in file order. Ring k holds points part[k-1] .. part[k] - 1 (1-based
// point numbers), the last ring up to num_points; a ring repeats its first point at its end.
struct ShpPolygon {
  std::array<double, 4> box{};      // Xmin, Ymin, Xmax, Ymax as the file stores them [mesh units]
  int num_parts = 0;                // rings
  int num_points = 0;               // points of all rings; 0 drops the polygon from every search
  std::vector<int> part;            // first point of each ring, 1-based
  std::vector<double> x, y;         // points [mesh units]
  std::vector<int> flag_wet;        // per point: 1 lies in a wet cell (set by the cover step), else 0
  double z_min = 0.0, z_max = 0.0;  // z range (PolygonZ)
  std::vector<double> z;            // z of each point (PolygonZ; 0 for a Polygon file)
  double m_min = 0.0, m_max = 0.0;  // measure range (PolygonZ with measures)
  std::vector<double> m;            // measure of each point (0 where the file has none)
};

// The main file between the two passes: open from read_shapefile to the end of
// read_shapefile_polygonz, with its header values and the counts of the counting pass.
struct ShapefileStream {
  std::string name;
  std::ifstream in;
  std::streamoff size = 0;                          // bytes of the file
  int file_code = 0, file_length = 0, version = 0;  // kept as read, not used
  int shape_type = 0;                               // 5 or 15
  std::array<double, 8> bounds{};                   // Xmin, Ymin, Xmax, Ymax, Zmin, Zmax, Mmin, Mmax of the header
  int records = 0;                                  // records counted, null records too
  int NPOLY = 0;                                    // polygon records: the null records are skipped
};

// Counting pass: opens the whole name `name`, reads the 100-byte header, refuses other shape
// types, and walks every record by its content length, checking its number, counts and size
// and that its points are numbers (a damaged record stops the run naming the file, the
// record and what is wrong with it); a record whose number begins with a byte of 128 or more
// ends the records. Leaves the file open in `shp`.
void read_shapefile(const std::string& name, ShapefileStream& shp);

// Reading pass: from the start of the file read_shapefile left open, the shp.NPOLY polygons
// into ENpg (replacing what it held), then closes the file and writes the counts of
// polygons and points on the screen.
void read_shapefile_polygonz(ShapefileStream& shp, std::vector<ShpPolygon>& ENpg);

// The number (from 1) of the first polygon of ENpg that holds (x, y) [mesh units], 0 when
// none does: polygons without points and those whose box leaves the point out are passed
// over; then an even-odd count of the edges that cross the ray to +x over all rings, so that
// further rings cut holes. A point on an edge, sloped or horizontal, is inside.
int find_polygon(double x, double y, std::span<const ShpPolygon> ENpg);

}  // namespace sol
