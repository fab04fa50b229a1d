// The watershed fixture of tests/data/watershed (a RASTER of five active cells under a
// gauge's rain, Green-Ampt soils from points, land use from a grid) with the channel answers
// of a test in place of its own: its channel of two cells routed by the explicit channel
// solver (DIFFUSIVE, channel steps of 2 s in flow steps of 10 s) from cell 1 to the outlet,
// cell 2 (raster cell (3, 1)), or other answers (2-D channel zones).
#pragma once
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

// The fixture's files but its answers, in `dir`.
inline void copy_watershed_fixture(const std::filesystem::path& dir) {
  for (const char* file : {"ws.ras", "land.asc", "soil.pts", "rain.dat"})
    std::filesystem::copy_file(std::filesystem::path(ZAN_TEST_DATA) / "watershed" / file, dir / file);
}

}  // namespace e2etest
