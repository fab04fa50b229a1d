// Grid generation (input method 3 of the main program): the generator and the Tecplot
// view of the mesh it made.
#pragma once

namespace pre {

void gg_gen();
void out_mesh_tec(int input_method);

}  // namespace pre
