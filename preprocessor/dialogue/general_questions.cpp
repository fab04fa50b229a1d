// The general questions the driver asks before the mesh section: simulation description,
// module family, run type (solver and optional modules), turbidity-current parameters,
// vertical cells of a 3-D run, monitor points, steady or unsteady flow, time parameters,
// quasi-unsteady sediment, viscosity and turbulence model. Times are answered in hours
// (start, duration, intervals) or seconds (time steps) and stored in seconds.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/general_sections.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/wave_data.hpp"

namespace pre {

namespace {

// Upper limit for both ways of giving the points, the count question and the monitor-point file.
// It also keeps the search mode 100*i + 3 of read_monitor_point_file at 9903 or less, below 10000,
// where wordrd starts to read two ids out of the mode.
constexpr int max_monitor_points = 99;
// Stored when the ANU question is answered empty, and without a question for runs of the dynamic
// solver that are not 3-D.
constexpr double default_viscosity = 1.0e-6;  // kinematic viscosity of water [m2/s]
// Stored for every turbulence model; ask_parabolic_constant replaces it only when the parabolic
// model is chosen.
constexpr double default_a_turb = 0.7;        // constant of the parabolic turbulence model
// The solver counts its time steps in a 4-byte integer.
constexpr int max_time_steps = std::numeric_limits<std::int32_t>::max();

// Output-table positions (1..40) written to result files.
void select_positions(std::initializer_list<int> positions) {
  // Positions are only switched on here, so calls add up: a 2-D MOBILE run selects 31, 32 and 33,
  // and a later choice of the KE model adds 18 and 19.
  for (const int p : positions) pd.PRT_VSELECT[entry_of(p)] = 1;
}

// Position 33 holds the volumetric sediment concentration of turbidity-current runs.
void relabel_concentration() {
  // A ratio of two volumes has the same value in both unit systems, so only the header text
  // differs. Both headers are set because this function does not look at which system the output
  // uses.
  pd.var_header_si[entry_of(33)] = "CONC_T_m3m3";
  pd.var_header_en[entry_of(33)] = "CONC_T/ft3ft3";
}

// ---- description and module family ---------------------------------------------------------

void ask_description(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "", " ==> SIMULATION DESCRIPTION:", "     ENTER a sentence to describe the simulation",
      "     Note: it is not used by ZAN; it is for documentation purpose"};
  bool answered = true;
  // A keyword script may lack the DESCRIPTION card and a keyboard user can be asked again, so
  // these cases go through read_answer. A sequential script is read directly below, so that its
  // end counts as an empty description here.
  if (pd.MODE_TYPE == 3 || pd.unit_in == unit_keyboard) {
    answered = read_answer(wb, "DESCRIPTION", prompt, {.optional_card = true});
  } else {
    // An exhausted script gives an empty description; the next question meets its end.
    show(prompt);
    // MODE_TYPE is not 3 in this branch. The call bypasses read_answer, so the keyboard flag and
    // the end-of-file test are handled by hand in the next two statements.
    wordrd(pd.MODE_TYPE, "DESCRIPTION", wb, pd.unit_in);
    pd.answer_from_keyboard = false;
    answered = pd.eof_flag == 0;
  }
  // Without this reset, words left in the shared buffers by an earlier read could become the job
  // name or reach the echo.
  if (!answered) {
    wb.nwords = 0;
    pd.line_buf.clear();
  }
  // Only the first word is kept. A description in double quotes counts as one word and is
  // therefore stored whole, blanks included.
  pd.JobName = wb.nwords > 0 ? wb.words[0] : std::string{};
  echo_answer("// Simulation Description (not used by ZAN):");
}

// Each entry holds the keyword, the least number of letters that must be given, and the code
// stored in pd.MOD_MODULE. Later tests use the codes as plain numbers: 2 picks the watershed
// prompt, 3 the wave section and 4 the 3-D branches, so a changed code must be changed there too.
constexpr Keyword module_families[] = {{"RIVER", 5, 1}, {"WATERSHED", 5, 2}, {"COAST", 5, 3}, {"3D", 2, 4}};

// Must run before ask_run_type, whose prompt and settings depend on MOD_MODULE. It is skipped when
// hide_flag is not 0, and MOD_MODULE then keeps the value it already had.
void ask_module_family(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> ZAN-MODULE-SELECTION",
      "     ENTER one of the following options:",
      "       RIVER     --> Open Channel River Corridor Simulation Modules",
      "       WATERSHED --> Watershed SImulation Modules",
      "       COAST     --> Coastal and Estuary SImulation Modules",
      "       3D        --> 3D Modeling",
  };
  pd.MOD_MODULE = ask_keyword(wb, {.key = "MODULES",
                                   .prompt = prompt,
                                   .keywords = module_families,
                                   .wrong_count = {"One entry is needed! RIVER WATERSHED or COAST"},
                                   .no_keyword = {"Wrong Entry! RIVER WATERSHED COAST or 3D is needed"},
                                   .label = "// Solver Module Selected (RIVER WATERSHED COAST or 3D)"})
                      .value;
}

// ---- run type ----------------------------------------------------------------------------------

// What a run type adds to its solver and erosion codes.
enum class RunKind { flow, mobile, morphological, temperature, tcur, wq, solver_only, soil_erosion };

// One row of run_types. The two codes are starting values that apply_run_type copies first; a 3-D
// run may then overwrite the erosion code, as MOBILE does when its 2 becomes 4.
struct RunType {
  RunKind kind;
  int MOD_SOLVER;
  int MOD_EROSION;
};

// Tested in this order; the first match wins. A keyword's value is its run type in run_types.
constexpr Keyword run_type_words[] = {
    {"FLOW", 4, 0},    {"MOBILE", 3, 1},  {"MORPHOLOGICAL", 5, 2}, {"TEMPERATURE", 3, 3},
    {"TCUR", 2, 4},    {"WQ", 2, 5},      {"DIFF_EX", 6, 6},       {"DIFF_IM", 6, 7},
    {"DYNAMIC", 4, 8}, {"SED_DIFF_EX", 11, 9}, {"SED_DIFF_IM", 11, 10},
};
// Indexed by the value of the matched keyword, so the row order must follow the values in
// run_type_words. SED_DIFF_IM has value 10 and picks the last row: solver 2, erosion 2. A row
// inserted in the middle shifts the meaning of the later keywords unless their values move with
// it.
constexpr RunType run_types[] = {
    {RunKind::flow, 3, 0},        {RunKind::mobile, 3, 2},      {RunKind::morphological, 3, 1},
    {RunKind::temperature, 3, 0}, {RunKind::tcur, 3, 2},        {RunKind::wq, 3, 0},
    {RunKind::solver_only, 1, 0}, {RunKind::solver_only, 2, 0}, {RunKind::solver_only, 3, 0},
    {RunKind::soil_erosion, 1, 2}, {RunKind::soil_erosion, 2, 2},
};

// The list shown depends on MOD_MODULE and hide_flag, but it is guidance only: ask_run_type hands
// the whole run_type_words table to the matching, whichever lines were printed.
std::vector<std::string> run_type_prompt() {
  std::vector<std::string> lines = {"", " ==> SOLVER-SELECTION", "     ENTER one of the following options:"};
  if (pd.MOD_MODULE == 2) {
    lines.insert(lines.end(), {"       DIFF_EX  --> Diffusive Wave Explicit Solver (Runoff Only)",
                               "       DIFF_IM  --> Diffusive Wave Implicit Solver (Runoff Only)",
                               "       DYNAMIC  --> Dynamic   Wave Implicit Solver (Runoff Only)",
                               "       SED_DIFF_EX --> Diffusive Wave Explicit Solver (Runoff + Soil Erosion)",
                               "       SED_DIFF_IM --> Diffusive Wave Implicit Solver (Runoff + Soil Erosion)"});
  } else if (pd.MOD_MODULE == 4) {
    lines.insert(lines.end(),
                 {"       FLOW   --> 3D Flow-Only Modeling", "       TCUR   --> FLOW + 3D Tubidity Current Modeling",
                  "       MOBILE --> FLOW + 3D Mobile-Bed Bedload Modeling"});
  } else {
    lines.insert(lines.end(), {"       FLOW   --> FLOW-Only Modeling with Dynamic Wave Solver",
                               "       MOBILE --> FLOW Solver + MOBILE-Bed Sediment Transport Module"});
    if (pd.hide_flag == 0)
      lines.insert(lines.end(), {"       WQ     --> FLOW + Water-Quality Solver",
                                 "       TEM    --> FLOW + TEMperature with Dynamic Waver Solver",
                                 "       TCUR   --> FLOW + TCURbidity-Current with Dynamic Solver"});
  }
  return lines;
}

// Copies the codes of the row first and then lets the run kind adjust them; the 3-D cases rely on
// this order, since they overwrite MOD_EROSION. It sets only the switches its own kind needs and
// clears none, so the caller has to reset them beforehand.
void apply_run_type(const RunType& run) {
  const bool three_d = pd.MOD_MODULE == 4;
  pd.MOD_SOLVER = run.MOD_SOLVER;
  pd.MOD_EROSION = run.MOD_EROSION;
  switch (run.kind) {
    case RunKind::flow:
      if (three_d) pd.TWOD = 0;
      break;
    case RunKind::mobile:
      // In 3-D the erosion code becomes 4 and TWOD becomes 0, which later brings up the
      // vertical-cell and viscosity questions. The 2-D case keeps erosion code 2, the value that
      // can lead to the quasi-unsteady question.
      if (three_d) {
        pd.MOD_EROSION = 4;
        pd.TWOD = 0;
        relabel_concentration();
      } else {
        select_positions({31, 32, 33});
      }
      break;
    case RunKind::morphological:
      select_positions({21, 22, 23, 31});
      break;
    case RunKind::temperature:
      pd.MOD_TEMPERATURE = 2;
      select_positions({11});
      break;
    case RunKind::tcur:
      relabel_concentration();
      // Only the 2-D case sets MOD_TURBIDITY, so the damping and thickness question is not asked
      // for a 3-D turbidity current; erosion code 3 marks that run instead.
      if (three_d) {
        pd.MOD_EROSION = 3;
        pd.TWOD = 0;
      } else {
        pd.MOD_TURBIDITY = 1;
        select_positions({31, 32, 33});
      }
      break;
    case RunKind::wq:
      pd.mod_WQ = 1;
      break;
    case RunKind::solver_only:
      break;
    case RunKind::soil_erosion:
      select_positions({31, 32, 33});
      break;
  }
}

void ask_run_type(WordBuf& wb) {
  const Keyword& run = ask_keyword(
      wb, {.key = "RUNTYPE",
           .prompt = run_type_prompt(),
           .keywords = run_type_words,
           .wrong_count = {"One entry is needed! FLOW MOBILE etc."},
           .no_keyword = {"Wrong Entry! Need to enter: FLOW MOBILE WQ TEM etc."},
           .label = "// Solver Selection (FLOW MOBile WQ TCUR TEM DIFF_EX DIFF_IM SED_DIFF_IM DYNAMIC ...)"});
  // Cleared before apply_run_type, which only switches things on; a value left from earlier would
  // otherwise add a module to the run. TWOD is -1 for runs that are not 3-D, and the 3-D cases
  // change it to 0.
  pd.MOD_TEMPERATURE = pd.mod_WQ = pd.MOD_TURBIDITY = 0;
  pd.TWOD = -1;
  apply_run_type(run_types[run.value]);
}

// ---- turbidity current and 3-D cells ---------------------------------------------------------

void ask_turbidity_current(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> TURBIDITY-CURRENT-PARAMETERS-INPUT",
      "     ENTER:    DAMPING  THICKNESS",
      "     WHERE:",
      "       DAMPING:   damping factor (0.0~1.0) for current front treatment (0=No Treatment)",
      "       THICKNESS: front thickness in meter within which damping is applied",
      "     NOTE:",
      "       1. Without damping treatment, excessive entrainment may be predicted for at least lab cases",
      "       2. THICKNESS may be estimated based on preliminary predicted front shape",
  };
  // The result is dereferenced without a test because this question does not set empty_taken. The
  // questions that do set it, such as ask_quasi_unsteady, have to handle a missing value. The
  // lower limit for DAMPING lies just below 0, so that an entry of 0 is not lost to round-off.
  const std::vector<double> v =
      *ask_reals(wb, {.key = "TURBID_CURRENT",
                      .prompt = prompt,
                      .count = 2,
                      .wrong_count = {"Two parameters, DAMPING THICKNESS, are needed! Try Again"},
                      .not_a_number = {"Wrong entry for DAMPING and THICKNESS!", {}, 1},
                      .ranges = {{-1.0e-10, 1.0, {"DAMPING between 0 and 1 should be used"}}, {}},
                      .label = "// Turbidity Current Parameters: TC_DAMP(0~1) TC_THICKNESS(meter)"});
  pd.TC_DAMP = v[0];
  pd.TC_THICKNESS = v[1];
}

void ask_vertical_cells(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-VERTICAL-MESH-CELLS-for-3D",
      "     ENTER:    N_VTCELL",
      "     WHERE:",
      "       N_VTCELL: Number of Vertical Mesh Cells used for 3D Module",
      "       Clustering can be appended: <1 1.0 >1 for large at bed; uniform; small at bed",
  };
  // Repeats until one answer passes as a whole. Both words are converted before pd is touched, so
  // a good cell count followed by a bad clustering value stores neither.
  for (;;) {
    read_answer(wb, "N_VTCELL", prompt);
    if (wb.nwords == 0) {
      input_error("At least one enrty, N_VTCELL, is needed! Try Again");
      continue;
    }
    const auto cells = answer_int(wb.words[0], "Wrong entry for N_VTCELL!", 12);
    if (!cells) continue;
    // The clustering word is optional, and without it the factor is 1.0, which the prompt calls
    // uniform. The result is an optional in both cases, so the test below asks whether a value
    // exists, not whether it is zero; it fails only when a given word could not be read.
    const auto cluster = wb.nwords >= 2 ? answer_real(wb.words[1], "Wrong entry for Cluster_3D!", 13) : 1.0;
    if (!cluster) continue;
    pd.N_VTCELL = *cells;
    pd.Cluster_3D = *cluster;
    echo_answer("// 3D FLOW MODULE Parameter: N_VTCELL");
    return;
  }
}

// ---- monitor points ------------------------------------------------------------------------

const std::vector<std::string> monitor_count_prompt = {
    "",
    " ==> MONITOR-POINT-INFORMATION:",
    "     ENTER one integer: NPOINT",
    "       NPOINT = number of monitor points for time series result output",
    "       1. Up to 99 points may be specified",
    "       2. Results are stored in _PTi.dat files; ",
    "                                _PTi_SED.dat is added if Mobile Module activated",
    "       3. Printout UNIT is the same as RESULT-OUTPUT-FORMAT-AND-UNIT command below",
};

// Shared by the question and the file path, so that both echo the points under the same labels.
constexpr std::string_view monitor_count_label = "// Monitor-Point-Info: NPOINT";
constexpr std::string_view monitor_points_label = "// Monitor Point Coordinates: x1 y1 x2 y2 ...";

// Keeps NPOINT and the three arrays at the same length; the coordinate loops index the arrays up
// to NPOINT without a further check. Old contents are overwritten with zeros.
void allocate_monitor_points(int npoint) {
  pd.NPOINT = npoint;
  pd.mon_x.assign(static_cast<std::size_t>(npoint), 0.0);
  pd.mon_y.assign(static_cast<std::size_t>(npoint), 0.0);
  pd.mon_cell.assign(static_cast<std::size_t>(npoint), 0);
}

void ask_monitor_coordinates(WordBuf& wb) {
  const std::vector<std::string> notes = {
      "     ENTER:  X1 Y1  X2 Y2 ...",
      "       Note: (Xi Yi) data pair may be entered on multiple lines",
      "       Xi Yi = x y coordinates of the i-th monitor point",
      "         Unit of (Xi Yi) should be the same as the mesh (X Y) coordinates",
      "         For example, (Xi Yi) is in FEET if the mesh is in FEET",
      "         If a point is outside domain, it is ignored and a warning issued",
  };
  // Number of points stored so far, and also the index of the next free entry in mon_x and mon_y.
  int given = 0;
  bool first_line = true;
  // Runs until every point has its pair, and not at all for NPOINT 0. With NPOINT 3, a line of
  // four numbers fills entries 0 and 1 and sets given to 2; the next line may then hold only one
  // more pair.
  while (given < pd.NPOINT) {
    std::vector<std::string> prompt = {
        "", first_line ? " ==> COORDINATES-OF-ALL-MONITOR-POINTS:" : " ==> MORE-COORDINATES-OF-MONITOR-POINTS:"};
    prompt.insert(prompt.end(), notes.begin(), notes.end());
    read_answer(wb, "00", prompt);
    // An odd count would split a pair. The second test keeps the writes below inside the arrays:
    // with one point still open, four words make 2 pairs, and 2 > 1 refuses the line.
    if (wb.nwords % 2 != 0 || wb.nwords / 2 > pd.NPOINT - given) {
      input_error("Even number of data are needed OR data are more than needed");
      continue;
    }
    // The whole line is converted before anything is stored, so a bad number in the last pair does
    // not leave the earlier pairs of that line behind, and the user can enter the full line again.
    const auto xy = answer_reals(wb, 0, wb.nwords, "Wrong entry for X and Y!", 1);
    if (!xy) continue;
    for (std::size_t k = 0; k < xy->size(); k += 2, ++given) {
      pd.mon_x[given] = (*xy)[k];
      pd.mon_y[given] = (*xy)[k + 1];
    }
    // the label only before the first line, so that the echo replays line by line
    if (first_line)
      echo_answer(monitor_points_label);
    else
      echo_line();
    first_line = false;
  }
}

// The count has to be stored first, because allocate_monitor_points sizes the arrays that the
// coordinate question fills. A count of 0 is accepted and asks for no coordinates.
void ask_monitor_points(WordBuf& wb) {
  allocate_monitor_points(
      ask_int(wb, {.key = "NUMMONITORPTS",
                   .prompt = monitor_count_prompt,
                   .wrong_count = {"An integer is needed"},
                   .not_a_number = {"Wrong entry for NPOINT!"},
                   .ranges = {{0, max_monitor_points, {"Only NPOINT from 1 to 99 is allowed"}}},
                   .label = monitor_count_label}));
  ask_monitor_coordinates(wb);
}

// The monitor-point file of FULL mode: cards NUMMONITORPTS n and MONITORPT i x y. A file
// that cannot be used leaves the run without monitor points after an error line.
// The name is a copy: the searches below overwrite the answer words it came from.
int read_monitor_point_file(std::string file, WordBuf& wb) {
  if (!zan::unit_open(unit_aux, file, zan::FileStatus::old)) {
    zan::say(" *** ERROR: unable to open monitor point file! " + file);
    zan::say(" *** ERROR: using no monitor points");
    return 0;
  }
  int count = 0, err = 0;
  wordrd(3, "NUMMONITORPTS", wb, unit_aux);
  if (pd.eof_flag == 1) {
    zan::say(" *** ERROR: no NUMMONITORPTS card in monitor point file! " + file);
    zan::say(" *** ERROR: using no monitor points");
  } else if (wb.nwords == 1) {
    // err needs no test of its own: word_to_int gives 0 for a word that is not a number, and the
    // range check below refuses 0. A card with any other number of words leaves count at 0 as
    // well.
    count = word_to_int(wb.words[0], err);
    if (count < 1 || count > max_monitor_points) {
      zan::say(" *** ERROR: illegal # of monitor points, using none");
      count = 0;
    }
  }
  // Sized for the announced count, since the loop writes by point number. The caller cuts the
  // arrays down afterwards if fewer points turn out usable.
  allocate_monitor_points(count);
  int points = 0;
  for (int i = 1; i <= count; ++i) {
    // The point number is packed into the search mode: for point 12 the mode is 1203, where 1203 %
    // 100 = 3 asks for a keyword search and 1203 / 100 = 12 is the id that must follow MONITORPT.
    wordrd(100 * i + 3, "MONITORPT", wb, unit_aux);
    // Both start as failed, so a missing card or a wrong number of words ends in the same error
    // branch as a coordinate that is not a number.
    int err_x = 1, err_y = 1;
    if (pd.eof_flag == 0 && wb.nwords == 2) {
      pd.mon_x[entry_of(i)] = word_to_real(wb.words[0], err_x);
      pd.mon_y[entry_of(i)] = word_to_real(wb.words[1], err_y);
    }
    if (err_x != 0 || err_y != 0) {
      zan::say(zan::ffmt("(A,I0)", " *** ERROR: bad monitor point def ", i));
      // The first bad point ends the reading, so that the points kept are numbered without a gap.
      // If point 3 of 5 is bad, the function returns 2 and points 4 and 5 are not looked at.
      break;
    }
    points = i;
  }
  zan::unit_close(unit_aux);
  // A search that found no card leaves the flag set for this auxiliary file. It is cleared so that
  // the following questions do not take it for the end of the script.
  pd.eof_flag = 0;
  return points;
}

// Runs in place of ask_monitor_points when MODE_TYPE is 3. No card, an answer that is not exactly
// one word, or the word NONE gives a run without monitor points.
void monitor_points_from_file(WordBuf& wb) {
  int npoint = 0;
  if (read_answer(wb, "MONITORPTFILE", monitor_count_prompt, {.optional_card = true}) && wb.nwords == 1 &&
      !key_match(wb.words[0], "NONE", 4))
    npoint = read_monitor_point_file(wb.words[0], wb);
  // Takes the number of usable points, which can be smaller than the count the file announced. The
  // resize keeps the first npoint coordinates and drops the rest, so arrays and NPOINT agree
  // again.
  pd.NPOINT = npoint;
  pd.mon_x.resize(static_cast<std::size_t>(npoint));
  pd.mon_y.resize(static_cast<std::size_t>(npoint));
  pd.mon_cell.assign(static_cast<std::size_t>(npoint), 0);
  // Every path echoes the count, and the points, so that the echo replays as a script.
  zan::unit_write(unit_echo, monitor_count_label);
  zan::unit_write(unit_echo, zan::fmt_I(npoint, 0));
  if (npoint == 0) return;
  zan::unit_write(unit_echo, monitor_points_label);
  // One pair per line is a form that ask_monitor_coordinates can read back, since it collects
  // pairs over several lines and expects the label only before the first.
  for (int i = 0; i < npoint; ++i) zan::unit_write(unit_echo, zan::ffmt("(2F15.4)", pd.mon_x[i], pd.mon_y[i]));
}

// ---- steady or unsteady, time parameters, quasi-unsteady sediment ------------------------------

void ask_steady_or_unsteady(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> STEADY-OR-UNSTEADY-SIMULATION",
      "     ENTER one of the following two options:",
      "       STEADY   --> Steady-State Simulation",
      "       UNSTEADY --> Unsteady Simulation",
      "     NOTE: ZAN-2D/3D is an unsteady solver; STEADY option may help",
      "       to reduce computational time but intermediate results",
      "       are not time accurate]",
  };
  constexpr Keyword kinds[] = {{"STEADY", 2, 1}, {"UNSTEADY", 3, 3}};  // the outer iterations of a step
  // Replaces the 3 that ask_general_questions stores beforehand. A run that is not asked this
  // question therefore has the same value as UNSTEADY; STEADY lowers it to 1.
  pd.NITER = ask_keyword(wb, {.key = "UNSTEADYOUTPUT",
                              .prompt = prompt,
                              .keywords = kinds,
                              .wrong_count = {"Only one integer is needed for STEADY-UNSTEADY"},
                              .no_keyword = {"Wrong Entry! STEADY or UNSTEADY is needed"},
                              .label = "// Steady-or-Unsteady (STEADY/UNS)"})
                 .value;
}

// An end time [s] the solver's run reaches from `start` in steps of `dt` (> 0): after the
// start, above 0 (the solver takes an end time of 0 or below for none) and no more steps
// away than its step counter holds. The complaint, or nothing.
std::optional<std::string> end_time_fault(double start, double dt, double end) {
  // The comparisons in this function are written as negated conditions so that a NaN, for which
  // each comparison is false, is refused too.
  if (!(end > start)) return "T_SIMU should be after TSTART!";
  // Needed besides the first test because the start may be negative: from -7200 s to -3600 s the
  // end lies after the start but is still not above 0.
  if (!(end > 0.0)) return "T_SIMU should be above 0!";
  // The quotient is compared as a double, before any conversion to an integer could overflow. With
  // a step of 0.001 s from 0, 600 hours are 2160000 s or 2.16e9 steps, more than the 2147483647
  // allowed, and are refused.
  if (!((end - start) / dt <= max_time_steps))
    return "Too many time steps: (T_SIMU - TSTART)/DT should be at most " + std::to_string(max_time_steps) + "!";
  return std::nullopt;
}

void ask_time_parameters(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> UNSTEADY-MODELING-TIME-PARAMETERS",
      "     ENTER 3 parameters: TSTART DT T_SIMU",
      "        TSTART: simulation start time in HOUR; 0 is usually the input",
      "        DT:     time step in SECONDS",
      "        T_SIMU: total simulation time in HOURS",
      "     Note: DT and T_SIMU may also be setup using _DIP.dat which overwrite the setting here",
  };
  // Each refused answer starts the question again. The words are checked one after the other, and
  // pd is written only once the checks of the chosen form have passed, so a refused answer changes
  // no time parameter.
  for (;;) {
    read_answer(wb, "SIMTIME", prompt);
    if (wb.nwords < 3) {
      if (complain_or_stop(" *** Error: Wrong number of arguments. Try Again",
                           " Wrong UNSTEAY-SIMULATION-PARAMETERS command"))
        continue;
    }
    const auto tstart = answer_real(wb.words[0], "Wrong entry for Tstart and DT!", 1);
    if (!tstart) continue;
    const auto dt = answer_real(wb.words[1], "Wrong entry for Tstart and DT!", 1);
    if (!dt) continue;
    // The optional fourth word tells how the third is read: 1 for a number of time steps, 2 for an
    // end time in hours. Without it the answer is taken as hours.
    const auto flag = wb.nwords >= 4 ? answer_int(wb.words[3], "Wrong entry!", 1) : 2;
    if (!flag) continue;
    if (*flag != 1 && *flag != 2) {
      input_error("4th parameter [FLAG] should be 1 or 2!");
      continue;
    }
    const double start = *tstart * zan::seconds_per_hour;
    // Has to come before end_time_fault, which divides by the step. The negated form also refuses
    // a NaN.
    if (!(*dt > 0.0)) {
      input_error("DT should be above 0!");
      continue;
    }
    if (*flag == 1) {  // T_SIMU is a number of time steps
      const auto steps = answer_int(wb.words[2], "Wrong entry for NTSTEP!", 1);
      if (!steps) continue;
      if (*steps < 1) {
        input_error("NTSTEP should be 1 or more!");
        continue;
      }
      pd.NTSTEP = *steps;
      // Just one of TOTAL_SIMU_TIME and NTSTEP holds a real value after this question, and the
      // other is set to -1. The answer "0 10 500 1" stores 500 steps and a total time of -1.
      pd.TOTAL_SIMU_TIME = -1.0;
    } else {  // T_SIMU is the time in hours at which the run ends
      const auto hours = answer_real(wb.words[2], "Wrong entry for TOTAL_SImulation_Time!", 1);
      if (!hours) continue;
      // This is a point in time, not a length measured from the start. The answer "2 10 5" starts
      // at 7200 s and ends at 18000 s, which makes 10800 s or 1080 steps of 10 s.
      const double end = *hours * zan::seconds_per_hour;
      if (const std::optional<std::string> fault = end_time_fault(start, *dt, end)) {
        input_error(*fault);
        continue;
      }
      pd.TOTAL_SIMU_TIME = end;
      pd.NTSTEP = -1;
    }
    pd.TSTART = start;
    pd.DT = *dt;
    // The channel step starts out equal to the flow step.
    pd.DT_CHAN = *dt;
    echo_answer("// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]");
    return;
  }
}

void ask_quasi_unsteady(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> QUASI-UNSTEADY-SEDIMENT-MODELING-OPTION",
      "     Press ENTER Key if Time-Accurate Unsteady Modeling Option is used (recommended)",
      "  or ENTER:  TIME_INTERVAL DT_SED",
      "       TIME_INTERVAL = Steady flow is computed every TIME_INTERVAL (hours) interval",
      "                     (Time-Series at Inlet-Q is given; only average Q is used every interval)",
      "       DT_SED        = Time step in second for sediment transport simulation",
  };
  constexpr std::string_view label =
      "// Quasi Unsteady Modeling for Sediment? [time_interval(hrs) dt_sed(s)] [Empty=Full-Uns]";
  // With empty_taken, an empty line is a valid answer and comes back as no value, which selects
  // full time-accurate modeling.
  const std::optional<std::vector<double>> v =
      ask_reals(wb, {.key = "SEDTIME",
                     .prompt = prompt,
                     .count = 2,
                     .wrong_count = {"two real values are needed"},
                     .not_a_number = {"Wrong entry for time_interval & dt_sed!", {}, 1},
                     .label = label,
                     .empty_taken = true});
  if (!v) echo_answer(label);
  // Only the interval is given in hours; the sediment step is already in seconds. The answer "0.5
  // 60" stores 1800 and 60, and an empty one stores 0 for both.
  pd.quasi_uns_time_interval = v ? (*v)[0] * zan::seconds_per_hour : 0.0;
  pd.dt_sed = v ? (*v)[1] : 0.0;
}

// ---- viscosity and turbulence ------------------------------------------------------------------

void ask_viscosity(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> WATER-MOLECULAR-VISCOSITY",
      "     Press ENTER Key if ANU = 1.0e-6 m^2/s is used (for flow modeling only)",
      "  or ENTER:  ANU",
      "       ANU = kinematic fluid molecular viscosity in the unit of m^2/s",
  };
  constexpr std::string_view label = "// ANU for kinematic fluid viscosity in m^2/s";
  const std::optional<std::vector<double>> anu = ask_reals(wb, {.key = "ANU",
                                                                 .prompt = prompt,
                                                                 .wrong_count = {"One entry ANU is needed"},
                                                                 .not_a_number = {"Wrong entry for ANU!", {}, 1},
                                                                 .label = label,
                                                                 .empty_taken = true});
  // The empty answer is accepted without a value and gets its echo here, under the same label as a
  // given number, so that the echoed script still has a line for this question.
  if (!anu) echo_answer(label);
  pd.ANU = anu ? anu->front() : default_viscosity;
}

// A marker that is compared but not stored in pd.MOD_TURB; ask_turbulence_model replaces it with
// the codes of the two further words.
constexpr int anisotropic = -1;  // the model word that takes its codes from words 2 and 3
constexpr int parabolic = 2;
constexpr int k_epsilon = 3;
constexpr int k_epsilon_3d = 10;
constexpr int constant_viscosity = 1;

// KE and KE3D do not clash under the key_match rules: a word longer than its key does not match,
// so KE3D fails against KE, while the KE3D entry needs all four letters and so refuses KE.
constexpr Keyword turbulence_models[] = {
    {"LAMINAR", 3, 0}, {"PARABOLIC", 3, parabolic},     {"KE", 2, k_epsilon}, {"KE3D", 4, k_epsilon_3d},
    {"LES", 3, 11},    {"ANISOTROPIC", 5, anisotropic},
};
// These codes go to MOD_TURB_V and those of the next table to MOD_TURB. The same number can mean
// different models in the two: 5 is ALG for the vertical and HLES for the horizontal.
constexpr Keyword vertical_models[] = {{"CONSTANT", 5, constant_viscosity}, {"KE", 2, k_epsilon}, {"ALG", 3, 5}};
constexpr Keyword horizontal_models[] = {{"CONSTANT", 5, constant_viscosity}, {"HLES", 4, 5}};

// Depends on TWOD, so it is only right once the run type has been applied. Like the run-type
// prompt it does not limit the answer, which is matched against the full table.
std::vector<std::string> turbulence_prompt() {
  std::vector<std::string> lines = {"", " ==> TURBULENCE-MODEL-SELECTION",
                                    "     ENTER One of the Following Options:", ""};
  if (pd.TWOD != 0) {
    lines.insert(lines.end(), {"     PARA --> Parabolic Model: Vis_turb=A_turb*Vstar*h; A_turb is specified next",
                               "     KE   --> Depth-Averaged k-e Model"});
  } else {
    lines.insert(lines.end(),
                 {"     ANISO MOD1 MOD2 --> Anisotropic models (Different Vist_Vertical & Vist_Horizontal)",
                  "           CONStant --> Constant vertical viscosity specified through _DIP.dat",
                  "           KE       --> Vertical k-e model", "           ALG      --> ALGebraic model for vertical",
                  "             (Final horizontal viscosity = VisT_Vertical + 2D Horizontal Viscosity)",
                  "           CONStant --> Constant 2D horizontal viscosity specified through _DIP.dat",
                  "           HLES     --> Horizontal LES model",
                  "     KE3D --> Isotropic k-e Model (Vist_Vertical=Vist_Horizontal)",
                  "     LES  --> Isotropic Smagorinsky LES Model (Vist_Vertical=Vist_Horizontal)",
                  "     PARA --> Isotropic Parabolic Model: Vist_V=Vish_H=A_turb*Vstar*h"});
  }
  lines.push_back("     LAM  --> Laminar Flow");
  return lines;
}

void ask_parabolic_constant(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> PARABOLIC-TURBULENCE-MODEL-CONSTANT",
      "     ENTER:   A_TURB",
      "     A_TURB is a real value as the PARAbolic model constant;",
      "        Viscosity=A_TURB*Vstar*h",
      "        0.01<A_TURB<1.0 may be used (default value is 0.7)",
      "     NOTE: Smaller A_TURB may give better results for flume and",
      "        gravel-bed rivers",
  };
  pd.A_TURB = ask_real(wb, {.key = "PARABOLICTURBULENCE",
                            .prompt = prompt,
                            .wrong_count = {" Wrong A_TURB input", " ONE Entry, A_TURB, is needed! Try again."},
                            .not_a_number = {"Wrong entry for A_TURB", {}, 1},
                            .label = "// A_TURB for the PARA Model (0.05 to 1.0)",
                            .options = {.eof_line = eof_line_run_save}});
  // A value outside the usual range only draws a warning and stays stored: 1.5 is reported and
  // then used.
  if (pd.A_TURB < 0.01 || pd.A_TURB > 1.0) {
    zan::say("*** Warning:");
    zan::say("Are you sure you entered the right A_TURN? it is <0.01 or >1.0!");
  }
}

void ask_turbulence_model(WordBuf& wb) {
  // a section before may have left the keyboard as the input
  if (pd.MODE_TYPE == 3) pd.unit_in = unit_script;
  for (;;) {
    // Reset on each attempt, so it is 0 for every model except the anisotropic one, the only
    // branch that stores a vertical code.
    pd.MOD_TURB_V = 0;
    read_answer(wb, "TURBULENCEMODEL", turbulence_prompt(), {.eof_line = eof_line_run_save});
    if (wb.nwords != 1 && wb.nwords != 3) {
      if (complain_or_stop(" Wrong number of entries! Try again.", " Wrong TURBULENCE-MODEL input")) continue;
    }
    const Keyword* model = find_keyword(turbulence_models, wb.words[0]);
    if (model == nullptr) {
      if (complain_or_stop(" Wrong entry for turbulence model! Try again.", " Wrong TURBULENCE-MODEL input")) continue;
    }
    if (model->value != anisotropic) {
      pd.MOD_TURB = model->value;
      // Both k-e variants add output positions 18 and 19. The anisotropic branch does the same
      // below, but decides it by the vertical model.
      if (pd.MOD_TURB == k_epsilon || pd.MOD_TURB == k_epsilon_3d) select_positions({18, 19});
    } else {
      if (wb.nwords != 3) {
        if (complain_or_stop(" 3 Entries are needed! Try again.", " Wrong TURBULENCE-MODEL input")) continue;
      }
      // Both words are looked up before either code is stored, so an unknown horizontal model does
      // not leave a vertical code behind. "ANISO KE HLES" ends with MOD_TURB_V 3, MOD_TURB 5 and
      // positions 18 and 19 selected.
      const Keyword* vertical = find_keyword(vertical_models, wb.words[1]);
      if (vertical == nullptr) {
        input_error("Wrong input! use CONST KE or ALG");
        continue;
      }
      const Keyword* horizontal = find_keyword(horizontal_models, wb.words[2]);
      if (horizontal == nullptr) {
        input_error("Wrong input! use CONST or HLES");
        continue;
      }
      pd.MOD_TURB_V = vertical->value;
      pd.MOD_TURB = horizontal->value;
      if (pd.MOD_TURB_V == constant_viscosity) show({" *** Warning:", "     ANUT_V needs to be setup in _DIP.dat"});
      if (pd.MOD_TURB_V == k_epsilon) select_positions({18, 19});
      if (pd.MOD_TURB == constant_viscosity)
        show({" *** Warning:", "     ANUT for the constant viscosity needs to be setup in _DIP.dat"});
    }
    echo_answer("// Turbulence-Model");
    break;
  }
  // The default goes in first and the question may overwrite it; in the opposite order the answer
  // would be lost. The anisotropic choice cannot reach the question, as its horizontal codes are 1
  // and 5, not 2.
  pd.A_TURB = default_a_turb;
  if (pd.MOD_TURB == parabolic) ask_parabolic_constant(wb);
}

}  // namespace

// Asks the questions in a fixed order, because each answer decides which later ones appear. The
// module family picks the wave section or the run type; these set the solver, erosion and TWOD
// codes in pd, and the codes then select the remaining questions. In a sequential script the
// answers must stand in this same order, so moving a call changes the script format.
void ask_general_questions(WordBuf& wb) {
  ask_description(wb);
  if (pd.hide_flag == 0) ask_module_family(wb);
  if (pd.MOD_MODULE == 3) {  // coast: the wave section in place of the run type
    pd.MOD_SOLVER = 3;
    pd.MOD_EROSION = 0;
    pd.TWOD = -1;
    sec_wave(wb);
  } else {
    ask_run_type(wb);
  }
  if (pd.MOD_TURBIDITY > 0) ask_turbidity_current(wb);
  if (pd.mod_WQ > 0) sec_WQ(wb);
  // TWOD is 0 only after a FLOW, MOBILE or TCUR run type in the 3D module.
  if (pd.TWOD == 0) ask_vertical_cells(wb);
  if (pd.MODE_TYPE == 3)
    monitor_points_from_file(wb);
  else
    ask_monitor_points(wb);
  pd.ITRANS = 1;
  // Stored before the question below, which is asked only for the dynamic solver with an erosion
  // code under 2. A MOBILE run has code 2 or more and keeps the 3.
  pd.NITER = 3;
  if (pd.MOD_EROSION < 2 && pd.MOD_SOLVER == 3) ask_steady_or_unsteady(wb);
  // Must come before the wave step is settled, since that calculation needs the pd.DT stored here.
  ask_time_parameters(wb);
  // a wave time step answered empty is the flow time step, shortened to keep the wind growth
  // stable
  if (pd.MOD_MODULE == 3 && wave_param.dt_wave <= 0.0)
    wave_param.dt_wave = wave_step_for_empty_answer(wave_param, pd.DT);
  // Erosion code 2 without turbidity means a MOBILE run that is not 3-D, or one of the two
  // SED_DIFF runs. The 3-D runs with sediment were given codes 3 and 4 and so pass over this
  // question.
  if (pd.MOD_EROSION == 2 && pd.MOD_TURBIDITY == 0 && pd.hide_flag == 0) ask_quasi_unsteady(wb);
  // The diffusive wave solvers, codes 1 and 2, are asked for neither viscosity nor a turbulence
  // model, and their values in pd are left as they were.
  if (pd.MOD_SOLVER == 3) {
    pd.MOD_VIS = 1;
    if (pd.TWOD == 0)
      ask_viscosity(wb);
    else
      pd.ANU = default_viscosity;
    ask_turbulence_model(wb);
  }
}

}  // namespace pre
