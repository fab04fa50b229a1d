// sec_fin: the output section. How the solver writes its results: the map format and unit
// system (with the optional STL view of the bed and face velocities), the output variables
// the run can produce with their headers and unit factors, the time window of the maxima
// file _MAX.dat (hours), the output times (an interval or a list of at most 100 times, in
// hours, held in seconds), the gauges of a watershed run coupled to a channel, and the
// pairing of block interfaces of multi-block meshes. A coastal case whose maps are not
// Tecplot's is warned that the wave fields go to those maps alone.
#include <algorithm>
#include <string>
#include <vector>

#include "preprocessor/casefile/sec_fin.hpp"

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_findel.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

constexpr int max_output_times = 100;
constexpr int maxima_variables = 5;  // WSE WD Vel Fr SS

constexpr std::string_view interval_label =
    "// Intermediate Result Output Control: INTERVAL(hour) OR List of T1 T2 ...  EMPTY means the end";
constexpr std::string_view time_list_label =
    "// Intermediate Result Output Control: User specified Time(HOUR) list: T1 T2 ...";
constexpr std::string_view time_list_end_label =
    "// Intermediate Result Output Control: Empty signals the end of T1 T2 ... input";

// Tested in this order: XMDFC is not taken for XMDF (a word longer than a key never
// matches it) and ZAN alone is ZANN.
constexpr Keyword formats[] = {{"XMDF", 4, 4},    {"XMDFC", 5, 5}, {"ZANC", 4, 1},
                               {"TECPLOT", 3, 2}, {"ZANN", 3, 3},  {"PARAVIEW", 4, 6}};
constexpr Keyword unit_systems[] = {{"SI", 2, 1}, {"ENGLISH", 2, 2}};
constexpr int tecplot_maps = 2;  // IGRAPH of TECPLOT

void ask_format(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> RESULT-OUTPUT-FORMAT-AND-UNIT-SELECTION",
      "     ENTER two parameters: FORMAT UNIT",
      "       FORMAT= ZANN --> Column Format for Nodal values",
      "               ZANC --> Column Format for Cell Center values",
      "               TEC  --> Special TECPLOT Format for Nodal values",
      "               XMDF --> Special SMS Output for Nodal values",
      "               XMDFC--> Special SMS Output for Cell Center values",
      "                        (File _XMDF.h5 is generated for XMDF and XMDFC)",
      "               PARAVIEW --> Format used by ParaView for nodal values",
      "       UNIT  = SI --> SI units (meter, m3/s)",
      "               EN --> English units (feet, ft3/s)",
      "       [FACE_V] = Optional output of Face Velocity to _FACEV.dat if FACE is appended",
      "       [STL]    = Optional output of 3D Bed to an STL file if STL is appended",
  };
  const Keyword* units = nullptr;
  const Keyword& format =
      ask_keyword(wb, {.key = "OUTPUTFORMAT",
                       .prompt = prompt,
                       .keywords = formats,
                       .min_words = 2,
                       .max_words = any_count,
                       .wrong_count = {"AT least two entries are needed"},
                       .no_keyword = {"Wrong entry! Use One Option among: XMDF XMDFC ZANC ZANN TEC PARA"},
                       .label = "// Results-Output-Format-and-Unit(ZANC/TEC/ZANN/XMDF/XMDFC/PARA;SI/EN) + Optional STL FACE",
                       .accept = [&](const Keyword&) {
                         units = find_keyword(unit_systems, wb.words[1]);
                         return units != nullptr || reject({"Wrong entry! Only SI EN should be the input"});
                       }});
  pd.IGRAPH = format.value;
  pd.UNIT = units->value;
  // the wave fields are columns of the Tecplot maps alone
  if (pd.MOD_MODULE == 3 && pd.IGRAPH != tecplot_maps) {
    zan::say("");
    zan::say(" *** WARNING: the wave fields (WAVE_H, WAVE_Ang, WAVE_Fr) go only to the Tecplot maps (TEC);\n"
             "     the " + std::string(format.key) + " maps of this coastal case hold the flow alone");
  }
  pd.stl_flag = pd.PRT_FaceV = 0;
  for (int k = 2; k < std::min(wb.nwords, 4); ++k) {
    if (key_match(wb.words[k], "STL", 3)) pd.stl_flag = 1;
    if (key_match(wb.words[k], "FACE", 4)) pd.PRT_FaceV = 1;
  }
}

// Positions the run cannot produce are cleared; the selected ones are packed with the
// headers and factors of the chosen unit system.
void select_output_variables() {
  std::vector<int>& sel = pd.PRT_VSELECT;
  const auto set = [&sel](int pos, bool on) { sel[entry_of(pos)] = on ? 1 : 0; };
  if (pd.MOD_SOLVER != 3) set(4, false);
  set(12, pd.MOD_INFIL > 0);
  if (pd.MOD_TEMPERATURE == 0) set(11, false);
  if (!k_epsilon_run()) {
    set(18, false);
    set(19, false);
  }
  if (pd.MOD_TURB < 3) set(20, false);
  if (pd.MOD_EROSION != 1)
    for (int pos = 21; pos <= 24; ++pos) set(pos, false);
  if (pd.MOD_EROSION == 0) set(31, false);
  if (pd.MOD_EROSION <= 1)
    for (int pos = 32; pos <= 34; ++pos) set(pos, false);

  const bool en = pd.UNIT == 2;
  int n = 0;
  for (int j = 0; j < pd.n_outvar; ++j) {
    if (sel[static_cast<std::size_t>(j)] == 0) continue;
    pd.var_header[static_cast<std::size_t>(n)] = en ? pd.var_header_en[j] : pd.var_header_si[j];
    pd.var_factor[static_cast<std::size_t>(n)] = en ? pd.var_factor_en[j] : pd.var_factor_si[j];
    ++n;
  }
  pd.n_outvar = n;
}

void ask_maxima(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> OUTPUT-MAXIMUM-VARIABLES",
      "     [ _MAX.dat contains Maximum Values of (WSE WD Vel Fr SS) over the specified time period) ]",
      "     ENTER one of two following options:",
      "       (1) Press ENTER key if _MAX.dat file is not an output",
      "       (2) TIME_Start  TIME_End",
      "           TIME_Start = time in HOURS when the maximum search starts",
      "           TIME_End   = time in HOURS when the maximum search ends",
      "     Note: maxima are taken at each mesh cell over the period",
  };
  const std::optional<std::vector<double>> window =
      ask_reals(wb, {.prompt = prompt,
                     .count = 2,
                     .wrong_count = {"Two entries are needed: Time_Start Time_End. Try again!"},
                     .not_a_number = {"Wrong entry for Time_Start and Time_End!"},
                     .label = "// Output File _MAX.dat is requested: Time_Start(hr) Time_End(hr)",
                     .empty_taken = true,
                     .accept = [](std::span<const double> v) {
                       return v[1] >= v[0] || reject({"Time_End must not be before Time_Start. Try again!"});
                     }});
  if (!window) {
    pd.N_max = 0;
    echo_answer("// Output File _MAX.dat is requested? (empty means NO)");
    return;
  }
  pd.N_max = maxima_variables;
  pd.Time_start = (*window)[0];
  pd.Time_end = (*window)[1];
}

// Maps come a step apart at most: an interval shorter than the time step is no interval the
// run can keep. True after the complaint (input_error).
bool refused_interval(double hours) {
  if (!(hours > 0.0 && hours * zan::seconds_per_hour < pd.DT)) return false;
  input_error(fmt::format("INTERVAL {} h is below the time step DT = {} s", hours, pd.DT));
  return true;
}

void output_interval(double hours) {
  pd.prt.time_int = hours * zan::seconds_per_hour;
  pd.prt.interval = -1;
}

// Adds the output times of an answer; false when one is refused (answer_reals), and then
// none of them is kept.
bool add_output_times(const WordBuf& wb) {
  const auto hours = answer_reals(wb, 0, wb.nwords, "Wrong entry for the output times T1 T2 ... Tn!");
  if (!hours) return false;
  if (pd.prt.user_for_print + wb.nwords > max_output_times)
    fatal_stop("Maximum number of times is 100; stopped in sec_fin", 1);
  for (const double h : *hours) pd.out_times.push_back(h * zan::seconds_per_hour);
  pd.prt.user_for_print += wb.nwords;
  pd.prt.time_int = -1.0;
  pd.prt.interval = -1;
  return true;
}

void ask_output_times(WordBuf& wb) {
  std::vector<std::string> prompt = {
      "",
      " ==> INTERMEDIATE-RESULT-OUTPUT-CONTROL",
      "     Option 1 --> Enter: INTERVAL",
      "              where INTERVAL is the time interval in HOURS",
      "     Option 2 --> Enter: T1 T2 ... Tn",
      "              where Ti is the time in HOURS when output is produced",
      "                (a minimal of 2 is needed)",
      "              Ti values may be entered on several lines of at most 20 values each",
      "     Note: results and restart files _RSTi.dat are written at each output time",
      "           INTERVAL < 0 means only the final results are written",
  };
  for (;;) {
    read_answer(wb, "OUTPUTINTERVAL", prompt);
    const bool listing = pd.prt.user_for_print > 0;
    if (wb.nwords == 0 && !listing) {
      input_error("At least one entry is needed. Try again!");
      continue;
    }
    if (wb.nwords == 0) {
      echo_answer(time_list_end_label);
      return;
    }
    if (wb.nwords == 1) {
      // one value sets the interval; after a list it only ends the list
      const auto hours = answer_real(wb.words[0], "Wrong entry for INTERVAL!");
      if (!hours) continue;
      if (!listing && refused_interval(*hours)) continue;
      if (!listing) output_interval(*hours);
      echo_answer(interval_label);
      return;
    }
    if (!add_output_times(wb)) continue;
    if (listing)
      echo_line();
    else
      echo_answer(time_list_label);
    prompt = {"", "==> Option to enter more times: T1 T2 ... Tn",
              "    Or press the ENTER key to end the T1 T2 ... input",
              "       where Ti is the time in HOURS when output is produced (up to 20 times each line!)"};
  }
}

// FULL mode: OUTPUTOPTION 1 (interval, the default), 2 (list of times) or 3 (final results).
void output_time_cards(WordBuf& wb) {
  const auto bad_option = [](const char* what) {
    zan::say(std::string(" *** ERROR: ") + what);
    zan::say(" *** ERROR: Using interval = -1");
    return 3;
  };
  int option = 1;
  if (read_answer(wb, "OUTPUTOPTION", {}, {.optional_card = true}) && wb.nwords > 0) {
    option = answer_int(wb.words[0], "Wrong entry for OUTPUTOPTION!").value_or(0);
    if (option < 1 || option > 3) option = bad_option("Bad output option detected!");
  }
  if (option == 1) {
    if (read_answer(wb, "OUTPUTINTERVAL", {}, {.optional_card = true}) && wb.nwords == 1) {
      const double hours = answer_real(wb.words[0], "Wrong entry for INTERVAL!").value_or(-1.0);
      if (refused_interval(hours)) return;
      output_interval(hours);
      echo_answer(interval_label);
      return;
    }
    option = bad_option("No Output Interval!");
  }
  if (option == 2) {
    for (;;) {
      read_answer(wb, "OUTPUTTIMES", {});
      if (add_output_times(wb)) break;
    }
    echo_answer(time_list_label);
    echo_text(time_list_end_label, "");
    return;
  }
  output_interval(-1.0);
  echo_text(interval_label, "-1");
}

void ask_output_control(WordBuf& wb) {
  pd.prt.user_for_print = 0;
  pd.out_times.clear();
  if (pd.MODE_TYPE == 3) {
    show({"", " ==> INTERMEDIATE-RESULT-OUTPUT-CONTROL"});
    output_time_cards(wb);
  } else {
    ask_output_times(wb);
  }
}

constexpr Keyword gauge_units[] = {{"CMS", 3, 1}, {"CFS", 3, 2}, {"SPECIAL", 3, 3}};

void ask_gauge(WordBuf& wb, int g) {
  const bool raster = pd.IGFORM == 0;
  std::vector<std::string> prompt = {
      "", zan::ffmt("(A,I4)", " ==> INFORMATION-for-GAUGE:", g),
      raster ? "     Enter: I J AREA" : "     Enter: ICELL or  Xgauge Ygauge UNIT"};
  if (!raster) prompt.push_back("       UNIT = SI or EN for meters or feet (CMS or CFS are taken as SI or EN)");
  GaugeInfo gauge{};
  for (;;) {
    read_answer(wb, "00", prompt);
    const char* refused = "Wrong entry for the gauge information!";
    if (raster) {
      if (wb.nwords != 3) {
        input_error("3 entries are needed");
        continue;
      }
      const auto i = answer_int(wb.words[0], refused);
      if (!i) continue;
      const auto j = answer_int(wb.words[1], refused);
      if (!j) continue;
      const auto area = answer_real(wb.words[2], refused);
      if (!area) continue;
      gauge.I = *i;
      gauge.J = *j;
      gauge.AREA = *area;
    } else if (wb.nwords == 1) {
      const auto cell = answer_int(wb.words[0], refused);
      if (!cell) continue;
      gauge.ICELL = *cell;
    } else if (wb.nwords == 3) {
      const auto xy = answer_reals(wb, 0, 2, refused);
      if (!xy) continue;
      double x = (*xy)[0], y = (*xy)[1];
      // a position's unit is a length unit; the discharge words CMS and CFS that older
      // scripts give here stand for SI and EN
      const std::string& unit = wb.words[2];
      if (key_match(unit, "EN", 2) || key_match(unit, "CFS", 3)) {
        x /= zan::feet_per_metre;
        y /= zan::feet_per_metre;
      } else if (!key_match(unit, "SI", 2) && !key_match(unit, "CMS", 3)) {
        input_error("SI or EN (or CMS or CFS) should be the entry");
        continue;
      }
      gauge.ICELL = cell_of_point_or_stop(x, y, g);
    } else {
      input_error("1 or 3 entries are needed");
      continue;
    }
    if (g == 1)
      echo_answer(raster ? "// Watershed Exit Gauge Info: I J AREA"
                         : "// Watershed 1D Channel Gauge Info: Icell or X Y UNIT");
    else
      echo_line();
    pd.gauge_info.push_back(gauge);
    return;
  }
}

void ask_gauges(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-GAGE-STATIONS-for-OUTPUT-in-1D-CHANNEL",
      "     Enter:  N_GAUGE UNIT  or  Press CARRIAGE-RETURN",
      "       N_GAUGE = number of gauges where time series of Q and Qs are written",
      "       UNIT    = CMS or CFS (SPECIAL: mm/hr for Q, tons/hectare/day for Qs)",
      "     An empty answer means no gauges",
  };
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords == 0) {
      echo_text("// N_Gauge UNIT (1=CMS 2=CFS 3=MM/HR or Tons/Hec/Day): empty line means N_hydrog=0", " ");
      return;
    }
    if (wb.nwords != 2) {
      input_error("N_GAUGES UNIT are needed");
      continue;
    }
    const Keyword* unit = find_keyword(gauge_units, wb.words[1]);
    if (unit == nullptr) {
      input_error("CMS CFS or SPEC should be the entry");
      continue;
    }
    const auto count = answer_int(wb.words[0], "N_GAUGES UNIT are needed");
    if (!count) continue;
    pd.prt.nhydrog = std::max(*count, 0);
    pd.prt.qunit = unit->value;
    echo_answer("// N_GAUGE UNIT(1=CMS 2=CFS 3=SPEC (MM/HR for Q;TONS/HEC/DAY for Qs)");
    break;
  }
  // a record per gauge as it is answered: the count alone, however large, allocates nothing
  pd.gauge_info.clear();
  for (int g = 1; g <= pd.prt.nhydrog; ++g) ask_gauge(wb, g);
}

// The block interfaces. On a converted quadrilateral mesh the pairs the boundary section
// found are rebuilt in order from their two ids; on another mesh of more than one block, or
// one with a BLOCK-FACE boundary line, the pairs are asked until an empty answer.
void ask_block_interfaces(WordBuf& wb) {
  if (pd.IGFORM == -1 && bnd.n_patch_pairs > 0) {
    std::vector<PatchPair> found(bnd.patch_pairs.begin() + 1, bnd.patch_pairs.begin() + 1 + bnd.n_patch_pairs);
    bnd.n_patch_pairs = 0;
    for (const PatchPair& pair : found)
      if (patch2(pair.idA, pair.idB) != 0) fatal_stop("Error in set_fin PATCHfound for the patching", 1);
    return;
  }
  if (msh.NBLOCK <= 1 && !bnd.block_face_lines) return;
  bnd.n_patch_pairs = 0;
  for (;;) {
    const std::vector<std::string> prompt = {
        "",
        zan::ffmt("(A,I3)", " ==> BLOCK-INTERFACE-PAIRING:", bnd.n_patch_pairs + 1),
        "     Enter: CARRIAGE-RET if all pairs are done",
        "  or Enter: ID1 ID2",
        "     ID1 ID2: boundary IDs of block_interface pair to be patched",
        "     NOTE: boundary patch ID1 should be smaller or equal to ID2",
    };
    read_answer(wb, "00", prompt, {.eof_line = eof_line_run_save});
    if (wb.nwords == 0) {
      echo_text("// Block-Interface-Patching", " ");
      return;
    }
    if (wb.nwords != 2) {
      complain_or_stop(" *** 2 Arguments needed. Try Again", "2 Arguments needed for BLOCK-INTERFACE-PAIRING");
      continue;
    }
    const auto ids = answer_ints(wb, 0, 2, "Error found for the patching");
    if (!ids) continue;
    if (patch2((*ids)[0], (*ids)[1]) != 0) {
      input_error("Error found for the patching", "Check your mesh & try again");
      continue;
    }
    echo_answer("// Block-Interface-Patching");
  }
}

}  // namespace

void sec_fin(WordBuf& wb) {
  ask_format(wb);
  select_output_variables();
  if (pd.MOD_MODULE == 1) ask_maxima(wb);
  ask_output_control(wb);
  pd.prt.nhydrog = 0;
  if (pd.MOD_MODULE == 2 && (pd.MOD_CHAN == 1 || pd.MOD_CHAN == 2) && pd.MOD_COUP == 1) ask_gauges(wb);
  ask_block_interfaces(wb);
}

}  // namespace pre
