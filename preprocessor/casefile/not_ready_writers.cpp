// Writers of the output driver that this program does not have: each ends the run with a
// "Not ready in" stop naming the writer, and runs only when the case asks for its file.
#include "common/units.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

// the sediment block closes the case file that out_form left open
void out_nsed_solver() {
  zan::unit_close(unit_aux);
  not_ready("out_nsed_solver");
}

}  // namespace pre
