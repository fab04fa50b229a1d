// gg_gen and out_mesh_tec: grid generation, which this program cannot run; each ends the
// run with a "Not ready in" stop naming the routine.
#include "preprocessor/gridgen/gg_gen.hpp"

#include "preprocessor/core/fatal_stop.hpp"

namespace pre {

void gg_gen() { not_ready("gg_gen"); }
void out_mesh_tec(int) { not_ready("out_mesh_tec"); }

}  // namespace pre
