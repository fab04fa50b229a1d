// The bank time step of the sediment step: set on the first call, renewed at every bank step.
#include "solver/sediment/bank_time_step.hpp"

#include <string>

#include "solver/banks/bank_profiles.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

constexpr double first_step_lead = 1e-6;  // [s] the first bank step falls due just before its time
constexpr double length_tolerance = 1e-10;  // [s]

[[noreturn]] void too_short(int tag, int code) {
  error_stop("Bank time step should be larger than & multiple of flow time step! nsed_solver #" + std::to_string(tag),
             code);
}

// The inflow-volume rule of bank_dt_mode 2, from the sediment time.
void bank_dt_by_inflow() { nsed_solver_bstem_check(sed.bank_dt, sed.bank_next_time, sed.sed_time); }

}  // namespace

void bank_first_time_step(double dt) {
  if (sed.bank_dt_mode == 1) {
    sed.bank_dt = sed.bank_dt_multiple * dt;
    sed.bank_next_time = sed.time_start_sed - first_step_lead + sed.bank_dt;
  } else {
    bank_dt_by_inflow();
  }
  if (dt - length_tolerance > sed.bank_dt) too_short(1, run.MOD_BANK_ERO);
}

bool bank_step_due(double length, int tag, int code) {
  if (sed.sed_time < sed.bank_next_time) return false;
  if (sed.bank_dt_mode == 1) {
    sed.bank_dt = sed.bank_dt_multiple * sed.sed_interval;
    sed.bank_next_time += sed.bank_dt;
  } else {
    bank_dt_by_inflow();
  }
  if (length - length_tolerance > sed.bank_dt) too_short(tag, code);
  return true;
}

}  // namespace sol
