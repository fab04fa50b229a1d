// sec_soil_type: the soil and bed section. A rainfall run chooses its infiltration model
// (none or Green-Ampt); with Green-Ampt it spreads soil zones over the mesh (one uniform
// zone, or zones from a zone file), asks the Green-Ampt parameters of every zone (hydraulic
// conductivity in cm/h, suction head in cm, moisture deficit, kept as answered) and reads
// the zone of every cell. A run without rain and sediment is asked nothing. The bed layers
// of sediment runs end the run with "Not ready in sec_soil_type".
#include <algorithm>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/rd_raster.hpp"
#include "preprocessor/mesh/zone_files.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

namespace {

constexpr int method_uniform = 1, method_zonal = 2, method_point = 3;

constexpr Keyword infiltration_models[] = {{"ZERO", 4, 0}, {"GREEN", 5, 1}};
constexpr Keyword methods[] = {{"UNIFORM", 3, method_uniform}, {"ZONAL", 3, method_zonal}, {"POINT", 3, method_point}};
constexpr Keyword zone_formats[] = {{"ZANMAT", 6, 1}, {"2DM", 3, 2}, {"POINT", 5, 3}};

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
  const std::vector<double> v = *ask_reals(
      wb, {.prompt = prompt,
           .count = 3,
           .wrong_count = {"3 values are needed"},
           .label = z == 1 ? "// For each soil type: h_cond(cm/hr) s_head(cm) m_deficit:" : ""});
  BedZone& zone = soil.bed_zone_list[static_cast<std::size_t>(z)];
  zone.H_COND = v[0];
  zone.S_HEAD = v[1];
  zone.M_DEFICIT = v[2];
  zone.T_END = 1e10;
}

// The zone of every cell from a 2DM or ZANMAT zone file, whose zones must be those answered.
void read_zone_mesh(std::string_view format) {
  std::vector<int> zones(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
  int nzone = 0;
  rd_block_prop(1, nzone, zones, soil.zone_file, format);
  // the zone records were made for the zones answered
  if (nzone > soil.soil_ntype)
    fatal_stop("Stopped in sec_soil_type: the zone file " + soil.zone_file + " names zone " + zan::fmt_I(nzone, 0) +
                   ", but only " + zan::fmt_I(soil.soil_ntype, 0) + " soil zones were given",
               nzone);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const int entry = cell_entry(ic);
    // an active cell takes the parameters of its zone
    if (zones[static_cast<std::size_t>(ic)] < 1 && msh.CELL_TYPE[static_cast<std::size_t>(entry)] >= 1)
      fatal_stop("Stopped in sec_soil_type: the zone file " + soil.zone_file + " gives active cell " +
                     zan::fmt_I(ic, 0) + " no soil zone (zone " + zan::fmt_I(zones[static_cast<std::size_t>(ic)], 0) +
                     ")",
                 ic);
    msh.CELL_SOIL[static_cast<std::size_t>(entry)] = zones[static_cast<std::size_t>(ic)];
  }
}

void ask_zone_file(WordBuf& wb) {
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
  const Keyword& format = ask_keyword(
      wb, {.key = "SUBSURFACEBEDFILE",
           .prompt = prompt,
           .keywords = zone_formats,
           .min_words = 2,
           .max_words = 2,
           .word = 2,
           .wrong_count = {"Two entries needed"},
           .no_keyword = {"Wrong format entered; ZANSEDMAT 2DM or POINT is the entry"},
           .label = "// Soil-Type Zonal ID File: FileName FORMAT",
           .accept = [&wb](const Keyword&) {
             return !refuse_file_name(word(wb, 1), "FileName too long! upto 300 characters allowed",
                                      "Bed gradation file does not exist");
           }});
  soil.zone_file = word(wb, 1);
  soil.zone_file_format = format.key;
  if (format.value == 3)
    rd_soil_class(soil.zone_file, soil.soil_ntype);
  else
    read_zone_mesh(soil.zone_file_format);
}

}  // namespace

void sec_soil_type(WordBuf& wb) {
  pd.MOD_INFIL = 0;
  if (pd.MOD_RAIN > 0) ask_infiltration_model(wb);
  if (pd.MOD_INFIL < 1 && pd.MOD_EROSION < 1) return;
  // bed layers, erodibility, survey points and rock of sediment runs
  if (pd.MOD_EROSION >= 1) not_ready("sec_soil_type");
  const int method = ask_method(wb);
  if (method == method_point) not_ready("sec_soil_type");
  create_bed_zone_list(method == method_uniform ? 1 : ask_zone_count(wb));
  for (int z = 1; z <= soil.soil_ntype; ++z) ask_green_ampt(wb, z);
  if (method == method_zonal) ask_zone_file(wb);
}

}  // namespace pre
