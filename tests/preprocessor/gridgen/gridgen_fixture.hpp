// Fixture of the grid-generator tests: the preprocessor fixture with a command file run
// through gg_gen in this process (and, when asked, the grid files written after it), the
// stop a run ends with, and the generated points by block index.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"
#include "preprocessor/gridgen/out_mesh_tec.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "tests/preprocessor/pre_fixture.hpp"

namespace ggtest {

using pre::gg;
using pre::msh;
using pre::pd;
using testsupport::read_file;
using testsupport::stop_of;
using testsupport::write_file;

inline constexpr double pi = 3.141592653589793;

// The 11 x 6 block of the rectangle 10 by 5: its four edges by lines between the corner
// points, the interior filled; point (i, j) lands at (i - 1, j - 1).
inline const std::string rectangle_commands =
    "MESH-TYPE STRUCTURED\n"
    "SIZE 1 11 6 1\n"
    "BD-POINT 1 0 0 0\nBD-POINT 2 10 0 0\nBD-POINT 3 10 5 0\nBD-POINT 4 0 5 0\n"
    "BLOCK 1\n"
    "ILINE 1 1 1 11 1 2 1.0\nILINE 6 1 1 11 4 3 1.0\n"
    "JLINE 1 1 1 6 1 4 1.0\nJLINE 11 1 1 6 2 3 1.0\n"
    "FILLGRID SIJ 1 11 1 6 1 1\n"
    "END\n";

struct GridGenTest : pretest::PreTest {
  // The module data the generator uses back at its start-up values and the screen emptied,
  // in the same folder: a row of a table of command files, at a fraction of SetUp's cost.
  void fresh() {
    zan::units_reset();
    zan::units.keyboard = &keyboard;
    zan::units.screen = &screen;
    zan::units.error = &error;
    screen.str("");
    pd.IGFORM = pre::PreData{}.IGFORM;
    pd.GSCALE = pre::PreData{}.GSCALE;
    pd.line_buf.clear();
    msh = pre::MeshData{};
    gg = pre::GridGenData{};
  }
  // Runs `text` as the command file grid.txt of case "grid" through gg_gen, then with
  // `write_files` the writers of input method 3.
  void run_commands(const std::string& text, bool write_files = false) {
    write_file(dir / "grid.txt", text);
    ASSERT_TRUE(zan::unit_open(pre::unit_grid_cmd, dir / "grid.txt", zan::FileStatus::old));
    pd.case_name = "grid";
    pre::gg_gen();
    zan::unit_close(pre::unit_grid_cmd);
    if (write_files) pre::out_mesh_tec(3);
  }
  // The stop that running `text` ends with.
  zan::Stop stop_running(const std::string& text) {
    return stop_of([&] { run_commands(text); }, text);
  }
  // Coordinates of point (i, j) of block b.
  static std::array<double, 3> point(int b, int i, int j) {
    const std::size_t e = static_cast<std::size_t>(msh.blk_vert_ofs[b] + (j - 1) * msh.LP1[b] + i);
    return {msh.X[e], msh.Y[e], msh.ELEV[e]};
  }
};

}  // namespace ggtest
