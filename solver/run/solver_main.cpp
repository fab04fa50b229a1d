// solver_main: floating-point mode and clocks, banner, defaults, first pass of the case file
// with the parameter list, solver settings, parameter list again, memory planner and the
// one allocation of both pools, second pass, module inputs, restart or initial state, mesh
// connectivity, structures, banks, Output_MISC, solver checks, the run driver, end-of-run
// outputs, release of the pools and the timing lines ("(1PE12.3)" hours).
#include "solver/run/solver_main.hpp"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "platform/file_size_signal.hpp"
#include "platform/window.hpp"
#include "solver/banks/bank_erosion_init.hpp"
#include "solver/banks/bank_type_one.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank5_zones.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/boundaries/bc_tdbc.hpp"
#include "solver/boundaries/depth_exits.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/read_aline.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/core/set_memory.hpp"
#include "solver/core/set_parameter.hpp"
#include "solver/core/solver_banner.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/core/uti_qwin_xyplot.hpp"
#include "solver/flow/obstruction_drag.hpp"
#include "solver/habitat/habitat_data.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/manning_table.hpp"
#include "solver/input/nsed_read_input.hpp"
#include "solver/input/read_dip.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/input/read_input_sed.hpp"
#include "solver/input/read_temp_param.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_data.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/hydrograph_plot.hpp"
#include "solver/results/map_vertices.hpp"
#include "solver/results/maxima.hpp"
#include "solver/results/monitor_files.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/out_final_summary.hpp"
#include "solver/results/output_xmdf.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/results/unconverged_steps.hpp"
#include "solver/run/physical_bounds.hpp"
#include "solver/run/solve.hpp"
#include "solver/run/time_step_table.hpp"
#include "solver/structures/hy8_link.hpp"
#include "solver/structures/internal_gates.hpp"
#include "solver/sediment/rock_erosion.hpp"
#include "solver/structures/obstructions.hpp"
#include "solver/structures/pressure_zones.hpp"
#include "solver/structures/structure_hy8.hpp"
#include "solver/structures/structure_internal.hpp"
#include "solver/structures/structures.hpp"
#include "solver/watershed/chan_sediment.hpp"
#include "solver/watershed/landflow_exp.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "solver/waves/coast_wave_walls.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// A turbidity current has its Richardson number from the state (1) or transported (2), and is
// the suspended sediment of a mobile bed; the case file and the parameter list both set it.
void check_turbidity_current() {
  if (run.MOD_TURBIDITY < 0 || run.MOD_TURBIDITY > 2)
    error_stop("Stopped in read_input1.f90 MOD_TURBIDITY", run.MOD_TURBIDITY);
  if (run.MOD_TURBIDITY > 0 && run.MOD_EROSION != 2) not_ready("read_input1 turbidity current without a mobile bed");
}

void read_module_inputs() {
  check_turbidity_current();
  if (run.MOD_MANNING > 0) manning_table(islice(pool.is.cell_type), islice(pool.is.cell_manning));
  if (run.MOD_TEMPERATURE > 0) read_temp_param();
  if (run.MOD_EROSION == 1) read_input_sed();
  if (run.MOD_EROSION == 2 || run.MOD_EROSION == 20) nsed_read_input();
  if (run.MOD_EROSION == 2 && (run.MOD_BANK_ERO == 3 || run.MOD_BANK_ERO == 4)) read_bank_data();
  if (run.MOD_SOLVER == 3) bc_type_adjust(boundary_table());
  if (run.IGFORM == 1 && run.MOD_SOLVER >= 2) set_block_lines(int_view(pool.is.LP1), int_view(pool.is.MP1));
}

void build_connectivity() {
  mesh_connectivity(mesh_view(), boundary_table(), int_view(pool.is.cell_type), int_view(pool.is.LP1),
                    int_view(pool.is.MP1));
}

void restore_state() {
  if (run.bed_zeroing == 1) rwtape(1, 5);
  if (run.bed_zeroing == 2) rwtape(1, 7);
  if (run.IREST > 0 || run.habitat_mode == 1) {
    rwtape(1, 1);  // brings the mesh lists back with the state
  } else if (run.init_method == 3) {
    rwtape(1, 3);
    build_connectivity();
  } else {
    build_connectivity();
  }
}

void set_up_structures_and_banks() {
  if (0LL + run.N_WEIR + run.N_GATE + run.N_CULV + run.N_HY8 > 0) structure_init();
  if (run.N_PRESS > 0) structure_pressure_flow();
  if (run.N_PRESS < 0) {
    run.N_PRESS = -run.N_PRESS;
    pressure_ceiling_input();
  }
  if (run.N_OBSTR > 0) structure_obstruction_init();
  if (run.N_INTERNAL > 0) structure_internal_init();
  if (run.NZTB > 0) bc_ztb1();
  set_lbnd_ilink(mesh_view(), boundary_table());
  // a hot start brings the opposite faces with the lists, unless its file was of a lower scheme
  if (run.SCHEME_MAX >= 3 && (run.IREST == 0 || !restart_read.lfccl2_restored)) indhod(mesh_view());
  switch (run.MOD_BANK_ERO) {
    case 1: bank_type_one_init(mesh_view()); break;
    case 2: bank_erosion_init(mesh_view(), boundary_table()); break;
    case 3:
    case 4: bstem_init(mesh_view(), boundary_table()); break;
    case 5:
    case 6: bank5_init(mesh_view()); break;
    default: break;
  }
}

}  // namespace

double cpu_time() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double wall_clock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void write_timing_lines(double cpu_hours, double wall_hours) {
  zan::say("");
  zan::say(zan::ffmt("(A,1PE12.3)", " ==> CPU-TIME(hours)  = ", cpu_hours));
  zan::say("");
  zan::say(zan::ffmt("(A,1PE12.3)", " ==> Wall-TIME(hours) = ", wall_hours));
  zan::say("");
  zan::say(" ==> ZAN is successfully executed");
  zan::say("", zan::To::summary);
  zan::say(zan::ffmt("(A,1PE12.3)", " ==> CPU-TIME(hours) = ", cpu_hours), zan::To::summary);
  zan::say("", zan::To::summary);
  zan::say(zan::ffmt("(A,1PE12.3)", " ==> Wall-TIME(hours) = ", wall_hours), zan::To::summary);
  zan::say("", zan::To::summary);
  zan::say(" ==> ZAN is successfully executed", zan::To::summary);
  if (run.MOD_MODULE == 3) {
    zan::say("");
    zan::say(zan::ffmt("(A,1PE12.3)", " ==> Wall Clock Time (hours) of Coastal = ", run.wave_wall_time / zan::seconds_per_hour));
  }
}

void reset_module_data() {
  run = RunData{};
  case_data = CaseData{};
  channel_network = ChannelNetwork{};
  pool = PoolData{};
  structures = StructureRecords{};
  sed = SedimentData{};
  rock = RockData{};
  bank = BankData{};
  bank_profiles = {};
  bstem_work = {};
  bank_lists = {};
  bank5_work = {};
  weir_logs = gate_logs = culv_logs = internal_logs = hy8_logs = {};
  ztb_logs = {};
  tdbc_faces = {};
  normal_exits = critical_exits = {};
  obstruction_sums.clear();
  mesh_data = MeshData{};
  reset_maxima();
  monitor = {};
  sed_budget = {};
  channel_sediment_work = {};
  reset_monitor_files();
  monitor_plot = {};
  hydrograph_plot_data = {};
  map_work = {};
  xmdf = {};
  time_step_table = {};
  driver = {};
  physical_bounds = {};
  restart_read = {};
  wq_coupling = {};
  word_reader = {};
  live_plot = {};
  waves = {};
  habitat_input = {};
  habitat = {};
  zan1d = {};
  explicit_swings = {};
}

void read_case(std::span<const std::string> args) {
  reset_module_data();
  set_constants();
  set_default_solver();
  set_default_params();
  read_input1(args);
  set_parameter();
  read_dip();  // the parameter list overrides the settings and the case file's step counts
  set_memory();
  allocate_pools();

  read_input2();
  zan::say("");
  zan::say(" ==> ZAN is running; do not close the window until it is completed");
  zan::say("     Check _INF.dat or monitor point files for solution progress and convergence");
  read_module_inputs();
  restore_state();
}

// A hot start of a time-accurate run from the restart file of its end has no step left:
// the end test of a pass would only take one step past the end and write it.
bool nothing_left_to_run() {
  if (run.IREST < 1 || run.ITRANS != 1 || run.habitat_mode == 1 || quasi_unsteady()) return false;
  const double slack = 1e-6 * run.DT;  // as the end test of a pass
  return (run.NTSTEP > 0 && run.ITIME >= run.NTSTEP) ||
         (run.TOTAL_SIMU_TIME > 0.0 && run.TIME >= run.TOTAL_SIMU_TIME - slack);
}

// False when the case has nothing left to run.
bool start_up(std::span<const std::string> args) {
  read_case(args);
  if (nothing_left_to_run()) {
    zan::say("", zan::To::both);
    zan::say(zan::ffmt("(A,I6,A,I10,A,1PE12.4,A)", " ==> Nothing left to run: the restart file _RST", run.IREST,
                       ".dat holds the end of the run (step", run.ITIME, ", time", run.TIME / zan::seconds_per_hour,
                       " h); no step is taken and no result is written"),
             zan::To::both);
    return false;
  }
  set_up_structures_and_banks();

  std::error_code ec;
  run.run_folder = std::filesystem::current_path(ec).string();
  if (ec) error_stop("Stopped in set_default.f90 WINDOW Issue", 1);  // no folder to put Output_MISC in
  run.misc_folder = run.run_folder + "/Output_MISC/";
  make_output_misc_dir(run.misc_folder);
  check_solver_setup(islice(pool.is.LBND), islice(pool.is.Lcell));
  return true;
}

void solver_main(std::span<const std::string> args) {
  zan::platform::set_flush_to_zero();
  zan::platform::ignore_file_size_signal();
  const double cpu_start = cpu_time();
  const double wall_start = wall_clock();
  write_solver_banner(zan::unit_screen);
  if (!start_up(args)) return;
  if (!solve()) return;  // the storage-capacity curve or the habitat analysis was the run's work

  const RealSlices& rs = pool.rs;
  out_final_summary(real_view(rs.VOL), real_view(rs.CELL_TOTRAIN_DEP), real_view(rs.CELL_INFIL_DEP));
  out_unconverged_steps();
  if (run.MOD_MODULE == 3) out_wave_wall_losses();
  if (run.N_max > 0 && run.IGRAPH != 5) output_max(real_view(rs.CELL_X), real_view(rs.CELL_Y));
  if (run.N_HY8 > 0 && run.N_HY8_TABLE == 0) hy8_stop_link();
  // a watershed run whose water error built up slowly ends with every output written, and
  // says that its balance failed in place of its completion line
  if (const std::string failed = watershed_balance_message(); !failed.empty()) {
    zan::say(failed, zan::To::summary);
    plain_stop(failed);
  }
  pool.int_work = {};
  pool.real_work = {};
  write_timing_lines((cpu_time() - cpu_start) / zan::seconds_per_hour, (wall_clock() - wall_start) / zan::seconds_per_hour);
}

int zan2d_main(std::span<const std::string> args) {
  const int status = zan::run_program([args] { solver_main(args); }, write_stop);
  hy8_stop_link();  // a run that stopped early still ends the culvert program it started
  zan::unit_flush(zan::unit_screen);
  zan::units_reset();
  return status;
}

}  // namespace sol
