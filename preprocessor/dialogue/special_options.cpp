// ask_special_options: the special modelling options that follow the roughness questions.
// Whether any is used; then momentum-less sources and sinks (a rate in m3/s, answered in
// CMS or CFS, over a list of cells), infiltration zones (Green-Ampt parameters per zone,
// zones from a 2DM file), reservoir drawdown, and in mobile-bed runs the overbank cells and
// sediment dropping zones; last the coastal terms.
#include "preprocessor/core/ask.hpp"
#include "preprocessor/dialogue/special_options.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/zone_files.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"

namespace pre {

namespace {

constexpr int infiltration_depth_position = 12;  // output position of the total infiltration depth

// Tells ask_special_options whether to go through the optional sections. Mode 3 asks nothing here
// and answers no; the other modes repeat the question until they get an empty line, 0 or 1.
bool ask_options_question(WordBuf& wb) {
  if (pd.MODE_TYPE == 3) {
    // No answer has been read in this mode, so the line buffer is filled by hand before the echo
    // below.
    pd.line_buf.assign(1, '0');  // a one-character literal here trips a false -Wrestrict of GCC 12
    echo_answer("// Any-Special-Modeling-Options? (0/1=no/yes)");
    return false;
  }
  std::vector<std::string> prompt = {
      "",
      " ==> SPECIAL-MODELING-OPTIONS-AVAILABLE",
      "     Press  ENTER key or enter 0 if NO Special Options are used",
      "  or Enter: integer 1 if there are one or more such Options",
      "     BELOW is a list of Special Modeling Options available:",
      "       ==> 1. Momentumless Water Addtions or Sinks",
      "           2. Infiltration for non-watershed application",
  };
  // The extra entries are listed under the same hide_flag test that guards their questions in
  // ask_special_options, so the menu does not offer them when they will not be asked.
  if (pd.hide_flag == 0) {
    prompt.insert(prompt.end(),
                  {"           3. Sediment Dropping into River", "           4. Reservior Drawdown Modeling",
                   "           5. Overbank Sediment Rate Reduction Modeling"});
    // With MOD_MODULE 3 the coastal terms are asked whatever the answer here, so they are not
    // offered as a choice.
    if (pd.MOD_MODULE != 3)
      prompt.push_back("           6. Coastal Terms in Flow Momentum Eqn: Wind_Shear Coriolis Atmospheric_Pressure");
  }
  for (;;) {
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_sif});
    // An empty line means no, as 0 does, but it is echoed under its own label. This test must come
    // before words[0] is looked at.
    if (wb.nwords == 0) {
      echo_answer("// Any-Special-Treatments? (0 or empty = NO; 1=YES)");
      return false;
    }
    int err = 0;
    const int answer = word_to_int(wb.words[0], err);
    // A word that is no integer and an integer such as 2 are refused alike. Only the first word is
    // judged; further words on the line are ignored.
    if (err != 0 || (answer != 0 && answer != 1)) {
      input_error("0 or 1 should be the entry; Try again");
      continue;
    }
    echo_answer("// Any-Special-Modeling-Options? (0/1=no/yes)");
    return answer == 1;
  }
}

// ---- momentum-less sources and sinks ---------------------------------------------------------

int ask_source_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-MOMEMTUMLESS-SOURCE/SINKs",
      "     Press ENTER key or enter 0 if there is no such source/sink",
      "  or Enter: NSOURCE",
      "     NSOURCE = number of mesh zones, each with water added (source) or removed (sink)",
      "     Each zone is a list of mesh cells that share one volume rate",
  };
  // Nothing comes back for an empty line, which the helper has already echoed. A number still has
  // to be echoed here.
  const std::optional<int> nmass =
      ask_optional_integer(wb, prompt,
                           {.empty_label = "// Momentumless Source/Sink Specified? (empty-line=NO)",
                            .one_word = "Only one integer, Nsource, is needed"});
  if (!nmass) return 0;
  // Too large a count ends the run instead of being asked again: 10 passes, 11 stops.
  if (*nmass > max_mass_sources) fatal_stop("NSOURCE exceeds the maximum allowed", *nmass);
  echo_answer("// Number of Momentumless Source/Sink");
  // A negative count becomes 0. ask_mass_sources casts the result to an unsigned size for its
  // tables, where -1 would turn into a huge number.
  return std::max(*nmass, 0);
}

// The count and rate of source k; returns its number of cells.
int ask_source(WordBuf& wb, int k, int listed) {
  const std::vector<std::string> prompt = {
      zan::ffmt("(A,I2)", " --> SOURCE/SINK-INFORMATION-for-zone#", k),
      "    Enter: NCELL QRATE UNIT",
      "    NCELL = number of mesh cells in the zone",
      "    QRATE = volume rate of water added to the zone (positive for source; negative for sink)",
      "    UNIT =Unit of QRATE: CFS or CMS",
  };
  // Each refusal starts the whole line again, so count, rate and unit are always taken from the
  // same line.
  for (;;) {
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords != 3) {
      input_error("3 inputs needed, Try again");
      continue;
    }
    int err = 0;
    const int ncell = word_to_int(wb.words[0], err);
    // a count below zero would make the next source's cells overwrite this one's
    if (err != 0 || ncell < 0) {
      input_error("NCELL should be an integer of 0 or more", wb.words[0]);
      continue;
    }
    // compared as room left, so that a huge count cannot overflow the sum
    if (ncell > spo.NMASS * cells_per_mass_source - listed) fatal_stop("Lmass array size exceeded in sec_blo", 1);
    // The rate may have either sign, since a negative one is a sink; it is not range-checked.
    auto rate = answer_real(wb.words[1], "Wrong entry for QRATE!");
    if (!rate) continue;
    // Rates are kept in m3/s. An answer of 100 CFS is divided by about 35.3 and stored as about
    // 2.83, while 100 CMS is stored as 100. The sign is unchanged by the conversion.
    if (key_match(wb.words[2], "CFS", 3)) {
      *rate /= zan::cubic_feet_per_cubic_metre;
    } else if (!key_match(wb.words[2], "CMS", 3)) {
      input_error("CFS or CMS should be used");
      continue;
    }
    // Stored once all three words have passed, so a refused line leaves entry k as it was. The
    // entry must already exist, which ask_mass_sources sees to before it asks.
    spo.mass_sources[k] = {ncell, *rate};
    echo_answer("// Momemtumless-SOurce/Sink: Ncell Qrate Unit");
    return ncell;
  }
}

// The ncell cell ids of one source, over one or more lines, from Lmass[listed + 1] on.
void ask_source_cells(WordBuf& wb, int ncell, int listed) {
  // Counts down the cells still to come. A source of 0 cells skips the loop and is asked for no
  // list.
  int remaining = ncell;
  bool first_line = true;
  while (remaining > 0) {
    std::vector<std::string> prompt;
    // Shown from the second line of a list on. With 5 cells wanted and 3 given, it asks for 2
    // more.
    if (remaining < ncell) prompt.push_back(zan::ffmt("(A,I4,A)", "     Need", remaining, " more cells"));
    prompt.insert(prompt.end(), {"     Enter: The-List-of-Mesh-Cell-IDs",
                                 "     (The-List) = all mesh cell IDs that form the intended area on bed",
                                 "     Note: Multiple lines may be used for entry of IDs"});
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords == 0) {
      zan::say(" !!! empty line entered! Try Again!");
      continue;
    }
    // A line with more IDs than are still needed is refused whole, not cut short. This also keeps
    // the writes below inside the room that ask_source checked for this source.
    if (wb.nwords > remaining) {
      zan::say(" !!! Too many numbers entered, Try Again!");
      continue;
    }
    // the whole line is checked before any of it is kept
    bool refused = false;
    for (int w = 0; w < wb.nwords && !refused; ++w) {
      int err = 0;
      const int ic = word_to_int(wb.words[w], err);
      // Cells are numbered from 1, so 0 is refused as well as anything above NCELLT. Repeated IDs
      // are not looked for and are stored as often as they are given.
      if (err != 0 || ic < 1 || ic > msh.NCELLT) {
        input_error("Cell IDs should be cells of the mesh, 1 to " + zan::fmt_I(msh.NCELLT, 0), wb.words[w]);
        refused = true;
      }
    }
    if (refused) continue;
    int err = 0;
    // The words are converted a second time, now to be kept; err needs no test because the loop
    // above has accepted each of them. The increment comes first, so with listed at 3 the next ID
    // goes to entry 4. listed is this function's own copy, and the caller moves its count on
    // separately.
    for (int w = 0; w < wb.nwords; ++w) spo.Lmass[++listed] = word_to_int(wb.words[w], err);
    remaining -= wb.nwords;
    // The label goes with the first line of a list; continuation lines are echoed without it.
    if (first_line)
      echo_answer("// List of mesh cell IDs for the area");
    else
      echo_line();
    first_line = false;
  }
}

// Fills the rate table and the shared cell list source by source. The list holds no start
// positions: the cells of source k begin after the summed NCELL of the sources before it, so both
// tables must stay in the same order.
void ask_mass_sources(WordBuf& wb) {
  spo.NMASS = ask_source_count(wb);
  // One entry more than there are sources, because source k sits at entry k and entry 0 is unused.
  // With no sources, both tables shrink to that single entry.
  spo.mass_sources.assign(static_cast<std::size_t>(spo.NMASS) + 1, MassSource{});
  // The room is pooled, not fixed per source. Two sources share 2000 entries, so the first may
  // take 1500 cells and leave 500 for the second. The limit test in ask_source uses the same
  // product, so the two must change together.
  spo.Lmass.assign(static_cast<std::size_t>(spo.NMASS) * cells_per_mass_source + 1, 0);
  int listed = 0;
  for (int k = 1; k <= spo.NMASS; ++k) {
    const int ncell = ask_source(wb, k, listed);
    ask_source_cells(wb, ncell, listed);
    // Moved on after the cells are stored: if source 1 has 3 cells they fill entries 1 to 3, and
    // source 2 starts at entry 4.
    listed += ncell;
  }
}

// ---- infiltration zones ----------------------------------------------------------------------

void ask_infiltration_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-INFILTRATION-MESH-ZONES",
      "     Press  ENTER key or enter 0 if there is no infiltration",
      "  or Enter: N_INFILTRATION",
      "     NOTE: if N_INFILTRATION=1, uniform infiltration parameters are assumed & no 2DM file is needed",
      "    (1) N_INFILTRATION = number of mesh zones with their own infiltration parameters",
      "    (2) With N_INFILTRATION>1, a 2DM file of the mesh gives each cell its zone as material ID",
      "    (3) Green-Ampt infiltration model is used at present",
  };
  const std::optional<int> zones =
      ask_optional_integer(wb, prompt,
                           {.empty_label = "// Infiltration Modeling is used? (empty-line=NO)",
                            .one_word = "Only one integer, N-INFILTRATION, is needed"});
  // Set before the early returns, so an empty, zero or negative answer leaves MOD_INFIL at 0 and
  // ask_infiltration_zones stops there.
  pd.MOD_INFIL = std::max(zones.value_or(0), 0);
  if (!zones) return;
  if (*zones < 1) {
    echo_answer("// Infiltration Modeling is used? (<=0 means NO)");
    return;
  }
  echo_answer("// Infiltration Modeling is used? (Yes: below is the Number of Infiltration Zones");
  // Turns on the output of the total infiltration depth. This is reached with at least one zone;
  // the flag is left alone otherwise.
  pd.PRT_VSELECT[entry_of(infiltration_depth_position)] = 1;
}

// Gives each cell its zone number from a file. It is called for two or more zones, since a single
// zone has the same parameters everywhere and needs no map.
void ask_infiltration_zone_file(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> 2DM-FILE-NAME-USED-TO-DEFINE-INFILTRATION-ZONES",
      "     Enter:  FILE_NAME",
      "     FILE_NAME is the 2DM file name whose Material ID is used to define infiltration zone",
      "     Note: the infiltration molde parameters are to be defined for each zone later",
  };
  spo.zone_file = ask_file_name(wb, {.prompt = prompt,
                                     .wrong_count = {"One entry, 2DM file name, is needed!"},
                                     .too_long = "File Name is too long! up to 300 characters allowed",
                                     .missing = {"2DM file does not exist"},
                                     .label = "// Infiltration 2DM File Name to define zones"});
  // Sized by NCELLT plus the unused entry 0 and cleared before the file is read into it, so no
  // zone numbers from before remain.
  msh.CELL_INFIL.assign(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
  // the mesh of a ZANGEOM run has no 2DM file: its zones come as a ZANMAT file
  const char* format = key_match(msh.mesh_format_word, "ZANGEOM", 7) ? "ZANMAT" : "2DM";
  int nzone = 0;
  rd_block_prop(2, nzone, msh.CELL_INFIL, spo.zone_file, format);
  // The zones found in the file must match the number answered, because one parameter record is
  // asked for each zone from 1 to MOD_INFIL. An answer of 3 with a file that yields 2 stops the
  // run.
  if (nzone != pd.MOD_INFIL) fatal_stop("Mismtach in mod_infil & n_material in 2DM file", nzone);
}

void ask_infiltration_parameters(WordBuf& wb, int k) {
  const std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I2)", " ==> INFILTRATION-MODEL-PARAMETERS-in-ZONE#", k),
      "     Enter: H_COND S_HEAD M_DEFICIT TIME_END",
      "        H_COND    = hydraulic conductivity (m/s)",
      "        S_HEAD    = suction head (m)",
      "        M_DEFICIT = moisture content deficit",
      "        TIME_END  = time (hours) after which the zone stops infiltrating",
      "        Green-Ampt model is used: rate=H_cond[1+S_head*M_deficit/H]; H=total infiltration depth",
  };
  // The four values come back in the order of the prompt. The long label is passed for zone 1
  // only; later zones give an empty one.
  const std::vector<double> v =
      *ask_reals(wb, {.prompt = prompt,
                      .count = 4,
                      .wrong_count = {"4 values are needed"},
                      .not_a_number = {"Wrong entry for H_COND S_HEAD M_DEFICIT TIME_END!"},
                      .label = k == 1 ? "// Infiltration parameters: h_cond(m/s) s_head(m) m_deficit time_end(hour); "
                                        "rate=h_cond[1+s_head*m_deficit/H]"
                                      : ""});
  BedZone zone;
  zone.H_COND = v[0];
  zone.S_HEAD = v[1];
  zone.M_DEFICIT = v[2];
  // Kept in hours as answered; no conversion to seconds takes place here.
  zone.T_END = v[3];
  // Appending puts zone k at entry k only because the caller has cut the table down to its unused
  // entry 0 and asks the zones in ascending order.
  soil.bed_zone_list.push_back(zone);
}

// The count decides the path: 0 ends here, 1 goes straight to the parameters, 2 or more reads the
// zone file first.
void ask_infiltration_zones(WordBuf& wb) {
  ask_infiltration_count(wb);
  if (pd.MOD_INFIL >= 2) ask_infiltration_zone_file(wb);
  // Returns before the table below is reset, so a run without infiltration keeps a zone table made
  // earlier.
  if (pd.MOD_INFIL < 1) return;
  // the zones of this run replace any zone table made before, a record per zone as it is answered
  soil.bed_zone_list.assign(1, BedZone{});
  for (int k = 1; k <= pd.MOD_INFIL; ++k) ask_infiltration_parameters(wb, k);
}

// ---- reservoir drawdown ----------------------------------------------------------------------

// Whether drawdown is modelled; false when the answer is empty or 0.
bool ask_drawdown_wanted(WordBuf& wb) {
  const std::vector<std::string> prompt = {"", " ==> SPECIAL-RESERVOIR-DRAWDOW-MODELING",
                                           "     Enter CARRIAGE-RET or 0 if such modeling is not used",
                                           "  or Enter: any integer >= 1"};
  const std::optional<int> wanted =
      ask_optional_integer(wb, prompt,
                           {.empty_label = "// Reservoir Drawdown Modeling? (empty-line=NO)",
                            .one_word = "Only one integer, Nsource, is needed"});
  // n_Drawdown serves for the moment as the yes/no answer. After a yes, ask_drawdown_exits
  // overwrites it with the number of exits.
  spo.n_Drawdown = wanted.value_or(0);
  if (!wanted) return false;
  echo_answer("// Reservoir Drawdown Modeling? (1 means yes)");
  return spo.n_Drawdown != 0;
}

void ask_drawdown_exits(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-EXITS-FOR-DRAWDOWN",
      "     Press ENTER key or enter 0 if there is no more drawdown EXIT_Q",
      "  or Enter: n_DRAWDOWN",
      "     n_DRAWDOWN = number of EXIT_Q boundaries through which the reservoir is drawn down",
      "     (only n_DRAWDOWN=1 is supported at present)",
  };
  const std::optional<int> exits =
      ask_optional_integer(wb, prompt,
                           {.empty_label = "// Reservior Drawdown Modeling? (empty-line=NO)",
                            .empty_echo = "  ",
                            .one_word = "Only one integer, n_DRAWDOWN, is needed"});
  // Replaces the yes/no value left by ask_drawdown_wanted. An empty line gives 0, which makes
  // ask_drawdown return without asking for a record.
  spo.n_Drawdown = exits.value_or(0);
  if (exits) echo_answer("// Number of EXIT_Q through which drawdown occurs");
}

// Data lines of a capacity file, which the solver reads; here they are only counted, as
// the solver counts them, since it refuses a count that differs from its own.
//   comment lines   lines that begin (after blanks and tabs) with "//" or "!", anywhere
//   blank lines     lines of blanks and tabs only, anywhere
//   V Z             storage-capacity file: volume and water elevation per line;
//   Q Z             discharge-capacity file: discharge and water elevation per line;
//                   in SI (m3, m3/s, m) or EN (ft3, ft3/s, ft) units as answered
// Every other line counts.
int count_capacity_lines(const std::string& file, std::string_view kind) {
  // Leading blanks are dropped once, so the existence test, the opening and the error message all
  // use the same name.
  const std::string name(zan::trim_left(file));
  if (!zan::file_exists(name) || !zan::unit_open(unit_capacity, name, zan::FileStatus::old))
    throw zan::Stop(zan::Stop::plain, " *** ERROR: " + std::string(kind) + " file does not exist! name: " + name);
  int lines = 0;
  std::string line;
  while (zan::unit_read_line(unit_capacity, line)) {
    const std::string_view text = zan::trim(line);
    // Only the start of the trimmed line matters. A "// V Z" heading, a blank line and three data
    // lines give 3, and "100 5 ! note" counts as data. Whether a line holds two numbers is not
    // checked.
    if (!text.empty() && !text.starts_with("//") && !text.starts_with("!")) ++lines;
  }
  // The unit must be free again, as ask_drawdown_record counts two files one after the other
  // through it.
  zan::unit_close(unit_capacity);
  zan::say(zan::ffmt("(A,I6)", "Number of data points in " + std::string(kind) + " file: ", lines));
  return lines;
}

// A unit word EN (2) or SI (1); 0 for any other word.
int unit_code(const std::string& word) {
  // The codes are those of UNIT_S and UNIT_D in Drawdown. Callers take 0 as the sign to refuse the
  // answer.
  if (key_match(word, "EN", 2)) return 2;
  return key_match(word, "SI", 2) ? 1 : 0;
}

// Asks the nine-word record line until it is accepted, then counts the data lines of both files
// and stores the result as the one drawdown exit.
void ask_drawdown_record(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> LOCATIONS-OF-INLET-EXIT-AND-WATER_ELEVATION",
      "      Enter: CELL_ID_WSE ID_INLET ID_EXIT FN_S UNIT_S FN_D UNIT_D WSE_MIN UNIT_W",
      "        CELL_ID_WSE = mesh cell whose water elevation stands for the reservoir level",
      "        ID_INLET    = boundary ID of the INLET-Q that feeds the reservoir",
      "        ID_EXIT     = boundary ID of the EXIT-Q through which the reservoir is drawn down",
      "        FN_S        = storage-capacity file: volume and water elevation on each line",
      "        UNIT_S      = SI or EN for the unit of FN_S",
      "        FN_D        = discharge-capacity file: discharge and water elevation on each line",
      "        UNIT_D      = SI or EN for the unit of FN_D",
      "        WSE_MIN     = lowest water elevation at CELL_ID_WSE at which drawdown goes on",
      "        UNIT_W      = SI or EN for the unit of WSE_MIN",
      " NOTE: You may use ZAN-2D to generate the Storgae-Capacity Curve by user(19)=1 in the DIP file!",
  };
  // Filled across attempts: a line refused for its units may leave values behind, but an accepted
  // line sets them all again. Nothing reaches spo before the loop has ended.
  Drawdown d;
  for (;;) {
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_sif});
    if (wb.nwords != 9) {
      input_error("9 inputs needed, Try again");
      continue;
    }
    // The four numbers are converted before any is stored, and the first bad one brings the whole
    // question back.
    const auto cell = answer_int(wb.words[0], "Wrong entry for WSE_CELL_ID!");
    if (!cell) continue;
    const auto inlet = answer_int(wb.words[1], "Wrong entry for ID_INLET!");
    if (!inlet) continue;
    const auto exit = answer_int(wb.words[2], "Wrong entry for ID_EXIT!");
    if (!exit) continue;
    const auto wse_min = answer_real(wb.words[7], "Wrong entry for WSE_MIN!");
    if (!wse_min) continue;
    d.CELL_ID_WSE = *cell;
    d.ID_INLET = *inlet;
    d.ID_EXIT = *exit;
    d.FN_S = wb.words[3];
    // The unit is only recorded for the file; the file's values are not converted here. WSE_MIN,
    // in contrast, is converted to metres below.
    d.UNIT_S = unit_code(wb.words[4]);
    d.FN_D = wb.words[5];
    d.UNIT_D = unit_code(wb.words[6]);
    if (d.UNIT_S == 0 || d.UNIT_D == 0) {
      input_error("EN or SI should be used for UNIT input");
      continue;
    }
    d.WSE_MIN = *wse_min;
    const int unit_w = unit_code(wb.words[8]);
    if (unit_w == 0) {
      input_error("EN or SI should be used for UNIT_W input");
      continue;
    }
    // The level is kept in metres: 100 with EN becomes about 30.48, and 100 with SI stays 100.
    if (unit_w == 2) d.WSE_MIN /= zan::feet_per_metre;
    echo_answer("// Reservoir-Drawdown-Modeling: WSE_CELL_ID ID_INLET ID_EXIT FN_S UNIT_S FN_D UNIT_D WSE_MIN UNIT_W");
    break;
  }
  // The files are opened only after the line has been accepted and echoed, so a missing file stops
  // the run instead of bringing the question back.
  d.Np_S = count_capacity_lines(d.FN_S, "Storage_Capacity");
  d.Np_D = count_capacity_lines(d.FN_D, "Discharge_Capacity");
  // Two entries, the unused entry 0 and the single supported exit at entry 1.
  spo.drawdown_list.assign(2, Drawdown{});
  spo.drawdown_list[1] = d;
}

// Three questions in turn: whether drawdown is wanted, through how many exits, and the record
// itself. A no, or an exit count below 1, ends the sequence early.
void ask_drawdown(WordBuf& wb) {
  if (!ask_drawdown_wanted(wb)) return;
  ask_drawdown_exits(wb);
  if (spo.n_Drawdown < 1) return;
  // Stops the run because ask_drawdown_record fills one record only; a larger count would promise
  // exits that have no entry in drawdown_list.
  if (spo.n_Drawdown > 1) fatal_stop("n_drawdown=1 is required at present SEC_BLO", spo.n_Drawdown);
  ask_drawdown_record(wb);
}

}  // namespace

std::optional<int> ask_optional_integer(WordBuf& wb, const std::vector<std::string>& prompt,
                                        const OptionalInteger& question) {
  for (;;) {
    read_answer(wb, question.key, prompt, {.eof_line = eof_line_run_sif});
    // The empty answer is finished here, echo included, and returns nothing. Callers can thus tell
    // it from a typed 0, which they echo under a label of their own.
    if (wb.nwords == 0) {
      echo_text(question.empty_label, question.empty_echo);
      return std::nullopt;
    }
    if (wb.nwords > 1) {
      input_error(question.one_word);
      continue;
    }
    // The test is whether a value is present, not whether it is nonzero, so a typed 0 is returned
    // like any other integer. A word that is no integer yields nothing and the question is asked
    // again.
    if (const auto value = answer_int(wb.words[0], question.one_word)) return value;
  }
}

// Runs the option sections in a fixed order. Answer scripts hold their answers in the order of the
// questions, so moving, adding or dropping one here puts existing scripts out of step.
void ask_special_options(WordBuf& wb) {
  const bool options = ask_options_question(wb);
  if (options) {
    ask_mass_sources(wb);
    ask_infiltration_zones(wb);
    // Drawdown is among the hidden questions, asked when hide_flag is 0; sources and infiltration
    // above are asked either way.
    if (pd.hide_flag == 0) ask_drawdown(wb);
    spo.N_OVERBANK = 0;
    // Overbank cells and dropping zones need both a mobile bed (MOD_EROSION 2) and the hidden
    // questions switched on. N_OVERBANK is cleared first, so it is 0 when they are skipped.
    if (pd.MOD_EROSION == 2 && pd.hide_flag == 0) {
      ask_overbank_cells(wb);
      ask_sediment_dropping_zones(wb);
    }
  }
  // All four switches are cleared before the question, so a run that is not asked about the
  // coastal terms has them off.
  spo.WIND_SHEAR = spo.CORIOLIS = spo.A_PRESSURE = spo.RADIATION = 0;
  // A run with MOD_MODULE 3 is asked for the coastal terms even if it answered no to the special
  // options.
  if (options || pd.MOD_MODULE == 3) ask_coastal_terms(wb);
  if (pd.MODE_TYPE == 3 && pd.MOD_EROSION == 2) {
    // Mode 3 with a mobile bed leaves the auxiliary unit here, so that later sections read from
    // the script unit again. It stays behind the questions above because it changes the unit that
    // answers are read from.
    zan::unit_close(unit_aux);
    pd.unit_in = unit_script;
  }
}

}  // namespace pre
