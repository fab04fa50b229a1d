// Result maps of one output time: the dispatcher output_results, which reports the cells under
// pressure flow and hands the pools' fields to the map writer of the result format IGRAPH,
// and the writers themselves. Maps are written after the restart file of the same moment,
// under the output index ITAPE (unsteady runs) or without an index (steady runs).
#pragma once
#include "solver/results/cell_results.hpp"

namespace sol {

inline constexpr int unit_map = 11;  // a result file written whole within one call

// IGRAPH: 1 ZANC cell file (output_sms), 2 Tecplot, 3 ZANN vertex file, 6 legacy VTK
// (text_maps.hpp), 4 XMDF vertex file (output_xmdf), 5 XMDF cell file (output_xmdf_cell);
// any other value writes no map. First, with pressure zones (N_PRESS > 0), the line
// " ==> Pressurized Zone Info: Number of Cells Pressurized = " (I6, after an empty line) to
// the run summary and the screen, counting the wet active cells of a zone; last, with
// PRT_FaceV, the face-velocity file (face_velocity_file).
void output_results();

// Cells with WD > WD_MIN, cell_type > 0 and cell_press > 0.
int pressurized_cells(OneBased<const int> cell_type, OneBased<const int> cell_press, OneBased<const double> WD);

// <case>_ZANC<ITAPE>.dat (steady runs <case>_ZANC.dat), comma-separated, one line per cell:
//   header " Point_ID," (A11) and each header of the compact list without trailing blanks,
//   followed by a comma, right-aligned in 20 columns;
//   cell number (I8), then ",x,y,bed" and "," before each value column (F19.9), in output
//   units: the cell centre and bed with the factors of entries 1 to 3, then every selected
//   position with a cell quantity (cell_results.hpp) with its own entry's factor.
// A selected position without a cell quantity is left out together with its header, so that
// every header stands over its own values. Under the overland solvers the cell velocities
// are those of landflow_velocity, worked out first, and the water surface WD + CELL_ELEV.
// Stops: ITAPE outside 0 to 9999 ("Stopped in output_sms ITAPE"), a file that cannot be
// opened (" *** ERROR: unable to open ZANC output file named ").
void output_sms(const CellResultFields& f);

}  // namespace sol
