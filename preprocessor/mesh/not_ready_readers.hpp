// Readers and converters of the mesh kinds that the mesh section dispatches to but this
// program cannot read, and the indexing of multi-block structured meshes; each ends the
// run with a "Not ready in" stop naming it.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void rd_raster_header();              // RASTER
void rd_plot3d1(WordBuf& wb);         // PLOT3D
void sms_to_plot3d();                 // STR-SMS: quadrilateral 2DM mesh to structured blocks
void rd_landuse_grid();               // land-use class of every cell from a class grid (landuse_file)
void rd_landuse_class();              // land-use class of every cell from classed (x y) points (landuse_file)

// multi-block structured meshes, called by the question driver
void glvert();          // one global number per block vertex
void indx_struc();      // cell, vertex and face numbering and lists of the blocks
void blk_zone_flags();  // cut cells and initial-condition zones from index ranges

}  // namespace pre
