// nsed_read_input: the sediment block after the flow records of <case>.DAT. Every record is
// a "//" label line and its data, list-directed unless said; [kind 2] and [kind 20] mark
// what only one kind reads:
//   three banner lines
//   mod_transport_mode mod_fall_velocity mod_cohesive mod_consolidation mod_bedrock
//     sed_nfract nlay_max
//   mod_sed_cap per class; [mod_transport_mode -1] transport mode per class;
//     [mod_fall_velocity 1] fall velocity per class [m/s]
//   quasi_uns_time_interval dt_sed [s]; SPEC_GRAV bank_dt_multiple Rp_Grain
//   the seven bank and addition counts; n_tvf size_tvf n_func size_func
//   [addition zones] one rate-file name a line; [banks of mode 1] one rate-file name a line
//   qs_nbd qs_nbdf prt_npoint; time_start_sed [s]
//   per class DIAM_low DIAM_upp [m] DEN_Bulk [kg/m3]; water temperature [C]
//   four capacity parameters; alphad alphas; mod_adap_lng lb_const [m] (one line skipped
//     each in kind 20)
//   bed_ntype, then per zone two labels and nlay; [nlay >= 2] a row per layer 2..nlay of
//     thickness [m], cohesive type and file name, then a row of fractions per layer;
//     [nlay -1] one row of fractions
//   nsed_thickness_number ZEROing ZERO_NLayer; [files] 3X,A80,3I4,E17.8 a line;
//     [ZEROing] the restart file name
//   [mod_bedrock] the rock count and a row per rock
//   mod_alayer nalt ([kind 20] mod_alayer only); [consolidation] C_den_f C_den_e time_e
//   [cohesive types] per type the dry density, the fall-velocity data, the erosion data
//   [inlets] the inlet records; sed_out_unit; [monitor points] their cells;
//   [bed_ntype >= 2] the zone of every cell; [banks] the bank records
//   [addition zones] cell count and rate-file name per zone, then the cells of each zone
//   [banks of mode 1] toe point and rate file per bank
// A file name is the rest of its line, trimmed, so paths with folders and blanks survive.
#include "solver/input/nsed_read_input.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/nsed_sections.hpp"
#include "solver/input/record_reader.hpp"
#include "solver/input/sediment_rate_files.hpp"

namespace sol {

namespace {

constexpr const char* routine = "nsed_read_input";
constexpr double min_adapt_length = 1e-6;          // [m] of the constant adaptation length
constexpr double cohesive_bulk_density = 503.5;   // [kg/m3] of a cohesive class given 0
constexpr double default_bulk_density = 1590.0;   // [kg/m3] of any other class given 0
constexpr double tiny_density = 1e-10;
// [kg/m3] no deposit of sediment is looser (a porosity of 0.96 at a specific gravity of 2.65):
// a density given in t/m3 or g/cm3 falls below it
constexpr double least_bulk_density = 100.0;
constexpr double water_density = 1000.0;           // [kg/m3]
constexpr double gravity_sed = 9.807;              // [m/s2] of the submerged weight
constexpr int default_print_interval = 100;        // sediment steps between point outputs
constexpr int max_adaptation_method = 4;            // mod_adap_lng 0 to 4
constexpr double touching_bounds = 1e-6;           // relative gap of class bounds that touch
constexpr double fraction_sum_tolerance = 1e-3;    // of the fractions of a layer summing to 1
constexpr const char* no_file_used = "No_file_used";  // a layer whose composition is given
constexpr int no_fall_curve = -999;                 // a cohesive type's fall velocity without a curve
constexpr double computed_fall_velocity = -998.0;  // [m/s] a class's value at or below it: computed

std::string stopped(const std::string& what) { return std::string("Stopped in ") + routine + ": " + what; }

// A value of the block that the model cannot take: the stop names the value, its record and
// why it is refused.
[[noreturn]] void refuse(const std::string& why, std::string_view name, double value, std::string_view unit,
                         std::string_view record, long code) {
  error_stop(stopped(why + ": " + record_value(name, value, unit, record)), code);
}

std::string class_name(std::string_view name, int k) { return std::string(name) + "(" + std::to_string(k) + ")"; }

// The label line of a record: a line that is not a "//" line means that the block and its
// records have parted, and nothing after it would be read into the right values.
void label(const char* expected) {
  read_label();
  if (!zan::trim_left(case_data.label).starts_with("//"))
    error_stop(stopped("line " + std::to_string(case_data.line_no) + " of " + case_data.file_name +
                       " is not a \"//\" label line; the record expected there is \"" + expected + "\""),
               case_data.line_no);
}

template <class T>
std::span<T> first_n(std::vector<T>& v, int n) {
  return std::span<T>(v.data(), count_of(n));
}

// The rate file of an addition zone as the counting pass read it.
struct AdditionFile {
  std::string name;
  int rows = 0;
};

void read_switches(int& nlay_max) {
  SedimentData& s = sed;
  for (const char* banner : {"// =====================================", "// = Start Sediment Related Parameters =",
                             "// ====================================="})
    label(banner);
  label("// mod_transport_mode(-1;>=0),mod_fall_velocity(0;1) mod_cohesive mod_consolidation mod_bedrock sed_nfract "
        "nlay_max");
  read_values({&run.mod_transport_mode, &s.mod_fall_velocity, &s.mod_cohesive, &s.mod_consolidation, &s.mod_bedrock,
               &s.sed_nfract, &nlay_max});
  // a bed-zone record holds 20 classes
  if (s.sed_nfract < 1 || s.sed_nfract > max_sed_classes)
    error_stop(stopped("sed_nfract = " + std::to_string(s.sed_nfract) + " size classes; the block takes 1 to 20"),
               s.sed_nfract);
  // the implicit overland solver gives class k the equation code k + 3, and the fourth class
  // would take the code of the turbulence energy
  if (run.MOD_EROSION == 20 && run.MOD_SOLVER == 2 && s.sed_nfract > max_implicit_land_classes)
    error_stop(stopped("sed_nfract = " + std::to_string(s.sed_nfract) +
                       " size classes; watershed erosion with the implicit overland solver (MOD_SOLVER 2) takes at "
                       "most 3"),
               s.sed_nfract);
  if (nlay_max > max_bed_layers)
    error_stop(stopped("nlay_max = " + std::to_string(nlay_max) + " bed layers; the block takes at most 10"), nlay_max);
  // a bed of fixed zones alone (nlay -1, written as a count of 0) keeps its composition in
  // layer 1 of every cell
  nlay_max = std::max(nlay_max, 1);
  s.mod_sed_cap.assign(count_of(s.sed_nfract), 0);
  label("// mod_sed_cap(sed_nfract): transport capacity for each size class; (1)<0 if each size class has its own "
        "CAPACITY specified by users");
  read_list(std::span<int>(s.mod_sed_cap));
  if (run.mod_transport_mode == -1) {
    s.class_transport_mode.assign(count_of(s.sed_nfract), 0);
    label("// Transport_Mode(sed_nfract): user given Transport Mode (0=mix 1=bed 2=sys) for each size class");
    read_list(std::span<int>(s.class_transport_mode));
  }
  if (s.mod_fall_velocity == 1) {
    s.user_fall_vel.assign(count_of(s.sed_nfract), 0.0);
    const char* record = "// Fall_Velocity(sed_nfract): user given fall velocity in meter/s for each size class; -999=AUTO";
    label(record);
    read_list(std::span<double>(s.user_fall_vel));
    // a settling velocity of a class given by the modeller is above 0; -999 asks for the computed one
    for (int k = 1; k <= s.sed_nfract; ++k) {
      const double w = s.user_fall_vel[entry_of(k)];
      if (!(w > 0.0 || w <= computed_fall_velocity))
        refuse("the fall velocity of size class " + std::to_string(k) + " is neither above 0 nor -999 (automatic)",
               class_name("Fall_Velocity", k), w, " m/s", record, k);
    }
  }
  label("// quasi_uns_time_interval(s) dt_sed(s) [interval=0 means Fully Unsteady]");
  read_values({&run.quasi_uns_time_interval, &s.dt_sed});
  s.sed_time = run.TSTART;
  const char* gravity_record = "// SPEC_GRAV, bank_dt_multiple, Rp_Grain";
  label(gravity_record);
  read_values({&s.SPEC_GRAV, &s.bank_dt_multiple, &s.Rp_Grain});
  // grains no heavier than water never settle: the fall velocity and the submerged weight
  // divide by SPEC_GRAV - 1
  if (!(s.SPEC_GRAV > 1.0))
    refuse("the specific gravity of the sediment is not above 1", "SPEC_GRAV", s.SPEC_GRAV, "", gravity_record, 1);
  s.spec_grav_copy = s.SPEC_GRAV;
  s.sed_reduced_gravity = (s.SPEC_GRAV - 1.0) * gravity_sed;
  if (s.bank_dt_multiple > 0.0) {
    s.bank_dt_mode = 1;
    s.bank_dt = s.bank_dt_multiple * run.DT;
  } else {
    s.bank_dt_mode = 2;
    s.bank_dt_multiple = std::abs(s.bank_dt_multiple);
    s.bank_dt = 0.0;
  }
}

// The land-surface kind has no inlet records, addition zones or bank rates to fill.
void refuse_in_land_sediment(int n, const char* name) {
  if (run.MOD_EROSION == 20 && n > 0)
    error_stop(stopped(std::string(name) + " = " + std::to_string(n) + ": a watershed erosion run (MOD_EROSION 20) takes none"),
               n);
}

void read_counts(std::vector<AdditionFile>& addition) {
  SedimentData& s = sed;
  label("// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, "
        "n_sediment_addition,size_sediment_addition");
  read_values({&s.n_bank_segment, &s.n_toe_node, &s.n_bank_deposition, &s.n_bank_type1, &s.n_moving_mesh,
               &s.n_sediment_addition, &s.size_sediment_addition});
  refuse_in_land_sediment(s.n_sediment_addition, "n_sediment_addition");
  refuse_in_land_sediment(s.n_bank_type1, "n_bank_type1");
  check_table_count(s.n_sediment_addition, "n_sediment_addition");
  check_table_count(s.size_sediment_addition, "size_sediment_addition");
  label("// n_tvf size_tvf n_func size_func");
  read_values({&s.n_tvf, &s.size_tvf, &s.n_func, &s.size_func});
  if (s.n_sediment_addition >= 1) {
    label("// File Names of sediment rates in each Sediment Addition mesh zones");
    for (int z = 1; z <= s.n_sediment_addition; ++z) {
      AdditionFile& file = addition.emplace_back();
      file.name = unquoted(read_text_line());
      file.rows = get_tvf(1, file.name, z, s.n_tvf, s.size_tvf);
    }
  }
  nsed_read_bank_files();
  label("// qs_nbd qs_nbdf prt_npoint ");
  read_values({&s.qs_nbd, &s.qs_nbdf, &s.prt_npoint});
  run.itime_freq_sed = default_print_interval;
  if (s.qs_nbd >= 1 && s.qs_nbdf < 1) error_stop("Stopped in nsed_read_input QS_", 1);
  refuse_in_land_sediment(s.qs_nbd, "qs_nbd");
  check_table_count(s.qs_nbd, "qs_nbd");
  check_table_count(s.qs_nbdf, "qs_nbdf");
  check_table_count(s.prt_npoint, "prt_npoint");
}

// The arrays of the land-surface kind: the size classes, the suspended load, a bed of one
// layer, the total concentration and the accumulators of the land-surface routines.
void allocate_land_sediment(int NCELL) {
  SedimentData& s = sed;
  const std::size_t nk = count_of(s.sed_nfract), cells = count_of(NCELL);
  s.ncell = NCELL;
  s.nlay_max = 1;
  try {
    for (std::vector<double>* v : {&s.DIAM_low, &s.DIAM_upp, &s.DIAM_medium, &s.DEN_Bulk}) v->assign(nk, 0.0);
    for (std::vector<double>* v : {&s.sed_conc, &s.sed_load_old, &s.sed_dep, &s.sed_ero}) v->assign(cells * nk, 0.0);
    s.P_bed.assign(cells * nk, 0.0);
    s.conc_tot.assign(cells, 0.0);
    s.cell_d50.assign(cells, 0.0);
    if (run.MOD_CHAN >= 1) s.chan_sed_conc.assign(nk * count_of(run.CHAN_NNODET), 0.0);
    s.prt_point.assign(count_of(s.prt_npoint), 0);
  } catch (const std::bad_alloc&) {
    sed_error_stop("Error in allocating land sediment arrays in nsed_read_input", 1);
  }
}

void read_classes() {
  SedimentData& s = sed;
  const char* start_record = "// time_start_sed (s)";
  label(start_record);
  read_values({&s.time_start_sed});
  // a sediment start after the end time would leave a mobile-bed run without a sediment step
  if (!quasi_unsteady() && run.TOTAL_SIMU_TIME > 0.0 && s.time_start_sed > run.TOTAL_SIMU_TIME)
    refuse("the sediment starts after the end of the run, TOTAL_SIMU_TIME = " +
               fmt::format("{}", run.TOTAL_SIMU_TIME) + " s",
           "time_start_sed", s.time_start_sed, " s", start_record, 1);
  const char* class_record = "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction";
  label(class_record);
  for (int k = 1; k <= s.sed_nfract; ++k) {
    const std::size_t i = entry_of(k);
    read_values({&s.DIAM_low[i], &s.DIAM_upp[i], &s.DEN_Bulk[i]});
    // the classes run from fine to coarse, each above 0 and below the next
    if (!(s.DIAM_low[i] > 0.0))
      refuse("the lower bound of size class " + std::to_string(k) + " is not above 0", class_name("DIAM_low", k),
             s.DIAM_low[i], " m", class_record, k);
    if (!(s.DIAM_upp[i] > s.DIAM_low[i]))
      refuse("the upper bound of size class " + std::to_string(k) + " is not above its lower bound " +
                 fmt::format("{}", s.DIAM_low[i]) + " m",
             class_name("DIAM_upp", k), s.DIAM_upp[i], " m", class_record, k);
    if (k > 1 && s.DIAM_low[i] < s.DIAM_upp[i - 1] * (1.0 - touching_bounds))
      refuse("size class " + std::to_string(k) + " begins below the upper bound " +
                 fmt::format("{}", s.DIAM_upp[i - 1]) + " m of class " + std::to_string(k - 1) +
                 "; the classes run from fine to coarse",
             class_name("DIAM_low", k), s.DIAM_low[i], " m", class_record, k);
    if (s.DEN_Bulk[i] < 0.0)
      refuse("the dry bulk density of size class " + std::to_string(k) + " is below 0", class_name("DEN_Bulk", k),
             s.DEN_Bulk[i], " kg/m3", class_record, k);
    s.DIAM_medium[i] = std::sqrt(s.DIAM_low[i] * s.DIAM_upp[i]);
  }
  s.ncls_cohesive = s.mod_cohesive >= 1 ? 1 : 0;
  const double grain_density = s.SPEC_GRAV * water_density;
  for (int k = 1; k <= s.sed_nfract; ++k) {
    double& d = s.DEN_Bulk[entry_of(k)];
    if (!(d >= tiny_density)) d = k <= s.ncls_cohesive ? cohesive_bulk_density : default_bulk_density;
    if (d < least_bulk_density)
      refuse("the dry bulk density of size class " + std::to_string(k) + " is below " +
                 fmt::format("{}", least_bulk_density) +
                 " kg/m3, looser than any deposit (a density in t/m3 is 1000 times that in kg/m3)",
             class_name("DEN_Bulk", k), d, " kg/m3", class_record, k);
    // the solid fraction of the bed, bulk over grain density, is below 1: the porosity above 0
    if (!(d < grain_density))
      refuse("the dry bulk density of size class " + std::to_string(k) + " is not below the grain density " +
                 fmt::format("{}", grain_density) + " kg/m3 (SPEC_GRAV x 1000), which leaves the bed no pores",
             class_name("DEN_Bulk", k), d, " kg/m3", class_record, k);
  }
  const char* temperature = "// Water temperature (C) for viscosity and fall velocity calculation";
  label(temperature);
  read_values({&s.sed_water_temp});
  // the viscosity and fall-velocity tables end at 0 and 40 C
  if (!(s.sed_water_temp >= 0.0 && s.sed_water_temp <= 40.0))
    error_stop(stopped("water temperature outside 0 to 40 C: " +
                       record_value("sed_water_temp", s.sed_water_temp, " C", temperature)),
               std::isfinite(s.sed_water_temp) ? static_cast<long>(s.sed_water_temp) : 0);
  label("// FOUR special Capacity-Eq related Parameters");
  std::array<double, n_cap_params>& p = s.cap_params;
  read_values({&p[0], &p[1], &p[2], &p[3]});
}

void read_adaptation(int NCELL) {
  SedimentData& s = sed;
  label("// alphad alphas");
  if (run.MOD_EROSION == 20) {
    read_values({});
    label("// mod_adap_lng lb_const");
    read_values({});
    return;
  }
  double alphad = 0.0, alphas = 0.0;
  read_values({&alphad, &alphas});
  // the load adapts to the capacity at these multiples of the fall velocity: a coefficient
  // of 0 or below never deposits (or erodes), or turns deposition into erosion
  if (!(alphad > 0.0))
    refuse("the deposition coefficient is not above 0", "alphad", alphad, "", "// alphad alphas", 1);
  if (!(alphas > 0.0)) refuse("the erosion coefficient is not above 0", "alphas", alphas, "", "// alphad alphas", 2);
  std::fill_n(s.alphad.begin(), count_of(NCELL), alphad);
  std::fill_n(s.alphas.begin(), count_of(NCELL), alphas);
  const char* length_record = "// mod_adap_lng lb_const";
  label(length_record);
  read_values({&s.mod_adap_lng, &s.lb_const});
  if (s.mod_adap_lng < 0 || s.mod_adap_lng > max_adaptation_method)
    refuse("the adaptation-length method is not one of 0 to 4", "mod_adap_lng", s.mod_adap_lng, "", length_record,
           s.mod_adap_lng);
  if (s.lb_const < 0.0)
    refuse("the adaptation length is below 0", "lb_const", s.lb_const, " m", length_record, 1);
  if (s.mod_adap_lng == 0) s.lb_const = std::max(s.lb_const, min_adapt_length);
  std::fill_n(s.adapt_length.begin(), count_of(NCELL), s.lb_const);
}

// The fractions of the size classes in one layer: each from 0 to 1, summing to 1 within
// 1e-3; a smaller miss is divided out with a warning that names the sum. A rock layer, the
// first fraction -(rock id + 0.1) and the others 0, passes as it is.
void check_fractions(std::span<double> f, const std::string& layer, const char* record, long code) {
  const bool rock = sed.mod_bedrock >= 1 && f[0] < 0.0 && std::all_of(f.begin() + 1, f.end(), [](double v) {
    return v == 0.0;
  });
  if (rock) return;
  double sum = 0.0;
  for (std::size_t k = 0; k < f.size(); ++k) {
    if (!(f[k] >= 0.0 && f[k] <= 1.0))
      refuse("the fraction of size class " + std::to_string(k + 1) + " in " + layer + " is not from 0 to 1",
             class_name("fraction", static_cast<int>(k) + 1), f[k], "", record, code);
    sum += f[k];
  }
  if (!(std::abs(sum - 1.0) <= fraction_sum_tolerance))
    refuse("the fractions of " + layer + " do not sum to 1 (within 1e-3)", "sum", sum, "", record, code);
  if (sum == 1.0) return;
  zan::say("", zan::To::both);
  zan::say(" *** Warning: the fractions of " + layer + " sum to " + fmt::format("{:.8g}", sum) +
               "; each is divided by the sum",
           zan::To::both);
  for (double& v : f) v /= sum;
}

std::string zone_layer(int z, int l) { return "bed zone " + std::to_string(z) + ", layer " + std::to_string(l); }

void read_zone(int z, int nlay_max) {
  SedimentData& s = sed;
  BedZone& zone = s.bed_zone[entry_of(z)];
  label("// Properties for Bed Gradation Zone =");
  const char* count_record = "// Number of Subsurface Bed Layers including active layer";
  label(count_record);
  read_values({&zone.nlay});
  // the zone record, and the bed of every cell, hold nlay_max layers at most 10
  if (zone.nlay > max_bed_layers || zone.nlay > nlay_max)
    error_stop(stopped("bed gradation zone " + std::to_string(z) + " has " + std::to_string(zone.nlay) +
                       " layers; nlay_max of the block is " + std::to_string(nlay_max) + " and at most 10"),
               zone.nlay);
  if (zone.nlay < -1)
    refuse("bed zone " + std::to_string(z) + " has a layer count below -1", "nlay", zone.nlay, "", count_record,
           zone.nlay);
  const std::size_t nk = count_of(s.sed_nfract);
  if (zone.nlay >= 2) {
    const char* layer_record = "// Layer 2_to_nlay properties #1/2: Thickness(meter) Cohesive_TypeID Filename";
    label(layer_record);
    for (int l = 2; l <= zone.nlay; ++l) {
      const std::size_t i = entry_of(l);
      zone.file_name[i] = read_values_and_name({&zone.thickness[i], &zone.cohesive_type_id[i]});
      if (s.mod_cohesive >= 1 && zone.cohesive_type_id[i] > s.mod_cohesive)
        error_stop("Stopped in nsed_input", zone.cohesive_type_id[i]);
      // a thickness of 0 or below takes the layer from its gradation file, which it must name
      if (!(zone.thickness[i] > 0.0) && (zone.file_name[i].empty() || zone.file_name[i] == no_file_used))
        refuse("the thickness of " + zone_layer(z, l) + " is not above 0 and the layer names no gradation file",
               "Thickness", zone.thickness[i], " m", layer_record, z);
    }
    const char* composition_record = "// Lay 2_to_nlay Properties #2/2: Composition";
    label(composition_record);
    for (int l = 2; l <= zone.nlay; ++l) {
      const std::span<double> f(zone.composition[entry_of(l)].data(), nk);
      read_list(f);
      if (zone.thickness[entry_of(l)] > 0.0) check_fractions(f, zone_layer(z, l), composition_record, z);
    }
  } else if (zone.nlay == -1) {
    const char* composition_record = "// Layer Composition";
    label(composition_record);
    const std::span<double> f(zone.composition[0].data(), nk);
    read_list(f);
    check_fractions(f, "bed zone " + std::to_string(z) + " (fixed bed)", composition_record, z);
  }
}

// A layer-thickness file line by its columns: 3 blanks, the name in 80, zone, layer and
// option in 4 each, the coordinate factor in 17.
ThickDataset thick_dataset_line() {
  const std::string line = read_text_line();
  const auto field = [&line](std::size_t from, std::size_t width) {
    return from < line.size() ? std::string_view(line).substr(from, width) : std::string_view();
  };
  ThickDataset t;
  t.file_name = std::string(zan::trim(field(3, 80)));
  long long v[3] = {};
  bool ok = true;
  for (std::size_t k = 0; k < 3; ++k) ok = ok && zan::read_int_field(field(83 + 4 * k, 4), v[k]);
  ok = ok && zan::read_real_field(field(95, 17), t.GSCALE);
  if (!ok || t.file_name.empty())
    error_stop(stopped("line " + std::to_string(case_data.line_no) + " of " + case_data.file_name +
                       " is not a layer-thickness file line (3X,A80,3I4,E17.8)"),
               case_data.line_no);
  t.zone_id = static_cast<int>(v[0]);
  t.layer_id = static_cast<int>(v[1]);
  t.option = static_cast<int>(v[2]);
  return t;
}

void read_bed(int nlay_max) {
  SedimentData& s = sed;
  int bed_ntype = 0;
  label("// Number of Bed Gradation Zones for spatial distribution: bed_ntype");
  read_values({&bed_ntype});
  if (bed_ntype != run.soil_ntype) error_stop("Stopped in nsed_inbput", run.soil_ntype);
  s.bed_zone.assign(count_of(bed_ntype), BedZone{});
  s.CELL_SOIL.assign(count_of(run.NCELL), 1);
  for (int z = 1; z <= bed_ntype; ++z) read_zone(z, nlay_max);

  label("// Special Bed Property Setup: Varying_Thickness_from_2DM(Number_of_ID_Zone/ID_Layer); ZEROing(0/1/2); "
        "ZERO_NLayer");
  read_values({&s.nsed_thickness_number, &run.bed_zeroing, &s.ZERO_NLayer});
  check_table_count(s.nsed_thickness_number, "nsed_thickness_number");
  s.thick_dataset.clear();
  if (s.nsed_thickness_number >= 1) {
    label("// nsed_thickness_number; and then fname zone_id layer_id option for each one:)");
    for (int f = 1; f <= s.nsed_thickness_number; ++f) s.thick_dataset.push_back(thick_dataset_line());
  }
  if (run.bed_zeroing >= 1) {
    label("// Special Surface Layer Gradation Zeroing using an RST File:");
    s.zero_rst_name = std::string(zan::trim(read_text_line()));
    case_data.zero_file = s.zero_rst_name;  // the file the restart reader's ZEROing opens
  }
  if (s.mod_bedrock >= 1) {
    int n_rock = 0;
    label("// Number of Erodilbe Rocks");
    read_values({&n_rock});
    s.rock_prop.assign(table_length(n_rock, "the number of erodible rocks"), RockProp{});
    for (RockProp& r : s.rock_prop) {
      if (s.mod_bedrock == 1) read_values({&r.d_cover, &r.Kh, &r.Tau_cri, &r.Ka, &r.Young, &r.Tensile});
      if (s.mod_bedrock == 2) r.Kh_file = read_values_and_name({&r.d_cover, &r.Kh, &r.Alpha, &r.Beta});
    }
  }
}

void read_active_layer_and_cohesive(int NCELL) {
  SedimentData& s = sed;
  const char* layer_record = "//Active Layer Thickness Method & Parameter: mod_alayer nalt: thickness=nalt or nalt*D90";
  label(layer_record);
  if (run.MOD_EROSION == 20) {
    read_values({&s.mod_alayer});
  } else {
    double nalt = 0.0;
    read_values({&s.mod_alayer, &nalt});
    // without an active layer of some thickness the bed never exchanges sediment
    if (s.mod_alayer != 1 && s.mod_alayer != 2)
      refuse("the active-layer method is neither 1 (a thickness) nor 2 (a multiple of d90)", "mod_alayer",
             s.mod_alayer, "", layer_record, s.mod_alayer);
    if (!(nalt > 0.0))
      refuse(s.mod_alayer == 1 ? "the active-layer thickness is not above 0" : "the active-layer multiple of d90 is not above 0",
             "nalt", nalt, s.mod_alayer == 1 ? " m" : "", layer_record, s.mod_alayer);
    std::fill_n(s.nalt.begin(), count_of(NCELL), nalt);
  }
  s.C_den_f = 2.0;
  s.C_den_e = 1.0;
  s.time_e = 0.0;
  s.consol_rate = 0.0;
  if (s.mod_consolidation >= 1) {
    const char* record = "// Consolidation parameters: C_den_f C_den_e time_e";
    label(record);
    read_values({&s.C_den_f, &s.C_den_e, &s.time_e});
    const double den_bulk1 = s.DEN_Bulk.front();
    if (!(s.C_den_e > den_bulk1)) sed_error_stop("den_bulk(1) should be smaller than den_clay_e", 1);
    if (!(s.C_den_e < s.C_den_f)) sed_error_stop("den_clay_e should be smaller than den_clay_f", 2);
    // the consolidation rate divides by the time constant
    if (!(s.time_e > 0.0))
      sed_error_stop(stopped("the consolidation time constant is not above 0: " +
                             record_value("time_e", s.time_e, "", record)),
                     3);
    if (std::abs(s.C_den_f - s.C_den_e) > 1e-10)
      s.consol_rate = std::log10((s.C_den_f - den_bulk1) / (s.C_den_f - s.C_den_e)) / s.time_e;
  }
  s.cohesive_prop.assign(count_of(s.mod_cohesive), CohesiveProp{});
  for (int t = 1; t <= s.mod_cohesive; ++t) {
    CohesiveProp& c = s.cohesive_prop[entry_of(t)];
    const std::string type = "cohesive type " + std::to_string(t);
    const char* density_record = "// Dry bulk density in kg/m3 for the cohesive type =";
    label(density_record);
    read_values({&c.DEN_dry});
    if (!(c.DEN_dry > 0.0 && c.DEN_dry < s.SPEC_GRAV * water_density))
      refuse("the dry bulk density of " + type + " is not above 0 and below the grain density " +
                 fmt::format("{}", s.SPEC_GRAV * water_density) + " kg/m3",
             "DEN_dry", c.DEN_dry, " kg/m3", density_record, t);
    const char* fall_record = "// Cohesive Sediment Fall Velocity Data for Type =";
    label(fall_record);
    read_values({&c.Func_ID_FV});
    read_values({&c.FV_conc[0], &c.FV_conc[1], &c.FV_conc[2], &c.FV_conc[3], &c.FV_Vel[0], &c.FV_Vel[1], &c.FV_Vel[2],
                 &c.FV_Vel[3]});
    // the curve of four points is interpolated in the logarithms of both
    if (c.Func_ID_FV < 1 && c.Func_ID_FV != no_fall_curve)
      for (std::size_t j = 0; j < c.FV_conc.size(); ++j) {
        if (!(c.FV_conc[j] > 0.0) || (j > 0 && !(c.FV_conc[j] > c.FV_conc[j - 1])))
          refuse("the fall-velocity curve of " + type + " needs concentrations above 0 that increase",
                 class_name("FV_conc", static_cast<int>(j) + 1), c.FV_conc[j], " g/l", fall_record, t);
        if (!(c.FV_Vel[j] > 0.0))
          refuse("the fall-velocity curve of " + type + " needs fall velocities above 0",
                 class_name("FV_Vel", static_cast<int>(j) + 1), c.FV_Vel[j], " mm/s", fall_record, t);
      }
    const char* erosion_record = "// Cohesive Sediment Erosion-Depositon Data for Type =";
    label(erosion_record);
    read_values({&c.Func_ID_Ero});
    read_values({&c.ss_es, &c.ss_em, &c.slope_s, &c.slope_m, &c.ss_df, &c.ss_dp, &c.conc_eql});
    const std::pair<const char*, double> parameters[] = {{"ss_es", c.ss_es},     {"ss_em", c.ss_em},
                                                         {"slope_s", c.slope_s}, {"slope_m", c.slope_m},
                                                         {"ss_df", c.ss_df},     {"ss_dp", c.ss_dp},
                                                         {"conc_eql", c.conc_eql}};
    for (const auto& [name, value] : parameters)
      if (value < 0.0) refuse("an erosion-deposition parameter of " + type + " is below 0", name, value, "", erosion_record, t);
    c.conc_eql /= water_density * s.spec_grav_copy;  // a mass concentration [kg/m3] as a volume fraction
  }
}

void read_outputs_and_zones() {
  SedimentData& s = sed;
  nsed_read_inlets();
  label("// Unit used for all output data 1=SI 2=English");
  read_values({&s.sed_out_unit});
  if (s.prt_npoint >= 1) {
    label("// Cs_tot P_bed() OUTPUT at Points: Icell(..)");
    read_list(first_n(s.prt_point, s.prt_npoint));
  }
  const int bed_ntype = static_cast<int>(s.bed_zone.size());
  if (bed_ntype >= 2) {
    label("// CELL_SOIL() array: bed soil type ID in all cells");
    read_list(std::span<int>(s.CELL_SOIL));
    for (int c = 1; c <= run.NCELL; ++c) {
      const int z = s.CELL_SOIL[entry_of(c)];
      if (z < 1 || z > bed_ntype)
        error_stop(stopped("bed zone " + std::to_string(z) + " of cell " + std::to_string(c) + " is not one of the " +
                           std::to_string(bed_ntype) + " bed gradation zones"),
                   c);
    }
  }
  nsed_read_bank_records();
}

// The addition zones: the cell count and rate file of every zone, the file read again into
// the time-value tables, then the cells of each zone, one read per zone. The file of a zone
// must be the one the counting pass read, or the tables it sized would not hold it.
void read_addition_zones(const std::vector<AdditionFile>& addition) {
  SedimentData& s = sed;
  if (s.n_sediment_addition < 1) return;
  label("// Sediment Dropping Modeling: Number of mesh cells & filename of data in each zone");
  long long cells = 0;
  for (int z = 1; z <= s.n_sediment_addition; ++z) {
    SedAddZone& zone = s.sed_add_zone[entry_of(z)];
    std::string name = unquoted(read_values_and_name({&zone.n_cells}));
    const AdditionFile& counted = addition[entry_of(z)];
    if (name != counted.name)
      error_stop(stopped("addition zone " + std::to_string(z) + " names the rate file " + name + ", but " +
                         counted.name + " was counted before; the two records must name the same file"),
                 z);
    if (zone.n_cells < 0)
      error_stop(stopped("addition zone " + std::to_string(z) + " has " + std::to_string(zone.n_cells) + " cells"), z);
    cells += zone.n_cells;
    if (cells > s.size_sediment_addition)
      error_stop(stopped("the addition zones 1 to " + std::to_string(z) + " hold " + std::to_string(cells) +
                         " cells, more than size_sediment_addition = " + std::to_string(s.size_sediment_addition)),
                 z);
    const int rows = get_tvf(2, name, z, s.n_tvf, s.size_tvf);
    if (rows != counted.rows)
      error_stop(stopped("the rate file " + name + " of addition zone " + std::to_string(z) + " has " +
                         std::to_string(rows) + " rows, " + std::to_string(counted.rows) +
                         " when it was counted; it changed between the two passes"),
                 z);
  }
  label("// Sediment Dropping Modeling: list of cell IDs");
  std::size_t first = 0;
  for (int z = 1; z <= s.n_sediment_addition; ++z) {
    const std::size_t n = count_of(s.sed_add_zone[entry_of(z)].n_cells);
    const std::span<int> zone_cells(s.sed_add_cells.data() + first, n);
    read_list(zone_cells);
    for (const int c : zone_cells)
      if (c < 1 || c > run.NCELL)
        error_stop(stopped("cell " + std::to_string(c) + " of addition zone " + std::to_string(z) +
                           " is not a cell of the mesh"),
                   z);
    first += n;
  }
}

}  // namespace

void nsed_label(const char* expected) { label(expected); }

void nsed_read_input() {
  case_data.reader = routine;
  SedimentData& s = sed;
  int nlay_max = 0;
  std::vector<AdditionFile> addition;
  read_switches(nlay_max);
  read_counts(addition);
  if (run.MOD_EROSION == 20) {
    allocate_land_sediment(run.NCELL);
  } else {
    nsed_allocate(run.NCELL, run.NFACE, run.NBDF, nlay_max, s.sed_nfract, s.qs_nbd, s.qs_nbdf, s.n_tvf, s.size_tvf,
                  s.n_func, s.size_func);
  }
  read_classes();
  read_adaptation(run.NCELL);
  read_bed(nlay_max);
  read_active_layer_and_cohesive(run.NCELL);
  if (run.MOD_EROSION != 20) {
    std::fill(s.bdf_sed.begin(), s.bdf_sed.end(), 0.0);
    s.n_tvf = s.size_tvf = s.n_func = s.size_func = 0;  // from here they count what is stored
  }
  read_outputs_and_zones();
  read_addition_zones(addition);
  nsed_read_bank_type1();

  // defaults of the sediment step, until the parameter list is read again
  run.mod_sed_velocity = 0;
  run.mod_secondary_flow = 1;
  run.mod_gravity_effect = 1;
  run.EQUILIBRIUM_SED_MODEL = 0;
  run.C_GRAV1 = 0.75;
  run.C_GRAV2 = 0.03;
  run.C_SPIR = 1.0;
  run.SIGS = 1000.0;
  run.MIN_RADIUS = 1.0;
  zan::unit_close(unit_case);
  nsed_input_summary();
}

}  // namespace sol
