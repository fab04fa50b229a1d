// Steps of the run this program cannot run; each stops with "Not ready in" its name.
#include "solver/run/not_ready_steps.hpp"

#include "solver/core/error_stop.hpp"

namespace sol {

void read_temp_param() { not_ready("read_temp_param"); }
void read_input_sed() { not_ready("read_input_sed"); }
void nsed_read_input() { not_ready("nsed_read_input"); }
void read_bank_data() { not_ready("read_bank_data"); }
void rwtape(int) { not_ready("rwtape"); }
void structure_init() { not_ready("structure_init"); }
void structure_pressure_flow() { not_ready("structure_pressure_flow"); }
void pressure_ceiling_input() { not_ready("pressure_ceiling_input"); }
void structure_obstruction_init() { not_ready("structure_obstruction_init"); }
void structure_internal_init() { not_ready("structure_internal_init"); }
void bc_ztb1() { not_ready("bc_ztb1"); }
void bank_type_one_init() { not_ready("bank_type_one_init"); }
void bank_erosion_init() { not_ready("bank_erosion_init"); }
void bstem_init() { not_ready("bstem_init"); }
void bank5_init() { not_ready("bank5_init"); }
void pressure_cells_below_bed() { not_ready("pressure_cells_below_bed"); }
void out_final_summary() { not_ready("out_final_summary"); }
void output_max() { not_ready("output_max"); }
void hy8_stop_link() { not_ready("hy8_stop_link"); }

}  // namespace sol
