// Fuzz target of the parameter-list reader: the input as <case>_DIP.dat, read on the
// settings a dynamic-wave run starts with. A reading that finishes must leave every real
// item, and every setting derived from one, finite.
#include <cstddef>
#include <cstdint>

#include "common/fatal.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/core/set_parameter.hpp"
#include "solver/input/read_dip.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

// The globals outlive one input, so each call starts them afresh; otherwise values of the previous
// input would carry over. A zan::Stop counts as an orderly refusal and gives false, while any
// other exception leaves the function and ends the process.
bool read_parameters() {
  sol::run = sol::RunData{};
  sol::case_data = sol::CaseData{};
  // Set by hand because read_input1, which is given the case name in the case-file target, is not
  // called here. It has to follow the reset of case_data, which would wipe it.
  sol::case_data.casename = "fuzz";
  try {
    sol::set_constants();
    sol::set_default_solver();
    sol::set_default_params();
    // These stand in for settings of a case file, so they come after the defaults and before
    // set_parameter and read_dip.
    sol::run.MOD_SOLVER = 3;
    sol::run.NITER = 10;
    sol::run.TIME = 4000.0;
    sol::set_parameter();
    sol::read_dip();
    return true;
  } catch (const zan::Stop&) {
    return false;
  }
}

void check_numbers() {
  using sol::run;
  zanfuzz::require_finite(run.RUSER, "RUSER");
  zanfuzz::require_finite(run.DAMP_VAR, "DAMP_VAR");
  zanfuzz::require_finite(run.RLX_VAR, "RLX_VAR");
  zanfuzz::require_finite(run.URF_VAR, "URF_VAR");
  // The values are checked one by one, so a finding here names the group and not the item.
  for (const double v : {run.DTNEW, run.CFLNEW, run.DT_TEM, run.DT_CHAN, run.EPS, run.PDAMP, run.DAMP_OV,
                         run.DAMP_CH, run.TIME_DAMP, run.ANUT, run.A_TURB, run.SIGT, run.SIGS, run.WD_MIN,
                         run.MIN_RADIUS, run.TC_ENTRAIN_FACTOR, run.TC_RI_CUTOFF, run.TC_ENTRAIN_MOD,
                         run.TC_EROSION_FACTOR, run.TC_DEPOSITION_FACTOR, run.Q_MIN_SKIP, run.C_GRAV1, run.C_GRAV2,
                         run.C_SPIR, run.RATIO_SLOT, run.OVERBANK_FACTOR, run.FLAT_BANK_HEIGHT, run.prt.time_int,
                         run.next_print_time, run.TOTAL_SIMU_TIME})
    zanfuzz::require_finite(v, "a real item of the parameter list or a setting derived from one");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zanfuzz::enter_work_folder(argc, argv, "dip", {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zanfuzz::write_input("fuzz_DIP.dat", data, size);
  zanfuzz::quiet_units();
  // A stopped reading may leave settings half made, so only a finished one is checked.
  if (read_parameters()) check_numbers();
  zan::units_reset();
  return 0;
}
