// Watershed cases of the water-balance tests, written for both programs:
//   - the V-catchment: a RASTER of 41 by 5 cells of 40 m, two planes falling 0.05 across to a
//     channel column in the middle and 0.02 along it to the outlet at its low end (raster
//     cell (21, 1)); land n 0.015, a channel 20 m wide and 1 m deep of n 0.15 routed by the
//     explicit channel solver (channel steps of 5 s), 10.8 mm/h of rain for 90 min, a
//     hydrograph point on the outlet; i A = 3e-6 m/s x 328,000 m2 = 0.984 m3/s;
//   - a strip: a channel column of `cells` cells of `dx` between two land columns, falling
//     0.001 along the channel, its channel cells carrying the sections of a one-dimensional
//     network written by hand (trapezoids 2 m wide, 1.5 m deep, side slopes 1, n 0.03), fed by
//     a flow series at its upstream end and closed by the rating curve of its normal flow.
#pragma once
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2etest {

inline constexpr double v_catchment_iA = 3e-6 * 41 * 5 * 1600.0;  // [m3/s]

inline std::string v_catchment_raster() {
  std::ostringstream s;
  s.precision(10);
  s << "41 5\n0 0 40\n";
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 41; ++i)
      s << i << ' ' << j << " 1 "
        << 100.0 + 0.02 * 40.0 * (j - 0.5) + 0.05 * 40.0 * std::abs(i - 21) + (i == 21 ? 1.0 : 0.0) << '\n';
  return s.str();
}

// The V-catchment's answers: `solver` DIFF_EX or DIFF_IM, steps of dt for `hours`.
inline std::string v_catchment_script(const std::string& solver, double dt, double hours = 3.0) {
  std::ostringstream s;
  s << "// Simulation Description\n\"v catchment\"\n// Module\nWATERSHED\n// Solver\n" << solver
    << "\n// Monitor points\n0\n// Tstart Time_Step and Total_Simulation_Time\n0 " << dt << ' ' << hours
    << "\n// Mesh-Unit\nMETER\n// Mesh\nv.ras RASTER\n// Precipitation Time Period\n0 1.5\n// Method\nCONSTANT\n10.8\n"
       "// Initial Flow Condition Method\nDRY\n// Initial Storage Depth\n0\n// Infiltration Model\nZERO\n"
       "// Land use: one class\n1\n0.015 0\n// Any-Special-Treatments?\n\n// Channel Network Solver\n"
       "DIFFUSIVE\n// dt_chan(s)\n5\n// Channel Coupling Method\nCELL\n// reaches\n-1\n// Number of channel cells\n5\n"
       "// Channel XS Properties: Icell Type Width Depth Slope Manning Sinuo\n";
  for (int j = 5; j >= 1; --j) s << (j - 1) * 41 + 21 << " 1 20 1 0 0.15 1\n";
  s << "// WATERSHED-EXIT-CELL-ID: exit%i exit%j\n21 1\n// Pressurized Zone, Obstructions\n\n\n"
       "// Results-Output-Format-and-Unit\nTEC SI\n// Intermediate Result Output Control\n0.5\n"
       "// N_Gauge UNIT\n1 CMS\n// gauge: I J AREA\n21 1 100\n";
  return s.str();
}

// The strip's geometry: `cells` cells of dx, a channel in the middle column.
struct Strip {
  int cells = 21;
  double dx = 50.0;
  bool rain = false;                 // 10 mm/h over the run
  std::string flow = "DYNAMIC";      // the network's momentum form
  double dt = 10.0, hours = 1.0;     // the flow steps
  double dt_network = 10.0;          // the network's step
  std::vector<int> rivers;           // sections of every river, upstream first (one river of `cells` when empty)
  std::vector<std::pair<double, double>> series = {{0.0, 1.0}};  // the flow series upstream [s, m3/s]

  double bed(int j) const { return 100.0 + 0.001 * dx * (j - 0.5); }  // channel bed of raster row j
};

inline std::string strip_raster(const Strip& p) {
  std::ostringstream s;
  s.precision(10);
  s << "3 " << p.cells << "\n0 0 " << p.dx << '\n';
  for (int j = 1; j <= p.cells; ++j)
    for (int i = 1; i <= 3; ++i) s << i << ' ' << j << " 1 " << p.bed(j) + 1.5 + (i == 2 ? 0.0 : 0.2 + 0.01 * p.dx) << '\n';
  return s.str();
}

inline std::string strip_script(const Strip& p) {
  std::ostringstream s;
  s << "// Simulation Description\n\"strip\"\n// Module\nWATERSHED\n// Solver\nDIFF_EX\n// Monitor points\n0\n"
    << "// Tstart Time_Step and Total_Simulation_Time\n0 " << p.dt << ' ' << p.hours
    << "\n// Mesh-Unit\nMETER\n// Mesh\nv.ras RASTER\n// Precipitation Time Period\n";
  if (p.rain)
    s << "0 " << p.hours << "\n// Method\nCONSTANT\n10\n// Initial Flow Condition Method\nDRY\n// Initial Storage Depth\n0\n"
      << "// Infiltration Model\nZERO\n";
  else
    s << "\n// Initial Flow Condition Method\nDRY\n";
  s << "// Land use: one class\n1\n0.03 0\n// Any-Special-Treatments?\n\n// Channel Network Solver\nDYNAMIC\n"
    << "// Channel Coupling Method\nCELL\n// reaches\n-1\n// Number of channel cells\n" << p.cells
    << "\n// Channel XS Properties: Icell Type Width Depth Slope Manning Sinuo\n";
  for (int j = p.cells; j >= 1; --j) s << 3 * (j - 1) + 2 << " 1 2 1.5 1 0.03 1\n";
  s << "// WATERSHED-EXIT-CELL-ID: exit%i exit%j\n2 1\n// Pressurized Zone, Obstructions\n\n\n"
    << "// Results-Output-Format-and-Unit\nTEC SI\n// Intermediate Result Output Control\n" << p.hours
    << "\n// N_Gauge UNIT\n\n";
  return s.str();
}

// Manning's discharge of the trapezoid at depth y on the slope 0.001.
inline double strip_normal_flow(double y) {
  const double A = y * (2.0 + y), P = 2.0 + 2.0 * y * std::sqrt(2.0);
  return A * std::pow(A / P, 2.0 / 3.0) * std::sqrt(0.001) / 0.03;
}

// The network's geometry file: the rivers one after the other down the channel column,
// river r ending where river r + 1 begins (junction lists "r -(r+1)").
inline std::string strip_geometry(const Strip& p) {
  const std::vector<int> rivers = p.rivers.empty() ? std::vector<int>{p.cells} : p.rivers;
  std::ostringstream s;
  s.precision(10);
  int j = p.cells;
  for (std::size_t r = 1; r <= rivers.size(); ++r) {
    s << "RIV " << r << "\nUJN ";
    if (r == 1) s << "0"; else s << r - 1 << " -" << r;
    s << "\nDJN ";
    if (r == rivers.size()) s << "0"; else s << r << " -" << r + 1;
    s << '\n';
    for (int k = 0; k < rivers[r - 1]; ++k, --j)
      s << "XST " << 1.5 * p.dx << ' ' << (j - 0.5) * p.dx << " 0\nXSG " << p.bed(j) << " 2 1.5 1 0.03\n";
  }
  return s.str();
}

inline std::string strip_control(const Strip& p) {
  const std::vector<int> rivers = p.rivers.empty() ? std::vector<int>{p.cells} : p.rivers;
  std::ostringstream s;
  s.precision(10);
  s << "// the strip's channel\n\"strip\"\n" << p.flow << "\nNOSEDIMENT\nMANNING\n" << p.dt_network
    << "\nDRY\ngeometry.dat 1\n";
  const double x = 1.5 * p.dx;
  s << "BCT " << x << ' ' << (p.cells - 0.5) * p.dx << " 2 1\n";
  for (const auto& [t, q] : p.series) s << "BCF " << t << ' ' << q << '\n';
  int j = p.cells;
  for (std::size_t r = 1; r < rivers.size(); ++r) {
    j -= rivers[r - 1];
    s << "BCT " << x << ' ' << (j + 0.5) * p.dx << " 0 " << 2 * r << "\nBCT " << x << ' ' << (j - 0.5) * p.dx << " 0 "
      << 2 * r + 1 << '\n';
  }
  s << "BCT " << x << ' ' << 0.5 * p.dx << " 3 1\n";
  for (const double y : {0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0}) {
    char line[80];
    std::snprintf(line, sizeof line, "BCR %.6f %.6f\n", strip_normal_flow(y), p.bed(1) + y);
    s << line;
  }
  return s.str();
}

}  // namespace e2etest
