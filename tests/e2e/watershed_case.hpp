// The watershed fixture of tests/data/watershed (a RASTER of five active cells under a
// gauge's rain, Green-Ampt soils from points, land use from a grid) with the channel answers
// of a test in place of its own: its channel of two cells routed by the explicit channel
// solver (DIFFUSIVE, channel steps of 2 s in flow steps of 10 s) from cell 1 to the outlet,
// cell 2 (raster cell (3, 1)), or other answers (2-D channel zones).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/support/work_folder.hpp"

namespace e2etest {

inline const std::string diffusive_channel =
    "DIFFUSIVE\n// dt_chan(s)\n2\n// Channel Coupling Method: CELL EDGE ...)\nCELL\n"
    "// NUMBER-OF-CHANNEL-Reaches (-1 means all XSs are to be entered one by one)\n-1\n"
    "// Number of channel cells/XS of the channel network:\n2\n"
    "// Channel XS Properties: Icell Type Width Depth Slope Manning Sinuo\n"
    "1 1 2.0 0.5 1 0.03 1.05\n2 1 2.0 0.5 1 0.03 1.05\n"
    "// WATERSHED-EXIT-CELL-ID: exit%i exit%j\n3 1\n";

// The fixture's channel answered for the one-dimensional network (channel model 2), and the
// network written by hand: one river of two trapezoids on the two channel cells, no inflow
// upstream and a rating curve of the channel's normal flow downstream. Its channel cells are
// 1 and 2, the outlet raster cell (3, 1).
inline const std::string dynamic_channel =
    "DYNAMIC\n// Channel Coupling Method: CELL EDGE ...)\nCELL\n"
    "// NUMBER-OF-CHANNEL-Reaches (-1 means all XSs are to be entered one by one)\n-1\n"
    "// Number of channel cells/XS of the channel network:\n2\n"
    "// Channel XS Properties: Icell Type Width Depth Slope Manning Sinuo\n"
    "1 1 2.0 0.5 1 0.03 1.05\n2 1 2.0 0.5 1 0.03 1.05\n"
    "// WATERSHED-EXIT-CELL-ID: exit%i exit%j\n3 1\n";

// The channel beds lie 0.5 m below the cells' 100.4 and 100.3 m; the rating curve is
// Manning's law of the trapezoid (bottom 2 m, side slopes 1, n 0.03) on the slope 0.01.
inline const std::string network_control =
    "// the watershed's channel\n\"raster channel\"\nDYNAMIC\nNOSEDIMENT\nMANNING\n2\nDRY\nchannel_geo.dat 1\n"
    "BCT 15 5 2 1\nBCF 0 0\n"
    "BCT 25 5 3 1\nBCR 0 99.8\nBCR 0.1425 99.9\nBCR 0.658 100.05\nBCR 2.13 100.3\n";
inline const std::string network_geometry =
    "RIV 1\nUJN 0\nDJN 0\nXST 15 5 0\nXSG 99.9 2 0.5 1 0.03\nXST 25 5 0\nXSG 99.8 2 0.5 1 0.03\n";

// The fixture's answers with `channel` for its channel section; `format` for its map format.
inline std::string watershed_script(const std::string& channel, const std::string& format = "TEC SI") {
  std::string text = testsupport::read_file(std::filesystem::path(ZAN_TEST_DATA) / "watershed/ws_SIF.dat");
  const std::string from = "// Channel Network Solver: NoUSE DIF DYN 2D)\nDYNAMIC\n";
  const std::size_t at = text.find(from), end = text.find("// Pressurized Zone exists?");
  if (at == std::string::npos || end == std::string::npos) return text;
  text.replace(at, end - at, "// Channel Network Solver: NoUSE DIF DYN 2D)\n" + channel);
  const std::size_t maps = text.find("\nTEC SI\n");
  if (maps != std::string::npos) text.replace(maps + 1, 6, format);
  return text;
}

// The fixture's answers as a watershed-erosion case (SED_DIFF_EX): two size classes of 0.0625
// to 0.25 mm (specific gravity 2.65, water at 20 C) under the Kilinc-Richardson capacity,
// bed zones of 0.5/0.5 and 0.3/0.7 with KUSLE 0.3 and 0.2, the land uses' CUSLE 0.5 and 0.3
// (PUSLE 1), `channel` for its channel section and a hydrograph point on the outlet cell.
inline std::string erosion_script(const std::string& channel) {
  std::string text = watershed_script(channel);
  const auto after = [&text](const std::string& anchor, const std::string& added) {
    const std::size_t at = text.find(anchor);
    if (at != std::string::npos) text.insert(at + anchor.size(), added);
  };
  const auto replace = [&text](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
  replace("\nDIFF_EX\n", "\nSED_DIFF_EX\n");
  after("0 10 1\n", "// Quasi-Unsteady Option (empty: time accurate)\n\n");
  after("rain.dat\n",
        "// General Sediment Parameters: spec_grav sed_nclass\n2.65 2\n"
        "// Size-Class Diameter & Dry_Bulk_Density: D_Lower(mm) D_Upper(mm) [Den_Bulk] [UNIT]\n0.0625 0.125\n0.125 0.25\n"
        "// Different properties for the size classes?\nNO\n// Sediment Capacity Eqn\nKILINC\n"
        "// Water temperature (C)\n20\n// Start time of the sediment (empty: TSTART)\n\n");
  after("0.5 20 0.4\n", "// FRACTION V1 V2 of each bed zone\nFRACTION 0.5 0.5\nFRACTION 0.3 0.7\n"
                          "// KUSLE of each soil type\n0.3\n0.2\n");
  after("soil.pts POINT\n", "// Special bed properties\nNO\n");
  replace("\n0.03 0.001\n0.06 0.002\n", "\n0.03 0.001 0.5 1\n0.06 0.002 0.3 1\n");
  after("2 1 2.0 0.5 1 0.03 1.05\n", "// Bank erosion (empty: none)\n\n");
  replace("empty line means N_hydrog=0\n\n", "empty line means N_hydrog=0\n1 CMS\n// gauge: I J AREA\n3 1 100\n");
  return text;
}

// The fixture's files but its answers, in `dir`.
inline void copy_watershed_fixture(const std::filesystem::path& dir) {
  for (const char* file : {"ws.ras", "land.asc", "soil.pts", "rain.dat"})
    std::filesystem::copy_file(std::filesystem::path(ZAN_TEST_DATA) / "watershed" / file, dir / file);
}

// The number at the end of the first line of `text` that holds `label`.
inline double value_after(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  EXPECT_NE(at, std::string::npos) << label;
  if (at == std::string::npos) return 0.0;
  const std::string line = text.substr(at, text.find('\n', at) - at);
  return std::stod(line.substr(line.find_last_of('=') + 1));
}

// The outlet's lines of a run summary of the fixture's hour: a peak within the hour, water
// out but less than the rain, and the balance closed to 1e-9 of the rain.
inline void expect_outlet_within_the_hour(const std::string& summary) {
  const double peak = value_after(summary, " Peak Discharge at Exit(m3/s) ........... =");
  const double minutes = value_after(summary, " Time to Peak at Exit(min) .............. =");
  const double out = value_after(summary, " Volume Out of Watershed(m3) V_out ...... =");
  const double rain = value_after(summary, " Total Rainfall Volume (m3) into domain");
  EXPECT_GT(peak, 0.0);
  EXPECT_GT(minutes, 0.0);
  EXPECT_LE(minutes, 60.0);
  EXPECT_GT(out, 0.0);
  EXPECT_LT(out, rain);
  EXPECT_LT(std::abs(value_after(summary, " Mass Conservation Error in Volume (m3)")), 1e-9 * rain) << summary;
}

}  // namespace e2etest
