// A watershed valley written for both programs, the implicit overland solver's test case: a
// trapezoid valley 600 m across and 1,000 m long, a flat floor 20 m wide (x 290 to 310 m)
// between sides rising at 6 %, all falling 1 % along y to the outlet at y = 0, and a side
// gully on the left side three fifths of the way up. The floor column carries the main
// channel, two reaches of DIFFUSIVE channel cells (reach 1 above the gully, reach 3 from the
// junction down to the outlet, its last cell), the gully row reach 2; sections of 3, 2 and
// 5 m bottom, 1, 0.8 and 1.2 m deep, side slopes 1, n 0.035, channel steps of 2 s. Green-Ampt
// by zone (the left side K 0.5 cm/h, psi 11 cm, dtheta 0.25; the right side 1.0, 9, 0.3),
// interception 1 and 2 mm (land n 0.03 and 0.045), two gauges (x 150, y 300 m and x 450,
// y 750 m) of a 0.9 h storm in blocks of 0.1 h peaking at 46 mm/h. The mesh: `side` columns a
// side and `rows` rows, squares split into two triangles or not, the inner vertices moved by
// up to a fifth of a cell by a fixed pattern (along the floor's edges only along them).
#pragma once
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace e2etest {

struct Valley {
  int side = 3, rows = 8;     // columns a side of the floor, rows along y
  bool triangles = true;
  int pattern = 1;            // which fixed pattern moves the vertices
  bool soils = true;          // Green-Ampt by zone; none (ZERO) when false
  std::string solver = "DIFF_IM";
  double dt = 10.0, hours = 1.5;  // the flow steps [s], the run [h]

  int columns() const { return 2 * side + 1; }
  int gully_row() const { return static_cast<int>(std::lround(0.6 * rows)); }  // from 1 at y = 0
  int gully_start() const { return side > 2 ? side - 2 : 1; }                   // its first column, from 1
  double x(int i) const { return i <= side ? 290.0 * i / side : 310.0 + 290.0 * (i - side - 1) / side; }
  double y(int j) const { return 1000.0 * j / rows; }
  // The cell number of the square in column i and row j (from 1), its `part`: 0 the
  // triangle below the diagonal from its lower left corner (or the square), 1 the one above.
  int cell(int i, int j, int part = 0) const {
    const int k = (j - 1) * columns() + i;
    return triangles ? 2 * k - 1 + part : k;
  }
  // The reaches' first cells (upstream ends) and the outlet.
  int first_main() const { return cell(side + 1, rows, triangles ? 1 : 0); }
  int first_gully() const { return cell(gully_start(), gully_row(), triangles ? 1 : 0); }
  int first_lower() const { return cell(side + 1, gully_row(), triangles ? 1 : 0); }
  int outlet() const { return cell(side + 1, 1, 0); }
};

// Bed of the valley at (x, y) [m].
inline double valley_bed(const Valley& v, double x, double y) {
  double z = 100.0 + 0.01 * y + 0.06 * std::max(std::abs(x - 300.0) - 10.0, 0.0);
  if (x < 290.0) {  // the gully: a trough along its row, fading out at the floor's edge
    const double dy = 1000.0 / v.rows, yg = (v.gully_row() - 0.5) * dy;
    z -= 3.0 * std::min(1.0, (290.0 - x) / 60.0) * std::max(0.0, 1.0 - std::abs(y - yg) / (1.5 * dy));
  }
  return z;
}

inline std::string valley_mesh(const Valley& v) {
  std::ostringstream s;
  s << "MESH2D\nMESHNAME \"valley\"\n";
  const int nx = v.columns() + 1;
  const auto node = [nx](int i, int j) { return j * nx + i + 1; };  // i, j from 0
  int e = 0;
  for (int j = 1; j <= v.rows; ++j)
    for (int i = 1; i <= v.columns(); ++i) {
      const int material = i == v.side + 1                                          ? (j > v.gully_row() ? 1 : 3)
                           : j == v.gully_row() && i >= v.gully_start() && i <= v.side ? 2
                           : i <= v.side                                             ? 4
                                                                                     : 5;
      const int a = node(i - 1, j - 1), b = node(i, j - 1), c = node(i, j), d = node(i - 1, j);
      if (v.triangles) {
        s << "E3T " << ++e << ' ' << a << ' ' << b << ' ' << c << ' ' << material << '\n';
        s << "E3T " << ++e << ' ' << a << ' ' << c << ' ' << d << ' ' << material << '\n';
      } else {
        s << "E4Q " << ++e << ' ' << a << ' ' << b << ' ' << c << ' ' << d << ' ' << material << '\n';
      }
    }
  for (int j = 0; j <= v.rows; ++j)
    for (int i = 0; i <= v.columns(); ++i) {
      const int k = node(i, j);
      double x = v.x(i), y = v.y(j);
      const double width = i == 0 ? v.x(1) - v.x(0) : i == v.columns() ? v.x(i) - v.x(i - 1)
                                                                         : std::min(v.x(i) - v.x(i - 1), v.x(i + 1) - v.x(i));
      if (j > 0 && j < v.rows) y += 0.2 * (1000.0 / v.rows) * std::sin(12.9898 * (k + 101 * v.pattern));
      if (i > 0 && i < v.columns() && i != v.side && i != v.side + 1)
        x += 0.2 * width * std::cos(78.233 * (k + 101 * v.pattern));
      char line[96];
      std::snprintf(line, sizeof line, "ND %d %.6f %.6f %.6f\n", k, x, y, valley_bed(v, x, y));
      s << line;
    }
  s << "NS";
  for (int i = 0; i <= v.columns(); ++i) s << ' ' << (i == v.columns() ? -node(i, 0) : node(i, 0));
  s << '\n';
  return s.str();
}

// Two gauges' timed file: the 0.9 h storm, mm/h.
inline std::string valley_rain() {
  const double g1[] = {5, 12, 25, 46, 38, 24, 14, 8, 4}, g2[] = {4, 10, 20, 37, 30, 19, 11, 6, 3};
  std::ostringstream s;
  s << "// time(h) gauge1 gauge2 (mm/h)\n";
  for (int k = 0; k < 9; ++k) s << 0.1 * k << ' ' << g1[k] << ' ' << g2[k] << '\n';
  s << "0.9 0 0\n";
  return s.str();
}

// The valley's answers (case name "valley").
inline std::string valley_script(const Valley& v) {
  std::ostringstream s;
  s << "// Simulation Description\n\"valley\"\n// Module\nWATERSHED\n// Solver\n" << v.solver
    << "\n// Monitor points\n0\n// Tstart Time_Step and Total_Simulation_Time\n0 " << v.dt << ' ' << v.hours
    << "\n// Mesh-Unit\nMETER\n// Mesh\nvalley.2dm SMS\n// Precipitation Time Period\n0 0.9\n// Method\nGAGES\n"
       "// Rain_Ngage Rain_Nfile\n2 1\n// gauges\n150 300 SI\n450 750 SI\n// file\nrain.dat\n"
       "// Initial Flow Condition Method\nDRY\n// Initial Storage Depth\n0\n// Infiltration Model\n";
  if (v.soils)
    s << "GREEN\n// Soil Type Spatial Distribution Method\nZONAL\n// zones\n5\n0 0 0\n0 0 0\n0 0 0\n0.5 11 0.25\n"
         "1.0 9 0.3\n// zone file\nvalley.2dm 2DM\n";
  else
    s << "ZERO\n";
  s << "// Land use classes\n5\n0.035 0\n0.035 0\n0.035 0\n0.03 0.001\n0.045 0.002\n// class by material\n3\n"
       "// Any-Special-Treatments?\n\n// Channel Network Solver\nDIFFUSIVE\n// dt_chan(s)\n2\n"
       "// Channel Coupling Method\nCELL\n// reaches\n3\n"
    << v.first_main() << " 1 3 1 1 0.035 1\n"
    << v.first_gully() << " 1 2 0.8 1 0.035 1\n"
    << v.first_lower() << " 1 5 1.2 1 0.035 1\n"
    << "// Boundary Type\nSYMM\n// exit\n" << v.outlet()
    << "\n// Pressurized Zone, Obstructions\n\n\n// Results-Output-Format-and-Unit\nTEC SI\n"
       "// Intermediate Result Output Control\n" << v.hours << "\n// N_Gauge UNIT\n1 CMS\n" << v.outlet() << '\n';
  return s.str();
}

}  // namespace e2etest
