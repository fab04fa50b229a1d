// A small watershed whose channel cells carry a one-dimensional network of three rivers at one
// junction, written for both programs: a 2DM mesh of 5 by 6 quadrilaterals of 20 m (cell
// (i, j) is number 5 j + i + 1, columns i across x, rows j up y), the land falling 0.01 along
// y and 0.05 across x towards the channel column i = 2. River 1 (material 1, 2 m wide, 0.8 m
// deep) runs down that column from row 5 to row 3, river 2 (material 2, 1 m wide, 0.5 m deep)
// along row 2 from column 0 to column 1, and river 3 (material 3, 3 m wide, 1 m deep) down the
// column from row 2 to the outlet at row 0; trapezoids of side slopes 1, n 0.035, each bed its
// depth below its cell. River 2 ends 0.6 m above river 1's end, itself 0.4 m above river 3's
// start: the tributary falls into the junction. Rain of 30 mm/h for 0.2 h on land of n 0.05
// (no soils), 0.25 h of explicit overland steps of 1 s, network steps of 1 s, 0.02 m3/s of
// base flow into rivers 1 and 2, an open end at the outlet and a hydrograph point on it.
//
// Sections: river 1 is 1 to 3, river 2 is 4 and 5, river 3 is 6 to 8 (the outlet). In
// geometry.dat river 1's records are lines 1 to 9 (DJN line 3), river 2's 10 to 16 (DJN line
// 12), river 3's 17 to 25 (UJN line 18, its sections' XST lines 20, 22 and 24).
#pragma once
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2etest {

struct JunctionCase {
  std::string order = "1 2 -3";  // the junction's list, on all three rivers alike
  double bed_raised = 0.0;        // [m] added to the bed of river 3's middle section (7)
  bool river3_reversed = false;   // river 3's sections listed from the outlet up

  static constexpr int nx = 5, ny = 6;
  static constexpr double h = 20.0;
  static double z(double x, double y) { return 10.0 + 0.01 * y + 0.05 * std::abs(x - 50.0); }
  static int cell(int i, int j) { return j * nx + i + 1; }
  static int vertex(int i, int j) { return j * (nx + 1) + i + 1; }
  // the cells of each river, upstream first
  static std::vector<std::pair<int, int>> river(int r) {
    if (r == 1) return {{2, 5}, {2, 4}, {2, 3}};
    if (r == 2) return {{0, 2}, {1, 2}};
    return {{2, 2}, {2, 1}, {2, 0}};
  }
  static double width(int r) { return r == 1 ? 2.0 : r == 2 ? 1.0 : 3.0; }
  static double depth(int r) { return r == 1 ? 0.8 : r == 2 ? 0.5 : 1.0; }
  // the bed elevation of a cell: the mean of its corners (the centre of a bilinear bed)
  static double cell_bed(int i, int j) {
    return (z(i * h, j * h) + z((i + 1) * h, j * h) + z(i * h, (j + 1) * h) + z((i + 1) * h, (j + 1) * h)) / 4.0;
  }

  std::string mesh() const {
    std::ostringstream s;
    s.precision(10);
    s << "MESH2D\n";
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        int material = 4;
        for (int r = 1; r <= 3; ++r)
          for (const auto& c : river(r))
            if (c.first == i && c.second == j) material = r;
        s << "E4Q " << cell(i, j) << ' ' << vertex(i, j) << ' ' << vertex(i + 1, j) << ' ' << vertex(i + 1, j + 1) << ' '
          << vertex(i, j + 1) << ' ' << material << '\n';
      }
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) s << "ND " << vertex(i, j) << ' ' << i * h << ' ' << j * h << ' ' << z(i * h, j * h) << '\n';
    s << "NS";
    for (int i = 0; i < nx; ++i) s << ' ' << vertex(i, 0);
    s << " -" << vertex(nx, 0) << '\n';
    return s.str();
  }

  std::string script() const {
    std::ostringstream s;
    s << "\"three rivers at a junction\"\nWATERSHED\nDIFF_EX\n0\n0 1 0.25\nMETER\nj.2dm SMS\n0 0.2\nCONSTANT\n30\nDRY\n0\n"
         "ZERO\n4\n0.035 0\n0.035 0\n0.035 0\n0.05 0\n3\n\nDYNAMIC\nCELL\n3\n";
    for (int r = 1; r <= 3; ++r) {
      const auto first = river(r).front();
      s << cell(first.first, first.second) << " 1 " << width(r) << ' ' << depth(r) << " 1 0.035 1\n";
    }
    s << "SYMM\n" << cell(2, 0) << "\n\n\nTEC SI\n0.25\n1 CMS\n" << cell(2, 0) << '\n';
    return s.str();
  }

  std::string geometry() const {
    std::ostringstream s;
    for (int r = 1; r <= 3; ++r) {
      s << "RIV " << r << "\nUJN " << (r == 3 ? order : "0") << "\nDJN " << (r == 3 ? "0" : order) << '\n';
      std::vector<std::pair<int, int>> cells = river(r);
      if (r == 3 && river3_reversed) cells = {cells.rbegin(), cells.rend()};
      for (const auto& [i, j] : cells) {
        const double bed = cell_bed(i, j) - depth(r) + (r == 3 && j == 1 ? bed_raised : 0.0);
        char line[120];
        std::snprintf(line, sizeof line, "XST %g %g 0\nXSG %.6f %g %g 1 0.035\n", (i + 0.5) * h, (j + 0.5) * h, bed,
                      width(r), depth(r));
        s << line;
      }
    }
    return s.str();
  }

  static std::string control() {
    return "three rivers\nDYNAMIC\nNOSEDIMENT\nMANNING\n1\nDRY\ngeometry.dat 1\n"
           "BCT 50 110 2 1\nBCF 0 0.02\nBCT 50 70 0 2\n"
           "BCT 10 50 2 2\nBCF 0 0.02\nBCT 30 50 0 4\n"
           "BCT 50 50 0 5\nBCT 50 10 5 0\n";
  }
};

}  // namespace e2etest
