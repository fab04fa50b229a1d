// Routines of the failure-based bank step that this program cannot run yet; each stops with
// "Not ready in" its name.
#include "solver/banks/bstem_step.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

void bstem_bank_scour(int) { not_ready("bstem_bank_scour"); }
void bstem_noncohesive_failure(int) { not_ready("bstem_noncohesive_failure"); }

}  // namespace sol
