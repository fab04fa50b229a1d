// Side-file readers this program cannot run; each stops with "Not ready in" its name.
#include "solver/input/not_ready_readers.hpp"

#include "solver/core/error_stop.hpp"

namespace sol {

void read_habitat_input() { not_ready("read_habitat_input"); }

}  // namespace sol
