// The records of the second pass between the cell arrays and the structures: channel
// network, time-value functions, general functions, inlet discharges and the cell lists
// (time-dependent boundary entries, mass-source cells, overbank cells).
#pragma once

namespace sol {

inline constexpr int max_exit_logs = 999;  // exits of one kind: their log names hold three digits

void read_channel_network();
void read_time_value_functions();
void read_general_functions();
void read_inlet_records();
// The V-Dis 4 weight of every LMDOT pair, RBND(NVU) of its face as the case file gives it,
// kept apart because the spreading writes the face velocity into RBND(NVU). Needs the
// checked LMDOT.
void keep_inlet_profiles();
// A watershed erosion run's sediment inflow of every boundary row and class
// (case_data.sediment_inflow): the rows of the classes as the case file gives them, before
// the overland steps write the inlets' face state into the same rows; clear water (0) for
// the class whose row holds a V-Dis 4 inlet's profile weight at that inlet's faces. Needs the
// checked LMDOT.
void keep_sediment_inflow();
void read_cell_lists();

}  // namespace sol
