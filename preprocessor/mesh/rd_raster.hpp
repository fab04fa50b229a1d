// RASTER meshes and the class files of watershed runs.
//
// RASTER file (text, list-directed; a record may go on over lines, values after the last one
// a record needs are skipped):
//   NX NY                    raster columns and rows (1 or more each)
//   X0 Y0 DX                 lower-left corner of the raster and the side of its square cells
//   i j FLAG ELEV            one record per raster cell, row by row from the bottom row, each
//                            row from the left; i j are not used; FLAG 1 active, 0 inactive
// Raster cell (i, j) is c = (j-1) NX + i; raster vertex (i, j) is (j-1)(NX+1) + i at
// X0 + (i-1) DX, Y0 + (j-1) DX. Only active cells become cells of the mesh: quadrilaterals
// with compact cell and vertex numbers, faces where an active cell meets another one or the
// outline of the active area, and a boundary face (boundary 1, type -1, with the active
// cell beside it) on every face of that outline. CELL_TYPE and raster_bed_elev stay indexed by raster cell (cell_entry).
//
// Class point file: N, then N records "x y class" (integers, mesh-file units). Every cell
// takes the class of the point nearest its centroid (the first of equally near points).
// Class grid file: five lines of any text, a line "word NODATA", then NX times NY integers,
// row by row from the top row down, each row from the left; a value equal to NODATA is
// class 0.
#pragma once
#include <span>
#include <string_view>
#include <vector>

namespace pre {

inline constexpr std::string_view raster_read_error = "Error in reading RASTER mesh file";

// NX, NY and the raster geometry from the header of hydro_file into blk_im, blk_jm,
// raster_x0, raster_y0, raster_cell_size.
void rd_raster_header();

// The raster cells of hydro_file: the flag of every raster cell into `flags`, its bed
// elevation into `bed` (entries 1..NX NY), and the summary of the active cells on the screen.
void rd_raster_mesh(std::vector<int>& flags, std::vector<double>& bed);

// The mesh of the active raster cells (see the file comment), from the flags in CELL_TYPE.
void prc_raster();

// The whole RASTER route of the mesh section: header, arrays sized for the full raster,
// cells, mesh.
void read_raster_mesh();

// The land-use class of every raster cell (CELL_LAND, by raster cell) from the class grid
// `file`; with one class every cell is class 1 and no file is read.
void rd_landuse_grid(std::string_view file, int nclass);

// The land-use class (soil type) of every cell from the class point file `file`, into
// CELL_LAND (CELL_SOIL) at cell_entry of each cell; classes run 1..nclass.
void rd_landuse_class(std::string_view file, int nclass);
void rd_soil_class(std::string_view file, int nclass);

// The point (xp[p], yp[p]) nearest to each cell's vertex average, numbered from 1, for cells
// 1..NCELLT at entry ic (entry 0 unused): the lower number on equal distances; 0 for a cell
// that no point reaches (a position that is not a number).
std::vector<int> nearest_points(std::span<const double> xp, std::span<const double> yp);

}  // namespace pre
