// ask_landuse_classes: the land-use classes of a watershed run. The number of classes, the
// properties of each (Manning n, rainfall interception depth in m, and in sediment runs
// the USLE C and P factors), the way the class of every cell is given (from a class grid,
// from classed points, or the material ids of the mesh), and then every cell's Manning n
// from its class.
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/rain_bounds.hpp"
#include "preprocessor/core/ask.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/rd_raster.hpp"

namespace pre {

namespace {

constexpr int classes_from_grid = 1;
constexpr int classes_from_points = 2;
constexpr int classes_from_materials = 3;

void ask_class_count(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> NUMBER-OF-LANDUSE-CLASSES",
      "     Enter: LAND_NCLASS",
      "        LAND_NCLASS = number of landuse classes over the model domain",
      "     Each landuse class has a number of properties specified as listed below:",
      pd.MOD_RAIN >= 1 ? "           ManningCoefficient RainfallIntercept [CUSLE] [PUSLE]"
                       : "           Manning-Coeffient",
  };
  rough.NCLASS = ask_int(wb, {.prompt = prompt,
                              .wrong_count = {"one integer is needed"},
                              .ranges = {{.low = 1, .outside = {"land_nclass < 1 is detected"}}},
                              .label = "// Number of Land Use Classes"});
  if (pd.IGFORM == 4 && msh.max_mat_id > rough.NCLASS)
    show({" WARNING:",
          zan::ffmt("(A,I4)", " Maximum Material ID in 2DM mesh file > land_nclass: Max_Material_ID=", msh.max_mat_id),
          " Check your 2DM mesh file and make sure material ID setup is correct.",
          " Ignore this Warning if material ID is not used to define ManningCoefficient",
          " Then, a constant Manning Coefficient is used for entire domain"});
  // a record per class as it is answered: the count alone, however large, allocates nothing
  rough.landuse_prop.assign(1, LanduseProp{});
}

void ask_class_properties(WordBuf& wb, int k) {
  const int values = pd.MOD_EROSION < 1 ? 2 : 4;
  std::vector<std::string> prompt = {"", zan::ffmt("(A,I4)", " ==> LAND-USE-PROPERTIES-for-CLASS=", k)};
  if (values == 2)
    prompt.insert(prompt.end(), {"     Enter Two Values: MANNING INTERCEPT", "     (0 may be used for INTERCEPT)"});
  else
    prompt.push_back("     Enter Four Values: MANNING INTERCEPT CUSLE PUSLE");
  prompt.insert(prompt.end(), {"        MANNING   = Manning coefficient of the class (SI unit)",
                               "        INTERCEPT = rainfall interception depth (meter)"});
  if (values == 4)
    prompt.insert(prompt.end(), {"        CUSLE     = C-factor of the USLE (Kilinc-Richardson erosion formula)",
                                 "        PUSLE     = P-factor of the USLE (Kilinc-Richardson erosion formula)"});
  // friction divides by the Manning n: none, or a negative one driving the flow, has no meaning
  std::vector<double> v = *ask_reals(wb, {.prompt = prompt,
                                          .count = values,
                                          .wrong_count = {"2 or 4 values are needed"},
                                          .not_a_number = {"Wrong entry for MANNING INTERCEPT CUSLE PUSLE!"},
                                          .label = k == 1 ? "// For each Land USe Class: Manning Intercept CUSLE PUSLE" : "",
                                          .accept = [](std::span<const double> n) {
                                            if (!(n[0] > 0.0)) return reject({"MANNING must be above 0"});
                                            // a store below 0 would make the rain that fills it
                                            if (!(n[1] >= 0.0)) return reject({"INTERCEPT must not be below 0"});
                                            // one past the bound is millimetres typed for metres: it would
                                            // swallow the storm
                                            const std::string too_deep = fmt::format(
                                                "INTERCEPT = {:g} m is above {:g} m: the interception depth is in "
                                                "metres ({:g} mm is {:g} m)",
                                                n[1], zan::intercept_bound_m, n[1], n[1] / zan::millimetres_per_metre);
                                            return n[1] <= zan::intercept_bound_m || reject({too_deep});
                                          }});
  v.resize(4, 0.0);
  rough.landuse_prop.push_back({v[0], v[1], v[2], v[3]});
}

int ask_distribution(WordBuf& wb) {
  const std::vector<std::string> prompt = {
      "",
      " ==> LANDUSE-CLASS-SPATIAL-DISTRIBUTION-INPUT-METHOD",
      "     Enter:  ICHOICE [FILENAME]",
      "     ICHOICE = 1 --> landuse class given at each cell of the mesh",
      "             = 2 --> landuse class given at designated (x y) points",
      "             = 3 --> landuse class = material type info in SMS 2DM file",
      "     FILENAME: the file that contains the data for ichoice=1 and 2",
  };
  return ask_int(
      wb, {.prompt = prompt,
           .max_words = any_count,
           .wrong_count = {"input: ICHOICE [FILENAME] needed"},
           .not_a_number = {"ICHOICE from 1 to 2 should be the input"},
           .ranges = {{classes_from_grid, classes_from_materials, {"ICHOICE from 1 to 2 should be the input"}}},
           .label = "// Landuse Class Distribution Method (ICHOICE FILE-NAME)",
           .accept = [&wb](std::span<const double> choice) {
             if (choice[0] == classes_from_materials) return true;
             // a class file is needed: no word of an earlier answer may stand for it
             if (wb.nwords < 2) return reject({"input: ICHOICE [FILENAME] needed"});
             if (refuse_file_name(wb.words[1], "FileName too long! upto 300 characters allowed",
                                  "LANDUSE CLASS file does not exist"))
               return false;
             rough.landuse_file = wb.words[1];
             return true;
           }});
}

// The stop for cell ic whose class k is none of the case's: the cell, its class and the
// number of classes; from the material ids, the highest id the classes must reach.
std::string class_fault(int ic, int k, bool from_materials) {
  std::string text = "CELL_LAND<=0 or >land_nclass occurred in sec_blo: cell " + std::to_string(ic) +
                     " has the land-use class " + std::to_string(k);
  if (from_materials) text += " (its material ID)";
  text += ", but the case has " + std::to_string(rough.NCLASS) + " land-use class" + (rough.NCLASS == 1 ? "" : "es") +
          ", 1 to " + std::to_string(rough.NCLASS);
  if (from_materials)
    text += "; the classes must number every material ID of the mesh, up to " +
            std::to_string(std::max(msh.max_mat_id, k));
  return text;
}

}  // namespace

void ask_landuse_classes(WordBuf& wb) {
  ask_class_count(wb);
  for (int k = 1; k <= rough.NCLASS; ++k) ask_class_properties(wb, k);
  int choice = 0;  // how the classes are spread; none with one class
  if (rough.NCLASS == 1) {
    for (int ic = 1; ic <= msh.NCELLT; ++ic) msh.CELL_LAND[cell_entry(ic)] = 1;
  } else {
    choice = ask_distribution(wb);
    switch (choice) {
      case classes_from_grid:
        rd_landuse_grid(rough.landuse_file, rough.NCLASS);
        break;
      case classes_from_points:
        rd_landuse_class(rough.landuse_file, rough.NCLASS);
        break;
      case classes_from_materials:
        for (int ic = 1; ic <= msh.NCELLT; ++ic) msh.CELL_LAND[cell_entry(ic)] = msh.CELL_TYPE[cell_entry(ic)];
        break;
      default:
        fatal_stop("Stopped in sec_blo ICHOICE", 1);
    }
  }
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const int k = msh.CELL_LAND[cell_entry(ic)];
    if (k < 1 || k > rough.NCLASS) fatal_stop(class_fault(ic, k, choice == classes_from_materials), k);
    msh.MANNING[ic] = rough.landuse_prop[k].MANNING;
  }
}

}  // namespace pre
