// The habitat map: the cell results over the whole mesh, as the comma table habitat_ZANC.dat
// (cell centres) or the Tecplot file habitat_TEC.dat (vertex coordinates, cell-centred
// values), in the SI or the English units of 2D_FORMAT.
#pragma once
#include "solver/habitat/habitat_data.hpp"

namespace sol {

// Writes the map of the form and units of habitat_input.dat. Units other than SI and
// ENGLISH stop the run once the file is created ("Stopped in habitat_module UNIT #1"); a
// value that would not be a number stops it naming the cell (or vertex) and the file, which
// is removed; in the Tecplot form a cell of neither 3 nor 4 vertices stops it
// ("Stopped in output_habitat NVTX").
void write_habitat_map(const HabitatArrays& a, const HabitatResults& r);

}  // namespace sol
