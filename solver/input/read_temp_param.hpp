// The temperature block appended to <case>.DAT, read from the still open case file after the
// second pass into case_data.temperature, with the nearest shade point of every cell and the
// two bed-layer arrays of the temperature module.
#pragma once

namespace sol {

// Reads the block; the cell centres CELL_X, CELL_Y become the plain means of the cell's
// vertices (the mesh geometry sets them again later). Closes the case file unless a sediment
// block follows. Refuses a run outside the full 2-D solver, a shade point with a river width
// of 0 or less, a series id without its time-value function, a solar or loss run without its
// air-temperature, dew-point or solar series, and FIX-H or BLOCK-FACE boundary faces.
void read_temp_param();

}  // namespace sol
