// set_parameter and check_solver_setup. The dynamic-wave solver (MOD_SOLVER 3) numbers its
// variables H U V K E ZB HB T VIS HH WD as 1..11; the overland solvers number them
// H HB ZB VIS U V K E HH WD T. Turbulence constants: standard k-epsilon (MOD_TURB <= 3),
// RNG (4), and the set of code 5 that only watershed-erosion runs can reach.
#include "solver/core/set_parameter.hpp"

#include "solver/core/boundary_table.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/set_default.hpp"

namespace sol {

namespace {

void set_residual_columns() {
  const struct {
    int code;
    const char* label;
  } columns[] = {{run.NVH, "ResH  "}, {run.NVU, "ResU  "}, {run.NVV, "ResV  "}, {run.NVK, "ResK  "}, {run.NVE, "ResE  "}};
  run.n_res = 0;
  for (const auto& c : columns) {
    if (run.ACTIVE_VAR[c.code] != 1) continue;
    run.res_label[run.n_res] = c.label;
    run.res_code[run.n_res] = c.code;
    ++run.n_res;
  }
}

void set_turbulence_constants() {
  if (run.MOD_TURB <= 3) {
    run.CMU = 0.09, run.CE1 = 1.44, run.CE2 = 1.92, run.SIGMA_K = 1.0, run.SIGMA_E = 1.3;
  } else if (run.MOD_TURB == 4) {
    run.CMU = 0.085, run.CE1 = 1.42, run.CE2 = 1.68, run.SIGMA_K = 0.7179, run.SIGMA_E = 0.7179;
  } else if (run.MOD_TURB == 5) {
    run.CMU = 0.09, run.CE1 = 0.5555555555555556, run.CE2 = 0.075, run.SIGMA_K = 2.0, run.SIGMA_E = 2.0;
  } else {
    error_stop("Stopped in set_parameter.f90", 2);
  }
}

// A time-accurate run (unsteady, several outer iterations a step) ends each step after a few
// iterations, so relaxation would decide its result: a relaxed momentum predictor leaves part
// of each step's change of momentum undone (a flood wave loses it), a relaxed level takes
// only part of the water the corrected fluxes carry (an inflow loses it). Its time term makes
// the rows diagonally dominant, so neither is relaxed (the momentum of thin water is, see
// final). The depth change of the upwind cell moves a face flux by u L per metre of level,
// CONV / h_f: the flux CONV itself overstates that in deep water and understates it in thin
// water, where the corrections then overshoot at a wetting front.
void time_accurate_iterations() {
  run.URF_VAR[run.NVU] = run.URF_VAR[run.NVV] = 0.0;
  run.RLX_VAR[run.NVH] = 1.0;
  run.USER[5] = 1;
}

}  // namespace

void set_parameter() {
  set_variable_codes(run.MOD_SOLVER == 3);

  run.NIBD = 5;
  run.NGBD = 4;
  if (run.MOD_SOLVER == 3)
    run.NRBD = run.MOD_TEMPERATURE > 0 ? 8 : 7;
  else
    run.NRBD = 3;
  if (run.MOD_EROSION == 20) run.NRBD += run.MSED_NFRACT;

  const bool rain_or_infiltration = run.MOD_RAIN > 0 || run.MOD_INFIL > 0;
  if (run.MOD_SOLVER == 3)
    run.WD_MIN = 0.001;
  else
    run.WD_MIN = rain_or_infiltration ? 1e-10 : 0.0001;
  run.USER[12] = run.MOD_SOLVER < 3 && rain_or_infiltration ? 2 : 1;

  run.ACTIVE_VAR.fill(0);
  run.ACTIVE_VAR[run.NVH] = 1;
  if (run.MOD_SOLVER == 3) {
    run.ACTIVE_VAR[run.NVU] = run.ACTIVE_VAR[run.NVV] = 1;
    if (run.MOD_TURB >= 3) run.ACTIVE_VAR[run.NVK] = run.ACTIVE_VAR[run.NVE] = 1;
    if (run.MOD_TEMPERATURE > 0) run.ACTIVE_VAR[run.NVT] = 1;
  }

  if (run.IGFORM == 1 && run.MOD_SOLVER >= 2) {
    run.SOLVER_VAR.fill(4);
    run.MAXSWEEP_VAR.fill(8);
    run.MAXSWEEP_VAR[1] = run.MOD_SOLVER == 3 ? 30 : 60;
  } else {
    run.SOLVER_VAR.fill(2);
    run.MAXSWEEP_VAR.fill(50);
    run.MAXSWEEP_VAR[1] = 200;
  }

  run.SCHEME_MAX = 1;
  for (int k = 1; k <= n_var_slots; ++k)
    if (run.SCHEME_VAR[k] > run.SCHEME_MAX) run.SCHEME_MAX = run.SCHEME_VAR[k];

  if (run.MOD_SOLVER == 3) {
    run.URF_VAR.fill(1.0);
    run.RLX_VAR.fill(1.0);
    run.RLX_VAR[run.NVH] = run.NITER > 1 ? 0.75 : 0.5;
    run.RLX_VAR[run.NVVIS] = run.NITER > 1 ? 0.2 : 0.1;
    if (run.ITRANS == 1 && run.NITER > 1) time_accurate_iterations();
  } else {
    run.URF_VAR.fill(0.0);
    run.RLX_VAR.fill(1.0);
  }

  set_residual_columns();
  set_turbulence_constants();
  run.USER[7] = run.NITER >= 2 ? 1 : 0;
}

void check_solver_setup(std::span<const int> LBND, std::span<const int> Lcell) {
  run.exit_ad_flag = 0;
  for (int b = 1; static_cast<std::size_t>(b) * lbnd_width <= LBND.size(); ++b)
    if (boundary_row(LBND, b).ITYPE == EXIT_AD) run.exit_ad_flag = 1;
  run.special_q_velocity = 0;

  for (int k = 1; k <= n_var_slots; ++k)
    if (run.SOLVER_VAR[k] >= 4 && run.SOLVER_VAR[k] <= 8 && run.IGFORM != 1) error_stop("Lsip solver cannot be used", 1);

  if (run.IGFORM == 1)
    for (std::size_t i = 0; i < Lcell.size(); ++i)
      if (Lcell[i] != static_cast<int>(i) + 1) error_stop("Lcell /= ijk is detected", 1);
}

}  // namespace sol
