// The execution-date line of both run summaries: today's local date from the system
// clock, written as " ==> Code Execution Year-Month-Date: " with the year in 5 columns and
// the month and day in 3 columns each, between two blank lines.
#include "common/exec_date.hpp"

#include <chrono>
#include <ctime>

#include "common/fortran_format.hpp"
#include "common/units.hpp"

namespace zan {

void write_exec_date(int unit) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  unit_write(unit, "");
  unit_write(unit, ffmt("(A,I5,2I3)", " ==> Code Execution Year-Month-Date: ", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday));
  unit_write(unit, "");
}

}  // namespace zan
