// The reading side of rwtape within restart/: the refusal of a state the file cannot
// describe, the reading by MODE, and the cut-away fill of an initial condition.
#pragma once
#include <span>

namespace sol {

// Stops when the water-quality switch USER(14) is on without the coupling.
void check_held_state();

// rwtape(1, MODE).
void rwtape_read(int MODE);

// The cut-away step of an initial condition: cells inactive in the file (cell_type_rst 0) and
// active in the run take the water surface of the first neighbour, in slot order, that was
// active in the file or is filled already, pass by pass in cell order; k and epsilon of
// those cells start at 1e-5 and 1e-7. The number of passes is printed; a pass that fills no
// cell stops the run (the rest is cut off from every active cell). cell_type_rst (NCELL
// entries) is 1 for every filled cell afterwards.
void fill_cut_away(std::span<int> cell_type_rst);

}  // namespace sol
