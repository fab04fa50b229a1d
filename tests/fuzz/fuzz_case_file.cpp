// Fuzz target of the case-file reader: the input as <case>.DAT, read as the solver's main
// program reads it (first pass, settings, parameter list, memory planner and pools, second
// pass), in a folder holding the files that the fixture case files name. A reading that
// finishes must leave every number it read, and every number derived from them, finite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/core/set_memory.hpp"
#include "solver/core/set_parameter.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/input/read_dip.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/input/read_input2.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

bool read_both_passes() {
  sol::run = sol::RunData{};
  sol::case_data = sol::CaseData{};
  sol::pool = sol::PoolData{};
  sol::structures = sol::StructureRecords{};
  try {
    sol::set_constants();
    sol::set_default_solver();
    sol::set_default_params();
    const std::vector<std::string> args{"fuzz"};
    sol::read_input1(args);
    sol::set_parameter();
    sol::read_dip();
    sol::set_memory();
    sol::allocate_pools();
    sol::read_input2();
    return true;
  } catch (const zan::Stop&) {
    return false;
  }
}

void check_numbers() {
  using sol::run;
  zanfuzz::require_finite(sol::pool.real_work, "the real pool");
  zanfuzz::require_finite(sol::pool.XFUNC, "XFUNC");
  zanfuzz::require_finite(sol::pool.YFUNC, "YFUNC");
  zanfuzz::require_finite(sol::case_data.user_times, "user output times");
  zanfuzz::require_finite(sol::case_data.rain_time, "rain times");
  zanfuzz::require_finite(sol::case_data.rain_int, "rain intensities");
  for (const double v : {run.TSTART, run.DT, run.DT_CHAN, run.TOTAL_SIMU_TIME, run.GSCALE, run.A_TURB, run.ANU,
                         run.DTNEW, run.DT_TEM, run.RAIN_START, run.RAIN_END, run.CONST_INTENSITY, run.prt.time_int,
                         run.next_print_time, run.quasi_uns_time_interval, run.TC_DAMP, run.TC_THICKNESS})
    zanfuzz::require_finite(v, "a time, scale or rate of the case file");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "case_file", {"solver", "casefile"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz.DAT", data, size);
  zanfuzz::quiet_units();
  if (read_both_passes()) check_numbers();
  zan::units_reset();
  return 0;
}
