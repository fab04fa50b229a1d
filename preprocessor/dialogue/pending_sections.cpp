// Sections and routines this program cannot run yet: each ends the run with a
// "Not ready in" stop naming the routine, so that no run pretends a section ran.
#include "preprocessor/dialogue/fatal_stop.hpp"
#include "preprocessor/dialogue/sections.hpp"

namespace pre {

void ask_general_questions(WordBuf&) { not_ready("intera: general case questions"); }
void ask_initial_conditions(WordBuf&) { not_ready("intera: initial conditions"); }
void sec_wave(WordBuf&) { not_ready("sec_wave"); }
void sec_WQ(WordBuf&) { not_ready("sec_WQ"); }
void sec_mesh(WordBuf&) { not_ready("sec_mesh"); }
void sec_rain(WordBuf&) { not_ready("sec_rain"); }
void sec_sed(WordBuf&) { not_ready("sec_sed"); }
void sec_init_storage(WordBuf&) { not_ready("sec_init_storage"); }
void sec_soil_type(WordBuf&) { not_ready("sec_soil_type"); }
void sec_blo(WordBuf&) { not_ready("sec_blo"); }
void sec_chan(WordBuf&) { not_ready("sec_chan"); }
void sec_bank_option(WordBuf&) { not_ready("sec_bank_option"); }
void sec_bou(WordBuf&) { not_ready("sec_bou"); }
void sec_str(WordBuf&) { not_ready("sec_str"); }
void sec_fin(WordBuf&) { not_ready("sec_fin"); }
void sec_tem(WordBuf&) { not_ready("sec_tem"); }
void rd_zone_ic(WordBuf&) { not_ready("rd_zone_ic"); }
void glvert() { not_ready("glvert"); }
void indx_struc() { not_ready("indx_struc"); }
void blk_zone_flags() { not_ready("blk_zone_flags"); }
void add_nbdf() { not_ready("add_nbdf"); }
void add_wall_bdf() { not_ready("add_wall_bdf"); }
void final_touch() { not_ready("final_touch"); }
void out_driver() { not_ready("out_driver"); }
void gg_gen() { not_ready("gg_gen"); }
void out_mesh_tec(int) { not_ready("out_mesh_tec"); }

}  // namespace pre
