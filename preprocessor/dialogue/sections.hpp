// Sections and completion routines that the question driver calls, in the order it calls
// them. Each section asks its questions through the question protocol and fills module data.
#pragma once
#include "preprocessor/dialogue/wordrd.hpp"

namespace pre {

// questions the driver asks itself
void ask_general_questions(WordBuf& wb);   // description, run type, monitor points, time, turbulence
void ask_initial_conditions(WordBuf& wb);  // initial flow state

// sections
void sec_wave(WordBuf& wb);          // coastal waves (in place of the run type)
void sec_WQ(WordBuf& wb);            // water quality
void sec_mesh(WordBuf& wb);          // mesh
void sec_rain(WordBuf& wb);          // rain (watershed runs)
void sec_sed(WordBuf& wb);           // sediment
void sec_init_storage(WordBuf& wb);  // initial storage
void sec_soil_type(WordBuf& wb);     // soil and bed
void sec_blo(WordBuf& wb);           // roughness, materials and special options
void sec_chan(WordBuf& wb);          // channel
void sec_bank_option(WordBuf& wb);   // bank erosion
void sec_bou(WordBuf& wb);           // boundaries
void sec_str(WordBuf& wb);           // structures
void sec_fin(WordBuf& wb);           // output
void sec_tem(WordBuf& wb);           // temperature
void rd_zone_ic(WordBuf& wb);        // initial-condition zone of every cell

// mesh indexing and boundary completion
void glvert();
void indx_struc();
void blk_zone_flags();
void add_nbdf();
void add_wall_bdf();
void final_touch();
void out_driver();

// grid generation (input method 3)
void gg_gen();
void out_mesh_tec(int input_method);

}  // namespace pre
