// nsed_solver: the sediment step of a mobile bed: its first call, the start gate, the
// preparation of the transport and the plan of sub-steps.
#include "solver/sediment/nsed_solver.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/bank_profile_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/sediment/bank_time_step.hpp"
#include "solver/sediment/nsed_bed_gradation_setup.hpp"
#include "solver/sediment/nsed_bed_update.hpp"
#include "solver/sediment/nsed_prepare.hpp"
#include "solver/sediment/nsed_substep.hpp"
#include "solver/sediment/rock_erosion.hpp"

namespace sol {

namespace {

const double quasi_unsteady_above = static_cast<double>(1e-10f);  // [s] event interval of a quasi-unsteady run
constexpr double rounding_up = 0.6;  // a remainder of 0.4 sub-steps or more makes one more

// The one-time set-up of a cold start: the count, the clock, the bank time step and the bed.
void first_call(const MeshView& m, double dt) {
  run.sed_step_count = 0;
  sed.sed_step_count_rst = 1;
  sed.sed_time = sed.time_start_sed;
  if (run.MOD_BANK_ERO > 2) bank_first_time_step(dt);
  nsed_bed_gradation_setup(m, rslice(pool.rs.SCR1));
  nsed_bed_update();
}

}  // namespace

SubstepPlan sed_substep_plan(double T, double dt, bool quasi_unsteady, double dt_sed) {
  SubstepPlan p;
  p.sed_time = T - dt;
  const double D = T - p.sed_time;
  const double nominal = quasi_unsteady ? dt_sed : dt;
  // an interval shorter than 0.4 nominal steps (or no step length) is one step of its own
  const double steps = nominal > 0.0 ? std::trunc(D / nominal + rounding_up) : 1.0;
  p.n = steps >= 1.0 ? static_cast<int>(std::min(steps, 2.0e9)) : 1;
  p.dt_sed_step = D / static_cast<double>(static_cast<float>(p.n));
  return p;
}

void nsed_solver(const MeshView& m, const BoundaryTable& bt, double T, double dt) {
  sed.sed_log_unit = zan::unit_summary;
  sed.sed_interval = dt;
  if (run.sed_step_count == -1) first_call(m, dt);
  if (sed.time_start_sed > T) return;
  if (sed.mod_bedrock == 2 && rock.rock_kh.empty()) rock_kh_init(m.LCLVT1, m.LCLVT2, real_view(pool.rs.SCR1));

  if (bank_profiles.CHANNEL_METHOD == channel_flow_only) {  // the banks move over a fixed bed
    SubstepPlan one;
    one.sed_time = T - dt;
    one.dt_sed_step = dt;
    sed_substeps(one, [&](int pass) { nsed_bstem_share(m, pass); });
    return;
  }
  nsed_prepare(m, transport_flow(), run.mesh_moved, run.NTSTEP);
  sediment_budget_size(sed.sed_nfract, std::max(run.Nbound, 0), sed.nface, sed.ncell);
  budget_take_start(m.VOL);
  budget_begin_call(dt);

  const bool quasi = run.quasi_uns_time_interval >= quasi_unsteady_above;
  sed_substeps(sed_substep_plan(T, dt, quasi, sed.dt_sed), [&](int pass) { nsed_substep(m, bt, T, pass); });

  if (run.MOD_TURBIDITY > 0) {  // the turbidity current reads the total concentration
    const Table2<const double> conc = cell_class(sed.sed_conc);
    for (int c = 1; c <= sed.ncell; ++c) {
      double total = 0.0;
      for (int k = 1; k <= sed.sed_nfract; ++k) total += conc(c, k);
      sed.conc_tot[entry_of(c)] = total;
    }
  }
  if (run.MOD_TURBIDITY == 2)
    for (double& s : rslice(pool.rs.S_HC)) s = 0.0;
}

}  // namespace sol
