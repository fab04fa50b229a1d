// The lines of the cross sections and the cross sections laid along the CENTER line.
#pragma once
#include <string>

#include "solver/habitat/habitat_data.hpp"

namespace sol {

// The LEFT, RIGHT and CENTER line files of habitat_input.dat (xs_mode 3) into habitat.left,
// right and center: one point per data line, x and y [mesh units] the first two words,
// divided by GSCALE; the point counts must be those the input reader counted.
void read_xs_lines();

// The lines of the run: the line files (xs_mode 3), or the first three nodestrings of the
// habitat panel 2DM file (SAME). A LEFT or RIGHT line without points, or a CENTER line of
// fewer than two, stops the run naming the line: the cross sections would have no end there.
void habitat_lines(const HabitatArrays& a);

// Cross sections every D_interval metres along the CENTER line from its first point inside
// the mesh, at the stations a cell holds, with their LEFT and RIGHT ends (the nearest line
// points, the earlier on a tie); CENTER segments of no length carry no station. Writes the
// line length, the count, and habitat_XSLocation.dat (ends and centre in mesh units).
void lay_cross_sections(const HabitatArrays& a);

// Opens habitat file `name` on its unit, created or rewritten; a failure stops the run
// with " *** ERROR: unable to open <name> file!".
void open_habitat_file(const std::string& name);

}  // namespace sol
