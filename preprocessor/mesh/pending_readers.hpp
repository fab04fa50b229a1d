// Readers and converters of the mesh kinds that the mesh section dispatches to but this
// program cannot read yet; each ends the run with a "Not ready in" stop naming it
// (defined with the other pending routines in preprocessor/dialogue/pending_sections.cpp).
#pragma once
#include "preprocessor/dialogue/wordrd.hpp"

namespace pre {

void rd_raster_header();              // RASTER
void rd_plot3d1(WordBuf& wb);         // PLOT3D
void sms_to_plot3d();                 // STR-SMS: quadrilateral 2DM mesh to structured blocks
void rd_sms_tabs1(WordBuf& wb);       // SMS-TABS
void rd_zanm(int pass, WordBuf& wb);  // ZANM
void rd_pko1();                       // ZAN: wetted cells of the watershed model's restart file
void rd_generic1();                   // GENERIC
void rd_landuse_grid();               // land-use class of every cell from a class grid (landuse_file)
void rd_landuse_class();              // land-use class of every cell from classed (x y) points (landuse_file)

}  // namespace pre
