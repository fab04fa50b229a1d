// Routines of the failure-based bank step that this program cannot run yet; each stops with
// "Not ready in" its name.
#include "solver/banks/bstem_step.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

void bstem_retreat_vectors(OneBased<double>, OneBased<double>, OneBased<double>, OneBased<const double>,
                           OneBased<const double>) {
  not_ready("bstem_retreat_vectors");
}
void bstem_update_cells(int) { not_ready("bstem_update_cells"); }
void bank_fixed_mesh_top(const MeshView&) { not_ready("bank_fixed_mesh_top"); }

}  // namespace sol
