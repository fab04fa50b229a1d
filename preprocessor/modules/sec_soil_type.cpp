// sec_soil_type: the soil and bed section. A rainfall run chooses its infiltration model
// (none or Green-Ampt). With infiltration or a sediment bed the section spreads zones over
// the mesh: one uniform zone, zones from a zone file, or one zone per survey point of a
// gradation file. Per zone it asks the Green-Ampt parameters (hydraulic conductivity in
// cm/h, suction head in cm, moisture deficit, kept as answered), the bed layers of a
// sediment run (count, thickness, cohesive type, and a composition or a layer gradation
// file) and the erodibility of watershed erosion, then the zone file. A mobile bed may set
// up layer thickness from 2DM files and the start gradation from a restart file (offered
// only with every option on); the erodible rock types that composition answers created get
// their model and properties last. A run without rain and sediment is asked nothing.
//
// A control file has no zone count: its zone file (card SUBSURFACEBEDFILE) is read first
// and its largest zone is the number of zones.
#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/rd_raster.hpp"
#include "preprocessor/mesh/zone_files.hpp"
#include "preprocessor/modules/bed_composition.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/sec_sed.hpp"
#include "preprocessor/modules/sediment_data.hpp"

namespace pre {

namespace {

// The answer to ask_method. sec_soil_type branches on it: the point method takes its beds from the
// survey file, the other two go through the zone list and the per-zone questions.
constexpr int method_uniform = 1, method_zonal = 2, method_point = 3;

// The last number of an entry is the value handed back for the keyword. Here it goes straight into
// MOD_INFIL, where anything below 1 is taken as no infiltration.
constexpr Keyword infiltration_models[] = {{"ZERO", 4, 0}, {"GREEN", 5, 1}};
constexpr Keyword methods[] = {{"UNIFORM", 3, method_uniform}, {"ZONAL", 3, method_zonal}, {"POINT", 3, method_point}};
constexpr int format_point = 3;
// The value picks the reader in read_zone_file: format_point has its own, while the other two
// share one that is told the format by its keyword text.
constexpr Keyword zone_formats[] = {{"ZANMAT", 6, 1}, {"2DM", 3, 2}, {"POINT", 5, format_point}};
constexpr Keyword yes_no[] = {{"YES", 3, 1}, {"NO", 2, 0}};
// The value is stored with the thickness file entry, 1 when Z is a thickness and 2 when it is a
// bottom elevation.
constexpr Keyword z_options[] = {{"THICK", 5, 1}, {"ELEV", 4, 2}};
constexpr Keyword rock_models[] = {{"KOVADIN", 3, 1}, {"STREAM-POWER", 3, 2}};

constexpr std::string_view name_too_long = "FileName too long! upto 300 characters allowed";
constexpr std::string_view zone_file_label = "// Soil-Type Zonal ID File: FileName FORMAT";
constexpr std::string_view name_is_too_long = "FileName is too long! only up to 300 characters are allowed";

// The label before zone 1's answer; the later zones echo their answer alone.
std::string_view first_zone(int z, std::string_view label) { return z == 1 ? label : std::string_view{}; }

// Partner of first_zone: the empty label it gives for zones after the first leads to an echo of
// the answer with no label above it. With three zones the label is written in zone 1 only.
void echo_accepted(std::string_view label) {
  if (label.empty())
    echo_line();
  else
    echo_answer(label);
}

// Extra words on the line are tolerated here, as max_words is any_count. The result decides
// whether sec_soil_type asks the Green-Ampt parameters for each zone.
void ask_infiltration_model(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> INFILTRATION-MODEL",
      "     Enter  INF_OPTION",
      "        INF_OPTION = ZERO  --> Zero infiltration",
      "                   = GREEN --> Green-Ampt Infiltration Model",
      "     Note: Infiltratin properties to be specified later with Soil Type",
  };
  pd.MOD_INFIL = ask_keyword(wb, {.key = "INFIL",
                                  .prompt = prompt,
                                  .keywords = infiltration_models,
                                  .max_words = any_count,
                                  .wrong_count = {"Wrong entry. Use ZERO or GREEN"},
                                  .no_keyword = {"Wrong input! Use: ZERO GREEN etc"},
                                  .label = "// Infiltration Model: ZERO GREEN ...)",
                                  .options = {.eof_line = eof_line_run_save}})
                     .value;
}

int ask_method(WordBuf& wb) {
  // A control file gets no choice of method. The zonal method is fixed and its answer is still
  // echoed, so the echoed input has the line although nothing was read.
  if (pd.MODE_TYPE == 3) {
    echo_text("// Bed Property Spatial Distribution Method (UNI ZON POINT)", "ZONAL");
    return method_zonal;
  }
  std::vector<std::string> prompt = {
      "",
      " ==> SOIL-TYPE/BED-PROPERTY-SPATIAL-DISTRIBUTION-OPTION",
      "        (Properties affaceting bed erosion and/or Infiltration)",
      "     Enter one of the following options:",
      "        UNIFORM --> Properties are uniform over the entire domain",
      "        ZONAL   --> Properties are uniform within each zone",
      "                    (zones are given by a file: 2DM, ZANMAT or points)",
      "        POINT   --> Properties are given at survey points",
      "                    (bed gradation survey data)",
  };
  // hide_flag only takes this note out of the prompt. The options it speaks of are tied to the
  // same flag at the end of sec_soil_type.
  if (pd.hide_flag == 0)
    prompt.push_back("        NOTE: Later, options are available to overwrite the setup here (variable thickness ...)");
  return ask_keyword(wb, {.key = "SUBSURFACEBED",
                          .prompt = prompt,
                          .keywords = methods,
                          .wrong_count = {"one value is needed"},
                          .no_keyword = {"Wrong entry! Select one of UNI ZON POINT as input"},
                          .label = "// Soil Type Spatial Distribution Method (UNI ZON POINT)"})
      .value;
}

// Not used for a control file. The number sizes the zone list, and the zone file read later is
// refused if it names a larger zone, so it has to cover the highest zone ID and not just the
// number of different IDs: zones 1, 2 and 7 need 7.
int ask_zone_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-ZONES-for-SOIL-TYPE-SPATIAL-DISTRIBUTION",
      "     Enter an integer:   N_ZONE",
      "     N_ZONE = number of soil type zones (== number of materials in the 2DM file if used)",
      "     Each ZONE contains the infiltration and/or Subsurface Sediment Properties",
  };
  return ask_int(wb, {.key = "NUMSUBSURFACEZONES",
                      .prompt = prompt,
                      .wrong_count = {"one integer is needed"},
                      .ranges = {{.low = 1, .outside = {"N_ZONE>0 is required!"}}},
                      .label = "// Number of Soil Type Zones"});
}

// Zones are numbered from 1 and z indexes the zone list directly, so create_bed_zone_list must
// have run. The values are stored in the units of the prompt, without conversion.
void ask_green_ampt(WordBuf& wb, int z) {
  const std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I4)", " ==> INFILTRATION-PROPERTIES-for-Zone:", z),
      "     Enter: H_COND S_HEAD M_DEFICIT",
      "     Where:",
      "     H_COND   = hydraulic conductivity (cm/hr)",
      "     S_EHAD   = suction head (cm)",
      "     M_DEFICIT= moisture content deficit",
  };
  // The result is dereferenced at once. That relies on ask_reals giving a value whenever
  // empty_taken is not set, so setting it here would need a check for no value as well.
  const std::vector<double> v = *ask_reals(
      wb, {.prompt = prompt,
           .count = 3,
           .wrong_count = {"3 values are needed"},
           .label = first_zone(z, "// For each soil type: h_cond(cm/hr) s_head(cm) m_deficit:"),
           // a conductivity below 0 takes no water, a suction or a deficit below 0 makes the
           // rate no number, and a deficit above 1 is more pore space than the soil has
           .accept = [](std::span<const double> v) {
             // Zero is allowed for all three values, and the deficit may be exactly 1. The checks
             // run in the order of the words, so the first bad value decides the message.
             if (v[0] < 0.0) return reject({"H_COND >= 0 is needed (0 keeps the zone dry)"});
             if (v[1] < 0.0) return reject({"S_HEAD >= 0 is needed"});
             if (v[2] < 0.0 || v[2] > 1.0) return reject({"M_DEFICIT from 0 to 1 is needed"});
             return true;
           }});
  BedZone& zone = soil.bed_zone_list[static_cast<std::size_t>(z)];
  zone.H_COND = v[0];
  zone.S_HEAD = v[1];
  zone.M_DEFICIT = v[2];
  zone.T_END = 1e10;
}


// ---- bed layers ----------------------------------------------------------------------------

// The _OUT.dat line of a layer's fractions.
void summarise_fractions(std::span<const double> f) {
  // Builds the line in full and then writes it to the summary only. The fractions come in with
  // class 1 at index 0, unlike in Composition, and no more than max_sed_classes are printed.
  std::string line = "     Bed Gradation: Fractions of Each Size Class = ";
  for (std::size_t k = 0; k < f.size() && k < max_sed_classes; ++k) line += zan::ffmt("(F8.5)", f[k]);
  zan::say("", zan::To::summary);
  zan::say(line, zan::To::summary);
}

// Returns the layer count with the active layer added, so NLAY 3 gives 4, and NLAY 0 gives 1 for a
// bed that starts with nothing below the active layer. The fixed bed, NLAY -1, is passed on as -1
// and must not be raised by 1, or it would look like a bed without any layer.
int ask_layer_count(WordBuf& wb, int z) {
  std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I4)", " ==> NUMBER-OF-SUBSURFACE-LAYERS-in-Zone:", z),
      "     Enter:  NLAY",
      "        NLAY = number of subsurface bed layers excluding the active layer",
      "     Note: (1) A minimum of NLAY=2 is recommened even if the bed is uniform vertically",
      "               Reason: so that deposied sediments may be treated more accurately",
      "           (2) NLAY= 0 may be used to describe an initially non-erodible bed (deposition is allowed later)",
  };
  if (pd.hide_flag == 0) {
    prompt.emplace_back("           (3) NLAY=-1 may be used to describe a fixed elevation bed (no net erosion and deposition)");
    prompt.emplace_back("               Usage: Inlets wirh CAPACITY as BC (note: gradation is still needed at the inlet).");
    prompt.emplace_back("           (4) For erodible rock, NLAY=1 should be used as rock is counted as a bed layer");
  }
  // For a control file the mode carries the zone as well: zone 2 gives 203, whose last digit is
  // still the 3 of the control-file mode.
  const int n = ask_int(wb, {.key = "NUMSUBSURFACELAYER",
                             .prompt = prompt,
                             .wrong_count = {"one value is needed for NLAY"},
                             .label = "// Number of Bed Layers",
                             .options = {.mode = pd.MODE_TYPE == 3 ? 100 * z + 3 : pd.MODE_TYPE}});
  if (n == -1) return -1;
  // One place of max_bed_layers is kept for the active layer, hence the n + 1 in the test. A count
  // outside the limits ends the run instead of being asked again.
  if (n < 0 || n + 1 > max_bed_layers)
    fatal_stop("Stopped in sec_blo NLAY: NLAY " + std::to_string(n) + " of zone " + std::to_string(z) +
                   " is not one of -1 to " + std::to_string(max_bed_layers - 1),
               z);
  return n + 1;
}

// The lines of a layer gradation file, every line counted.
long count_lines(const std::string& name) {
  std::ifstream in(name);
  if (!in) {
    zan::say("");
    throw zan::Stop(zan::Stop::plain, " *** ERROR: unable to open Gradation File! name: " + name);
  }
  // The count includes blank and heading lines, and a last line without a line end counts too. An
  // empty file gives 0, which ask_layer_thickness refuses.
  long n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// Thickness and cohesive type of layer L = m + 1 of zone z, or the layer's gradation file.
void ask_layer_thickness(WordBuf& wb, int z, int m, BedZone& zone) {
  std::vector<std::string> prompt = {"     Enter: THICKNESS UNIT [COHESIVE_TYPE]"};
  // The flag hides the file option from the prompt, yet a single word is handled as a file name
  // below whatever the flag is.
  if (pd.hide_flag == 0) {
    prompt.emplace_back("  Or Enter: FileName");
    prompt.emplace_back("            Special option for spatially-varying Bed Properties for the subsurface layer");
  }
  for (const char* line : {"     WHERE:", "       THICKNESS    = thickness of the layer",
                           "       UNIT         = EN or SI; EN-->Thickness in feet; SI-->thickness in meter",
                           "       COHESIVE_TYPE= cohesive sediment type of the layer (0 or none: non-cohesive)",
                           "       FileName     = the gradation file of the layer (its properties cell by cell)"})
    prompt.emplace_back(line);
  // L is the place in the zone's arrays, where 1 is the active layer; m is the number shown to the
  // user. Layer 1 below the surface is therefore stored at 2.
  const std::size_t L = static_cast<std::size_t>(m) + 1;
  // Zone and layer are packed into the mode for a control file: zone 2, layer 1 gives 20103. The
  // layer has two digits, so it must stay below 100 to leave the zone digits alone.
  const int mode = pd.MODE_TYPE == 3 ? 10000 * z + 100 * m + 3 : pd.MODE_TYPE;
  for (;;) {
    read_answer(wb, "SUBSURFACETHICKNESS", prompt, {.mode = mode});
    if (wb.nwords == 0) {
      input_error("At least 2 values are needed!");
      continue;
    }
    // One word means a gradation file, two or more mean a thickness with its unit.
    if (wb.nwords == 1) {
      const std::string& name = word(wb, 1);
      int err = 0;
      word_to_real(name, err);
      // err is 0 when the word reads as a number. A lone 0.5 is thus a thickness without its unit,
      // not a file called 0.5, and it stops the run.
      if (err == 0) fatal_stop("Stopped in sec_blo FILENAME Option", wb.nwords);
      if (refuse_file_name(name, name_too_long, "Gradation file does not exist")) continue;
      const long lines = count_lines(name);
      // the solver reads a thickness of 0 or less as the number of the file's lines
      if (lines < 1) {
        input_error("Gradation file is empty");
        continue;
      }
      zone.Filename[L] = name;
      // The sign marks the layer as described by a file: 120 lines are stored as -120.
      // ask_zone_layers tests for this sign and then asks no composition.
      zone.Thickness[L] = -static_cast<double>(lines);
      zone.Cohesive_TypeID[L] = 0;
      echo_accepted(first_zone(z, "// The Layer Bed Gradation Property is from a file named as follows:"));
      return;
    }
    const auto thickness = answer_real(word(wb, 1), "At least 2 values are needed!");
    if (!thickness) continue;
    int cohesive = 0;
    // The cohesive type is optional and stays 0 without a third word. A third word that is no
    // integer stops the run, whereas a type out of range is only asked again.
    if (wb.nwords >= 3) {
      int err = 0;
      cohesive = word_to_int(word(wb, 3), err);
      if (err != 0) fatal_stop("Stopped in sec_soil_type THICKNESS Cohesive_Type", z);
    }
    // a value of 0 or less would be read as a gradation file's line count
    if (!(*thickness > 0.0)) {
      input_error("THICKNESS > 0 is needed!");
      continue;
    }
    if (unit_refused(wb, 2, "THICKNESS")) continue;
    // The upper limit is the number held in sed.mod_cohesive. When that is 0, the only type
    // accepted is 0, non-cohesive.
    if (cohesive < 0 || cohesive > sed.mod_cohesive) {
      input_error(named_value("COHESIVE_TYPE", cohesive) + " is not one of the cohesive types 0 to " +
                  std::to_string(sed.mod_cohesive));
      continue;
    }
    // Thickness is held in metres. An answer of 10 EN is divided by the feet in a metre and
    // becomes about 3.048. Testing for EN alone is enough, because unit_refused has already looked
    // at this word.
    zone.Thickness[L] = key_match(word(wb, 2), "EN", 2) ? *thickness / zan::feet_per_metre : *thickness;
    zone.Cohesive_TypeID[L] = cohesive;
    echo_accepted(first_zone(z, "// Thickness Unit(SI/EN) Cohesive_TYPE for each layer within a zone"));
    return;
  }
}

// Fills the layers of one zone from the top down. The questions for a layer come in the order
// thickness, then composition, and the composition is asked only when the layer does not come from
// a file.
void ask_zone_layers(WordBuf& wb, int z) {
  BedZone& zone = soil.bed_zone_list[static_cast<std::size_t>(z)];
  // Both sizes are one more than the maximum because layers and size classes count from 1; row 0
  // and column 0 stay unused. The fresh zeros remain for the layers that get no composition here.
  zone.Composition.assign(static_cast<std::size_t>(max_bed_layers) + 1,
                          std::vector<double>(static_cast<std::size_t>(max_sed_classes) + 1, 0.0));
  const auto store = [&zone](std::size_t L, const std::vector<double>& f) {
    // Shifts the fractions by one place, so f[0] becomes class 1. The row has room for
    // max_sed_classes values, and a longer f would write past its end.
    std::copy(f.begin(), f.end(), zone.Composition[L].begin() + 1);
  };
  // a morphological run and a mobile bed under the diffusive solvers have one subsurface layer
  const bool one_layer = pd.MOD_EROSION == 1 || (pd.MOD_SOLVER < 3 && pd.MOD_EROSION == 2);
  // The fixed value 2 is in the same terms as the result of ask_layer_count: the active layer plus
  // one layer below it.
  zone.nlay = one_layer ? 2 : ask_layer_count(wb, z);
  // Starts at 2 because place 1 belongs to the active layer. With nlay 4 this runs through L = 2,
  // 3, 4 for layers 1, 2, 3; with nlay 1 or -1 it does not run at all.
  for (int L = 2; L <= zone.nlay; ++L) {
    const int m = L - 1;
    const std::size_t l = static_cast<std::size_t>(L);
    zan::say("", zan::To::summary);
    zan::say(zan::ffmt("(A,I4,A,I4)", "     Properties in Zone = ", z, " Layer =", m), zan::To::summary);
    // Set for each layer beforehand; only ask_layer_thickness replaces it, when the answer is a
    // gradation file.
    zone.Filename[l] = no_file_used;
    zan::say("");
    zan::say(zan::ffmt("(A,I4,A,I4,A)", " ==> BED-LAYER-PROPERTIES-FOR-ZONE#", z, " (LAYER#", m, ")"));
    if (pd.MOD_EROSION == 1) {
      // Zero is written directly, past the check that refuses it as an answer. It is not negative,
      // so the composition of this layer is still asked.
      zone.Thickness[l] = 0.0;
      zone.Cohesive_TypeID[l] = 0;
    } else if (one_layer) {
      // The one layer of a diffusive mobile bed gets a set thickness and no question, and it
      // cannot be cohesive.
      zone.Thickness[l] = deep_bed_layer;
      zone.Cohesive_TypeID[l] = 0;
    } else {
      ask_layer_thickness(wb, z, m, zone);
    }
    // A negative thickness is a file's line count. The composition then belongs to that file, so
    // nothing is asked and the zeros in Composition stay.
    if (zone.Thickness[l] < 0.0) continue;
    const std::vector<double> f = read_bed_composition(wb, z, m);
    store(l, f);
    summarise_fractions(f);
  }
  // A fixed bed has no layers below the surface, but its gradation is still needed, so it goes
  // into place 1, the active layer. The loop above was skipped for it.
  if (zone.nlay == -1) store(1, read_fixed_bed_composition(wb, z));
}

void ask_kusle(WordBuf& wb, int z) {
  const std::vector<std::string> prompt = {
      "",
      zan::ffmt("(A,I4)", " ==> SOIL-EROSION-MODEL-PARAMETERS-for-SOIL-TYPE:", z),
      "     Enter: KUSLE",
      "     Where:",
      "     KUSLE = erodibility of the USLE eqn used by Kilink-Richardson Model",
  };
  // Stored per zone in the same record as the layers. sec_soil_type asks it only when MOD_MODULE
  // and MOD_EROSION are both 2.
  soil.bed_zone_list[static_cast<std::size_t>(z)].KUSLE =
      ask_real(wb, {.prompt = prompt,
                    .wrong_count = {"One value is needed for KUSLE"},
                    .label = first_zone(z, "// KUSLE for each soil type with the Kilinc-Richardson Model")});
}

// ---- zone file and survey points -------------------------------------------------------------

struct ZoneFile {
  // The name goes to the readers and into the messages of read_zone_file.
  std::string name;
  int format = 0;         // a code of zone_formats
  std::string echo_line;  // the accepted answer, for an echo written later
};

// The zone file answer; echoed here unless `echo` is false.
ZoneFile ask_zone_file(WordBuf& wb, bool echo) {
  const std::vector<std::string> prompt = {
      "",
      " ==> SOIL-TYPE-SPATIAL-DISTRUBUTION-FILE-ENTRY",
      "     Enter:  FILENAME FORMAT",
      "     Where:",
      "        FILENAME: The file name containing the material/zone IDs",
      "        FORMAT  : ZANMAT, 2DM, or POINT",
      "           ZANMAT --> The ZANMAT material file of the mesh; Material ID = Soil-type ID",
      "           2DM    --> The 2DM mesh file cretaed by SMS; Material ID = Soil-type ID",
      "           POINT  --> A point file with the following format:",
      "                        1st Line:  number of data points",
      "                        Other Lines: X Y ID",
  };
  // The keyword is the second word, so the file name in the first word is checked by the accept
  // function. A line passes only if both the format and the file are good.
  const Keyword& format = ask_keyword(
      wb, {.key = "SUBSURFACEBEDFILE",
           .prompt = prompt,
           .keywords = zone_formats,
           .min_words = 2,
           .max_words = 2,
           .word = 2,
           .wrong_count = {"Two entries needed"},
           .no_keyword = {"Wrong format entered; ZANSEDMAT 2DM or POINT is the entry"},
           .label = zone_file_label,
           .echo = echo,
           .accept = [&wb](const Keyword&) {
             return !refuse_file_name(word(wb, 1), name_too_long, "Bed gradation file does not exist");
           }});
  // Name and format are also left in soil. read_zone_file takes the format text from there rather
  // than from the ZoneFile, so the two must come from the same answer.
  soil.zone_file = word(wb, 1);
  soil.zone_file_format = format.key;
  // The line is copied now because a control file echoes it only after the questions of all zones
  // have been answered.
  return {word(wb, 1), format.value, std::string(zan::trim_right(pd.line_buf))};
}

// The zone of every cell from the zone file into CELL_SOIL, whose zones must lie within the
// `nzone` answered (any number of zones: nzone INT_MAX); returns the largest zone of the file.
int read_zone_file(const ZoneFile& zf, int nzone) {
  if (zf.format == format_point) {
    // The point reader does its own work on CELL_SOIL, so the largest zone is found by going over
    // the cells afterwards. It is the largest zone given to a cell, and 0 if no cell has one above
    // 0.
    rd_soil_class(zf.name, nzone);
    int largest = 0;
    for (int ic = 1; ic <= msh.NCELLT; ++ic)
      largest = std::max(largest, msh.CELL_SOIL[static_cast<std::size_t>(cell_entry(ic))]);
    return largest;
  }
  // One entry per cell with index 0 unused, filled by rd_block_prop together with the largest
  // zone. It is a separate buffer, so CELL_SOIL is untouched until the largest zone has been
  // checked against nzone.
  std::vector<int> zones(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
  int largest = 0;
  rd_block_prop(1, largest, zones, zf.name, soil.zone_file_format);
  // the zone records were made for the zones answered
  if (largest > nzone)
    fatal_stop("Stopped in sec_soil_type: the zone file " + zf.name + " names zone " + zan::fmt_I(largest, 0) +
                   ", but only " + zan::fmt_I(nzone, 0) + " soil zones were given",
               largest);
  // The zones are listed by cell number, but the mesh arrays are addressed through cell_entry.
  // Mixing the two up would give cells the parameters of another cell's zone.
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const int entry = cell_entry(ic);
    // an active cell takes the parameters of its zone
    if (zones[static_cast<std::size_t>(ic)] < 1 && msh.CELL_TYPE[static_cast<std::size_t>(entry)] >= 1)
      fatal_stop("Stopped in sec_soil_type: the zone file " + zf.name + " gives active cell " + zan::fmt_I(ic, 0) +
                     " no soil zone (zone " + zan::fmt_I(zones[static_cast<std::size_t>(ic)], 0) + ")",
                 ic);
    // A cell that is not active may keep a zone below 1, since the test above stops the run only
    // for a CELL_TYPE of 1 or more.
    msh.CELL_SOIL[static_cast<std::size_t>(entry)] = zones[static_cast<std::size_t>(ic)];
  }
  return largest;
}

std::string ask_survey_file(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> BED-SEDIMENT-PROPERTY-FROM-SURVEY-DATA",
      "     Enter:  FILENAME",
      "     FILENAME = the file of the bed gradation at survey points:",
      "        1st Line: NTYPE NFRACTION (number of survey points and of size classes)",
      "        Then for each point: Point_ID X Y NLAY",
      "           followed by NLAY lines: p1 p2 ... p_nfrac THICKNESS Clay_Density IUNIT",
      "           (p_i = fraction of size class i; IUNIT=1: THICKNESS in feet, else in meters)",
      "           Point_ID is ignored; Clay_Density is ignored except for cohesive sediment",
  };
  // Only the name is settled here; sec_soil_type hands it on to rd_gradation, which takes the
  // place of the zone questions.
  return ask_file_name(wb, {.key = "BEDSEDSURVEY",
                            .prompt = prompt,
                            .wrong_count = {"One entry, FILENAME, is needed"},
                            .too_long = name_too_long,
                            .missing = {"SOIL TYPE file does not exist"},
                            .label = "// File Name for Bed Gradation on Survey Points:"});
}

// ---- special bed set-up --------------------------------------------------------------------

// One thickness 2DM file; false for the empty answer that ends the list.
bool ask_thickness_file(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> BED-LAYER-THICKNESS-SETUP",
      "        This thickness over-writes the THICKNESS that has been setup before",
      "     Press ENTER key to skip this input",
      "  or Enter:   FILE_NAME   ID_ZONE  ID_LAYER  Z_OPTION  GSCALE",
      "     Where:",
      "     FILE_NAME = a 2DM file of the mesh whose Z is the THICKNESS or the bottom ELEVATION of the layer",
      "     ID_ZONE   = The mesh zone ID (1 to nzon) whose thickness is to be modified",
      "     ID_LAYER  = The bed layer ID (1 to nlay) whose thickness is to be modified",
      "     Z_OPTION  = THICK or ELEV",
      "     GSCALE    = A real number for the unit of Z: Z/GSCALE gives Z in meters",
  };
  // Checks the words from left to right and goes back to the read at the first one refused.
  // Nothing in soil changes until the whole line has passed.
  for (;;) {
    read_answer(wb, "00", prompt);
    // The empty line is the normal end of the list, not an error, and is the only way to get
    // false.
    if (wb.nwords == 0) {
      echo_text("// Special-Bed-Layer-THICKNESS-Setup in a zone and layer (Empty Means Not Used)", " ");
      return false;
    }
    if (wb.nwords != 5) {
      input_error("5 entries are needed: File_Name ID_Zone ID_Layer OPTION GSCALE");
      continue;
    }
    const std::string& name = word(wb, 1);
    if (name.size() > max_file_name) {
      input_error(name_is_too_long);
      continue;
    }
    // Entries count from 1, so the first file gets place 1. A file beyond the maximum ends the run
    // instead of being asked again.
    const int entry = soil.nsed_thickness_number + 1;
    if (entry > max_thickness_files) fatal_stop("A maximum of 10 THICKNESS files is allowed sec_blo", entry);
    // the case file holds the name in 80 characters
    if (name.size() > 80) {
      input_error("FileName is too long! only up to 80 characters are allowed");
      continue;
    }
    if (!names_a_file(name)) {
      input_error("Thickness 2DM file does not exist");
      continue;
    }
    // The two integers follow the file name, zone first and layer second. The layer is the user's
    // number, which leaves out the active layer.
    const auto ids = answer_ints(wb, 1, 2, "ID_Layer and/or ID_Zone > 0 is needed!");
    if (!ids) continue;
    const int zone_id = (*ids)[0], layer_id = (*ids)[1];
    if (zone_id < 1 || layer_id < 1) {
      input_error("ID_Layer and/or ID_Zone > 0 is needed!");
      continue;
    }
    // The zone is compared with soil_ntype, so these questions can come only after the zones have
    // been set up.
    if (zone_id > soil.soil_ntype || layer_id > max_bed_layers - 1) {
      input_error("ID_Zone up to the number of zones and ID_Layer up to 9 are needed!");
      continue;
    }
    const Keyword* option = find_keyword(z_options, word(wb, 4));
    if (option == nullptr) {
      input_error("THICK or ELEV is the expected entry; try again!");
      continue;
    }
    // GSCALE is the number of file units in a metre. For Z in feet it is about 3.28084, and a Z of
    // 32.8084 then means 10 m.
    const auto gscale = answer_real(word(wb, 5), "GSCALE > 0 is needed!");
    if (!gscale) continue;
    // Z is divided by it
    if (!(*gscale > 0.0)) {
      input_error("GSCALE > 0 is needed!");
      continue;
    }
    // The list is sized once, for the first file, with one place more than the maximum because
    // place 0 is not used.
    if (soil.thickness_2dm_list.empty()) soil.thickness_2dm_list.resize(static_cast<std::size_t>(max_thickness_files) + 1);
    soil.thickness_2dm_list[static_cast<std::size_t>(entry)] = {zone_id, layer_id, option->value, *gscale, name};
    // The count is raised after the entry is stored, so a refused line uses up no place and the
    // next try gets the same number.
    soil.nsed_thickness_number = entry;
    echo_answer("// Special-Bed-Layer-THICKNESS-Setup(2DM_FILE_NAME ID_Zone ID_Layer Z_Option(THICK or ELEV) GSCALE");
    return true;
  }
}

// Takes one restart file at most. An empty answer leaves the three members as they are, and
// otherwise they are set together once all three words have passed.
void ask_zeroing(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> SPECIAL-SUBSURFACE-BED-GRADATION-AND-ELEVATION-SETUP",
      "     Enter:   FILE_NAME  N_LAYER  Z_CHANGE",
      " OR: Enter Carriage-Return to skip this input",
      "     where:",
      "     FILE_NAME = the _RST.dat file from an ZAN-2D solution with the same mesh",
      "     N_LAYER   = number of subsurface layers whose gradation is from the _RST.dat file",
      "     Z_CHANGE  = YES if the bed elevation is also from the _RST.dat file; NO otherwise",
  };
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords == 0) {
      echo_text("// Special-Surface-Layer-Gradation-Specification (Empty Means Not Used)", " ");
      return;
    }
    if (wb.nwords != 3) {
      input_error("THREE entries, RST_FileName NLAYER Z_CHANGE, are needed");
      continue;
    }
    if (refuse_file_name(word(wb, 1), name_is_too_long, "The _RST.dat file does not exist")) continue;
    const auto n_layer = answer_int(word(wb, 2), "THREE entries, RST_FileName NLAYER Z_CHANGE, are needed");
    if (!n_layer) continue;
    const Keyword* z_change = find_keyword(yes_no, word(wb, 3));
    if (z_change == nullptr) {
      input_error("Entry 3 shoule be YES or NO; try again");
      continue;
    }
    soil.rst_zero_file = word(wb, 1);
    // The active layer is added to the count, as in ask_layer_count: an answer of 2 is stored as
    // 3.
    soil.ZERO_NLayer = *n_layer + 1;
    // 2 stands for gradation and bed elevation from the file, 1 for gradation alone.
    soil.ZEROing = z_change->value == 1 ? 2 : 1;
    echo_answer("// Special-ZEROing-Gradation&Elevation-Setup (RST_FileName; N_Layer; Z_CHANGE(Yes_or_No))");
    return;
  }
}

void ask_special_options(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> SPECIAL-OPTIONS-for-BED-SEDIMENT-PROPERTIES",
      "     Enter: YES    if at least one option listed below is used",
      "  or Enter: NO     to skip this input option",
      "     List of Options:",
      "       (1) Use Z of a 2DM file to specify the Thickness or Bottom Elevation of a vertical layer",
      "       (2) Initial bed gradation and/or elevation are from an _RST.dat file (ZEROing)",
  };
  // Both an empty line and NO leave without asking about the files; they differ only in the line
  // that is echoed. YES leaves the loop and goes on below.
  for (;;) {
    read_answer(wb, "BEDSEDSPECIALOPTS", prompt);
    if (wb.nwords == 0) {
      echo_text("// Special-Bed-Property-Setup-Options (Empty Means Not Used)", " ");
      return;
    }
    // A wrong number of words is turned into a null keyword, so one test and one message serve for
    // both kinds of bad answer.
    const Keyword* answer = wb.nwords == 1 ? find_keyword(yes_no, word(wb, 1)) : nullptr;
    if (answer == nullptr) {
      input_error("One entry, YES or NO, is needed");
      continue;
    }
    echo_answer(
        "// Special-Setup-for-Sursurface-Bed-Properties(Varying_Thickness, ZEROing_for_Gradation_and_Elevation) (YES "
        "or NO)");
    if (answer->value == 0) return;
    break;
  }
  // The count must start from 0 here because ask_thickness_file takes its next place from it.
  soil.nsed_thickness_number = 0;
  // The work is done in the condition. Each accepted file gives true and brings the question
  // again, until an empty line ends the list.
  while (ask_thickness_file(wb)) {
  }
  ask_zeroing(wb);
}

// ---- erodible rock ---------------------------------------------------------------------------

void ask_rock_type(WordBuf& wb, int t) {
  soil.mod_bedrock = ask_keyword(wb, {.prompt = {"",
                                                 zan::ffmt("(A,I4)", " ==> MODEL-SELECTION-of-ERODIBLE-BEDROCK-for-type-", t),
                                                 "     Enter   MODEL",
                                                 "     WHERE:",
                                                 "     MODEL = KOVADIN  --> Kovadin Total Erosion Model "
                                                 "(Hydraulic+Abrassive) is used",
                                                 "           = STREAM-POWER --> Stream Power Model is used"},
                                      .keywords = rock_models,
                                      .wrong_count = {"Enter KOV or STR to select the rock erosion model"},
                                      .no_keyword = {"Wrong entry! Select KOV or STR as input"},
                                      .label = first_zone(t, "// Erodible Rock Model Used (KOV or STREAM)")})
                         .value;
  // The choice decides the prompt, how many words are needed and which members of the record are
  // filled.
  const bool kovadin = soil.mod_bedrock == 1;
  std::vector<std::string> prompt = {"", zan::ffmt("(A,I4)", " ==> ERODIBLE-BEDROCK-PROPERTIES-for-type-", t)};
  if (kovadin) {
    for (const char* line : {"     Enter 6 parameters: d_cover Kh Tau_cri Ka Young Tensile",
                             "     d_cover = sediment depth (m) above which the rock is not eroded",
                             "     Kh      = hydraulic erodibility coefficient",
                             "     Tau_cri = critical shear stress of the rock (Pa)",
                             "     Ka      = abrasive erodibility coefficient",
                             "     Young   = Young's modulus of the rock (MPa)",
                             "     Tensile = tensile strength of the rock (MPa)",
                             "     (Kh=0.0 to turn off Hydraulic scour; Young=0 to turn off Abrasive Scour)"})
      prompt.emplace_back(line);
  } else {
    for (const char* line : {"     Enter 5 parameters: d_cover Eh Alpha Beta Kh_file",
                             "            (Rate = Eh*V*(p/p_c-1)**alpha   p_c=Kh_file**Beta)",
                             "     d_cover = sediment depth (m) above which the rock is not eroded",
                             "     Eh      = erodibility coefficient"})
      prompt.emplace_back(line);
  }
  // Kovadin reads 6 numbers from 6 words. Stream power reads 4 numbers but needs 5 words, because
  // the fifth may be a file name and is taken as text further down.
  const std::vector<double> v = *ask_reals(
      wb, {.prompt = prompt,
           .count = kovadin ? 6 : 4,
           .min_words = kovadin ? 6 : 5,
           .wrong_count = {"Wrong number of entries!"},
           .label = first_zone(t, kovadin ? "// Erodible Rock Properties: d_cover Kh Tau_cri Ka Young Tensile"
                                          : "// Erodible Rock Properties: d_cover Eh Alpha Beta Kh")});
  RockProp& rock = soil.rock_prop[static_cast<std::size_t>(t)];
  rock.d_cover = v[0];
  // The second number goes into Kh under both models: it is the hydraulic coefficient for Kovadin
  // and the Eh of the prompt for stream power.
  rock.Kh = v[1];
  if (kovadin) {
    rock.Tau_cri = v[2];
    rock.Ka = v[3];
    rock.Young = v[4];
    rock.Tensile = v[5];
    return;
  }
  rock.Alpha = v[2];
  rock.Beta = v[3];
  // The fifth word is still in wb from the answer just read, so it has to be taken before the next
  // question. It is cut to 80 characters.
  rock.Kh_file = word(wb, 5).substr(0, 80);
  zan::say("     Alpha   = Erosion exponent");
  zan::say("     Beta    = Critial stream power exponent");
  zan::say("     Kh_file = A real value for Kh if Kh is spatially uniform; ");
}

}  // namespace

// Chooses infiltration, then the distribution method, then fills the zones and ties the cells to
// them. The zone list must exist before any per-zone question, and the rock types come last
// because their number is known only after the compositions. When typed, the zone file follows the
// zone questions; from a control file it has to come first.
void sec_soil_type(WordBuf& wb) {
  // Cleared first, so a run without rain has no infiltration even though the question is never
  // asked.
  pd.MOD_INFIL = 0;
  if (pd.MOD_RAIN > 0) ask_infiltration_model(wb);
  // Option -2 exchanges nothing with the bed, so no bed properties are needed. Options -1 and 0
  // also lack bed dynamics but still count as a bed here.
  const bool bed = pd.MOD_EROSION >= 1 && sed.mod_bed_dynamics != -2;
  if (pd.MOD_INFIL < 1 && !bed) return;
  const int method = ask_method(wb);
  if (method == method_point) {
    rd_gradation(wb, ask_survey_file(wb));
  } else {
    ZoneFile zone_file;
    int nzone = 1;
    if (method == method_zonal && pd.MODE_TYPE == 3) {
      // a control file gives no zone count: its zone file does, and is echoed in its place
      zone_file = ask_zone_file(wb, false);
      // INT_MAX switches off the upper limit, as there is no answered count to compare with. The
      // largest zone then becomes the count: a file with zones 1, 2 and 5 gives 5, and all five
      // zones are asked.
      nzone = read_zone_file(zone_file, INT_MAX);
      if (nzone < 1) fatal_stop("Stopped in sec_soil_type: the zone file " + zone_file.name + " names no zone", nzone);
      // Takes the place of the answer to ask_zone_count, so the echo has a zone count in this mode
      // as well.
      echo_text("// Number of Bed Property Zones", zan::fmt_I(nzone, 0));
    } else if (method == method_zonal) {
      nzone = ask_zone_count(wb);
    }
    // Makes the records that the questions below fill by zone number. For the uniform method nzone
    // is still 1.
    create_bed_zone_list(nzone);
    // one zone holds every cell; the zone list is written once the 2-D channel zone joins it
    if (method == method_uniform)
      for (int ic = 1; ic <= msh.NCELLT; ++ic) msh.CELL_SOIL[static_cast<std::size_t>(cell_entry(ic))] = 1;
    // Infiltration parameters for all zones come before any bed layer, so the answers are grouped
    // by subject and not by zone.
    for (int z = 1; z <= soil.soil_ntype; ++z)
      if (pd.MOD_INFIL > 0) ask_green_ampt(wb, z);
    // A run with infiltration but no sediment bed skips this part and has only the Green-Ampt
    // values in its zones.
    if (bed) {
      zan::say("", zan::To::summary);
      zan::say(" *** Information of Bed Properties at each vertical layer within a zone", zan::To::summary);
      zan::say("", zan::To::summary);
      zan::say(zan::ffmt("(A,I4)", "     Number of Zones = ", soil.soil_ntype), zan::To::summary);
      for (int z = 1; z <= soil.soil_ntype; ++z) ask_zone_layers(wb, z);
    }
    // A third pass over the zones, after all layers have been asked.
    if (pd.MOD_MODULE == 2 && pd.MOD_EROSION == 2)
      for (int z = 1; z <= soil.soil_ntype; ++z) ask_kusle(wb, z);
    if (method == method_zonal && pd.MODE_TYPE == 3)
      echo_text(zone_file_label, zone_file.echo_line);
    else if (method == method_zonal)
      read_zone_file(ask_zone_file(wb, true), soil.soil_ntype);
  }
  // Comes after the zones because a thickness file names a zone and a layer. With hide_flag set
  // the question is not put at all.
  if (pd.hide_flag == 0 && pd.MOD_EROSION == 2) ask_special_options(wb);
  // n_rock is read after the composition questions, which create the rock types. Without any rock
  // type the loop does nothing.
  for (int t = 1; t <= soil.n_rock; ++t) ask_rock_type(wb, t);
}

}  // namespace pre
