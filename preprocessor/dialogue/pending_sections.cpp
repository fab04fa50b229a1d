// Sections and routines this program cannot run yet: each ends the run with a
// "Not ready in" stop naming the routine, so that no run pretends a section ran.
#include "preprocessor/dialogue/fatal_stop.hpp"
#include "preprocessor/dialogue/sections.hpp"
#include "preprocessor/mesh/pending_readers.hpp"

namespace pre {

void sec_wave(WordBuf&) { not_ready("sec_wave"); }
void sec_WQ(WordBuf&) { not_ready("sec_WQ"); }
void sec_rain(WordBuf&) { not_ready("sec_rain"); }
void sec_sed(WordBuf&) { not_ready("sec_sed"); }
void sec_tem(WordBuf&) { not_ready("sec_tem"); }
void glvert() { not_ready("glvert"); }
void indx_struc() { not_ready("indx_struc"); }
void blk_zone_flags() { not_ready("blk_zone_flags"); }
void rd_raster_header() { not_ready("rd_raster_header"); }
void rd_plot3d1(WordBuf&) { not_ready("rd_plot3d1"); }
void sms_to_plot3d() { not_ready("sms_to_plot3d"); }
void rd_sms_tabs1(WordBuf&) { not_ready("rd_sms_tabs1"); }
void rd_zanm(int, WordBuf&) { not_ready("rd_zanm"); }
void rd_pko1() { not_ready("rd_pko1"); }
void rd_generic1() { not_ready("rd_generic1"); }
void rd_landuse_grid() { not_ready("rd_landuse_grid"); }
void rd_landuse_class() { not_ready("rd_landuse_class"); }
void gg_gen() { not_ready("gg_gen"); }
void out_mesh_tec(int) { not_ready("out_mesh_tec"); }

}  // namespace pre
