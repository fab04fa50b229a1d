// Mesh readers this program cannot run: each ends the run with a "Not ready in" stop
// naming the routine.
#include "preprocessor/mesh/not_ready_readers.hpp"

#include "preprocessor/core/fatal_stop.hpp"

namespace pre {

void rd_raster_header() { not_ready("rd_raster_header"); }
void rd_landuse_grid() { not_ready("rd_landuse_grid"); }
void rd_landuse_class() { not_ready("rd_landuse_class"); }

}  // namespace pre
