// Readers of the mesh kinds and class files that the sections dispatch to but this program
// cannot read; each ends the run with a "Not ready in" stop naming it.
#pragma once
#include "preprocessor/core/wordrd.hpp"

namespace pre {

void rd_raster_header();              // RASTER
void rd_landuse_grid();               // land-use class of every cell from a class grid (landuse_file)
void rd_landuse_class();              // land-use class of every cell from classed (x y) points (landuse_file)

}  // namespace pre
