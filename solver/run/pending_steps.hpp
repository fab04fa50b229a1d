// Steps of the solver's run that later work provides: each one, until it is built, ends
// the run with "Not ready in" and its name, so that no run pretends a step ran.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace sol {

void read_habitat_input();   // habitat_input.dat and its restart-file list
void read_temp_param();      // temperature block
void read_input_sed();       // short sediment block (morphological output)
void nsed_read_input();      // full sediment block
void read_bank_data();       // Bank_Data.in
void bc_type_adjust();       // boundary types of a full 2-D run
void set_block_lines();      // line tables of structured blocks
void rwtape(int mode);       // restart files
void mesh_connectivity();    // faces, cell-face lists, neighbours
void structure_init();       // weirs, gates, culverts, HY-8 crossings
void structure_pressure_flow();
void pressure_ceiling_input();
void structure_obstruction_init();
void structure_internal_init();
void bc_ztb1();              // boundary faces along internal-gate lines
void set_lbnd_ilink();       // link slots of the boundary-face table
void indhod();               // opposite faces of the higher-order schemes
void bank_type_one_init();
void bank_erosion_init();
void bstem_init();
void bank5_init();
void solve();                // the run driver
void out_final_summary();
void output_max();
void hy8_stop_link();
// The wind data file of the wind-shear term: NP points of n_series series (speed, then
// direction in degrees) into wind_time and wind_value, which it sizes from what the file
// holds, their first point and point count into wind_ltvf.
void get_tvf_from_datafile3(const std::string& file_name, int NP, int n_series,
                            std::array<std::array<int, 2>, 2>& wind_ltvf, std::vector<double>& wind_time,
                            std::vector<double>& wind_value);

}  // namespace sol
