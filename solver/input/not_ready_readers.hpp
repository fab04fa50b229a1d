// Readers of the case's side files that this program cannot run: each ends the run with
// "Not ready in" and its name.
#pragma once

namespace sol {

void read_habitat_input();  // habitat_input.dat and its restart-file list

}  // namespace sol
