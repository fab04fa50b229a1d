// sec_blo: the roughness and special-options section. Gives every cell its flow resistance:
// Manning n (s/m^(1/3)) or, with the wall function, a roughness height ks (answered in mm,
// held in m), as one value for the mesh or one per material id; a value may instead name a
// Manning-versus-depth file, whose first n stands for the cell value. Mobile-bed runs add
// the grain-stress parameter P_GRAIN and an optional vegetation n. Watershed runs take n
// from their land-use classes. The special options follow.
#include <algorithm>
#include <optional>
#include <string>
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
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/sec_mesh.hpp"

namespace pre {

namespace {

constexpr double n_lowest = 1e-6;  // Manning n is kept within these two
constexpr double n_highest = 10.0;
constexpr double n_of_a_depth_table_min = 0.01;  // least n a Manning-versus-depth file gives
constexpr double n_of_inactive_cells = 0.05;
constexpr double p_grain_lowest = 30.0;                      // percentage approach
constexpr double p_grain_highest = 100.01000213623047;       // 100.01 in single precision
constexpr double p_grain_tolerance = 9.999999747378752e-05;  // 1e-4 in single precision
constexpr double landuse_mark = -999.0;                      // a material whose n comes from land use
// Every material id up to the largest is asked for (and shown in four columns), so a
// stray huge id would mean millions of questions and tables: refuse it instead.
constexpr int material_id_highest = 9999;

constexpr int method_manning = 1;
constexpr int method_wall = 2;
constexpr int grain_d90 = 1;
constexpr int grain_percentage = 2;

bool mobile_bed() { return pd.MOD_EROSION == 2; }

// ---- flow-resistance question -----------------------------------------------------------------

struct Resistance {
  bool per_material = false;
  int MOD_WSHEAR = method_manning;
  int MOD_Manning_Veg = 0;
  int grain_method = grain_d90;
};

int resistance_words() {
  if (pd.TWOD == 0) return 2;
  return mobile_bed() ? 3 : 1;
}

std::vector<std::string> resistance_prompt() {
  std::vector<std::string> lines = {"", " ==> FLOW-ROUGHNESS/RESISTANCE-INPUT"};
  const std::vector<std::string> spatial_2d = {
      "       SPATIAL = CONST --> Constant n for the entire model domain",
      "               = VARY  --> Varying  n in different bed zones. Material ID in each mesh cell is used"};
  if (pd.TWOD != 0 && pd.hide_flag == 0)
    lines.push_back("        (NOTE: it is CD (0.002 ~ 0.06) for Turbidity_Current Modeling)");
  switch (resistance_words()) {
    case 2:
      lines.insert(lines.end(), {"     Enter:  SPATIAL  METHOD",
                                 "       SPATIAL = CONST--> Constant  n  or  ks  for the entire model domain",
                                 "               = VARY --> Varying   n  or  ks  in different bed zones. Material ID "
                                 "in each mesh cell is used",
                                 "       METHOD  = MANNING --> Manning-Coefficient Method",
                                 "               = WALL    --> Wall-Function Method",
                                 "       (For Wall-Function method, effective roughness height (ks) is specified)"});
      break;
    case 1:
      lines.push_back("     Enter:  SPATIAL");
      lines.insert(lines.end(), spatial_2d.begin(), spatial_2d.end());
      break;
    default:
      lines.insert(lines.end(), {"     Enter:  SPATIAL  VEGE  GRAIN",
                                 "             Note: Total Manning n is computed from: n = SQRT(n_bare**2+n_veg**2)"});
      lines.insert(lines.end(), spatial_2d.begin(), spatial_2d.end());
      lines.insert(
          lines.end(),
          {"       VEGE    = NONE --> No extra roughness is added to bare-bed stress due to vegetation",
           "               = YES  --> There is vegetation stress in at least one zone of the mesh",
           "       GRAIN   = PER  --> Percenatge Approach: grain stress is a constant percentage of bare-bed stress",
           "                 D90  --> Sediment Size Approach: n_grain is computed from d90 automatically by ZAN",
           "     NOTE: Grain stress is needed as it is the stress mobilizing the sediment transport"});
      break;
  }
  return lines;
}

constexpr Keyword spatial_words[] = {{"CONSTANT", 4, 0}, {"VARY", 4, 1}};
constexpr Keyword method_words[] = {{"MANNING", 4, method_manning}, {"WALL", 4, method_wall}};
constexpr Keyword vegetation_words[] = {{"NONE", 2, 0}, {"YES", 3, 1}};
constexpr Keyword grain_words[] = {{"PERCENTAGE", 3, grain_percentage}, {"D90", 3, grain_d90}};

constexpr std::string_view resistance_label = "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D";

Resistance ask_flow_resistance(WordBuf& wb) {
  const int words = resistance_words();
  Resistance r;
  const Keyword& spatial = ask_keyword(wb, {.prompt = resistance_prompt(),
                                            .keywords = spatial_words,
                                            .min_words = words,
                                            .max_words = words,
                                            .wrong_count = {"Wrong number of entires. Try again"},
                                            .no_keyword = {"CONS or BARY should be the entry. Try again"},
                                            .label = resistance_label,
                                            .accept = [&](const Keyword&) {
                                              r = Resistance{};
                                              if (words == 2) {
                                                const Keyword* method = find_keyword(method_words, wb.words[1]);
                                                if (method == nullptr)
                                                  return reject({"MANN or WALL should be the entry. Try again"});
                                                r.MOD_WSHEAR = method->value;
                                              } else if (words == 3) {
                                                const Keyword* vegetation = find_keyword(vegetation_words, wb.words[1]);
                                                if (vegetation == nullptr)
                                                  return reject({"NO or YES should be the entry. Try again"});
                                                const Keyword* grain = find_keyword(grain_words, wb.words[2]);
                                                if (grain == nullptr)
                                                  return reject({"PER or D90 should be the entry. Try again"});
                                                r.MOD_Manning_Veg = vegetation->value;
                                                r.grain_method = grain->value;
                                              }
                                              return true;
                                            }});
  r.per_material = spatial.value == 1;
  return r;
}

// FULL mode asks nothing: a Manning n per material, without vegetation, d90 grain stress.
// The echo holds the answer that chooses just that, so that it replays as a script.
Resistance full_mode_resistance() {
  const char* answers[] = {"", "VARY", "VARY MANNING", "VARY NONE D90"};
  pd.line_buf = answers[resistance_words()];
  echo_answer(resistance_label);
  return Resistance{.per_material = true};
}

// ---- value rules ---------------------------------------------------------------------------

struct Value {
  double value = 0.0;
  bool from_file = false;
};

// The value of an answer's first word: a number (an n kept within its range, or ks turned
// from mm into m) or the name of a Manning-versus-depth file, recorded for `material`.
// Empty when a file name was refused on the keyboard (ask again).
std::optional<Value> first_word_value(const std::string& word, int material, std::string_view wall_stop) {
  int err = 0;
  const double number = word_to_real(word, err);
  if (err == 0) {
    if (rough.MOD_WSHEAR == method_manning) return Value{std::clamp(number, n_lowest, n_highest)};
    return Value{number * zan::metres_per_millimetre};
  }
  if (rough.MOD_WSHEAR != method_manning) fatal_stop(wall_stop, 1);
  if (word.size() > max_file_name) {
    input_error("FileName too long! only upto 300 characters are allowed");
    return std::nullopt;
  }
  if (rough.MOD_MANNING + 1 > max_manning_files)
    fatal_stop("Max number of Manning files is exceeded (50) in sec_blo MANNING", 1);
  if (!zan::file_exists(word)) {
    input_error("Manning Coefficient WD~n Data file does not exist");
    return std::nullopt;
  }
  double first_n = 0.0;
  const int rows = rd_manning_depth(word, first_n);
  ++rough.MOD_MANNING;
  rough.manning_files.push_back({material, rows, word});
  return Value{std::max(first_n, n_of_a_depth_table_min), true};
}

// P_GRAIN and N_VEG, the words after N_BARE of a mobile-bed answer, as numbers. They are
// checked before the first word is taken, since a depth file named there is read at once;
// after a file name they are not used. Empty when one is refused (answer_reals).
std::optional<std::vector<double>> numbers_after_n_bare(const WordBuf& wb, int words) {
  int not_number = 0;
  word_to_real(wb.words[0], not_number);
  if (not_number != 0 || words < 2) return std::vector<double>{};
  return answer_reals(wb, 1, words - 1, "Wrong entry for P_GRAIN or N_VEG!");
}

// P_GRAIN as entered: the d90 multiplier, or a percentage of 30 to 100 kept negated.
void set_p_grain(double p) {
  if (rough.grain_method == grain_percentage) {
    if (p < p_grain_lowest || p > p_grain_highest)
      fatal_stop("In sec_land_use: Grain stress percentage <30 or >100 is not allowed", 1);
    rough.P_GRAIN = -p;
  } else {
    rough.P_GRAIN = p;
  }
}

std::vector<std::string> p_grain_lines() {
  if (rough.grain_method == grain_percentage)
    return {
        "     P_GRAIN is a percentage --> tau_grain=0.01*P_GRAIN*tau_BARE; P_GRAIN between 30 to 100; 70 is "
        "recommended"};
  return {"     P_GRAIN is a multiplier --> n_grain=(P_GRAN*d90)**(1/6)/25, computed automatically within ZAN"};
}

const std::vector<std::string> n_bare_lines = {
    "     N_BARE = a real value for the constant Manning Coefficient (1.e-6<n<10);",
    "            = a FileName providing the WaterDepth-dependent ~ n table)"};

const std::vector<std::string> depth_file_lines = {
    "     Note --> N_Bare can be a filename providing (WaterDepth-dependent~n) data",
    "          The file has comment lines starting with \"//\", then rows of:  WD n",
    "          WD = water depth in meter; n = Manning coefficient",
    "          n    = n1 if WD<WD1;  n = n_m if WD>WD_m"};

// The words of an n answer of a mobile-bed run: N_BARE P_GRAIN [N_VEG].
std::string mobile_bed_entry() {
  return rough.MOD_Manning_Veg == 1 ? "     Enter:  N_BARE P_GRAIN  N_VEG" : "     Enter:  N_BARE P_GRAIN";
}

void append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// ---- constant form -----------------------------------------------------------------------

void ask_constant(WordBuf& wb) {
  std::vector<std::string> prompt = {""};
  int words = 1;
  if (rough.MOD_WSHEAR == method_manning) {
    prompt.push_back(" ==> CONSTANT-MANNING-COEFFICIENT-INPUTS");
    if (mobile_bed()) {
      words = rough.MOD_Manning_Veg == 1 ? 3 : 2;
      prompt.push_back(mobile_bed_entry());
      append(prompt, n_bare_lines);
      append(prompt, p_grain_lines());
    } else {
      prompt.push_back("     Enter:  N_BARE");
    }
    append(prompt, depth_file_lines);
  } else {
    append(prompt, {" ==> UNIFORM-NIKURADSE-ROUGHNESS-HEIGHT", "     Enter:  KS",
                    "     KS = a real value for the Nikuradse Rouighness Height in millimeter"});
  }
  for (;;) {
    read_answer(wb, "00", prompt);
    if (wb.nwords != words) {
      input_error("Wrong number of entries; try again");
      continue;
    }
    const auto after = numbers_after_n_bare(wb, words);
    if (!after) continue;
    const std::optional<Value> v = first_word_value(wb.words[0], 1, "Stopped in sec_blo: mod_wshear/=1 for a file");
    if (!v) continue;
    for (int ic = 1; ic <= msh.NCELLT; ++ic) msh.MANNING[ic] = v->value;
    if (!after->empty()) set_p_grain((*after)[0]);
    if (rough.MOD_Manning_Veg == 1) {
      const double n_veg = after->size() >= 2 ? (*after)[1] : 0.0;
      std::fill(msh.MANNING_VEG.begin() + 1, msh.MANNING_VEG.end(), n_veg);
    }
    echo_answer("// Manning-n or ks(mm) Entry + P_grain and n_Veg");
    return;
  }
}

// ---- per-material form ---------------------------------------------------------------------

int ask_material_count(WordBuf& wb) {
  if (pd.MODE_TYPE == 3) {
    pd.line_buf = zan::fmt_I(msh.max_mat_id, 0);
    echo_answer("// Number of Material Types in 2DM");
    return msh.max_mat_id;
  }
  const std::vector<std::string> prompt = {
      "", " ==> NUMBER-OF-MATERIAL-TYPES-in-SMS-MESH-FILE",
      zan::ffmt("(A,I3)", "     (It should be the same as that in the SMS mesh file; it is:", msh.max_mat_id),
      "     Enter:  N_MAT_TYPE", "     N_MAT_TYPE = number of material types over entire solution domain"};
  return ask_material_count(
      wb, prompt,
      {" Error:",
       zan::ffmt("(A,I4)", " Your number of material IDs is not the same as the Maximum in the 2DM mesh file which is:",
                 msh.max_mat_id),
       " Modify your input or the 2DM mesh file"});
}

std::vector<std::string> material_prompt(int material) {
  std::vector<std::string> lines = {""};
  if (rough.MOD_WSHEAR != method_manning) {
    append(lines, {zan::ffmt("(A,I4)", " ==> Nikuradse-Roughness-Height-for-MATERIAL-TYPE:", material),
                   "     Enter:  KS", "        KS = a real value for the constant KS value in millimeter"});
    return lines;
  }
  lines.push_back(zan::ffmt("(A,I4)", " ==> MANNING-COEFFICIENT-FOR-MATERIAL-ID:", material));
  if (pd.MOD_EROSION < 2) {
    lines.push_back("     Enter:  N_BARE");
    append(lines, n_bare_lines);
    if (pd.MOD_SOLVER < 3)
      lines.push_back("             = LANDUSE may be the entry if this zonal n is from LandUse input");
  } else {
    lines.push_back(mobile_bed_entry());
    append(lines, n_bare_lines);
    append(lines, p_grain_lines());
  }
  append(lines, depth_file_lines);
  return lines;
}

int material_words() {
  if (rough.MOD_WSHEAR != method_manning || pd.MOD_EROSION < 2) return 1;
  return rough.MOD_Manning_Veg == 1 ? 3 : 2;
}

void ask_per_material(WordBuf& wb) {
  msh.max_mat_id = 0;
  for (int ic = 1; ic <= msh.NCELLT; ++ic) msh.max_mat_id = std::max(msh.max_mat_id, msh.CELL_TYPE[cell_entry(ic)]);
  if (msh.max_mat_id > material_id_highest)
    fatal_stop("Material ID in the mesh file is above 9999; renumber the materials", msh.max_mat_id);
  const int nmat = ask_material_count(wb);
  std::vector<double> n_of(static_cast<std::size_t>(nmat) + 1, 0.0);      // n or ks of material m
  std::vector<double> n_veg_of(static_cast<std::size_t>(nmat) + 1, 0.0);  // vegetation n of material m
  std::optional<double> first_p_grain;  // as entered by the first material that gave one
  const int words = material_words();
  for (int m = 1; m <= nmat; ++m) {
    for (;;) {
      read_answer(wb, "MANNINGSN", material_prompt(m), {.mode = pd.MODE_TYPE == 3 ? 100 * m + 3 : pd.MODE_TYPE});
      if (wb.nwords != words) {
        input_error("1 or 4 entries are needed");
        continue;
      }
      if (pd.MOD_SOLVER < 3 && key_match(wb.words[0], "LANDUSE", 4)) {
        // only land-use classes can give these cells their n
        if (rough.NCLASS < 1) {
          input_error("LANDUSE needs the land-use classes of a watershed run");
          continue;
        }
        n_of[m] = landuse_mark;
        break;
      }
      const auto after = numbers_after_n_bare(wb, words);
      if (!after) continue;
      const std::optional<Value> v =
          first_word_value(wb.words[0], m, "Stopped in sec_blo: filename cannot be used besides n");
      if (!v) continue;
      if (!after->empty() && mobile_bed()) {
        const double p = (*after)[0];
        if (!first_p_grain) {
          set_p_grain(p);
          first_p_grain = p;
        } else if (p - *first_p_grain > p_grain_tolerance) {
          input_error("Only ONE P_GRAIN value is used in all zones; re-enter P_GRAIN");
          continue;
        }
        if (rough.MOD_Manning_Veg == 1 && after->size() >= 2) n_veg_of[m] = (*after)[1];
      }
      n_of[m] = v->value;
      break;
    }
    if (m == 1)
      echo_answer("// Manning Coefficient in each mesh zone: a real value or a WD~n file name or Landuse");
    else
      echo_line();
  }
  const bool vegetation = rough.MOD_Manning_Veg == 1;
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const int m = msh.CELL_TYPE[cell_entry(ic)];
    if (m < 1) {
      msh.MANNING[ic] = n_of_inactive_cells;
      if (vegetation) msh.MANNING_VEG[ic] = 0.0;
      continue;
    }
    if (n_of[m] > 0.0) msh.MANNING[ic] = n_of[m];
    if (vegetation) msh.MANNING_VEG[ic] = n_veg_of[m];
  }
}

}  // namespace

void sec_blo(WordBuf& wb) {
  if (pd.MOD_MODULE == 2) {
    ask_landuse_classes(wb);
  } else {
    const Resistance r = pd.MODE_TYPE == 3 ? full_mode_resistance() : ask_flow_resistance(wb);
    rough.MOD_WSHEAR = r.MOD_WSHEAR;
    rough.MOD_Manning_Veg = r.MOD_Manning_Veg;
    rough.grain_method = r.grain_method;
    if (r.MOD_Manning_Veg == 1) msh.MANNING_VEG.assign(static_cast<std::size_t>(msh.NCELLT) + 1, 0.0);
    if (r.per_material)
      ask_per_material(wb);
    else
      ask_constant(wb);
  }
  ask_special_options(wb);
}

}  // namespace pre
