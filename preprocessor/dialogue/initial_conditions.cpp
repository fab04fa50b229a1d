// ask_initial_conditions: how the solver sets up the initial flow state. The method (DRY,
// AUTO, RST, ZONAL/WSE, VARY_WE, VARY_WD), then by method the restart file, the water-level
// file, or the number of zones with their 2DM zone file and the values of each zone
// (HH UNIT for the diffusive-wave solver; U V HH UNIT [TK ED] [T] [{Ci}] for the dynamic
// wave). Three-dimensional sediment runs add the sediment concentrations per zone.
#include "preprocessor/core/ask.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"

#include "common/conversions.hpp"
#include "preprocessor/dialogue/general_sections.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

namespace {

// Asks for the method of the initial flow state, runs the one follow-up question that method calls
// for, and leaves the results in the shared record icd. The method has to be asked first, because
// that step also resets the zone table which the zone questions fill. Each zone question works on
// a copy of the zone's record and writes it back at the end of a successful pass, so an answer
// that is asked again leaves the table unchanged. With three-dimensional sediment every method
// reaches the zone questions, either for flow values or for concentrations alone.
constexpr int method_zonal = 0;
constexpr int method_rst = 3;
// The depth variant is stored as the negative of this code, so the absolute value finds both
// file-based methods while the sign still tells elevation (4) from depth (-4).
constexpr int method_vary_we = 4;

// ZONAL and WSE carry the same value, so later code cannot tell which word was typed. VARY_WE and
// VARY_WD differ only in their seventh letter, and both carry the number 7.
constexpr Keyword methods[] = {
    {"ZONAL", 3, method_zonal},
    {"WSE", 3, method_zonal},
    {"DRY", 3, 1},
    {"AUTO", 4, 2},
    {"RST", 3, method_rst},
    {"VARY_WE", 7, method_vary_we},
    {"VARY_WD", 7, -method_vary_we},
};

// This one threshold decides whether concentrations are prompted for, parsed and given their
// "no_use" placeholder, so those steps have to keep using the same test.
bool three_d_sediment() { return pd.MOD_EROSION >= 3; }

// The mode of a question carrying the zone number as its card id in FULL mode.
int zone_mode(int zone) { return pd.MODE_TYPE == 3 ? 100 * zone + 3 : pd.MODE_TYPE; }

std::string zone_title(const char* title, int zone) { return zan::ffmt("(A,I2)", title, zone); }

// Shared by the prompt for flow values and the prompt for concentrations alone, so both describe
// {Ci} in the same words.
const std::vector<std::string> concentration_notes = {
    "     {Ci}:  sediment concentration of each size class, one value per class,",
    "            or one file name: a vertical profile with rows of  Z C1 C2 ... Cn",
    "            (lines of the file that begin with // are comments)",
    "            The concentrations are those of the sediment section's size classes",
};

// Built on each call rather than kept as a constant, because one line depends on the erosion
// setting of the run.
std::vector<std::string> method_prompt() {
  std::vector<std::string> lines = {
      "",
      " ==> INITIAL-FLOW-CONDITION-SETUP",
      "     ENTER one of the following options:",
      "       DRY  --> Dry Bed (zero water depth):          Recommended for Steady Modeling",
      "       RST  --> From ZAN Restart File (_RST.dat): Recommended for Unsteady Modeling",
      "       AUTO --> Automatic Setup by ZAN (For Steady Modeling Only)",
      "       ZONAL--> Zonal Constant Setup in one or multiple mesh zones",
      "       Vary_WE --> Water Elevation is from a file",
      "       Vary_WD --> Water Depth     is from a file",
      "     The file for Vary_WE or Vary_WD is one of the two:",
      "       (1) a 2DM mesh file (name ending with .2DM) whose Z values are the initial",
      "           water elevations or water depths at the mesh nodes",
      "       (2) a text file: two lines of any text, a line \"NumValues Np\",",
      "           a line of any text, then Np values, one per mesh node",
      "       The nodes are those of the mesh, in the same order",
      "       Values are in the unit given with the file name (SI or EN)",
  };
  // Shown from erosion level 2, one below the level at which concentrations are asked for, so some
  // runs see this note but no {Ci} question.
  if (pd.MOD_EROSION >= 2) lines.push_back("     NOTE: RST option is recommended for Sediment Modeling!");
  lines.insert(lines.end(),
               {
                   "     NOTE on RST:",
                   "       (1) The _RST.dat file comes from an earlier ZAN-2D run of the same mesh",
                   "       (2) The flow of that run at its restart time is the initial condition",
                   "       (3) This is not Hotstart! Please use IREST=i option in the _DIP.dat file for hotstart run!",
               });
  return lines;
}

// The zone-1 record and the unit of the water-level file as every method starts them.
void start_zone_table() {
  // Methods that ask no zone question keep this count of 1.
  icd.init_nzone = 1;
  // Two entries, because the zone number is the index: entry 0 is unused and entry 1 is zone 1.
  // Records from an earlier setup are dropped.
  icd.ic_zone.assign(2, IcZone{});
  icd.init_wse_unit = 0;
  // The class count has not been checked at this point, so the loop is capped at the table size:
  // with 60 classes it fills entries 1 to 50, the last that conc has.
  if (three_d_sediment())
    for (int n = 1; n <= std::min(pd.sed_nfract, max_size_classes); ++n) icd.ic_zone[1].conc[n] = "no_use";
}

// The value of the matched keyword goes straight into init_method, so the codes in the methods
// table are the ones that ask_initial_conditions branches on.
void ask_method(WordBuf& wb) {
  show({"", " ************** INITIAL-CONDITON-SETUP-METHOD ***********************",
        " * Initial Condition may be set up in several ways:                 *",
        " * (1) Initially DRY cells everywhere                               *",
        " * (2) Automatic setup by ZAN for steady state solution             *",
        " * (3) Use ZAN results stored in _RST.dat file                      *",
        " * (4) Constant-Value Zonal Setup for WSE from 2DM                  *",
        " ********************************************************************"});
  icd.init_method =
      ask_keyword(wb, {.key = "INITCONDOPTION",
                       .prompt = method_prompt(),
                       .keywords = methods,
                       .max_words = any_count,
                       .wrong_count = {" Wrong Initial Condition Method selection", " Only one ENTRY is needed!. Try Again"},
                       .no_keyword = {"Wrong Entry! DRY RST AUTO ZONAL Vary_WE Vary_WD is needed"},
                       .label = "// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)"})
          .value;
  // Runs for every method and before any follow-up, since a run with one zone writes into the
  // entry 1 created here.
  start_zone_table();
}

// Serves both file-based methods; which of the two quantities the file holds is known only from
// the sign of init_method.
void ask_water_level_file(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> FILENAME-CONTAINING-the-INITIAL_WSE",
      "     ENTER:   F_NAME  UNIT",
      "       F_NAME = File name containing the Water Elevation (WE) or Water Depth (WD)",
      "       UNIT   = SI or EN for meter or feet",
      "     NOTE: The file contains WSE/WD along all nodes as specified in the SMS 2D mesh so (X Y) is not needed",
  };
  icd.wse_file = ask_file_name(
      wb, {.key = "WSE_INIT",
           .prompt = prompt,
           .min_words = 2,
           .max_words = 2,
           .wrong_count = {" Wrong FILE-NAME  UNIT entry", " 2 entries are needed: F_NAME UNIT. Try Again", 3},
           .too_long = "FileName too long! up to 300 characters allowed",
           .missing = {"The Vary_WE or Vary_WD file does not exist INTERA"},
           .label = "// Initial Spatially Varying WSE or WD: File-Name UNIT"});
  // The unit is the second word of the same answer, which is why exactly two words are required
  // above. Only this flag is kept; the values in the file are not converted here.
  icd.init_wse_unit = key_match(wb.words[1], "EN", 2) ? 1 : 0;
}

void ask_restart_file(WordBuf& wb) {
  const std::vector<std::string> prompt = {"", " ==> INITIAL-CONDITION-with-RST-OPTION",
                                           "     ENTER the FILENAME that is an ZAN-2D RST file"};
  icd.rst_file = ask_file_name(wb, {.key = "RESTARTFILE",
                                    .prompt = prompt,
                                    .max_words = any_count,
                                    .wrong_count = {" Filename is needed", " FileName is needed ! Try again", 0},
                                    .too_long = "FileName too long! up to 300 characters allowed",
                                    .missing = {"RST file does not exist"},
                                    .label = "// Restart File Name for initial condition setup",
                                    .options = {.eof_line = eof_line_run_sif}});
}

// ---- values of one zone ------------------------------------------------------------------

// A zone holds the concentrations of at most 50 size classes.
void check_size_classes() {
  // The class count is not part of the zone answer, so asking again could not cure it and the run
  // stops. The limit matches conc, whose 51 entries leave entry 0 unused.
  if (pd.sed_nfract > max_size_classes) fatal_stop("Sed_nfract>50 in intera INIT_C", pd.sed_nfract);
}

// Fills concentration entries 1.. of `zone` from words first.. of the answer: one word (a
// value or a profile file) goes to entry 1, otherwise one number per size class. False
// when a number is refused (answer_real), so that the question is asked again.
bool store_concentrations(const WordBuf& wb, int first, IcZone& zone) {
  // The argument first counts words from 1: with 8 words and first = 5, words 5 to 8 give 4.
  const int given = wb.nwords - first + 1;
  // Words beyond the class count are ignored. The callers check beforehand that there are enough.
  const int count = given == 1 ? 1 : pd.sed_nfract;
  // A single word is not tested as a number, because it may be the name of a profile file.
  if (count > 1 && !answer_reals(wb, first - 1, count, "Wrong entry for [Ci]!")) return false;
  // Word numbers start at 1 but the array starts at 0: for first = 5, class 1 takes words[4]. The
  // text is stored as typed.
  for (int n = 1; n <= count; ++n) zone.conc[n] = wb.words[first + n - 2];
  return true;
}

// The word order shown here has to stay in step with the order in which ask_zone_values reads the
// words.
std::vector<std::string> zone_values_prompt(int zone, bool ke, bool temperature) {
  std::vector<std::string> lines = {"", zone_title(" ==> INITIAL-CONDITION-SETUP-in-ZONE", zone)};
  if (pd.MOD_SOLVER < 3) {
    lines.insert(lines.end(), {"     Enter:  HH  UNIT", "        HH  = water surface elevation IF HH> 0",
                               "            = water depth             IF HH<=0",
                               "        UNIT= SI or EN for meters or feet for HH entry",
                               "     Note: It is normal to use HH=0 so that simulation starts with DRY"});
    return lines;
  }
  lines.push_back(std::string("     Enter:  U V HH UNIT") + (ke ? " TK ED" : "") + (temperature ? " T" : "") +
                  (three_d_sediment() ? " {Ci}" : ""));
  lines.insert(lines.end(), {"     U V:   velocity components in x and y directions in m/s (0 is often used)",
                             "     HH:    if HH>=0,HH is water surface elevation in feet or meter",
                             "            if HH<0,-HH is water depth WD in feet or meter",
                             "     UNIT:  Unit of U V and HH; EN or SI (EN-->ft/s, ft; SI-->m/s, m)"});
  if (ke) lines.push_back("     TK ED: turbulent kinetic energy (m^2/s^2) and its dissipation rate (m^2/s^3)");
  if (temperature) lines.push_back("     T:     water temperature in Celsius");
  if (three_d_sediment()) lines.insert(lines.end(), concentration_notes.begin(), concentration_notes.end());
  lines.push_back("     Note: U=0 & V=0 work well for most applications");
  return lines;
}

std::string zone_temperature(int zone) { return "initial temperature of zone " + std::to_string(zone); }

// Repeats the question until the values pass, then stores and echoes them. Each repeat begins with
// a new copy of the zone's record, so nothing from a refused attempt carries over.
void ask_zone_values(WordBuf& wb, int zone) {
  const bool diffusive = pd.MOD_SOLVER < 3;
  // Turbulence and temperature are switched off for the diffusive-wave solver, whose answer has
  // only HH and UNIT.
  const bool ke = !diffusive && k_epsilon_run();
  const bool temperature = !diffusive && pd.MOD_TEMPERATURE > 0;
  // Counts the words before {Ci}. A k-epsilon run with temperature needs 4 + 2 + 1 = 7, and the
  // concentrations then start at word 8.
  const int needed = diffusive ? 2 : 4 + (ke ? 2 : 0) + (temperature ? 1 : 0);
  if (!diffusive && three_d_sediment()) check_size_classes();
  for (;;) {
    read_answer(wb, "INITZONEPARAMS", zone_values_prompt(zone, ke, temperature),
                {.mode = zone_mode(zone), .eof_line = eof_line_file_run_sif});
    // Only too few words are caught here; the number of concentrations is checked further down.
    if (wb.nwords < needed) {
      if (complain_or_stop(" Wrong number of values! Try Again", "Wrong number of values in Init_Cond setup input",
                           wb.nwords))
        continue;
    }
    IcZone values = icd.ic_zone[zone];
    // the words as numbers: after the first refused one nothing more is read, and the
    // question is asked again
    bool refused = false;
    // Once a word is refused the flag stays set, because later calls skip the parsing and get no
    // value. They return 0.0, which is not stored, since the callers test the flag and ask again.
    // One bad answer therefore gives one message.
    const auto real = [&refused](const std::string& word, std::string_view message) {
      const std::optional<double> v = refused ? std::nullopt : answer_real(word, message, 1);
      refused = !v;
      return v.value_or(0.0);
    };
    if (diffusive) {
      values.HH = real(wb.words[0], "Wrong entry for HH!");
      if (refused) continue;
      if (key_match(wb.words[1], "EN", 2)) {
        // The table is in metres, so 10 ft becomes about 3.05 m. Division keeps the sign, which
        // tells an elevation from a depth.
        values.HH /= zan::feet_per_metre;
      } else if (!key_match(wb.words[1], "SI", 2)) {
        input_error("Wrong input! choose: SI or EN");
        continue;
      }
    } else {
      const char* uvh = "Wrong entry for Uin, Vin or Hin!";
      values.U = real(wb.words[0], uvh);
      values.V = real(wb.words[1], uvh);
      values.HH = real(wb.words[2], uvh);
      if (refused) continue;
      // One UNIT covers both velocities and HH, so the three are converted together. TK, ED and T
      // have fixed units and are left alone.
      if (key_match(wb.words[3], "EN", 2)) {
        values.U /= zan::feet_per_metre;
        values.V /= zan::feet_per_metre;
        values.HH /= zan::feet_per_metre;
      }
      // Index of the next optional word after U V HH UNIT. With turbulence, TK and ED are words[4]
      // and words[5] and T is words[6]; without it, T is words[4].
      int next = 4;
      if (ke) {
        values.TK = real(wb.words[next++], "Wrong entry for Tkin or Edin!");
        values.ED = real(wb.words[next++], "Wrong entry for Tkin or Edin!");
      }
      if (temperature) values.T = real(wb.words[next++], "Wrong entry for Temperature_In!");
      // Has to come before the temperature check, which would otherwise judge the 0.0 that stands
      // in for a refused word.
      if (refused) continue;
      if (temperature) {
        // An empty text means the temperature is accepted.
        const std::string refusal = water_temperature_refusal(values.T, zone_temperature(zone), answer_place());
        if (!refusal.empty()) {
          input_error(refusal);
          continue;
        }
      }
      if (three_d_sediment()) {
        // With 7 words needed and 10 typed, 3 are concentrations.
        const int given = wb.nwords - needed;
        // A single word is a value or a profile file; any other count must cover every size class.
        if (given != 1 && given < pd.sed_nfract) {
          if (complain_or_stop(" Wrong number of [Ci] values inputted! Try Again",
                               "Wrong number of [Ci] values inputted", needed))
            continue;
        }
        // Clears the "no_use" placeholders, so entries without a typed value end up empty.
        std::fill(values.conc.begin(), values.conc.end(), std::string{});
        if (!store_concentrations(wb, needed + 1, values)) continue;
      }
    }
    // The table changes only here, after all the checks above.
    icd.ic_zone[zone] = values;
    // Taken before the echo and handed to the warning after it, so the warning refers to the place
    // as it stood before the echo.
    const std::string place = answer_place();
    echo_answer("// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]");
    // Comes after the values are stored: it does not ask the question again.
    if (temperature) warn_warm_water(values.T, zone_temperature(zone), place);
    return;
  }
}

// Used when the flow state comes from a method other than zonal. Only the concentrations of the
// zone's record change; its velocities, level and temperature stay as they are.
void ask_zone_concentrations(WordBuf& wb, int zone) {
  std::vector<std::string> prompt = {"", zone_title(" ==> INITIAL-SEDIMENT-CONCENTRATION-in-ZONE", zone),
                                     "     Enter Sediment Concentration:   {Ci} "};
  prompt.insert(prompt.end(), concentration_notes.begin(), concentration_notes.end());
  check_size_classes();
  for (;;) {
    read_answer(wb, "INITZONEPARAMS", prompt, {.mode = zone_mode(zone), .eof_line = eof_line_file_run_sif});
    if (wb.nwords == 0) {
      if (complain_or_stop(" Wrong number of values! Try Again", "Wrong number of entry", wb.nwords)) continue;
    }
    if (wb.nwords != 1 && wb.nwords < pd.sed_nfract) {
      if (complain_or_stop(" Wrong number of [Ci] values entry! Try Again", "Wrong number of [Ci] values entry", zone))
        continue;
    }
    IcZone values = icd.ic_zone[zone];
    // Classes without a typed value become "0.0", so a single value or file name fills entry 1 and
    // leaves zeros in the rest.
    std::fill(values.conc.begin() + 1, values.conc.end(), std::string("0.0"));
    if (!store_concentrations(wb, 1, values)) continue;
    icd.ic_zone[zone] = values;
    echo_answer("// Zonal Constant Initial Condition for Sediment Concentration: Ci");
    return;
  }
}

// ---- zones -----------------------------------------------------------------------------------

// The number of zones and their file; then the values (flow form) or the concentrations of
// every zone.
void ask_zones(WordBuf& wb, bool flow_values) {
  // The flag flow_values changes the heading here and the question asked for each zone; the count
  // and the zone file are handled alike.
  std::vector<std::string> prompt = {
      "",
      flow_values ? " ==> NUMBER-OF-ZONE-with-the-ZONAL-APPROACH" : " ==> INITIAL_SEDIMENT_CONCENTRATION_ZONAL_SETUP",
      "     Choose one of the following two options:",
      "       1        --> Constant Values over the entire mesh domain",
      "       N  FNAME --> N=Number of Zones; FNAME=2DM mesh that contains the Material_IDs",
      "     NOTE: Each Material_ID identifies a mesh zone. Each zone can have its own",
      "           initial condition. N should equal to the number of Materials in the 2DM.",
  };
  int nzone = 0;
  for (;;) {
    read_answer(wb, "NUMINITZONES", prompt);
    if (wb.nwords == 0) {
      if (complain_or_stop(" At least one ENTRY is needed!. Try Again", " Wrong Initial Condition Method selection", 3))
        continue;
    }
    int err = 0;
    nzone = word_to_int(wb.words[0], err);
    if (err != 0) {
      if (complain_or_stop(" 1 or n File_Name is needed!. Try Again", " Wrong Input selection", 3)) continue;
    }
    // the count is checked against the table before anything is stored
    // the solver needs at least one zone record: a count of 0 would write a case it refuses
    if (nzone < 1) {
      input_error("The number of zones must be 1 or more");
      continue;
    }
    // Stops the run instead of asking again, and does so before the table is sized from this
    // count.
    if (nzone > max_ic_zones)
      fatal_stop("Too many initial-condition zones; at most " + zan::fmt_I(max_ic_zones, 0) + " are allowed", nzone);
    // A single zone covers the whole mesh, so no file is needed and further words are not looked
    // at.
    if (nzone > 1) {
      if (wb.nwords != 2) {
        if (complain_or_stop(" Two entries are needed!. Try Again", " Wrong Initial Condition Method selection", 4))
          continue;
      }
      if (refuse_file_name(wb.words[1], "FileName too long! up to 300 characters allowed",
                           "2DM file does not exist INTERA"))
        continue;
      // Stored only after the name has passed the check, so a refused name never reaches icd.
      icd.ic_zone_file = wb.words[1];
    }
    break;
  }
  icd.init_nzone = nzone;
  // One zone needs no resizing, since start_zone_table has already made entry 1.
  if (nzone > 1) {
    if (three_d_sediment()) {
      // One entry more than the zones, because entry 0 is unused: 3 zones need 4 entries. Resizing
      // keeps the zone 1 record, while the added ones start from the defaults.
      icd.ic_zone.resize(static_cast<std::size_t>(nzone) + 1);
      for (int iz = 1; iz <= nzone; ++iz) icd.ic_zone[iz].conc[1] = "no_use";
    } else {
      icd.ic_zone.assign(static_cast<std::size_t>(nzone) + 1, IcZone{});
    }
  }
  // Echoed before the loop, so the zone count comes ahead of the zone answers.
  echo_answer("// Constant Setup for Initial Condition: n_zone [2DM_filename]");
  for (int iz = 1; iz <= nzone; ++iz) {
    if (flow_values)
      ask_zone_values(wb, iz);
    else
      ask_zone_concentrations(wb, iz);
  }
}

}  // namespace

// DRY and AUTO need no follow-up of their own, so they match no branch here.
void ask_initial_conditions(WordBuf& wb) {
  ask_method(wb);
  if (std::abs(icd.init_method) == method_vary_we)
    ask_water_level_file(wb);
  else if (icd.init_method == method_rst)
    ask_restart_file(wb);
  else if (icd.init_method == method_zonal)
    ask_zones(wb, true);
  // The zonal method has already been through the zone questions, so a second call would ask for
  // the zone count again. The other methods set only the flow, and their concentrations are asked
  // for here.
  if (three_d_sediment() && icd.init_method != method_zonal) ask_zones(wb, false);
}

}  // namespace pre
