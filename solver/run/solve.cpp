// solve, the run driver: geometry and boundary faces, the initial state (cold start, an
// initial-condition restart file or a hot start), then the time loop. A pass advances the
// clock (unsteady runs), moves the time levels, updates boundaries, structures and rain,
// solves the flow by MOD_SOLVER, stores and logs what the structures passed, and then temperature, sediment, turbidity current, channels
// and waves, and ends with the volumes, the progress line and the outputs. A steady run
// makes one pass. Before the sediment the surface slope S = |grad WSE| (1e-10..0.5) goes to
// SUY and the bed shear velocity to PCFU1: u* = min(n sqrt(g V^2 / h^0.33333), 4 sqrt(g h S))
// (under a turbidity current sqrt(n V^2)), and in a mobile-bed run the streamline curvature
// 1/Rc to COEFP; the morphological mode leaves in SCR4..SCR7 the total capacity [kg/(m s)],
// the critical grain size [mm], the Shields number and Yang's critical velocity [m/s] of
// every cell for its result maps.
#include "solver/run/solve.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/boundaries/bc_mdot1.hpp"
#include "solver/boundaries/bc_tdbc.hpp"
#include "solver/boundaries/depth_exits.hpp"
#include "solver/boundaries/tem_met_series.hpp"
#include "solver/boundaries/discharge_exits.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/incipient_motion.hpp"
#include "solver/capacity/nsed_capacity.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/series_files.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/bc_face_init.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/face_values.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/flow/mass_source.hpp"
#include "solver/flow/speed.hpp"
#include "solver/flow/temperature.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/flow/wind_forcing.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/habitat/habitat_main.hpp"
#include "solver/input/manning_table.hpp"
#include "solver/input/read_dip.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/hydrograph_plot.hpp"
#include "solver/results/cell_results.hpp"
#include "solver/results/maxima.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_special.hpp"
#include "solver/results/output_variables.hpp"
#include "solver/results/unconverged_steps.hpp"
#include "solver/run/init_set.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/run/pass_schedule.hpp"
#include "solver/run/physical_bounds.hpp"
#include "solver/run/run_progress.hpp"
#include "solver/run/storage_capacity_curve.hpp"
#include "solver/run/time_step_control.hpp"
#include "solver/run/time_step_table.hpp"
#include "solver/sediment/nsed_solver.hpp"
#include "solver/sediment/radius_of_curvature.hpp"
#include "solver/sediment/turbidity_current.hpp"
#include "solver/structures/internal_gates.hpp"
#include "solver/structures/structure_hy8.hpp"
#include "solver/structures/pressure_zones.hpp"
#include "solver/structures/structure_internal.hpp"
#include "solver/structures/structures.hpp"
#include "solver/waves/coast_wave_monitor.hpp"
#include "solver/waves/coast_wave_solver.hpp"
#include "solver/watershed/chan_exp.hpp"
#include "solver/watershed/land_sediment.hpp"
#include "solver/watershed/landflow_exp.hpp"
#include "solver/watershed/landflow_imp.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "solver/watershed/network/solve_chan_zan1d.hpp"
#include "solver/watershed/rain.hpp"
#include "solver/watershed/set_chann.hpp"
#include "solver/watershed/watershed_sediment_state.hpp"

namespace sol {

namespace {

constexpr double foot = 0.3048;  // [m]
constexpr double steep_slope = static_cast<double>(0.265f);  // above: the speed is held to Manning's
constexpr double shear_depth_exponent = 0.33333;
constexpr double manning_depth_exponent = static_cast<double>(0.666667f);
constexpr double shear_slope_cap = 4.0;                    // u* at most 4 sqrt(g h S)
constexpr double min_sed_slope = 1e-10, max_sed_slope = 0.5;
// (s - 1) times this is the bed shear [Pa] that moves a grain of 1 mm; single precision
constexpr double critical_size_weight = 0.39231998443603516;

void cell_face_geometry(const MeshView& m, const BoundaryTable& bt) {
  const RealSlices& rs = pool.rs;
  mesh_process(m, bt, {real_view(rs.SCR1), real_view(rs.SCR2), real_view(rs.SCR3), real_view(rs.SCR4)},
               real_view(rs.cell_press_area));
}

void vertex_weights(const MeshView& m) {
  const RealSlices& rs = pool.rs;
  weight(m, {real_view(rs.SCR1), real_view(rs.SCR2), real_view(rs.SCR3), real_view(rs.SCR4), real_view(rs.SCR7)});
}

void bed_slopes(const MeshView& m, const BoundaryTable& bt) {
  const RealSlices& rs = pool.rs;
  const OneBased<double> bed_faces = real_view(rs.SCR1);
  gen_face_all(-1, m.CELL_ELEV, bed_faces, m, bt, FlowFields{});
  gradt(m, bed_faces, real_view(rs.SLP_BEDX), real_view(rs.SLP_BEDY));
}

// What the flow takes from a bed that has moved: the bed slope and the boundary faces. So the
// next flow step sees the bed it flows over, and a hot start, which has the bed alone,
// restores the same.
void bed_moved(const MeshView& m, const BoundaryTable& bt) {
  bed_slopes(m, bt);
  bc_face_init(m, bt);
}

// Face velocities by linear interpolation, face depths (into SCR1) and face fluxes of the
// state the cells hold; the celerity of the EXIT-AD cells in SCR7.
void face_flow(const MeshView& m, const BoundaryTable& bt) {
  const RealSlices& rs = pool.rs;
  if (run.exit_ad_flag == 1) speed(1, bt, real_view(rs.WD), real_view(rs.SCR7));
  const FlowFields flow = flow_fields(rs.SCR7);
  const PressureZones zones = pressure_zones();
  const OneBased<double> VELF = real_view(rs.VELF), CONV = real_view(rs.CONV), HF = real_view(rs.SCR1);
  velf1(2, m, bt, flow, {}, {}, VELF, face_components());
  face_wd(m, bt, flow, real_view(rs.WSE), VELF, real_view(rs.SWEPT_FLUX), zones, HF, CONV);
  convec(m, HF, water_storage(), real_view(rs.WSE), zones, CONV);
}

// The geometry of a restored moving mesh as the run that wrote the file held it. When the
// mesh moved in that run's last pass (mesh_moved 1), the geometry is still that of the
// positions before the move (XO, YO): the next pass computes it on the moved mesh and takes
// the areas before the move into its balance and the faces' sweep from them, as the
// uninterrupted run's next pass does. The bed of the file, at the vertices and the cells,
// stays as the file holds it.
void restored_mesh_geometry(const MeshView& m, const BoundaryTable& bt) {
  const RealSlices& rs = pool.rs;
  MeshView held = m;
  if (run.mesh_moved == 1) {
    held.X = real_view(rs.XO);
    held.Y = real_view(rs.YO);
  }
  const std::vector<double> vertex_bed(m.ELEV.all().begin(), m.ELEV.all().end()),
      cell_bed(m.CELL_ELEV.all().begin(), m.CELL_ELEV.all().end());
  cell_face_geometry(held, bt);
  vertex_weights(held);
  copy_field(vertex_bed, m.ELEV.all());
  copy_field(cell_bed, m.CELL_ELEV.all());
  bed_slopes(m, bt);
}

void clear_flow_state(const MeshView& m) {
  const RealSlices& rs = pool.rs;
  const OneBased<double> WD = real_view(rs.WD), WSE = real_view(rs.WSE);
  for (int c = 1; c <= m.NCELL; ++c) {
    WD(c) = 0.0;
    WSE(c) = m.CELL_ELEV(c);
  }
  for (double& q : rslice(rs.CONV)) q = 0.0;
}

void initial_state(const MeshView& m, const BoundaryTable& bt) {
  if (run.IREST < 1 && run.habitat_mode != 1) {
    if (run.MOD_EROSION == 2) copy_field(rslice(pool.rs.ELEV), rslice(pool.rs.ELEV_INI));
    if (run.init_method == 3) {
      rwtape(1, 4);
      prop_wse_wd(m, bt, wet_dry_fields(), WetDryCall::initial);
      initial_volumes();
      if (watershed_erosion()) {  // the file's sediment is not read: the case file's bed
        clear_watershed_sediment();
        watershed_bed_state();
      }
    } else {
      init_set(m, bt);
    }
    if (run.MOD_SOLVER == 3) face_flow(m, bt);
    return;
  }
  rwtape(1, 2);
  if (series_continued()) {  // the run log and the hydrograph series go on from the file's step
    continue_progress_lines();
    continue_hydrograph_series();
    if (run.MOD_MODULE == 3) continue_wave_monitor(run.ITIME);
  }
  if (run.IREST > 0 && watershed_erosion()) watershed_bed_state();  // the file holds the moving sediment only
  if (run.IREST > 0 && (run.MOD_BANK_ERO == 2 || run.MOD_BANK_ERO == 3)) restored_mesh_geometry(m, bt);
  // the geometry was prepared on the case file's bed; a mobile bed goes on from the file's
  if (run.IREST > 0 && run.MOD_EROSION == 2) bed_moved(m, bt);
}

void simulation_heading() {
  for (const char* line : {"", "", " *****************************************************",
                           " *   SIMULATION INFORMATION PRINT OUT                *",
                           " *****************************************************", ""})
    zan::say(line, zan::To::summary);
}

// ---- the clock of an unsteady pass ----

double first_inlet_discharge() { return case_data.inlet_q.empty() ? 0.0 : case_data.inlet_q.front().Q_NOW; }

// DT from the parameter list, the CFL limit (a mesh without a wet cell keeps it) and the
// discharge table.
void choose_time_step() {
  const RealSlices& rs = pool.rs;
  read_dip_when_changed();
  driver.DTold = run.DT;
  run.DT = run.DTNEW;
  if (run.CFLNEW > 1.0) {
    const double dt = cfl_time_step(real_view(rs.U), real_view(rs.V), real_view(rs.WD), real_view(rs.VOL));
    if (dt < no_cfl_step) run.DT = dt;
  }
  if (run.USER[18] > 0) {
    if (!time_step_table.read) read_time_step_table();
    if (run.N_inletQ < 1)
      error_stop("Variable dt cannot be used as no Time Series Inlet Q is available; solve.f90 QT", run.N_inletQ);
    const auto discharge_at = [](double dt) {
      double q = 0.0;
      bc_mdot1(3, run.TIME + dt, q);
      return q;
    };
    run.DT =
        time_step_by_inlet(time_step_table, first_inlet_discharge(), run.DT, run.DTNEW, run.RUSER[18], discharge_at);
  }
}

PassClock pass_clock() {
  PassClock k;
  k.ITIME = run.ITIME;
  k.TIME = run.TIME;
  k.time_origin = driver.time_origin;
  k.origin_dt = driver.origin_dt;
  k.origin_steps = driver.origin_steps;
  k.TIME_Actual = run.TIME_Actual;
  k.DT = run.DT;
  k.DTold = driver.DTold;
  k.TSTART = run.TSTART;
  k.TOTAL_SIMU_TIME = run.TOTAL_SIMU_TIME;
  k.NTSTEP = run.NTSTEP;
  k.one_step = run.MOD_EROSION == 2 && run.FIXED_BED > 0;
  // the first pass of a run holds no older level of its own: a hot start's file has one
  // time level, so its first step is taken in first order as a new run's is
  k.TIME_ORDER = run.TIME_ORDER == 2 && older_level_held() && driver.passes > 0 ? 2 : 1;
  k.TIME_DAMP = run.TIME_DAMP;
  k.tcoef1 = run.tcoef1;
  k.tcoef2 = run.tcoef2;
  k.tcoef3 = run.tcoef3;
  k.quasi_uns_time_interval = run.quasi_uns_time_interval;
  k.NTSTEP_SED = run.NTSTEP_SED;
  k.event_start_time = run.event_start_time;
  k.interval = run.prt.interval;
  k.time_int = run.prt.time_int;
  k.next_print_time = run.next_print_time;
  k.user_times = case_data.user_times;
  k.user_done = case_data.user_done;
  k.IGRAPH = run.IGRAPH;
  k.MOD_BANK_ERO = run.MOD_BANK_ERO;
  return k;
}

// The time, order and end of the pass; the output bookkeeping waits for commit_outputs.
void take_schedule(const PassSchedule& s) {
  run.ITIME = s.ITIME;
  run.TIME = s.TIME;
  driver.time_origin = s.time_origin;
  driver.origin_dt = s.origin_dt;
  driver.origin_steps = s.origin_steps;
  run.RDT = s.RDT;
  run.RES_REF_H = 0.0;
  run.TIME_ORDER_NOW = s.TIME_ORDER_NOW;
  run.tcoef1 = s.tcoef1;
  run.tcoef2 = s.tcoef2;
  run.tcoef3 = s.tcoef3;
  driver.event_clock = run.event_start_time;
  run.event_start_time = s.event_start_time;
  run.IOUT = s.IOUT;
  driver.end_flag = s.end_flag;
}

// A pass that is solved uses up its print time and its user time; a skipped one leaves them
// for the next solved pass.
void commit_outputs(const PassSchedule& s) {
  run.next_print_time = s.next_print_time;
  if (s.user_time > 0) case_data.user_done[static_cast<std::size_t>(s.user_time - 1)] = 1;
  if (s.bank_print) run.bank_print_flag = 1;
}

// ---- updates of a solved unsteady pass ----

// The cells' bed across a geometry update of the moved mesh (sized once, reused).
std::vector<double> held_cell_bed;

// The geometry of the moved mesh and the fluxes its faces swept since XO, YO; these then
// take the positions of this geometry, so that a pass whose sediment step moves nothing
// (or is not due) sweeps nothing more while mesh_moved is still 1. The cells keep their bed:
// the bank models set it with the move and booked what the move took from the ground (a bed
// found anew at the moved centres would make or lose ground no budget line holds). The bed
// change of the moving meshes' maps (ERO_DEP) keeps the volume each cell's bed gained
// or lost: a cell whose area the move changed spreads it over its new area (VOLO holds the
// areas the pass started from).
void moved_mesh(const MeshView& m, const BoundaryTable& bt) {
  held_cell_bed.assign(m.CELL_ELEV.all().begin(), m.CELL_ELEV.all().end());
  cell_face_geometry(m, bt);
  std::copy(held_cell_bed.begin(), held_cell_bed.end(), m.CELL_ELEV.all().begin());
  if (moving_mesh_bed_change() && !sed.ero_dep.empty()) {
    const OneBased<const double> VOLO = real_view(pool.rs.VOLO);
    for (int c = 1; c <= m.NCELL; ++c)
      if (VOLO(c) != m.VOL(c)) sed.ero_dep[entry_of(c)] *= VOLO(c) / m.VOL(c);
  }
  vertex_weights(m);
  const OneBased<double> XO = real_view(pool.rs.XO), YO = real_view(pool.rs.YO);
  face_swept_flux(m, bt, real_view(pool.rs.SWEPT_FLUX), XO, YO);
  for (int v = 1; v <= m.NVERT; ++v) {
    XO(v) = m.X(v);
    YO(v) = m.Y(v);
  }
  face_flow(m, bt);
}

void boundary_and_structure_updates(const BoundaryTable& bt) {
  if (run.n_exitQ_special > 0) bc_exitQ_special();
  if (run.n_Drawdown > 0) bc_drawdown();
  if (run.N_tdbc > 0) bc_tdbc();
  if (run.n_EXIT_CR > 0) bc_exit_cr();
  if (run.n_EXIT_NORMAL > 0) bc_exit_normal();
  if (run.init_method == 1 && run.USER[7] == 1 && run.MOD_SOLVER == 3) bc_exit_switch(bt, real_view(pool.rs.WSE));
  if (run.NZTB > 0) bc_ztb2();
  if (run.N_INTERNAL > 0) structure_internal();
}

void apply_mass_sources() {
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  mass_source(int_view(is.cell_type), int_view(is.LMASS), real_view(rs.S_MASS), real_view(rs.WD), real_view(rs.WSE),
              real_view(rs.CELL_ELEV), real_view(rs.CELL_RAIN_INT));
}

void printout_heading() {
  const std::string ampersands = " " + std::string(60, '&');
  zan::say("", zan::To::summary);
  zan::say("", zan::To::summary);
  zan::say(ampersands, zan::To::summary);
  zan::say(zan::ffmt("(A,I6,A,1P,2E13.4)", " &&  Printout at ITIME=", run.ITIME,
                     ", TIME(hr) & TIME_simulated=", run.TIME / 3600.0, run.TIME_Actual / 3600.0),
           zan::To::summary);
  zan::say(ampersands, zan::To::summary);
  zan::say("", zan::To::summary);
}

// The rain of the step a full 2-D run adds to its rain volume: the restart files of that
// solver keep no rain depths of the cells, so a hot start goes on from the volume.
void book_rain_volume() {
  const OneBased<const double> rain = real_view(pool.rs.CELL_RAIN_INT), VOL = real_view(pool.rs.VOL);
  double v = 0.0;
  for (int c = 1; c <= rain.size(); ++c) v += rain(c) * VOL(c);
  run.ITAPE_real[tape_rain_volume] += run.DT * v;
}

void rain_and_sources() {
  if (run.MOD_RAIN == 2) uti_intp_rain();
  if (run.MOD_RAIN > 0) tain_cell_int();
  if (run.MOD_RAIN > 0 && run.MOD_SOLVER == 3) book_rain_volume();
  if (run.MOD_SOLVER == 3) apply_mass_sources();
  if (run.IPRT > 2) printout_heading();
}

// Q_NOW of every discharge record at TIME.
void inlet_discharges() {
  if (run.N_inletQ < 1) return;
  double unused = 0.0;
  bc_mdot1(1, run.TIME, unused);
}

// The updates before the flow of an unsteady pass; false when the step is skipped at low
// inlet discharge.
bool prepare_step(const MeshView& m, const BoundaryTable& bt, const PassSchedule& s) {
  if (run.mesh_moved == 1) moved_mesh(m, bt);  // every solved pass runs on the mesh as it is
  if (!s.updates) {
    commit_outputs(s);
    return true;
  }
  inlet_discharges();
  if (run.WIND_SHEAR > 0) wind_at_time();
  if (step_skipped(run.N_inletQ, first_inlet_discharge(), run.Q_MIN_SKIP)) {
    --run.ITIME;
    return false;
  }
  commit_outputs(s);
  run.TIME_Actual += run.DT;
  boundary_and_structure_updates(bt);
  rain_and_sources();
  return true;
}

// ---- the solution of a pass ----

void flow(const IterationSteps& steps) {
  const RealSlices& rs = pool.rs;
  manning_update(islice(pool.is.cell_manning), rslice(rs.N_MANN), rslice(rs.WD));
  switch (run.MOD_SOLVER) {
    case 1:
      solve_landflow_exp();
      break;
    case 2:
      solve_landflow_imp();
      break;
    case 3:
      iterate_time_step(steps);
      break;
    default:
      plain_stop("\n *** Wrong mod_solver in solve.f90");
  }
}

// ISCR: 1 for a cell that takes part in the flow and is at least WD_MIN deep, else 0.
void wet_flags() {
  const bool wanted = run.MOD_EROSION == 2 || run.MOD_EROSION == 20 || (run.MOD_EROSION == 1 && run.IOUT > 0) ||
                      run.MOD_TEMPERATURE > 0;
  if (!wanted) return;
  const OneBased<const int> cell_type = int_view(pool.is.cell_type);
  const OneBased<const double> WD = real_view(pool.rs.WD);
  const OneBased<int> flag = int_view(pool.is.ISCR);
  for (int c = 1; c <= run.NCELL; ++c) flag(c) = cell_type(c) != 0 && WD(c) >= run.WD_MIN ? 1 : 0;
}

// The inflow temperatures and the meteorological values at the step's time, then the step.
// The steady module (MOD_TEMPERATURE 1) takes the series at t = DT, near their start, whatever
// the simulated time.
void temperature_step() {
  const double t = run.MOD_TEMPERATURE == 1 ? run.DT : run.TIME;
  if (run.N_inletQ > 0) {
    double unused = 0.0;
    bc_mdot1(2, t, unused);
  }
  solve_temp(tem_met_series(t), t);
}

void temperature() {
  if (run.MOD_TEMPERATURE == 1) {
    if (run.N_PRESS != 0) error_stop("Not ready in solve.f90 TEMPERATURE", 1);
    if (driver.end_flag > 0) temperature_step();
  } else if (run.MOD_TEMPERATURE == 2) {
    if (run.N_PRESS != 0) error_stop("Not ready in solve.f90 TEMPERATURE", 2);
    temperature_step();
  }
}

// S of every cell into SUY and u* into PCFU1; the celerity of the EXIT-AD faces in SCR7 and
// the face values of the water surface in SCR1.
void sediment_shear_velocity(const MeshView& m, const BoundaryTable& bt) {
  const RealSlices& rs = pool.rs;
  if (run.exit_ad_flag == 1) speed(1, bt, real_view(rs.WD), real_view(rs.SCR7));
  const OneBased<double> SUX = real_view(rs.SUX), SUY = real_view(rs.SUY), ustar = real_view(rs.PCFU1);
  gradient_nv(run.NVH, real_view(rs.WSE), real_view(rs.SCR1), SUX, SUY, m, bt, flow_fields(rs.SCR7));
  const OneBased<const double> U = real_view(rs.U), V = real_view(rs.V), WD = real_view(rs.WD),
                               N_MANN = real_view(rs.N_MANN);
  for (int c = 1; c <= m.NCELL; ++c) {
    SUY(c) = std::clamp(std::hypot(SUX(c), SUY(c)), min_sed_slope, max_sed_slope);
    ustar(c) = shear_velocity_of(N_MANN(c), U(c), V(c), WD(c), SUY(c));
  }
}

// The mobile-bed step of a pass: face velocities (SCR6, SCR7), the streamline curvature 1/Rc
// into COEFP (free once the water-surface correction of the pass is done), the bed slope,
// nsed_solver over its interval, and what the flow takes from the moved bed.
void mobile_bed_step(const MeshView& m, const BoundaryTable& bt, bool event_complete) {
  const SedimentInterval interval = sediment_interval(event_complete);
  if (!interval.call) return;
  const RealSlices& rs = pool.rs;
  const OneBased<double> FU = real_view(rs.SCR6), FV = real_view(rs.SCR7);
  const OneBased<const double> U = real_view(rs.U), V = real_view(rs.V);
  face_uv(1, m, bt, int_view(pool.is.dryf), U, V, real_view(rs.CONV), FU, FV);
  radius_of_curvature(m, int_view(pool.is.ISCR), FU, FV, U, V, real_view(rs.COEFP));
  bed_slopes(m, bt);
  nsed_solver(m, bt, interval.T, interval.dt);
  bed_moved(m, bt);
}

void sediment() {
  if (run.MOD_EROSION == 0 || (run.MOD_EROSION == 1 && run.IOUT == 0)) return;
  if (run.N_PRESS != 0) error_stop("Not ready in solve.f90 SEDIMENT MODULE", 3);
  const bool quasi = run.quasi_uns_time_interval >= static_cast<double>(1e-10f);
  const bool event_complete = quasi && driver.end_flag > 0;
  if (event_complete) {  // the event is complete: the run ends or the next event follows
    if (run.TIME - run.TSTART + run.quasi_uns_time_interval > run.TOTAL_SIMU_TIME) {
      driver.end_flag = 3;
      run.IOUT = 3;
      // the final output stands for the print times it has reached, so that a run continued
      // from its restart file does not write the same time again
      while (run.prt.time_int > 0.0 && run.event_start_time >= run.next_print_time &&
             run.next_print_time + run.prt.time_int > run.next_print_time)
        run.next_print_time += run.prt.time_int;
    } else {
      driver.end_flag = 0;
    }
  }
  if (run.USER[10] > 0 && run.NITER > 1 && run.MOD_SOLVER == 3)
    limit_velocity_froude(int_view(pool.is.cell_type), real_view(pool.rs.WD), real_view(pool.rs.U),
                          real_view(pool.rs.V));
  if (run.MOD_EROSION != 20) {
    const MeshView m = mesh_view();
    const BoundaryTable bt = boundary_table();
    sediment_shear_velocity(m, bt);
    if (run.MOD_EROSION > 1) mobile_bed_step(m, bt, event_complete);
    return;
  }
  switch (run.MOD_SOLVER) {
    case 1:
      landflow_velocity(real_view(pool.rs.WDO));
      landflow_sed_exp();
      break;
    case 2:
      landflow_velocity(real_view(pool.rs.WD));
      solve_sed_imp_tload();
      break;
    default:
      error_stop("Stopped in solve.f90 mod_solver SED", run.MOD_SOLVER);
  }
}

void turbidity_current() {
  if (run.MOD_TURBIDITY != 2) return;
  if (run.N_PRESS != 0) error_stop("Not ready in solve.f90 TURBIDITY", 4);
  copy_field(rslice(pool.rs.RI), rslice(pool.rs.RIO));
  // the face velocities go in SCR6 and SCR7, read once before the solve takes them over
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const RealSlices& rs = pool.rs;
  const OneBased<double> FU = real_view(rs.SCR6), FV = real_view(rs.SCR7);
  face_uv(1, m, bt, int_view(pool.is.dryf), real_view(rs.U), real_view(rs.V), real_view(rs.CONV), FU, FV);
  solve_ri(m, bt, turbidity_fields(FU, FV), sed_equation_slices());
}

// 2-D channel zones (MOD_CHAN 3) are cells of the flow like any other, with the soil and
// roughness of their zones: no channel network routes them.
void channels() {
  if (run.MOD_CHAN <= 0 || run.MOD_CHAN == channel_zones) return;
  if (run.MOD_SOLVER > 2) error_stop("Stopped in solve.f90: mod_chan", run.MOD_CHAN);
  if (run.N_PRESS != 0) error_stop("Not ready in solve.f90 CHANNEL", 5);
  switch (run.MOD_CHAN) {
    case 1:
      solve_chan_exp();
      break;
    case 2:
      solve_chan_zan1D();
      break;
    default:
      plain_stop("\n *** Wrong mod_solver in solve.f90");
  }
}

// ---- the checks of a pass ----

// An explicit overland step whose cells' depths rise and fall in turn has not held, whatever
// its balance says: the depths and the outlet swing from step to step.
void check_explicit_swings() {
  const ExplicitSwings& w = explicit_swings;
  if (w.steps < swing_turns) return;
  diverged_stop("Cell " + std::to_string(w.cell) +
                zan::ffmt("(A,I0,A,F0.1,A)", " swings: its depth rose and fell in turn over the last ", w.steps + 1,
                          " steps, by ", 100.0 * w.share, " % of its depth."));
}

// A step that leaves a water surface, depth or velocity that is not a number, or a state
// beyond what the case can produce, has diverged; so has an explicit overland step whose
// depths swing.
void check_finite_state() {
  if (run.MOD_SOLVER == 3) return check_flow_state();
  check_overland_state();
  if (run.MOD_SOLVER == 1) check_explicit_swings();
}

// A step whose cumulative mass error exceeds the water that entered plus the water at the
// start has diverged, whatever its residuals say. A steady run's volumes follow its pseudo
// time only once it has converged, so only time-accurate runs are held to the balance.
MassError mass_error_now() {
  const RealSlices& rs = pool.rs;
  return run_mass_error(real_view(rs.VOL), real_view(rs.CELL_TOTRAIN_DEP), real_view(rs.CELL_INFIL_DEP));
}

// A watershed step that made more of the run's water error than a hundredth of what the run
// may have has diverged; the explicit step's estimate of its stable step is kept over the
// steps that held their water, the one the message names.
void check_watershed_balance(const MassError& e) {
  const double step = std::abs(e.balance - driver.balance_before);
  driver.balance_before = e.balance;
  const double limit = watershed_error_share * e.reference;
  if (e.error <= limit || e.error < least_watershed_error) {
    if (run.overland_step_limit > 0.0 && (run.overland_stable_dt <= 0.0 || run.overland_step_limit < run.overland_stable_dt))
      run.overland_stable_dt = run.overland_step_limit;
    return;
  }
  if (step <= sudden_error_share * limit) return;
  const std::string reason =
      zan::ffmt("(A,1PE11.3,A,1PE10.3,A,1PE10.3,A)", "The water balance is out by", e.balance,
                " m3, more than 0.1 % of the water that came in (", e.reference, " m3),", step, " m3 of it in this step.");
  // the channels' own balance tells whether they made the step's error
  const double channels = std::abs(channel_network.step_error);
  if (!has_channel_network() || channels < 0.5 * step) diverged_stop(reason);
  const bool network = run.MOD_CHAN == 2;
  diverged_stop(reason + zan::ffmt("(A,1PE10.3,A)", "\n     The channels made", channels, " m3 of it."),
                network ? "Channel Network Solution" : "Channel Solution",
                network ? zan::ffmt("(A,1PE10.3,A)", "     A smaller time step of the channel network (", zan1d.dt_channel,
                                    " s, line 5 of simplechannel_input.dat) would help it hold its water.")
                        : zan::ffmt("(A,1PE10.3,A)", "     A smaller channel time step DT_CHAN (", run.DT / channel_substeps(run.DT, run.DT_CHAN),
                                    " s now) would help the channel cells hold their water."));
}

void check_mass_error() {
  if (run.ITRANS != 1) return;
  const MassError e = mass_error_now();
  if (run.MOD_SOLVER < 3) check_watershed_balance(e);
  if (e.error <= e.reference || e.error < 1e-12) return;
  diverged_stop(zan::ffmt("(A,1PE10.3,A,1PE10.3,A)", "The mass error of", e.error,
                          " m3 exceeds the water that entered plus the water at the start,", e.reference, " m3."));
}

// What a modeller watches during a run is at most one progress interval old: the run
// summary, the progress lines, the monitor files and the screen reach their files.
void flush_watched_files() {
  zan::unit_flush(zan::unit_summary);
  zan::unit_flush(unit_inf);
  if (monitor.points_open)
    for (int n = 1; n <= run.NPOINT; ++n) zan::unit_flush(monitor.point_unit_base + n);
  if (monitor.lines_open)
    for (int i = 1; i <= run.nline; ++i) zan::unit_flush(monitor.line_unit_base + i);
  zan::unit_flush(zan::unit_screen);
}

// ---- volumes and outputs of a pass ----

void progress_line(const MeshView& m, const BoundaryTable& bt, const SourceRates& sources) {
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_type = int_view(pool.is.cell_type);
  const StepFlux flux = boundary_flux_sum(m, bt, boundary_flow(), cell_type, sources);
  mass_budget_terms(real_view(rs.VOL), real_view(rs.CELL_TOTRAIN_DEP), real_view(rs.CELL_INFIL_DEP));
  write_progress_line(flux, cell_type);
  unconverged_progress_notice();
}

void bank_print_warning() {
  if ((run.MOD_BANK_ERO != 3 && run.MOD_BANK_ERO != 4) || run.IOUT != 5 || run.bank_print_flag == 0) return;
  zan::say("");
  for (const char* line : {" *** Warning *****************************************************",
                           " *   The last printout to BSTEM _BANK_i.dat file did not occur   *",
                           " *   as the last part of flow discharge is skipped.              *",
                           " *   (Extend the simulation time to include Q that is simulated) * ",
                           " *****************************************************************"})
    zan::say(line);
}

// The quantities of the morphological mode's maps, from the u* of the pass: SCR2 the speed,
// SCR3 the unit discharge, SCR4 the total capacity (for its map column alone, the speed in
// SCR2 then limited as the formulas take it), SCR5 the critical grain size, SCR6 the Shields
// number, SCR7 Yang's critical velocity.
void morphological_outputs() {
  const RealSlices& rs = pool.rs;
  nsed_fall_velocity(1, cell_class(sed.fall_vel), cell_class(sed.sed_conc), run.NTSTEP);
  const OneBased<const double> U = real_view(rs.U), V = real_view(rs.V), WD = real_view(rs.WD),
                               N_MANN = real_view(rs.N_MANN), ustar = real_view(rs.PCFU1);
  const OneBased<double> speed = real_view(rs.SCR2), unit_q = real_view(rs.SCR3), capacity = real_view(rs.SCR4),
                         critical = real_view(rs.SCR5);
  const OneBased<const int> wet = int_view(pool.is.ISCR);
  for (int c = 1; c <= run.NCELL; ++c) {
    speed(c) = std::hypot(U(c), V(c));
    unit_q(c) = speed(c) * WD(c);
  }
  if (position_selected(pos_capacity)) {
    // the speed goes in SCR2, where it stands, so that under a turbidity current (which
    // leaves the caller's speed) the formulas find it; no threshold factor, no velocity ratio
    CapacityFields f;
    f.fall_vel = cell_class(sed.fall_vel);
    f.h = WD;
    f.U = U;
    f.V = V;
    f.ustar = real_view(rs.PCFU1);
    f.S = real_view(rs.SUY);
    f.speed = speed;
    f.d50 = critical;
    f.n = N_MANN;
    f.TK = real_view(rs.TK);
    f.wet = wet;
    f.NCELL = run.NCELL;
    f.nfract = sed.sed_nfract;
    nsed_capacity(f);
    const Table2<const double> q = cell_class(sed.sed_capacity);
    for (int c = 1; c <= run.NCELL; ++c) {
      double total = 0.0;
      for (int k = 1; k <= sed.sed_nfract; ++k) total += q(c, k);
      capacity(c) = total * sed.SPEC_GRAV * 1000.0;
    }
  }
  const bool grain_shear = run.USER[20] == 2;
  std::array<double, max_sed_classes> p;
  for (int c = 1; c <= run.NCELL; ++c) {
    if (wet(c) < 1) {
      critical(c) = 0.0;
      continue;
    }
    double tau = 1000.0 * ustar(c) * ustar(c);
    if (grain_shear)
      tau *= grain_shear_factor(sed_size_percentile(layer_fractions(c, 1, p), 0.5, sed.DIAM_low, sed.DIAM_upp),
                                N_MANN(c));
    critical(c) = critical_grain_size(tau, sed.SPEC_GRAV);
  }
  sed_shields_cell(real_view(rs.SCR6), ustar, wet, N_MANN);
  yang_critical_velocity(real_view(rs.SCR7), ustar, wet);
}

// The monitor writers come before the restart file of the step, so that the file holds the
// point history and the line volumes with this step in them and a hot start continues the
// monitor files from the next step on.
void unsteady_outputs(const MeshView& m, const BoundaryTable& bt, const SourceRates& sources) {
  if (run.MOD_EROSION == 1 && run.IOUT > 0) morphological_outputs();
  if (run.ITIME % run.ITIME_FREQ == 0) progress_line(m, bt, sources);
  if (in_maxima_window(run.TIME)) {
    const IntSlices& is = pool.is;
    const RealSlices& rs = pool.rs;
    track_maxima(int_view(is.cell_type), real_view(rs.WSE), real_view(rs.WD), real_view(rs.U), real_view(rs.V),
                 real_view(rs.N_MANN), turbidity_gravity());
  }
  if (run.NPOINT > 0) {
    output_point_data();
    qwin_monitor_plot();
  }
  if (run.nline > 0) output_line_data();
  if (run.IOUT > 0) {
    if (run.IOUT != 4) {
      ++run.ITAPE_int[0];
      rwtape(2, 1);
    }
    output_results();
    bank_print_warning();
  }
}

void water_quality_file() {
  if (case_data.mod_WQ <= 0 || (run.TIME <= run.wq_next_time && driver.end_flag <= 0)) return;
  ratape_part();
  const long long i = wq_index();
  if (i >= 1) {
    zan::say("");
    zan::say(zan::ffmt("(A,I4,A,1PE12.3)", " ==> WQ Info: _WQFi.dat file is created; i =", i, " at time(hr) = ",
                       run.TIME / 3600.0));
  }
  run.wq_next_time += case_data.wq_time_duration * 3600.0;
}

void volumes_and_outputs(const MeshView& m, const BoundaryTable& bt) {
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const bool unsteady = run.ITRANS == 1;
  total_volume_chan(int_view(is.cell_type), real_view(rs.WD), real_view(rs.VOL), real_view(rs.CELL_CHAN_DEPTH));
  if (run.MOD_SOLVER != 3) {
    if (run.special_q_velocity == 1) landflow_velocity(real_view(rs.WD));
    output_special();
  }
  // the sources as the closing of the flow step left them: S_MASS of its last outer iteration
  const SourceRates sources = source_rates(cell_sources());
  uti_total_volume(m, bt, boundary_flow(), sources);
  check_mass_error();
  if (unsteady) {
    unsteady_outputs(m, bt, sources);
    if (run.ITIME % run.ITIME_FREQ == 0 || run.IOUT > 0) {
      flush_watched_files();
      if (run.MOD_SOLVER != 3 && run.prt.nhydrog > 0) hydrograph_plot();
    }
  } else {
    // the steady pass has its maps too, so their morphological columns get their values
    if (run.MOD_EROSION == 1) morphological_outputs();
    rwtape(3, 1);
    output_results();
  }
  water_quality_file();
}

}  // namespace

SedimentInterval sediment_interval(bool event_complete) {
  if (run.FIXED_BED > 0) return {true, run.TSTART + run.DT, run.DT};
  if (run.quasi_uns_time_interval >= static_cast<double>(1e-10f))
    return {event_complete, driver.event_clock, run.quasi_uns_time_interval};
  return {true, run.TIME, run.DT};
}

double shear_velocity_of(double n, double U, double V, double h, double S) {
  double V2 = U * U + V * V;
  if (run.MOD_TURBIDITY != 0) return std::sqrt(V2 * n);
  if (S > steep_slope) V2 = std::min(V2, std::pow(std::sqrt(S) * std::pow(h, manning_depth_exponent) / n, 2));
  return std::min(n * std::sqrt(V2 * run.GRAV / std::pow(h + 1e-30, shear_depth_exponent)),
                  shear_slope_cap * std::sqrt(run.GRAV * h * S));
}

double critical_grain_size(double tau, double spec_grav) { return tau / ((spec_grav - 1.0) * critical_size_weight); }

void prepare_geometry() {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  cell_face_geometry(m, bt);
  // The moving meshes' bank models move each cell's bed by the mean change of its vertices
  // and measure the ground their moves take on the cells' beds: a cold start gives every
  // cell the mean of its vertices, so that the cells' beds and the vertices describe the same
  // ground from the start (a quadrilateral's bed found at its centre differs from it where
  // the cell is warped). A hot start keeps the beds of its file.
  if (run.MOD_EROSION == 2 && (run.MOD_BANK_ERO == 2 || run.MOD_BANK_ERO == 3) && run.IREST == 0)
    for (int c = 1; c <= m.NCELL; ++c) {
      double z = 0.0;
      for (const int v : m.cell_vertices(c)) z += m.ELEV(v);
      m.CELL_ELEV(c) = z / m.vertex_count(c);
    }
  if (run.N_PRESS > 0) pressure_cells_below_bed();
  vertex_weights(m);
  if (run.MOD_SOLVER == 3) bed_slopes(m, bt);
}

bool prepare_run() {
  prepare_geometry();
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  if (run.MOD_SOLVER == 3 && run.USER[16] > 0) {
    storage_capacity_curve(m);
    return false;
  }
  if (run.MOD_SOLVER == 3) clear_flow_state(m);
  bc_face_init(m, bt);
  // a hot start takes the relaxed levels from its file; a call here would log the file's
  // step a second time in the exit logs it continues
  if (run.N_tdbc > 0 && run.IREST < 1) bc_tdbc();
  if (run.n_EXIT_NORMAL > 0) bc_exit_normal();
  if (run.n_EXIT_CR > 0) error_stop("Stopped in solve.f90; not ready for Critical BC", 1);
  if (run.MOD_CHAN == channel_zones) {
    zan::say("", zan::To::summary);
    zan::say(" ==> 2D channel zones (MOD_CHAN = 3): their cells are solved as the other cells, with the soil",
             zan::To::summary);
    zan::say("     and roughness of their zones; no channel network is routed", zan::To::summary);
  } else if (run.MOD_CHAN > 0) {
    if (run.MOD_COUP != 1) error_stop("Not ready in solve.f90 MOD_COUP", run.MOD_COUP);
    set_chann1();
    set_chann2(1);
  }
  if (run.MOD_EROSION == 2) copy_field(rslice(pool.rs.CELL_ELEV), rslice(pool.rs.CELL_ELEV_INI));
  initial_state(m, bt);
  if (run.habitat_mode == 1) {
    habitat_main(habitat_arrays());
    zan::say("", zan::To::both);
    zan::say(" ==> HABITAT module is successfully executed", zan::To::both);
    return false;
  }
  if (run.USER[17] > 0 && run.MOD_SOLVER == 3) {
    for (double& z : rslice(pool.rs.WSE)) z -= foot;
    prop_wse_wd(m, bt, wet_dry_fields(), WetDryCall::initial);
  }
  if (run.MOD_TEMPERATURE > 0 && run.IREST == 0)
    init_tem(real_view(pool.rs.CELL_X), real_view(pool.rs.CELL_Y), real_view(pool.rs.TT));
  mass_source_total(int_view(pool.is.LMASS), real_view(pool.rs.VOL));
  if (run.N_max > 0) maxima_init(run.NCELL);
  physical_bounds_init(m, bt, int_view(pool.is.cell_type), real_view(pool.rs.WD), real_view(pool.rs.WSE));
  if (run.MOD_SOLVER == 1) explicit_swings_start(run.NCELL);
  const bool soil_under_long_steps = run.MOD_SOLVER == 2 && run.MOD_INFIL == 1 && run.MOD_RAIN > 0;
  rain_pieces_start(soil_under_long_steps ? run.NCELL : 0, static_cast<int>(case_data.rain_gauge.size()));
  if (run.IREST == 0) run.sed_step_count = -1;
  driver.balance_before = mass_error_now().balance;
  simulation_heading();
  return true;
}

std::string watershed_balance_message() {
  if (run.ITRANS != 1 || run.MOD_SOLVER >= 3) return {};
  const MassError e = mass_error_now();
  if (e.error <= watershed_error_share * e.reference || e.error < least_watershed_error) return {};
  return zan::ffmt("(A,1PE11.3,A,1PE10.3,A)", "\n *** ERROR: the water balance of the run is out by", e.balance,
                   " m3, more than 0.1 % of the water that came in (", e.reference,
                   " m3);\n     the results do not hold the water the run was given.\n") +
         divergence_advice();
}

bool time_loop_pass(const IterationSteps& steps) {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  ++run.ITIME;
  if (run.ITRANS != 1) {
    run.ITIME = 1;
    run.NTSTEP = 1;
    driver.end_flag = 2;
    run.IOUT = 5;
    // the one pass needs the discharges of its inlets, which nothing else gives them
    inlet_discharges();
    if (run.MOD_SOLVER == 3) apply_mass_sources();
  } else {
    choose_time_step();
    const PassSchedule s = pass_schedule(pass_clock());
    ++driver.passes;
    take_schedule(s);
    copyv();
    if (!prepare_step(m, bt, s)) return driver.end_flag > 0;
  }
  flow(steps);
  check_finite_state();
  if (run.ITRANS == 1) structures_after_flow();
  wet_flags();
  temperature();
  sediment();
  turbidity_current();
  channels();
  if (run.MOD_MODULE == 3) coast_wave_solver();
  volumes_and_outputs(m, bt);
  return driver.end_flag > 0;
}

void finish_run() {
  if (run.MOD_EROSION == 2 && (run.MOD_BANK_ERO == 3 || run.MOD_BANK_ERO == 4))
    bank_toe_top_final(real_view(pool.rs.X), real_view(pool.rs.Y));
}

bool solve(const IterationSteps& steps) {
  if (!prepare_run()) return false;
  run_progress_begin();
  for (bool last = false; !last;) {
    last = time_loop_pass(steps);
    run_progress_pass(last);
  }
  run_progress_end();
  finish_run();
  return true;
}

}  // namespace sol
