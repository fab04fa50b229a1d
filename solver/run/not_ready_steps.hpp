// Steps of the solver's run that this program cannot run: each ends the run with "Not ready
// in" and its name, so that no run pretends a step ran.
#pragma once

namespace sol {

void read_temp_param();      // temperature block
void read_input_sed();       // short sediment block (morphological output)
void nsed_read_input();      // full sediment block
void read_bank_data();       // Bank_Data.in
void rwtape(int mode);       // restart files
void structure_init();       // weirs, gates, culverts, HY-8 crossings
void structure_pressure_flow();
void pressure_ceiling_input();
void structure_obstruction_init();
void structure_internal_init();
void bc_ztb1();              // boundary faces along internal-gate lines
void bank_type_one_init();
void bank_erosion_init();
void bstem_init();
void bank5_init();
void pressure_cells_below_bed();  // pressure-zone cells whose ceiling lies below the bed
void out_final_summary();
void output_max();
void hy8_stop_link();
}  // namespace sol
