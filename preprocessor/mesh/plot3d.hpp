// PLOT3D grid files of multi-block structured meshes, and the conversion of a 2DM mesh of
// quadrilaterals, grouped into blocks by material id, into such a file.
//
// PLOT3D file, formatted (list-directed: values separated by blanks, commas or line ends;
// each list starts on a new line and may run over any number of lines, the rest of its last
// line skipped):
//   NB                         number of blocks, 1 or more
//   IM JM KM  (per block)      points along I and J (2 or more each); KM read and not used
//   per block: x of its IM JM points (I fastest), then y, then z (bed elevation) as three
//   lists, and with BLANK a list of IM JM IBLANK integers (read and not used)
// Unformatted (sequential records, a 4-byte length before and after each): NB; the IM JM KM
// of every block; per block one record of x, y, z (8-byte reals) and with BLANK the IBLANK
// integers (4 bytes). Coordinates stay in the file's length unit.
// Option words after FILE_NAME FORMAT (any case, abbreviated down to the letters given):
// FORMATTED (4) or UNFORMATTED (6), DOUBLE (6) or SINGLE (6, refused), UNBLANK (7) or BLANK
// (5); a later word overrides an earlier one, other words are ignored; the defaults are
// formatted, double precision, no IBLANK.
#pragma once
#include <string_view>
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

struct Plot3dOptions {
  bool formatted = true;
  bool single_precision = false;  // refused once the block sizes are read
  bool blank = false;             // an IBLANK array follows the coordinates of each block
};

// The options of words 3.. of a mesh-file answer.
Plot3dOptions plot3d_options(const WordBuf& wb);

// First pass over the PLOT3D file named by pd.hydro_file: NBLOCK and the point counts LP1,
// MP1 of every block (entries 1..NBLOCK); the block arrays allocated with NBLOCK+1 entries
// (entry NBLOCK+1 of LP1 and MP1 0). A block count below 1, a point count below 2 and blocks
// too large to number stop the run.
void rd_plot3d1(const WordBuf& wb);

// Second pass: the coordinates of every point into X, Y and ELEV, block after block from
// the point after blk_vert_ofs[block_offset+1] (the mesh section passes block offset 0); the
// block sizes read again into LP1, MP1 must be those of the first pass.
void rd_plot3d_grid(const WordBuf& wb, int block_offset, std::vector<double>& X, std::vector<double>& Y,
                    std::vector<double>& ELEV, std::vector<int>& LP1, std::vector<int>& MP1,
                    const std::vector<int>& blk_vert_ofs);

// A block whose cells run clockwise in its own numbering (I running against x where J runs
// along y, say) has the points of each of its I lines reversed, so that its cells run
// counter-clockwise as every reader gives them; block_turned marks it, and the screen and
// the run summary say so.
void turn_left_handed_blocks();

inline constexpr std::string_view tempmesh_file = "tempmesh_PFG.dat";  // the converted mesh
inline constexpr int max_block_points = 400;  // points along I or J of a converted block

// The blocks found in a quadrilateral mesh: per block b its cells along I and J, the
// element at cell (i, j) (cells[b][(j-1) imax + i-1]) and the mesh vertex at point (i, j)
// (points[b][(j-1)(imax+1) + i-1]).
struct QuadBlocks {
  std::vector<int> imax, jmax;                  // entry b, entry 0 unused
  std::vector<std::vector<int>> cells, points;  // entry b, entry 0 unused
};

// grid: finds the blocks of a quadrilateral mesh. quad_corners holds corner k (1..4) of
// element c at entry 4(c-1)+k, counter-clockwise; block_of_cell[c] is the block of element
// c, 1..NBLOCK. Each block must be one logically rectangular patch of cells, a single row
// of cells or a single cell, at most 399 cells along each direction; anything else, and
// two cells that share a side in the same direction (one of them clockwise), stop the run.
QuadBlocks grid(int NCELLT, const std::vector<int>& quad_corners, const std::vector<double>& X,
                const std::vector<double>& Y, const std::vector<int>& block_of_cell, int NBLOCK);

// sms_to_plot3d: the blocks of the quadrilateral mesh written as the formatted PLOT3D file
// tempmesh_PFG.dat (unit 88, replaced when it exists): the block count and the point counts
// (16I5), then the x, y and z lists of every block (1P5E24.16). LP1 and MP1 (entries
// 1..NBLOCK) receive the cells of each block along I and J; cell_of_element[e] the cell of
// the blocks (in block cell order) that element e became.
void sms_to_plot3d(int NBLOCK, std::vector<int>& LP1, std::vector<int>& MP1, const std::vector<int>& CELL_TYPE,
                   const std::vector<int>& quad_corners, int NCELLT, const std::vector<double>& X,
                   const std::vector<double>& Y, const std::vector<double>& ELEV, std::vector<int>& cell_of_element);

}  // namespace pre
