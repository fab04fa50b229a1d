// sec_WQ: the questions of the water-quality module, right after the run type: the time
// parameters (card WQ_TIME_PARA), the meteorological file, without one the simple
// equilibrium-temperature model (card WQ_EQ_PARA), the numbers of state variables (card
// WQ_OTHER_PARA), the name, Schmidt number and initial value of every state variable, and
// the extra inputs of the mercury model. The boundary section fills the inflow values of
// the advected variables later.
//
// Initial-condition file (unit 36), read for the first variable whose initial value is a
// file name and serving every such variable: leading lines that begin with "//" or "!",
// then one row per line of X Y SVV1 SVV2 ... (X Y in mesh units), the first row giving
// the number of columns (at least 3), at most 5000 rows.
#include <algorithm>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/wq_data.hpp"

namespace pre {

namespace {

// The prompt gives -999 as the mark of a variable that is not advected. The limit sits 0.1 above
// that mark, so the test needs no exact equality of reals, and every ordinary Schmidt number
// passes it.
constexpr double not_advected_above = -998.9;  // a Schmidt number above it: the variable is advected

void ask_time_parameters(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> WQ-MODULE-TIME-PARAMETERS",
      "     ENTER:   DT_WQ  TIME_PERIOD  N_PERIOD",
      "     WHERE:",
      "       DT_WQ:       Time Step of the WQ Module Simulation (Second)",
      "       TIME_PERIOD: Flow Result Time Period  used for WQ modeling (Hour)",
      "       N_PERIOD:    Total Number of Time_Period for the WQ modeling",
      "     Note: N_PERIOD*TIME_PERIOD = total simulation time of the WQ Module",
  };
  constexpr std::string_view wrong = "Wrong entry for DT_WQ TIME_Duration_Flow N_Duration!";
  // Only DT_WQ and TIME_PERIOD come back as reals, hence a count of 2 beside a minimum of 3 words;
  // the third word is left to the accept function. The result is dereferenced at once because this
  // question does not set empty_taken, while ask_rivu_inputs, which sets it, has to test for an
  // empty result first.
  const std::vector<double> times =
      *ask_reals(wb, {.key = "WQ_TIME_PARA",
                      .prompt = prompt,
                      .count = 2,
                      .min_words = 3,
                      .wrong_count = {"3 parameters, DT_WQ TIME_Duration_FLOW N_Duration, are needed! Try Again"},
                      .not_a_number = {wrong, {}, 3},
                      .label = "// WQ Time Parameters: DT_WQ(s) TIME_Period(hr) N_Period",
                      .accept = [&wb, wrong](std::span<const double>) {
                        // N_PERIOD must be an integer, so it is read from the answer still held in
                        // wb and stored here rather than after the call. A word that is no integer
                        // leaves wq.N_PERIOD unchanged and makes the function return false.
                        const auto periods = answer_int(word(wb, 3), wrong, 3);
                        if (periods) wq.N_PERIOD = *periods;
                        return periods.has_value();
                      }});
  wq.DT_WQ = times[0];
  wq.TIME_PERIOD = times[1];
}

// Stands in for the meteorological file: sec_WQ sets these four values to 0 and calls this only
// when rd_meteo_input has left no file name.
void ask_equilibrium_temperature(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> SIMPLE-EQUILIBRIUM-TEMPERATURE-PARAMETERS",
      "         Use: d(TEM)/dt + C + D = K_eq*(T_eq-T_water) ",
      "     K_eq is constant; T_eq=T0+Ta*SIN(2*PI*Time/PERIOD)",
      "     ENTER:   K_EQ  T0 TA PERIOD",
      "     WHERE:",
      "         K_EQ: Equilibrium constant (per day)",
      "           T0: Average equlibrium temperature (Celsius)",
      "           TA: Temperature amplitude (Celsius)",
      "       PERIOD: Time period for T_eq time variation (hour)",
  };
  const std::vector<double> v =
      *ask_reals(wb, {.key = "WQ_EQ_PARA",
                      .prompt = prompt,
                      .count = 4,
                      .wrong_count = {"4 parameters, K_WQ T0 TA Period, are needed! Try Again"},
                      .not_a_number = {"Wrong entry in intera WQ_KEQ!", {}, 4},
                      .label = "// WQ: SIMPLE-EQUILIBRIUM-TEMPERATURE-PARAMETERS: Keq(1/day) T0(C) TA(C) Period(day)"});
  wq.K_EQ = v[0];
  wq.T0 = v[1];
  wq.TA = v[2];
  wq.PERIOD = v[3];
}

// Both counts size the tables, so they must be known before allocate_tables runs. Whether
// N_ADV_STATE_V agrees with the variables is checked only at the end of sec_WQ, once every Schmidt
// number has been given.
void ask_variable_counts(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> WQ-MODULE-STATE-VARIABLES",
      "     ENTER:    N_STATE_V  N_ADV_STATE_V",
      "     WHERE:",
      "           N_STATE_V = Total number of State Variables for the WQ modules",
      "       N_ADV_STATE_V = Total number of Advected State Variables",
  };
  const std::vector<int> counts =
      *ask_ints(wb, {.key = "WQ_OTHER_PARA",
                     .prompt = prompt,
                     .count = 2,
                     .wrong_count = {"Teo entries, N_STATE_V & N_ADV_STATE_V, are needed! Try Again"},
                     .not_a_number = {"Wrong entry for N_STATE_V & N_ADV_STATE_V!", {}, 2},
                     .ranges = {{.low = 0, .outside = {"N_STATE_V & N_ADV_STATE_V cannot be negative! Try Again"}}},
                     .label = "// WQ: Number of total & Advected State Variables"});
  wq.N_STATE_V = counts[0];
  wq.N_ADV_STATE_V = counts[1];
}

// State variables are numbered from 1, so each table has a spare entry 0: three variables give
// four entries. This has to run before the first ask_state_variable, which writes into these
// tables by number.
void allocate_tables() {
  const std::size_t n = static_cast<std::size_t>(wq.N_STATE_V) + 1;
  wq.sv_name.assign(n, std::string{});
  wq.sv_schmidt.assign(n, 0.0);
  wq.sv_init.assign(n, 0.0);
  wq.sv_column.assign(n, 0);
  // Indexed by boundary and then by advected variable, both from 1. The second size comes from
  // N_ADV_STATE_V, which is one reason why sec_WQ insists that this count match the Schmidt
  // numbers.
  wq.wq_bd_value.assign(max_wq_boundaries + 1,
                        std::vector<WqBoundaryValue>(static_cast<std::size_t>(wq.N_ADV_STATE_V) + 1));
  // A row count of 0 means that no initial-condition file has been read yet; ask_state_variable
  // relies on it to decide whether to read one.
  wq.sv_ic_nrow = wq.sv_ic_ncol = 0;
  // One empty row fills entry 0, so data row r is stored at entry r.
  wq.sv_ic_data.assign(1, {});
}

// Looks at the first data row to learn the number of columns, puts it back, then reads all rows
// with that width into wq.sv_ic_data. Any failure ends the run instead of repeating the question;
// `i`, the variable being asked for, serves only as the stop code when the file is missing or
// cannot be opened.
void read_ic_file(const std::string& name, int i) {
  if (!zan::file_exists(name)) fatal_stop("State Variable Initial Condition Data File does not exist!", i);
  if (!zan::unit_open(unit_series, name, zan::FileStatus::old))
    fatal_stop("Unable to open the State Variable Initial Condition Data File!", i);
  TableFile f{unit_series, name};
  std::string line;
  if (!skip_table_header(f) || !zan::unit_read_line(unit_series, line))
    fatal_stop("No data rows in the State Variable Initial Condition Data File " + name, 0);
  WordBuf first;
  if (split_words(std::string_view(line).substr(0, std::min(line.size(), line_length)), first))
    fatal_stop("more than 40 columns in the State Variable Initial Condition Data File " + name, max_words + 1);
  // X, Y and at least one variable column are needed.
  if (first.nwords < 3) fatal_stop("number of data columns < 3 in the File!", first.nwords);
  // Without this step the first data row would be lost, as it was read only to count its columns.
  // f.line needs no lowering here, because the direct read above did not raise it.
  zan::unit_backspace(unit_series);

  wq.sv_ic_ncol = first.nwords;
  std::vector<double> row(static_cast<std::size_t>(wq.sv_ic_ncol));
  while (read_table_line(f, row)) {
    // The size includes the spare entry 0: with 5000 rows stored it is 5001, so a further row
    // stops the run while a file of exactly 5000 rows passes.
    if (static_cast<int>(wq.sv_ic_data.size()) > max_wq_ic_rows)
      fatal_stop("Number of points exceeds 5000 in sec_WQ INIT", max_wq_ic_rows);
    std::vector<double> entry(1, 0.0);  // columns from entry 1
    entry.insert(entry.end(), row.begin(), row.end());
    wq.sv_ic_data.push_back(std::move(entry));
  }
  zan::unit_close(unit_series);
  // Leaves out the spare entry 0. Once above 0, the count also keeps later variables from reading
  // the file again.
  wq.sv_ic_nrow = static_cast<int>(wq.sv_ic_data.size()) - 1;
}

std::vector<std::string> variable_prompt(int i) {
  return {
      "",
      zan::ffmt("(A,I3)", " ==> STATE-VARIABLE-INFO-for-ID =", i),
      "     ENTER:    SV_NAME  SCHMIDT  INIT_VALUE  [COLUMN]",
      "     WHERE:",
      "       SV_NAME: State Variable Name (One Word upto 20 characters)",
      "       SCHMIDT: Schmidt Number for Diffusion (VisE/Schimidt=Diffusivity)(-999 if not Advected)",
      "       INIT_VALUE: Initial Condition Value of the State Variable; It has Two Options:",
      "          INIT_VALUE = SVV, a constant over the solution domain",
      "          INTT_VALUE = FILE_NAME if it is spatially distributed over the solution domain",
      "       [COLUMN]: FILE_NAME Option Only. Equal the column ID of the State Variable in FILE_NAME",
      "     FORMAT of FILE_NAME: ",
      "       Initial lines are comments which are ignored",
      "       The rest of lines -->  X  Y  SVV1 SVV2 ...",
      "          X Y ==> Coordinates of a point in the solution domain having the same unit as the mesh",
      "          SVV1 SVV2 ... ==> The State Variable Value List at the point (One file may be used for all)",
      "     UNIT Comment: Unit of X Y is the same as the mesh; units of SVVi are fixed and Refer to Manual",
  };
}

// Variable i: its name, Schmidt number and constant initial value, or its column of the
// initial-condition file (read with the first variable that names it).
void ask_state_variable(WordBuf& wb, int i) {
  // Nothing is stored for the variable until all its words have passed, so an answer that is asked
  // again leaves no half-filled entry.
  for (;;) {
    read_answer(wb, "00", variable_prompt(i));
    if (wb.nwords < 3) {
      input_error("3 parameters, SV_NAME SV_VALUE SCHMIDT, are needed! Try Again");
      continue;
    }
    const auto schmidt = answer_real(word(wb, 2), "Wrong entry for SCHMIDT!", wb.nwords);
    if (!schmidt) continue;
    int err = 0;
    // The conversion decides between the two forms of the answer: 0.5 is a constant, ic.dat a file
    // name. A mistyped number that fails to convert is therefore treated as a file name and needs
    // a COLUMN as well.
    const double init = word_to_real(word(wb, 3), err);
    const bool from_file = err != 0;  // a word that is not a number names the file
    int column = 0;
    if (from_file) {
      if (wb.nwords < 4) {
        input_error("4 parameters, SV_NAME SV_VALUE SCHMIDT COLUMN, are needed! Try Again");
        continue;
      }
      // COLUMN counts from the first value after X and Y. With rows of X Y SVV1 SVV2 the file has
      // 4 columns, so 1 and 2 are accepted and 3 stops the run at the check further down. An
      // unusable COLUMN ends the run and is not asked again.
      column = word_to_int(word(wb, 4), err);
      if (err != 0 || column < 1 || column > wq.N_STATE_V) fatal_stop("COLUMN cannot exceeds n_WQ_Tscalar!", column);
      // Only the first variable given by file gets here. For later ones the file word is not
      // opened, and their COLUMN picks from the table already held.
      if (wq.sv_ic_nrow == 0) {
        const std::string name(zan::trim_left(word(wb, 3)));
        if (name.size() > max_file_name) {
          input_error("FileName too long! up to 300 characters allowed");
          continue;
        }
        read_ic_file(name, i);
      }
      // the columns after X and Y hold the variables
      if (column > wq.sv_ic_ncol - 2)
        fatal_stop("COLUMN exceeds the columns of the State Variable Initial Condition Data File!", column);
    }
    // A name longer than sv_name_length is cut without a message.
    wq.sv_name[static_cast<std::size_t>(i)] = std::string(zan::trim_left(word(wb, 1))).substr(0, sv_name_length);
    wq.sv_schmidt[static_cast<std::size_t>(i)] = *schmidt;
    // Here -999 marks a value taken from the file and has nothing to do with the Schmidt mark. The
    // column tells the two cases apart: it stays 0 for a constant and is 1 or more for a file.
    wq.sv_init[static_cast<std::size_t>(i)] = from_file ? -999.0 : init;
    wq.sv_column[static_cast<std::size_t>(i)] = column;
    if (i == 1)
      echo_answer("// State Variable Info: NAME SCHMIDT SV_INIT [COLUMN] (Schmidt=-999 means it is not Advected))");
    else
      echo_line();
    return;
  }
}

void ask_rivu_inputs(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> RiVU-EXTRA-INPUT",
      "     Press ENTER key to bypass if they are not needed",
      "  or Enter:  Hg0  MeHg  SO4  DOC",
      "",
      "     WHERE:",
      "     Hg0  = Gaseous Hg0  concentration in air (ng/Litter) (default=0.002)",
      "     MeHg = Gaseous MeHg concentration in air (ng/Litter) (default=0.0)",
      "     SO4  = Sulfate Concentration (mg-O2/litter) in the bed pore water (default=0)",
      "     DOC  = DOC Concentration (mg-C/Litter) in the bed pore water (default=0)",
  };
  constexpr std::string_view label = "// RiVU-Extra_Input: (empty=they are not used or default is used)";
  const std::optional<std::vector<double>> v =
      ask_reals(wb, {.prompt = prompt,
                     .count = 4,
                     .wrong_count = {" Wrong input for RiVU Extra Input", " 4 entries, Hg0 MeHg SO5 DOC, are needed! Try again."},
                     .not_a_number = {"Wrong entry for Hg0 MeHg SO4 DOC!"},
                     .label = label,
                     .empty_taken = true});
  // An empty result means that ENTER was pressed, and all four defaults named in the prompt are
  // set together; an answer with only some of the values is not accepted.
  if (!v) {
    wq.Hg0 = 0.002;
    wq.MeHg = wq.SO4 = wq.DOC = 0.0;
    echo_text(label, "   ");
    return;
  }
  wq.Hg0 = (*v)[0];
  wq.MeHg = (*v)[1];
  wq.SO4 = (*v)[2];
  wq.DOC = (*v)[3];
}

}  // namespace

// The order of the calls matters: rd_meteo_input sets wq.met_file, which decides whether the
// equilibrium model is asked for, and the counts must precede the tables, which must precede the
// variables.
void sec_WQ(WordBuf& wb) {
  const std::string stars(84, '*');
  show({"", stars, "* WQ Modules Activated! See Notes below",
        "*    (1) WQ is an option to run ZAN-WQ separately from ZAN-2D",
        "*    (2) Input File for ZAN-WQ, _WQ_input.dat, is generated here together with Flow",
        "*    (3) ZAN-2D is FLOW Modeling ONLY; _WQFi.dat is generated & used by ZAN-WQ", stars});
  ask_time_parameters(wb);
  rd_meteo_input(wb);
  // Cleared first so that a run with a meteorological file carries zeros for the equilibrium
  // model.
  wq.K_EQ = wq.T0 = wq.TA = wq.PERIOD = 0.0;
  if (wq.met_file.starts_with("NO_USE")) ask_equilibrium_temperature(wb);
  ask_variable_counts(wb);
  allocate_tables();
  for (int i = 1; i <= wq.N_STATE_V; ++i) ask_state_variable(wb, i);
  // Recounts the advected variables from their Schmidt numbers: 0.7, 1.0 and -999 give 2, so
  // N_ADV_STATE_V must have been answered as 2. The stop code is the count plus 1, which keeps it
  // above 0 when no variable is advected.
  int advected = 0;
  for (int i = 1; i <= wq.N_STATE_V; ++i)
    if (wq.sv_schmidt[static_cast<std::size_t>(i)] > not_advected_above) ++advected;
  if (advected != wq.N_ADV_STATE_V) fatal_stop("Stopped in intera N_WQ_SCALAR", advected + 1);
  ask_rivu_inputs(wb);
}

}  // namespace pre
