// read_input1, start-up and records R1 to R16b of <case>.DAT, as the preprocessor writes them:
//   3 header lines, then per record a "//" label line and list-directed values:
//   R1 TWOD(T/F) IOUTP IGFORM PRT_FaceV; R2 NCELLT NVERTT NFACET NBDF NCLVT;
//   R3 MOD_MODULE MOD_SOLVER MOD_EROSION MOD_TURBIDITY MOD_TEMPERATURE MOD_BANK_ERO;
//   R4 MOD_CHAN MOD_COUP MOD_RAIN MOD_STORAGE MOD_INFIL; [R4a MSED_NFRACT, no label, if
//   MOD_EROSION 20]; R5 MOD_VIS MOD_TURB; R6 NBLOCK NVPL3D NFPL3D; R7 the seven structure
//   counts; R8 NZTB N_OVERBANK MOD_MANNING MOD_Manning_Veg; [R8a gate lines]; [R8b Manning
//   zones, (2I8,2X,A): ID cols 1-8, Np cols 9-16, file name from col 19]; R9 ITRANS NTSTEP
//   NITER IREST IGRAPH UNIT; R10 Nbound N_inletQ N_Qbdf N_tdbc NCUT init_nzone init_method
//   Nrough; R11 TSTART DT DT_CHAN [s] TOTAL_SIMU_TIME [s] ANU GSCALE A_TURB; [R12 TC_DAMP
//   TC_THICKNESS]; R13 n_EXIT_CR n_EXIT_NORMAL and one line per exit; R14 initial zones;
//   [R14a restart file name]; R15 NTVF NTVFTB NTVFSZ; R16 N_FUNC POINTER_FUNC; [R16a, R16b
//   coastal waves and coastal terms: read_wave_parameters]. R1 TWOD must be T: the
//   three-dimensional layout is refused. ANU and A_TURB may not be negative, and an unsteady
//   run must reach its end: a step DT above 0, and a step count or an end time after TSTART
//   within the step counter.
#include "solver/input/read_input1.hpp"

#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/exec_date.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "common/word_to_number.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/solver_banner.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_dip.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

constexpr std::size_t file_name_length = 320;
constexpr int max_size_classes = 50;  // sediment size classes of a watershed-erosion run

void summary(std::string_view text) { zan::unit_write(zan::unit_summary, text); }
void summary_item(std::string_view text) { summary("     " + std::string(text)); }
void summary_count(std::string_view text, long long value) { summary(zan::ffmt("(5X,A,I10)", text, value)); }

std::string prompt_case_file() {
  zan::say("");
  zan::say(" ==> Enter Input File Name:");
  zan::say("     Format: casename or casename.EXTENSION");
  zan::say("");
  zan::say("     casename.dat is assumed if EXTENSION is not specified");
  zan::say("     Note: casename is used for all output files, e.g., casename_OUT.dat, casename_RSTi.dat ...");
  std::string line;
  if (!zan::unit_read_line(zan::unit_keyboard, line)) plain_stop(" *** ERROR: no input file name was given");
  if (line.size() > file_name_length) line.resize(file_name_length);
  return line;
}

// The case file is the name as given, else with ".DAT", else with ".dat" appended; the case
// name is the name before the extension of its last path component.
void find_case_file(std::string name) {
  name = std::string(zan::trim(name));
  const std::size_t base = name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1;
  const std::size_t dot = name.find_last_of('.');
  const bool has_extension = dot != std::string::npos && dot > base;
  std::string casename = has_extension ? name.substr(0, dot) : name;
  std::string file = has_extension ? name : name + ".dat";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) {
    for (const char* ext : {".DAT", ".dat"}) {
      if (std::filesystem::is_regular_file(name + ext, ec)) {
        file = name + ext;
        casename = name;
        break;
      }
    }
  } else {
    file = name;
  }
  if (casename.size() > max_case_name)
    error_stop("Case name longer than 40 characters in read_input1.f90: " + casename,
               static_cast<long>(casename.size()));
  case_data.casename = casename;
  case_data.casename_len = static_cast<int>(casename.size());
  case_data.file_name = file;
}

void open_case_and_summary() {
  const std::string& file = case_data.file_name;
  if (!zan::file_exists(file)) plain_stop("\n *** ERROR: input file does not exist! name: " + file);
  if (!zan::unit_open(unit_case, file, zan::FileStatus::old))
    plain_stop(" *** ERROR: unable to open input file! name: " + file);
  case_data.line_no = 0;
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
  case_data.file_bytes = ec ? 0 : static_cast<long long>(bytes);

  const std::string out = run.habitat_mode == 1 ? "habitat_DIA.dat" : case_data.casename + "_OUT.dat";
  if (!zan::unit_open(zan::unit_summary, out, zan::FileStatus::unknown))
    plain_stop(" *** ERROR: unable to open OUT file! name: " + out);
  write_solver_banner(zan::unit_summary);
  zan::write_exec_date(zan::unit_summary);
  summary("");
  summary("");
  summary(" ************************************************************");
  summary(" *          Summary of Input Parameters and Variables       *");
  summary(" ************************************************************");
}

// R3 summary and checks: modules in use.
void summarise_modules() {
  summary("");
  summary(" ZAN-2D MODULE USED:");
  switch (run.MOD_EROSION) {
    case 0: summary_item(" Flow-Only Modeling"); break;
    case 1: summary_item(" Flow Module + MORPHological Output"); break;
    case 2: summary_item(" Flow + MOBIL-Bed Modules"); break;
    case 20:
      summary_item(" WaterShed-EROsion Modeling: Diffusive Wave Runoff + Erosion without changing bed elevation");
      break;
    default: error_stop("Stopped in read_input1.f90 MOD_EROSION", run.MOD_EROSION);
  }
  if (run.MOD_TURBIDITY > 0) summary_item(" Turbidity Current Module is activated");
  switch (run.MOD_TEMPERATURE) {
    case 0: summary_item(" Temperature Module is not activated"); break;
    case 1: summary_item(" Temperature Module: Steady state solver is activated"); break;
    case 2: summary_item(" Temperature Module: Unsteady solver is activated"); break;
    default: error_stop("Stopped in read_input1.f90 MOD_TEMPERATURE", run.MOD_TEMPERATURE);
  }
  switch (run.MOD_BANK_ERO) {
    case 0: summary_item(" Bank Erosion Module is not activated"); break;
    case 1: summary_item(" Bank Erosion Module is not activated; but bank sediment is added to stream"); break;
    case 2: summary_item(" Bank Erosion is activated, with Linear Retreat Module with Moving Mesh"); break;
    case 3: summary_item(" Bank Erosion is activated, with Mechanistic Failure Module with Moving Mesh"); break;
    case 4: summary_item(" Bank Erosion is activated, with Mechanistic Failure Module with Fixed Mesh"); break;
    case 5: summary_item(" Bank Erosion is activated, with Linear Retreat Module with Fixed Mesh"); break;
    case 6: summary_item(" Bank Erosion is activated, with Angle-of-Repose Module"); break;
    default: error_stop("Wrong Bank Erosion Module Selection;nsed_input.f90", run.MOD_BANK_ERO);
  }
}

void summarise_turbulence() {
  if (run.MOD_EROSION == 20) return;
  switch (run.MOD_TURB) {
    case 0: summary_item(" Turbulence Model: Laminar flow with ANU specified by DIP"); break;
    case 1: summary_item(" Turbulence Model: Constant turbulence viscosity with ANUT from DIP"); break;
    case 2: summary_item(" Turbulence Model: Depth-averaged parabolic zero-equation model"); break;
    case 3: summary_item(" Turbulence Model: Standard Two-Equation KE model"); break;
    case 4: summary_item(" Turbulence Model: RNG-based Two-Equation Model"); break;
    default: error_stop("Stopped in read_input1.f90 MOD_TURB", run.MOD_TURB);
  }
}

void summarise_mesh_size() {
  summary("");
  summary(" MESH SIZE INFO:");
  summary_count(" Total number of cells:         ", run.NCELL);
  summary_count(" Total number of mesh points:   ", run.NVERT);
  summary_count(" Total number of faces:         ", run.NFACE);
  summary_count(" Total number of boundary faces:", run.NBDF);
  summary_count(" NCLVT:                         ", run.NCLVT);
  summary_count(" Number of Mesh Blocks:         ", run.NBLOCK);
}

// A mesh count below 0 describes no mesh; one the case file cannot hold (every cell, vertex
// and face has at least one value written) would size the work pools far beyond the file.
void check_mesh_counts(std::initializer_list<std::pair<const char*, int>> counts) {
  for (const auto& [name, n] : counts) {
    if (n < 0) error_stop(std::string("Stopped in read_input1.f90: negative mesh count ") + name, n);
    check_table_count(n, name);
  }
}

// R8a: internal gates; every gate line adds 2 (NP - 1) boundary faces.
void read_gate_lines() {
  run.NBDF_ZTB = 0;
  if (run.NZTB <= 0) return;
  for (int k = 0; k < 3; ++k) read_label();
  case_data.ztb_data.assign(table_length(run.NZTB, "NZTB"), ZtbData{});
  long long gate_faces = 0;
  for (ZtbData& g : case_data.ztb_data) {
    read_values({&g.TYPE});
    if (g.TYPE == 1) {
      read_values({&g.NP, &g.Qmax, &g.WSE});
      g.filename = std::string(zan::trim(read_text_line()));
    } else {
      read_values({&g.NP, &g.C, &g.W, &g.B, &g.be, &g.T, &g.te, &g.he});
    }
    if (g.NP < 0 || g.NP > max_gate_nodes)
      error_stop("Stopped in read_input1.f90 ZTB: gate line with more than 500 nodes (or fewer than 0)", g.NP);
    g.Node_List.assign(static_cast<std::size_t>(g.NP), 0);
    read_list(g.Node_List);
    g.state = 0;
    if (g.NP > 0) gate_faces += 2 * (g.NP - 1);
  }
  if (run.NBDF_MESH + gate_faces > std::numeric_limits<int>::max())
    error_stop("Stopped in read_input1.f90 ZTB: more boundary faces than NBDF can count", 1);
  run.NBDF_ZTB = static_cast<int>(gate_faces);
  run.NBDF = run.NBDF_MESH + run.NBDF_ZTB;
}

// R8b: one zone per line in fixed columns. A blank ID or Np is refused, not taken as 0.
void read_manning_zones() {
  if (run.MOD_MANNING <= 0) return;
  read_label();
  case_data.manning_zone.assign(table_length(run.MOD_MANNING, "MOD_MANNING"), ManningZone{});
  for (ManningZone& z : case_data.manning_zone) {
    const std::string line = read_text_line();
    const zan::FReadResult r = zan::ffread(line, "(2I8,2X,A)", z.ID, z.Np, z.Fname);
    if (r.status != zan::ReadStatus::ok || r.blank_number || z.Np < 0)
      error_stop("Stopped in read_input1.f90: bad Manning zone line " + line, case_data.line_no);
    z.Fname = std::string(zan::trim(z.Fname));
    // Np places of the general-function tables are kept for the zone's table, so a count its
    // file cannot hold (every pair takes some of its bytes) stops before they are allocated;
    // a file that is not there stops the run when the tables are read
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(z.Fname, ec);
    if (!ec && static_cast<std::uintmax_t>(z.Np) > bytes)
      error_stop("Stopped in read_input1.f90: Np = " + std::to_string(z.Np) + " is more than " + z.Fname +
                     " can hold",
                 z.Np);
  }
}

void summarise_run_kind() {
  switch (run.IGFORM) {
    case 0: summary_item(" Mesh Type: RASTER square mesh"); break;
    case 1: summary_item(" Mesh Type: Structured quad mesh"); break;
    case 2: summary_item(" Mesh Type: Unstructured mesh - GENERIC format"); break;
    case 3: summary_item(" Mesh Type: Unstructured mesh - SMS_TABS format"); break;
    case 4: summary_item(" Mesh Type: Unstructured mesh - SMS-2DM format"); break;
    case 6: summary_item(" Mesh Type: Unstructured mesh - PKO1 foramt"); break;
    default: error_stop("Stopped in read_input1.f90 MESH", 1);
  }
  summary("");
  summary(" UNSTEADY SIMULATION PARAMETERS:");
  summary_item(run.ITRANS == 1 ? " Unsteady Simulation: YES, it is unsteady"
                               : " Unsteady Simulation:  NO, it is steady state");
  if (run.IREST < 0) error_stop("Stopped in read_input1.f90 IREST", run.IREST);
  summary_item(run.IREST == 0 ? " Initial Condition:   New run from user specified initial condition"
                              : " Initial Condition:   Restart(Hot-start) from previous simulation (irest>=1)");
  if (run.ITRANS == 1)
    summary(zan::ffmt("(5X,A,I8)", " Number of time steps (ntstep):             ", run.NTSTEP));
  summary(zan::ffmt("(5X,A,I8)", " Number of iterations within each time step:", run.NITER));
}

// The viscosities: the laminar one and the parabolic model's constant, a factor of the eddy
// viscosity, are not below 0 (a negative viscosity makes the momentum equations anti-diffusive).
void check_viscosities() {
  for (const auto& [name, value] : {std::pair{"ANU", run.ANU}, std::pair{"A_TURB", run.A_TURB}})
    if (value < 0.0)
      error_stop("Stopped in read_input1.f90: " + record_value(name, value, "", case_data.label) + " is below 0", 1);
}

// The mesh scale divides the coordinates of auxiliary meshes and monitor points.
void check_mesh_scale() {
  if (!(run.GSCALE > 0.0))
    error_stop("Stopped in read_input1.f90: " + record_value("GSCALE", run.GSCALE, "", case_data.label) +
                   " is not above 0",
               1);
}

// A run that ends: a time step above 0, and either a step count NTSTEP of 1 or more (record
// R9) or an end time TOTAL_SIMU_TIME after TSTART and above 0 (the end test takes an end time
// of 0 or below for none) that the step counter reaches; an end time given beside a step
// count also lies after TSTART. A steady run (ITRANS not 1) makes one pass whatever they say.
void check_time_control(std::string_view r9_label) {
  const std::string_view r11_label = case_data.label;
  const std::string stop = "Stopped in read_input1.f90: ";
  if (!(run.DT > 0.0)) error_stop(stop + record_value("DT", run.DT, " s", r11_label) + " is not above 0", 1);
  if (run.ITRANS != 1) return;
  const bool by_end_time = run.NTSTEP < 1;
  const std::string end = record_value("TOTAL_SIMU_TIME", run.TOTAL_SIMU_TIME, " s", r11_label);
  const std::string no_count =
      by_end_time ? " and " + record_value("NTSTEP", run.NTSTEP, "", r9_label) + " gives no step count" : "";
  if (!by_end_time && !(run.TOTAL_SIMU_TIME > 0.0)) return;
  if (!(run.TOTAL_SIMU_TIME > run.TSTART))
    error_stop(stop + "the end time " + end + " is not after TSTART = " + fmt::format("{}", run.TSTART) + " s" +
                   no_count,
               1);
  if (!(run.TOTAL_SIMU_TIME > 0.0)) error_stop(stop + "the end time " + end + " is not above 0" + no_count, 1);
  const double steps = (run.TOTAL_SIMU_TIME - run.TSTART) / run.DT;
  if (by_end_time && !(steps <= static_cast<double>(std::numeric_limits<decltype(run.ITIME)>::max())))
    error_stop(stop + "the end time " + end + " lies " + fmt::format("{:.4g}", steps) + " steps of DT = " +
                   fmt::format("{}", run.DT) + " s after TSTART = " + fmt::format("{}", run.TSTART) +
                   " s, more than the step counter holds (" +
                   std::to_string(std::numeric_limits<decltype(run.ITIME)>::max()) + ")",
               1);
}

void read_time_control() {
  read_label();
  read_values({&run.TSTART, &run.DT, &run.DT_CHAN, &run.TOTAL_SIMU_TIME, &run.ANU, &run.GSCALE, &run.A_TURB});
  check_viscosities();
  check_mesh_scale();
  run.DT_TEM = run.DTNEW = run.DT;
  run.TIME = run.TIME_Actual = run.wq_next_time = run.TSTART;
  summary(zan::ffmt("(5X,A,1P,4E13.4)", " Tstart(s) DT(s) DT_CHAN(s) Total_simu_time(hr): ", run.TSTART, run.DT,
                    run.DT_CHAN, run.TOTAL_SIMU_TIME / zan::seconds_per_hour));
  summary(zan::ffmt("(5X,A,1P,E13.4)", " Laminar kinematic viscosity:                    ", run.ANU));
  summary(zan::ffmt("(5X,A,1P,E13.4)", " Turbulent Parabolic Model Constant:             ", run.A_TURB));
}

// R13: critical-depth and normal-depth exits.
void read_special_exits() {
  read_label();
  read_values({&run.n_EXIT_CR, &run.n_EXIT_NORMAL});
  case_data.exit_cr.assign(table_length(run.n_EXIT_CR, "n_EXIT_CR"), ExitCr{});
  for (ExitCr& e : case_data.exit_cr) {
    read_values({&e.IDBD, &e.H_Loss, &e.Slope});
    e.Slope = std::atan(e.Slope);
  }
  case_data.exit_normal.assign(table_length(run.n_EXIT_NORMAL, "n_EXIT_NORMAL"), ExitNormal{});
  for (std::size_t i = 0; i < case_data.exit_normal.size(); ++i) {
    ExitNormal& e = case_data.exit_normal[i];
    read_values({&e.IDBD, &e.Q_method, &e.BED_SLOPE, &e.WSE_MIN});
    // the normal depth goes as S^(-3/10): a bed slope of 0 or less has none
    if (!(e.BED_SLOPE > 0.0))
      error_stop("Stopped in read_input1.f90: normal-depth exit " + std::to_string(i + 1) + " (boundary id " +
                     std::to_string(e.IDBD) + ") has a bed slope of " + zan::ffmt("(1PE12.4)", e.BED_SLOPE) +
                     "; it must be above 0",
                 static_cast<long>(i + 1));
  }
}

// R14, R14a: initial-condition zones (six values each for the dynamic-wave solver, the
// depths of all zones in one list otherwise).
void read_initial_zones() {
  if (run.init_nzone <= 0) error_stop("Stopped in read_input1.f90 INTIAL_ZONE", 1);
  case_data.init_zone.assign(table_length(run.init_nzone, "init_nzone"), InitZone{});
  read_label();
  if (run.MOD_SOLVER == 3) {
    for (InitZone& z : case_data.init_zone) read_values({&z.WSE, &z.U, &z.V, &z.TK, &z.ED, &z.T});
  } else {
    std::vector<double> depth(case_data.init_zone.size());
    read_list(depth);
    for (std::size_t k = 0; k < depth.size(); ++k) case_data.init_zone[k].WSE = depth[k];
  }
  if (run.init_method == 3) {
    read_label();
    case_data.ic_restart_file = std::string(zan::trim(read_text_line()));
  }
}

void read_parameter_records() {
  for (int k = 0; k < 3; ++k) read_text_line();

  std::string twod;
  int prt_facev = 0;
  read_label();
  read_values({&twod, &run.IOUTP, &run.IGFORM, &prt_facev});
  run.PRT_FaceV = prt_facev > 0;
  // the three-dimensional layout puts the mesh block before the modes: nothing after this
  // record would be read in its place
  if (zan::upcased(zan::trim(twod)).starts_with('F'))
    error_stop("Stopped in read_input1.f90 TWOD: a case file of the three-dimensional layout", 1);

  read_label();
  read_values({&run.NCELL, &run.NVERT, &run.NFACE, &run.NBDF, &run.NCLVT});
  check_mesh_counts({{"NCELLT", run.NCELL}, {"NVERTT", run.NVERT}, {"NFACET", run.NFACE}, {"NBDF", run.NBDF},
                     {"NCLVT", run.NCLVT}});

  read_label();
  read_values({&run.MOD_MODULE, &run.MOD_SOLVER, &run.MOD_EROSION, &run.MOD_TURBIDITY, &run.MOD_TEMPERATURE,
               &run.MOD_BANK_ERO});
  case_data.written_erosion = run.MOD_EROSION;
  if (run.USER[9] == 1) {  // a sediment case run as flow only
    if (run.MOD_EROSION == 2 || run.MOD_EROSION == 20) run.MOD_EROSION = 0;
    if (run.MOD_BANK_ERO > 0) run.MOD_BANK_ERO = 0;
  }
  summarise_modules();

  read_label();
  read_values({&run.MOD_CHAN, &run.MOD_COUP, &run.MOD_RAIN, &run.MOD_STORAGE, &run.MOD_INFIL});
  // written for watershed erosion, whether or not the run is turned into flow only
  if (case_data.written_erosion == 20) {
    read_values({&run.MSED_NFRACT});
    // the class values widen every boundary-face row of RBND
    if (run.MSED_NFRACT < 0 || run.MSED_NFRACT > max_size_classes)
      error_stop("Stopped in read_input1.f90: MSED_NFRACT outside 0 to 50", run.MSED_NFRACT);
  }

  read_label();
  read_values({&run.MOD_VIS, &run.MOD_TURB});
  summarise_turbulence();

  read_label();
  read_values({&run.NBLOCK, &run.NVPL3D, &run.NFPL3D});
  check_mesh_counts({{"NBLOCK", run.NBLOCK}, {"NVPL3D", run.NVPL3D}, {"NFPL3D", run.NFPL3D}});
  run.NCLFC = run.NCLVT;
  summarise_mesh_size();

  read_label();
  read_values({&run.N_WEIR, &run.N_GATE, &run.N_CULV, &run.N_HY8, &run.N_PRESS, &run.N_OBSTR, &run.N_INTERNAL});

  read_label();
  read_values({&run.NZTB, &run.N_OVERBANK, &run.MOD_MANNING, &run.MOD_Manning_Veg});
  run.NBDF_MESH = run.NBDF;
  read_gate_lines();
  read_manning_zones();

  int case_irest = 0;
  read_label();
  const std::string r9_label = case_data.label;
  read_values({&run.ITRANS, &run.NTSTEP, &run.NITER, &case_irest, &run.IGRAPH, &run.UNIT});
  if (run.IREST == irest_marker) run.IREST = case_irest;
  // a step of no outer iteration would solve nothing and still advance the clock
  if (run.NITER < 1)
    error_stop("Stopped in read_input1.f90: " + record_value("NITER", run.NITER, "", r9_label) + " is below 1",
               run.NITER);

  read_label();
  read_values({&run.Nbound, &run.N_inletQ, &run.N_Qbdf, &run.N_tdbc, &run.NCUT, &run.init_nzone, &run.init_method,
               &run.Nrough});
  case_data.inlet_q.assign(table_length(run.N_inletQ, "N_inletQ"), InletQ{});
  case_data.bd_budget.assign(table_length(run.Nbound, "Nbound"), BdBudget{});
  // they size the discharge-face and time-dependent boundary lists of the integer pool
  check_table_count(run.N_Qbdf, "N_Qbdf");
  check_table_count(run.N_tdbc, "N_tdbc");
  summarise_run_kind();

  read_time_control();
  check_time_control(r9_label);
  if (run.MOD_TURBIDITY > 0) {
    read_label();
    read_values({&run.TC_DAMP, &run.TC_THICKNESS});
  }
  read_special_exits();
  read_initial_zones();

  int ntvftb = 0;
  read_label();
  read_values({&run.NTVF, &ntvftb, &run.NTVFSZ});
  // they size the time-value function tables of the pools
  check_table_count(run.NTVF, "NTVF");
  check_table_count(run.NTVFSZ, "NTVFSZ");
  read_label();
  read_values({&run.N_FUNC, &run.POINTER_FUNC});
  // they size the general-function tables, and the Manning tables go after them
  for (const auto& [name, n] : {std::pair{"N_FUNC", run.N_FUNC}, std::pair{"POINTER_FUNC", run.POINTER_FUNC}}) {
    if (n < 0) error_stop(std::string("Stopped in read_input1.f90: negative ") + name, n);
    check_table_count(n, name);
  }
  if (run.MOD_MODULE == 3) read_wave_parameters();
}

// The case of a habitat run: its first restart file's name cut before the last "_"
// (run7_RST12.dat gives run7).
std::string habitat_case_name(std::string_view rst_file) {
  const std::string_view name = zan::trim(rst_file);
  const std::size_t cut = name.find_last_of('_');
  if (cut == std::string_view::npos)
    error_stop("casename_RSTi.dat file name is needed; read_input1 Habitat", static_cast<long>(name.size()));
  return std::string(name.substr(0, cut));
}

}  // namespace

void read_input1(std::span<const std::string> args) {
  std::string name = args.empty() ? prompt_case_file() : args[0];
  run.habitat_mode = 0;
  if (name.size() >= 11 && zan::upcased(std::string_view(name).substr(0, 11)) == "HABITAT_USE") {
    run.habitat_mode = 1;
    read_habitat_input();
    name = habitat_case_name(habitat_input.RST_FILES[0]);
  }
  find_case_file(name);
  qwin_window_config(case_data.casename);
  open_case_and_summary();

  run.IREST = irest_marker;
  read_dip();

  read_parameter_records();
  read_input1_options();
}

}  // namespace sol
