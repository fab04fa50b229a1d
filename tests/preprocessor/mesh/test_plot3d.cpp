// PLOT3D grid files: the option words, the two passes over formatted and unformatted files
// (block sizes, coordinates in block order with I fastest, IBLANK lists skipped), the mesh
// the mesh section sizes from them, and the files it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/unformatted.hpp"
#include "preprocessor/mesh/plot3d.hpp"
#include "preprocessor/mesh/structured_mesh.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::pd;

// A block of L x M points: point (i, j) at x = 10 b + i, y = j, bed 0.1 (i + j).
struct Block {
  int b, L, M;
  double x(int i, int) const { return 10.0 * b + i; }
  double y(int, int j) const { return j; }
  double z(int i, int j) const { return 0.1 * (i + j); }
};

// The block's x, y or z list (I fastest), `per_line` values to a line.
std::string values(const Block& k, double (Block::*f)(int, int) const, int per_line) {
  std::ostringstream out;
  int n = 0;
  for (int j = 1; j <= k.M; ++j)
    for (int i = 1; i <= k.L; ++i) out << (k.*f)(i, j) << (++n % per_line == 0 ? "\n" : " ");
  out << "\n";
  return out.str();
}

std::string formatted(const std::vector<Block>& blocks, const std::string& header, int per_line, bool blank = false) {
  std::string text = header;
  for (const Block& k : blocks) {
    text += values(k, &Block::x, per_line) + values(k, &Block::y, per_line) + values(k, &Block::z, per_line);
    if (blank)
      for (int p = 1; p <= k.L * k.M; ++p) text += p < k.L * k.M ? "1 " : "1\n";
  }
  return text;
}

void write_unformatted(const std::filesystem::path& path, const std::vector<Block>& blocks, bool blank) {
  std::ofstream out(path, std::ios::binary);
  zan::URecord r;
  zan::put_i32(r, static_cast<int>(blocks.size()));
  zan::write_record(out, r, "grid");
  zan::clear(r);
  for (const Block& k : blocks) {
    zan::put_i32(r, k.L);
    zan::put_i32(r, k.M);
    zan::put_i32(r, 1);
  }
  zan::write_record(out, r, "grid");
  for (const Block& k : blocks) {
    zan::clear(r);
    for (auto f : {&Block::x, &Block::y, &Block::z})
      for (int j = 1; j <= k.M; ++j)
        for (int i = 1; i <= k.L; ++i) zan::put_f64(r, (k.*f)(i, j));
    if (blank)
      for (int p = 0; p < k.L * k.M; ++p) zan::put_i32(r, 1);
    zan::write_record(out, r, "grid");
  }
}

struct Plot3dTest : MeshTest {
  // Both passes, as the mesh section runs them, on grid.p3d with the answer words given.
  void read_passes(const std::string& answer) {
    pd.hydro_file = "grid.p3d";
    pre::split_words(answer, wb);
    pre::rd_plot3d1(wb);
    pre::allocate_block_mesh();
    pre::rd_plot3d_grid(wb, 0, msh.X, msh.Y, msh.ELEV, msh.LP1, msh.MP1, msh.blk_vert_ofs);
  }
  // Every point of the blocks holds its coordinates.
  static void expect_points(const std::vector<Block>& blocks) {
    int p = 0;
    for (const Block& k : blocks)
      for (int j = 1; j <= k.M; ++j)
        for (int i = 1; i <= k.L; ++i) {
          ++p;
          ASSERT_DOUBLE_EQ(msh.X[p], k.x(i, j)) << p;
          ASSERT_DOUBLE_EQ(msh.Y[p], k.y(i, j)) << p;
          ASSERT_DOUBLE_EQ(msh.ELEV[p], k.z(i, j)) << p;
        }
    EXPECT_EQ(p, msh.NVERTT);
  }
};

TEST_F(Plot3dTest, OptionWords) {
  const struct {
    std::string words;
    bool formatted, single, blank;
  } cases[] = {
      {"g PLOT3D", true, false, false},
      {"g PLOT3D UNFORM", false, false, false},
      {"g PLOT3D unformatted FORM", true, false, false},
      {"g PLOT3D UNFOR", true, false, false},  // UNFORMATTED needs six letters
      {"g PLOT3D Blank", true, false, true},
      {"g PLOT3D BLANK UNBLANK", true, false, false},
      {"g PLOT3D UNBLAN", true, false, false},  // UNBLANK needs all seven
      {"g PLOT3D single", true, true, false},
      {"g PLOT3D SINGLE DOUB", true, true, false},  // DOUBLE needs all six letters
      {"g PLOT3D SINGLE DOUBLE", true, false, false},
      {"g PLOT3D FORMATTEDX SINGLEX", true, false, false},  // longer than the keyword
  };
  for (const auto& c : cases) {
    pre::split_words(c.words, wb);
    const pre::Plot3dOptions o = pre::plot3d_options(wb);
    EXPECT_EQ(o.formatted, c.formatted) << c.words;
    EXPECT_EQ(o.single_precision, c.single) << c.words;
    EXPECT_EQ(o.blank, c.blank) << c.words;
  }
}

// The sizes of the mesh section's example: blocks of 3 x 4 and 5 x 2 points, the block count
// line with more values than it needs, sizes over two lines, coordinates three to a line.
TEST_F(Plot3dTest, TwoBlocksThroughTheMeshSection) {
  const std::vector<Block> blocks = {{1, 3, 4}, {2, 5, 2}};
  pretest::write_file(dir / "grid.p3d", formatted(blocks, "2 7 8\n3 4 1\n5,2 3\n", 3));
  read_mesh("METER\ngrid.p3d PLOT3D\n");
  EXPECT_EQ(pd.IGFORM, 1);
  EXPECT_EQ(msh.NBLOCK, 2);
  EXPECT_EQ(msh.LP1, (std::vector<int>{0, 3, 5, 0}));
  EXPECT_EQ(msh.MP1, (std::vector<int>{0, 4, 2, 0}));
  EXPECT_EQ(msh.blk_vert_ofs, (std::vector<int>{0, 0, 12, 22}));
  EXPECT_EQ(msh.blk_cell_ofs, (std::vector<int>{0, 0, 6, 10}));
  EXPECT_EQ(msh.blk_face_ofs, (std::vector<int>{0, 0, 17, 30}));
  EXPECT_EQ(msh.NCELLT, 10);
  EXPECT_EQ(msh.NFACET, 30);
  EXPECT_EQ(msh.NBDF, 0);
  EXPECT_DOUBLE_EQ(msh.X[13], 21.0) << "block 2 starts after the 12 points of block 1";
  expect_points(blocks);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) EXPECT_EQ(msh.CELL_TYPE[ic], 1);
  EXPECT_EQ(msh.face_bdf[30], 40) << "every face interior until the boundary section";
  EXPECT_NE(echo().find("// Mesh FILE_NAME and FORMAT(SMS...)\ngrid.p3d PLOT3D    \n"), std::string::npos);
}

// The same blocks read the same whatever the layout of the lists, formatted or not.
TEST_F(Plot3dTest, LayoutsAndForms) {
  const std::vector<Block> blocks = {{1, 3, 2}, {2, 4, 4}};
  const struct {
    std::string answer;
    std::string text;  // empty: the unformatted file
    bool blank;
  } cases[] = {
      {"grid.p3d PLOT3D", formatted(blocks, "2\n3 2 1 4 4 1\n", 1), false},
      {"grid.p3d PLOT3D", formatted(blocks, "2\n3\n2\n1\n4\n4\n1\n", 7), false},
      {"grid.p3d PLOT3D BLANK", formatted(blocks, "2\n3 2 1 4 4 1\n", 5, true), true},
      {"grid.p3d PLOT3D UNFORMATTED", "", false},
      {"grid.p3d PLOT3D UNFORMATTED BLANK", "", true},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.text.empty())
      write_unformatted(dir / "grid.p3d", blocks, c.blank);
    else
      pretest::write_file(dir / "grid.p3d", c.text);
    read_passes(c.answer);
    EXPECT_EQ(msh.LP1[2], 4) << c.answer;
    EXPECT_DOUBLE_EQ(msh.X[7], 21.0) << c.answer;
    expect_points(blocks);
    TearDown();
  }
}

TEST_F(Plot3dTest, RefusedFiles) {
  const std::vector<Block> one = {{1, 3, 2}};
  const struct {
    std::string answer, text, message;
    long code;
  } cases[] = {
      {"grid.p3d PLOT3D", "0\n", "Stopped in rd_plot3d1: the number of blocks of the PLOT3D file must be 1 to 99999", 0},
      {"grid.p3d PLOT3D", "-2\n3 2 1\n", "Stopped in rd_plot3d1: the number of blocks of the PLOT3D file must be 1 to 99999",
       -2},
      {"grid.p3d PLOT3D", "2\n3 2 1 1 5 1\n",
       "Stopped in rd_plot3d1: block 2 has 1 x 5 points; a block needs 2 or more points along I and along J", 2},
      {"grid.p3d PLOT3D", "1\n3 0 1\n",
       "Stopped in rd_plot3d1: block 1 has 3 x 0 points; a block needs 2 or more points along I and along J", 1},
      {"grid.p3d PLOT3D", "1\n3 2\n", "Stopped in rd_plot3d1: the file ends before 3 values are read (line 2 of grid.p3d)",
       1},
      {"grid.p3d PLOT3D", "1\n3 2 1\n0 1 2 0 1 2\n0 0 0 1 1 x\n",
       "Stopped in rd_plot3d_grid: \"x\" is not a finite number (line 4 of grid.p3d)", 1},
      {"grid.p3d PLOT3D", "1\n3 2 1\n0 1 2 0 1 2\n0 0 0 1 1 1\n",
       "Stopped in rd_plot3d_grid: the file ends before 6 values are read (line 4 of grid.p3d)", 1},
      {"grid.p3d PLOT3D SINGLE", formatted(one, "1\n3 2 1\n", 6), "Single-Precision mesh format not ready", 1},
      {"grid.p3d PLOT3D UNFORMATTED SINGLE", "", "Single Precision Grid not ready", 2},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.text.empty())
      write_unformatted(dir / "grid.p3d", one, false);
    else
      pretest::write_file(dir / "grid.p3d", c.text);
    const zan::Stop stop = stop_of([&] { read_passes(c.answer); });
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.text;
    TearDown();
  }
  // a file changed between the two passes cannot fill the arrays sized by the first
  SetUp();
  pretest::write_file(dir / "grid.p3d", formatted(one, "1\n3 2 1\n", 6));
  pd.hydro_file = "grid.p3d";
  pre::split_words("grid.p3d PLOT3D", wb);
  pre::rd_plot3d1(wb);
  pre::allocate_block_mesh();
  pretest::write_file(dir / "grid.p3d", formatted({{1, 2, 3}}, "1\n2 3 1\n", 6));
  const zan::Stop stop =
      stop_of([&] { pre::rd_plot3d_grid(wb, 0, msh.X, msh.Y, msh.ELEV, msh.LP1, msh.MP1, msh.blk_vert_ofs); });
  EXPECT_EQ(std::string(stop.what()), "Stopped in rd_plot3d_grid: the block sizes of " + pd.hydro_file +
                                          " differ from its first reading");
}

}  // namespace
