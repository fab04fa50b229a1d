// Second pass over <case>.DAT: continues on unit 1 where the first pass stopped and reads
// the mesh lists, coordinates, boundary faces, cell arrays, channel network, functions,
// inlet records and cell lists straight into the pool slices, then the structure records
// and the closing records, the rain-gauge files, and opens the run log <case>_INF.dat.
#pragma once
#include <span>
#include <string>

namespace sol {

inline constexpr int unit_inf = 8;  // run log <case>_INF.dat

// The whole pass; the pools are allocated and zeroed before it runs.
void read_input2();

// Sections of the pass, in their order: after the overbank list, the structure records
// and the HY-8 table line; then output selection, maximum window, water quality, wind,
// closing of the case file, rain gauges, elevation range and the run log.
void read_input2_structures();
void read_input2_closing();

// The header line of the run log <case>_INF.dat: its columns, with the solved time's when
// steps may be skipped (Q_MIN_SKIP > 0). The run log starts with it; a hot start's run log
// goes on with the lines of the run it continues.
std::string progress_header();

}  // namespace sol
