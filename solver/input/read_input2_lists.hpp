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
void read_cell_lists();

}  // namespace sol
