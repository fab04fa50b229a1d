// Side-file readers this program cannot run; each stops with "Not ready in" its name.
#include "solver/input/not_ready_readers.hpp"

#include "solver/core/error_stop.hpp"

namespace sol {

void read_habitat_input() { not_ready("read_habitat_input"); }
void get_tvf_from_datafile3(const std::string&, int, int, std::array<std::array<int, 2>, 2>&, std::vector<double>&,
                            std::vector<double>&) {
  not_ready("get_tvf_from_datafile3");
}

}  // namespace sol
