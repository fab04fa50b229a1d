// Mesh readers and structured-mesh indexing this program cannot run: each ends the run
// with a "Not ready in" stop naming the routine.
#include "preprocessor/mesh/not_ready_readers.hpp"

#include "preprocessor/core/fatal_stop.hpp"

namespace pre {

void rd_raster_header() { not_ready("rd_raster_header"); }
void rd_plot3d1(WordBuf&) { not_ready("rd_plot3d1"); }
void sms_to_plot3d() { not_ready("sms_to_plot3d"); }
void rd_landuse_grid() { not_ready("rd_landuse_grid"); }
void rd_landuse_class() { not_ready("rd_landuse_class"); }
void glvert() { not_ready("glvert"); }
void indx_struc() { not_ready("indx_struc"); }
void blk_zone_flags() { not_ready("blk_zone_flags"); }

}  // namespace pre
