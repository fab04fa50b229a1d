// read_input_sed: the sediment block of the morphological mode, after the last record of
// <case>.DAT: three banner lines, then each record after one "//" label line, list-directed:
//   dmethod (0 diam_ref, 1 d50, 2 the diameter at dmm), diam_ref [mm], dmm [%]
//   capacity formula code, sed_nfract (1..20), nlay_max (read, the bed has two layers)
//   SPEC_GRAV
//   sed_nfract rows DIAM_low DIAM_upp [m] DEN_Bulk [kg/m3] (below 1e-10: 1590)
//   water temperature [C] (0..40)
//   four capacity parameters
//   number of bed types (= soil_ntype)
//   per bed type two labels and the sed_nfract fractions of its subsurface layer
//   [two or more bed types] the bed type of every cell
// diam_ref is kept in metres (times the single-precision 0.001), dmm as a fraction.
#include "solver/input/read_input_sed.hpp"

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

constexpr double mm_to_m = static_cast<double>(0.001f);  // [m/mm], single precision
constexpr double percent = 0.01;
constexpr double default_bulk_density = 1590.0;  // [kg/m3] of a class given 0
constexpr int bed_layers = 2;                     // the active layer and one below it

void summary(const std::string& line) { zan::say(line, zan::To::summary); }

const char* formula_line(int code) {
  switch (code) {
    case 1: return " * Sediment Transport Capacity Formula: Engelund-Hansen";
    case 2: return " * Sediment Transport Capacity Formula: Parker(1990)";
    case 3: return " * Sediment Transport Capacity Formula: Wilcock-Crowe(2003)";
    case 4: return " * Sediment Transport Capacity Formula: Meyer-Peter-Muller modified by Wong-Parker(2006)";
    default: return nullptr;
  }
}

void read_reference_diameter() {
  for (int k = 0; k < 4; ++k) read_label();
  read_values({&sed.dmethod, &sed.diam_ref, &sed.dmm});
  sed.diam_ref *= mm_to_m;
  sed.dmm *= percent;
  if (sed.dmethod < 0 || sed.dmethod > 2)
    error_stop("Stopped in read_input_sed: reference-diameter method dmethod is not 0, 1 or 2", sed.dmethod);
  if (sed.dmethod == 0 && !(sed.diam_ref > 0.0))
    error_stop("Stopped in read_input_sed: reference diameter diam_ref is not above 0", sed.dmethod);
}

void read_classes_and_formula() {
  int code = 0, layers = 0;
  read_label();
  read_values({&code, &sed.sed_nfract, &layers});
  sed.mod_sed_cap.assign(1, code);
  sed.nlay_max = bed_layers;
  if (sed.sed_nfract < 1 || sed.sed_nfract > max_sed_classes)
    error_stop("Stopped in read_input_sed: sed_nfract must be 1 to 20", sed.sed_nfract);
  summary("");
  summary("");
  if (const char* line = formula_line(code)) summary(line);
  summary(zan::ffmt("(A,I2)", " * Number of Sediment Size Classes: ", sed.sed_nfract));
  read_label();
  read_values({&sed.SPEC_GRAV});
  sed.spec_grav_copy = sed.SPEC_GRAV;
  if (!(sed.SPEC_GRAV > 1.0)) error_stop("Stopped in read_input_sed: specific gravity is not above 1", 1);
  summary(zan::ffmt("(A,1PE13.4)", " * Specific Gravity of Sediments: ", sed.SPEC_GRAV));
}

// The size-class arrays, the bed and the fall velocity and capacity of every cell and
// class as one request; nlay 2 and thik_al 0 in every cell.
void allocate_arrays() {
  SedimentData& s = sed;
  const std::size_t n = count_of(s.sed_nfract), cells = count_of(run.NCELL);
  s.ncell = run.NCELL;
  try {
    for (std::vector<double>* v : {&s.DIAM_low, &s.DIAM_upp, &s.DIAM_medium, &s.DEN_Bulk}) v->assign(n, 0.0);
    s.P_bed.assign(cells * bed_layers * n, 0.0);
    s.fall_vel.assign(cells * n, 0.0);
    s.sed_capacity.assign(cells * n, 0.0);
  } catch (const std::bad_alloc&) {
    sed_error_stop("Error in allocating Array in read_input_sed", 1);
  }
  s.nlay.assign(cells, bed_layers);
  s.thik_al.assign(cells, 0.0);
}

void read_size_classes() {
  read_label();
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    const std::size_t i = entry_of(k);
    read_values({&sed.DIAM_low[i], &sed.DIAM_upp[i], &sed.DEN_Bulk[i]});
    if (!(sed.DIAM_low[i] > 0.0) || !(sed.DIAM_upp[i] > sed.DIAM_low[i]))
      error_stop("Stopped in read_input_sed: the bounds of size class " + std::to_string(k) +
                     " are not 0 < DIAM_low < DIAM_upp",
                 k);
    sed.DIAM_medium[i] = std::sqrt(sed.DIAM_low[i] * sed.DIAM_upp[i]);
    if (sed.DEN_Bulk[i] < 1e-10) sed.DEN_Bulk[i] = default_bulk_density;
  }
  sed.ncls_cohesive = 0;
  sed.mod_cohesive = 0;
  summary("");
  summary(" * Sediment Size and Bulk Density for Each Class");
  summary("   DIAM_low(mm)  DIAM_high(mm) DIAM_medium(mm) Bulk_Density(kg/m3)");
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    const std::size_t i = entry_of(k);
    summary(zan::ffmt("(3X,1P4E14.5)", 1000.0 * sed.DIAM_low[i], 1000.0 * sed.DIAM_upp[i], 1000.0 * sed.DIAM_medium[i],
                      sed.DEN_Bulk[i]));
  }
}

// The temperature columns of the fall-velocity table end at 0 and 40 C.
void read_temperature_and_parameters() {
  read_label();
  read_values({&sed.sed_water_temp});
  if (!(sed.sed_water_temp >= 0.0 && sed.sed_water_temp <= 40.0))
    error_stop("Stopped in read_input_sed: water temperature outside 0 to 40 C",
               std::isfinite(sed.sed_water_temp) ? static_cast<long>(sed.sed_water_temp) : 0);
  summary("");
  summary(zan::ffmt("(A,F7.2)", " * Water Temperature (Celsius): ", sed.sed_water_temp));
  std::array<double, n_cap_params>& p = sed.cap_params;
  read_label();
  read_values({&p[0], &p[1], &p[2], &p[3]});
  // the block has no grain-shear parameter: the formulas take the whole bed shear (a
  // roughness height of 0 would leave no grain shear in the two-layer bed, and no capacity)
  sed.Rp_Grain = -1.0;
}

void read_bed_types(std::vector<int>& bed_type) {
  int count = 0;
  read_label();
  read_values({&count});
  if (count != run.soil_ntype) error_stop("Stopped in nsed_inbput", run.soil_ntype);
  sed.bed_zone.assign(count_of(count), BedZone{});
  bed_type.assign(count_of(run.NCELL), 1);
  summary("");
  summary(zan::ffmt("(A,I2)", " * Number of Bed Types for Spatial Distribution of Bed Gradation: ", count));
  for (int t = 1; t <= count; ++t) {
    std::array<double, max_sed_classes>& layer = sed.bed_zone[entry_of(t)].composition[entry_of(bed_layers)];
    read_label();
    summary("");
    summary(zan::ffmt("(A,I2,A)", "   For Bed Type = ", t, ":"));
    summary("");
    read_label();
    summary("   Composition for the Bed Layer:");
    read_list(std::span<double>(layer.data(), count_of(sed.sed_nfract)));
    std::vector<zan::FArg> items{zan::farg("Layer="), zan::farg(bed_layers), zan::farg(":")};
    for (int k = 1; k <= sed.sed_nfract; ++k) items.push_back(zan::farg(layer[entry_of(k)]));
    std::string line;
    zan::fortran_write(line, "(3X,A,I2,A,1P20E12.3)", items);
    summary(line);
  }
  if (count >= 2) {
    read_label();
    read_list(std::span<int>(bed_type));
    for (int c = 1; c <= run.NCELL; ++c) {
      const int t = bed_type[entry_of(c)];
      if (t < 1 || t > count)
        error_stop("Stopped in read_input_sed: bed type " + std::to_string(t) + " of cell " + std::to_string(c) +
                       " is not one of the " + std::to_string(count) + " bed types",
                   c);
    }
  }
  summary("");
  summary(" * Spatial Distribution of Bed Type:");
  if (count >= 2) {
    summary("");
    summary("   Spatially Distributed with array CELL_BTYPE");
  } else {
    summary("   Uniform Everywhere!");
  }
}

// Both layers of every cell take the subsurface gradation of the cell's bed type.
void fill_bed(const std::vector<int>& bed_type) {
  const Table3<double> P_bed = cell_layer_class(sed.P_bed);
  for (int k = 1; k <= sed.sed_nfract; ++k)
    for (int c = 1; c <= run.NCELL; ++c) {
      const BedZone& zone = sed.bed_zone[entry_of(bed_type[entry_of(c)])];
      P_bed(c, 2, k) = zone.composition[entry_of(bed_layers)][entry_of(k)];
      P_bed(c, 1, k) = P_bed(c, 2, k);
    }
}

}  // namespace

void read_input_sed() {
  case_data.reader = "read_input_sed";
  read_reference_diameter();
  read_classes_and_formula();
  allocate_arrays();
  read_size_classes();
  read_temperature_and_parameters();
  std::vector<int> bed_type;  // CELL_BTYPE: the bed type of each cell while the block is read
  read_bed_types(bed_type);
  fill_bed(bed_type);
  sed.bed_zone = {};
  zan::unit_close(unit_case);
  summary("");
  summary("");
  summary(" ************************************************************");
  summary(" *       End of Input Parameters and Variables Summary      *");
  summary(" ************************************************************");
}

}  // namespace sol
