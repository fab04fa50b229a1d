// sec_bank_option: the bank-erosion model of a mobile-bed run (pd.MOD_BANK_ERO, 0 to 6) and
// its bank time step; for user-supplied bank sediment (option 1) the banks, each a mesh node
// (answered in mesh units, kept in metres) with its sediment-rate file or ZERO. Other runs,
// and runs whose option switch is neither 0 nor 3, are asked nothing and have no banks.
//
// Sediment-rate file of a bank (unit 81; only checked here, the solver reads it): leading
// lines that begin with "//" or "!", then one row per line: t(hr) Qs1 .. Qs_sed_nfract in
// kg/hour/metre of bank, void excluded.
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/data_table.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

namespace {

// Asks for the bank-erosion option and, where it applies, the banks, and stores the checked
// answers in pd and bank. sec_bank_option first clears the option and the bank count, so leaving
// early means no bank erosion; ask_option then replaces the option if one is given. Option 1 leads
// on to ask_bank_count, whose result sizes the bank table, and to ask_bank, which fills one entry
// per call. A refused answer is asked again, but an unusable rate file ends the run through
// fatal_stop. The erosion mode, hide flag and mesh scale in pd must be set beforehand.
constexpr int unit_rate_file = 81;

std::vector<std::string> option_prompt() {
  std::vector<std::string> lines = {
      "",
      " ==> BANK-EROSION-MODELING",
      "     Press ENTER key if no bank erosion model is used",
      "     or ENTER:   BANK_OPTION  BANK_TIME_STEP",
      "     where:",
  };
  // With hide_flag 3 the list shows two entries, and its entry 1 is not the entry 1 of the full
  // list. option_of does the renumbering, so a change to this short list must be matched there.
  if (pd.hide_flag == 3) {
    lines.insert(lines.end(), {"        BANK_OPTION = an integer as follows:", "           0 --> No Bank Erosion Module",
                               "           1 --> Angle_of_Repose Module: Cell Based Fixed Mesh",
                               "        BANK_TIME_STEP = An Integer Multiplier; bank time step dt_bank = "
                               "BANK_TIME_STEP*dt; dt=flow time step"});
    return lines;
  }
  lines.insert(lines.end(),
               {"        BANK_OPTION = an integer from 0 to 6 as follows:",
                "           0 --> No Bank Erosion Module",
                "           1 --> User-Supplied Bank Materials Added to Stream",
                "           2 --> Linear Retreat Module (Non-Cohesive Banks)",
                "           3 --> Failure Based Module with Moving Mesh",
                "           4 --> Failure Based Module with  Fixed Mesh",
                "           5 --> Linear  Retreat Module: Cell Based Fixed Mesh",
                "           6 --> Angle_of_Repose Module: Cell Based Fixed Mesh",
                "        BANK_TIME_STEP = An Integer Multiplier; bank time step dt_bank = BANK_TIME_STEP*dt; dt=flow "
                "time step",
                "        BANK_TIME_STEP can be negative so that -bank_dt_multiple is the water volume in Meter**3",
                "                       flowing through the main channel to compute the variable bank time step"});
  return lines;
}

// The option of an answer: the short list's angle-of-repose entry is option 6.
int option_of(int answer) { return pd.hide_flag == 3 && answer == 1 ? 6 : answer; }

// One word is read as an integer, the option, though two are required; the second is read as a
// real in the accept step, because a time step may be fractional or negative. An empty answer is
// allowed and leaves the values set before the call.
void ask_option(WordBuf& wb) {
  constexpr std::string_view label =
      "// BANK Module: OPTION DT_Multiple; [0=NO; 1=User_Supplied; 2=Linear_Retreat; 3=Failure Moving Mesh; "
      "4=Failure Fixed Mesh; 5=Linear Fixed Mesh; 6=AoR]";
  constexpr std::string_view range = "0 to 6 should be the input for Bank_Option parameter";
  double dt_multiple = 0.0;
  const std::optional<std::vector<int>> answer = ask_ints(
      wb, {.prompt = option_prompt(),
           .count = 1,
           .min_words = 2,
           .wrong_count = {"TWO entries are needed for Bank_Option Bank_Time_Step! Try Again"},
           .not_a_number = {range},
           .ranges = {{0, 6, {range}}},
           .label = label,
           .empty_taken = true,
           .accept = [&](std::span<const double> v) {
             // The time step is parsed here because ask_ints was told to take one integer.
             // Returning false refuses the whole answer, option included.
             const std::optional<double> dt = answer_real(word(wb, 2), "A number is needed for Bank_Time_Step");
             if (!dt) return false;
             // the cell-based and failure-based models step the banks every dt_bank: a zero
             // step would stop the solver at its first bank step
             if (option_of(static_cast<int>(v[0])) >= 3 && *dt == 0.0)
               return reject({"Bank_Time_Step cannot be 0 with Bank_Option 3 to 6"});
             // Kept in a local until the whole answer is accepted, so bank.bank_dt_multiple does
             // not pick up a value from a refused try.
             dt_multiple = *dt;
             return true;
           }});
  // No answer was given: MOD_BANK_ERO stays at the 0 that sec_bank_option stored, and the labelled
  // echo still records that the question was passed.
  if (!answer) {
    echo_answer(label);
    return;
  }
  pd.MOD_BANK_ERO = option_of(answer->front());
  bank.bank_dt_multiple = dt_multiple;
}

// The range refuses counts below 1 and the accept step refuses 1, so 2 is the smallest count that
// gets through. The caller can therefore size its table and loop from the result without testing
// it again.
int ask_bank_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMER-OF-BANKS-FOR-USER-SUPPLIED-SEDIMENTS",
      "     ENTER    N_BANKS",
      "     where N_BANKS = total number of banks from which sediments are to be added to stream",
      "     Note: Two more banks, one starting and one ending, for each bank segment are recommended",
      "           be added so that the amount of eroded sediments may be computed more accurately",
  };
  constexpr std::string_view positive = "N_BANKS>0 should be the input! Try Again";
  return ask_int(wb, {.prompt = prompt,
                      .wrong_count = {"ONE entry is needed for N_BANKS! Try Again"},
                      .not_a_number = {positive},
                      .ranges = {{1, std::numeric_limits<double>::infinity(), {positive}}},
                      .label = "// Total Number of Banks for User-Supplied Sediments (N_BANK_TYPE1) for "
                               "mod_bank_ero=3 Option",
                      // the solver interpolates the rates between two banks
                      .accept = [](std::span<const double> n) {
                        // The right-hand side runs just for a count of 1, where the result of
                        // reject becomes the verdict; other counts short-circuit to true.
                        return n[0] != 1.0 ||
                               reject({"N_BANKS>1 is needed: sediment rates are interpolated between two banks"});
                      }});
}

std::vector<std::string> bank_prompt(int i) {
  return {"",
          zan::ffmt("(A,I3)", " ==> PARAMETERS-AT-BANK-#", i),
          "     ENTER: Xn Yn SED_RATE",
          "     where:",
          "     Xn Yn:    Coordinate of the mesh node that represents the bank (unit is the same as mesh)",
          "               This node should be on the BANK mesh line specified as a NODETSRING in the 2DM mesh file",
          "               The bank nodestring may be along mid-bank or toe as far as the total length is representative",
          "     SED_RATE: one of the two options may be used:",
          "               1. ZERO      --> No eroded sediment from this bank (usually for start or end banks)",
          "               2. File_Name --> The file that contains time series eroded sediment rate to be added to "
          "stream",
          "                  Time Series Data Format Requirement:",
          "                  First, any number of comment lines may be used starting with // at the begining",
          "                  Then,  the following time series values,line by line,are given:",
          "                         t(hr) Qs1 Qs2 ... Qs_sed_nfract",
          "                  where:",
          "                         t(hr) = time in hours",
          "                         Qsi   = sediment rate for size class i in the unit of Kg/hour/meter",
          "                  Note: Qsi is sediment volume with void excluded!"};
}

// A sediment-rate file must hold data lines after its leading comments.
void check_rate_file(const std::string& name, int i) {
  // The bank number goes with the message so that the user can tell which of several files is at
  // fault.
  if (!zan::file_exists(name)) fatal_stop("Sediment Rate data file does not exist for Bank ID=", i);
  if (!zan::unit_open(unit_rate_file, name, zan::FileStatus::old))
    fatal_stop("unable to open sediment rate file intera!", i);
  TableFile f{unit_rate_file, name};
  int rows = 0;
  // If skip_table_header reports false, nothing more is read and rows stays 0, which leads to the
  // stop below.
  if (skip_table_header(f)) {
    std::string line;
    // Blank lines are not counted, so a file with just blank lines after its comments is treated
    // as empty. The numbers in a row are not parsed here; a line with any other text counts as a
    // row.
    while (zan::unit_read_line(unit_rate_file, line))
      if (!zan::trim(line).empty()) ++rows;
  }
  // Closed before the row count is judged, because the same unit number is used again for the file
  // of the next bank.
  zan::unit_close(unit_rate_file);
  if (rows == 0) fatal_stop("Stopped in intera SED READ II", 0);
}

void ask_bank(WordBuf& wb, int i) {
  // Banks are numbered from 1 and the table has one spare entry at 0, so i indexes it directly.
  // sec_bank_option must have sized the table before this call.
  BankType1Info& b = bank.bank_type1_info[static_cast<std::size_t>(i)];
  // Two of the three words are read as numbers; the third is the file name. The result is
  // dereferenced untested, which relies on empty_taken not being set for this question: allowing
  // an empty answer would need a test here.
  const std::vector<double> xy =
      *ask_reals(wb, {.prompt = bank_prompt(i),
                      .count = 2,
                      .min_words = 3,
                      .wrong_count = {"3 enties are needed for X Y FileName! Try Again"},
                      .not_a_number = {"Wrong entry for C1_Unit or C2_Unit!", {}, 1},
                      .label = "// BANK TYPE 1 Parameters: X Y FileName_for_SedimentRate_TimeSeries(may be ZERO)"});
  // GSCALE is the number of mesh units in a metre: with GSCALE = 1000, an answer of 2500 is kept
  // as 2.5.
  b.toe_x = xy[0] / pd.GSCALE;
  b.toe_y = xy[1] / pd.GSCALE;
  const std::string& rate = word(wb, 3);
  // The comparison ignores case, so "zero" works too, and a file of that name cannot be chosen.
  // NO_DATA is stored in its place and no file is looked for.
  if (zan::upcased(rate) == "ZERO") {
    b.file_name = "NO_DATA";
    return;
  }
  // The name is cut to the stored length first and the cut name is then checked, so the file
  // tested is the one whose name is kept.
  b.file_name = rate.substr(0, max_file_name);
  check_rate_file(b.file_name, i);
}

}  // namespace

void sec_bank_option(WordBuf& wb) {
  // Reset before the early return, so that a run which is not asked ends with no option and no
  // banks rather than with older values.
  pd.MOD_BANK_ERO = 0;
  bank.n_bank_type1 = 0;
  if (pd.MOD_EROSION != 2 || (pd.hide_flag != 0 && pd.hide_flag != 3)) return;
  ask_option(wb);
  if (pd.MOD_BANK_ERO != 1) return;
  bank.n_bank_type1 = ask_bank_count(wb);
  // One entry more than the count, since banks use entries 1 to n: 3 banks need 4 entries.
  // Assigning also wipes entries left from before.
  bank.bank_type1_info.assign(static_cast<std::size_t>(bank.n_bank_type1) + 1, BankType1Info{});
  for (int i = 1; i <= bank.n_bank_type1; ++i) ask_bank(wb, i);
}

}  // namespace pre
