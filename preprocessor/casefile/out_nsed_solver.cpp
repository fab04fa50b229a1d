// out_nsed_solver: the sediment block appended to <case>.DAT after the flow records of a
// mobile-bed run (MOD_EROSION 2, or 3 and 4 of the three-dimensional kinds), on the still
// open unit 11, which it closes. Each record is a "//" label line and its data:
//   three banner lines; (7I4) the switches, sed_nfract and nlay_max; (20I4) mod_sed_cap;
//   [per-class modes] (20I4); [per-class fall velocities] (1P,20E17.8) [m/s]
//   (1P,2E17.8) quasi_uns_time_interval dt_sed [s]; kind 2 (1P,3E17.8) SPEC_GRAV
//   bank_dt_multiple Rp_Grain, kinds 3 and 4 (1P,5E17.8) the densities, bank_dt_multiple 30
//   (7I10) bank and addition counts; (4I10) n_tvf size_tvf n_func size_func
//   [addition zones] their rate files (A300); [banks of model 1] their rate files (A300);
//   (4I10) qs_nbd qs_nbdf NPOINT
//   (1P,E17.8) time_start_sed [s]; per class (1P,3E17.8) DIAM_low DIAM_upp [m] DEN_Bulk
//   (1P,E17.8) water temperature [C]; [not kind 3] the capacity coefficients, alphad
//   alphas, mod_adap_lng lb_const [m]
//   [kind 2, or a bed of 3 and 4] the bed: zones with their layers, thickness files,
//   ZEROing, rocks, CELL_SOIL (3 and 4), active layer, consolidation, cohesive types
//   [inlets] per inlet its type, unit and rates or file, then the inlet faces
//   (I2) UNIT; [monitor points] (9I10) their cells; [zones] (10I8) CELL_SOIL
//   [banks] the bank records (wrt_bank_records)
//   [addition zones] cell count and file per zone, then their cells (10I10)
//   [banks of model 1] file name, toe_x and toe_y of each bank
// File names are written in full (300 or 80 characters), trailing blanks included.
#include <algorithm>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/sediment_data.hpp"

namespace pre {

namespace {

constexpr std::size_t short_name_length = 80;  // thickness and rock files
constexpr double percent = 0.009999999776482582;  // the single-precision 0.01
constexpr double angle_of_repose_3d = 30.0;       // [deg]

bool three_d() { return pd.MOD_EROSION == 3 || pd.MOD_EROSION == 4; }

// The zones of the bed, with the 2-D channel zone after the soil zones.
int bed_ntype() { return soil.soil_ntype + (pd.MOD_CHAN == 3 ? 1 : 0); }

// Rp_Grain of the capacity formulas: a grain-stress percentage (held negated) as a fraction,
// a d90 multiplier as entered, since n_grain = (P_GRAIN d90)^(1/6)/25 takes it so.
double rp_grain() { return rough.P_GRAIN < 0.0 ? rough.P_GRAIN * percent : rough.P_GRAIN; }

// A label with a number after it (and an optional text after that).
void numbered_label(const std::string& text, const char* number_format, int n, const char* after = "") {
  wrt_record_name(text);
  wrt(std::string("(A,") + number_format + ",A)", text, n, after);
}

void wrt_switches_and_counts(int nclass) {
  const SedimentData& s = sed;
  int nlay_max = 0;
  check_records(soil.bed_zone_list.size(), bed_ntype(), "the bed zone count");
  for (int z = 1; z <= bed_ntype(); ++z) nlay_max = std::max(nlay_max, soil.bed_zone_list[z].nlay);
  wrt_label("// =====================================");
  wrt_label("// = Start Sediment Related Parameters =");
  wrt_label("// =====================================");
  wrt_label("// mod_transport_mode(-1;>=0),mod_fall_velocity(0;1) mod_cohesive mod_consolidation mod_bedrock "
            "sed_nfract nlay_max");
  wrt("(7I4)", s.mod_transport_mode, s.mod_fall_velocity, s.mod_cohesive, s.mod_consolidation, soil.mod_bedrock,
      nclass, nlay_max);
  wrt_label("// mod_sed_cap(sed_nfract): transport capacity for each size class; (1)<0 if each size class has its "
            "own CAPACITY specified by users");
  wrt_list("(20I4)", entries(s.mod_sed_cap, nclass));
  if (s.mod_transport_mode == -1) {
    wrt_label("// Transport_Mode(sed_nfract): user given Transport Mode (0=mix 1=bed 2=sys) for each size class");
    wrt_list("(20I4)", entries(s.Transport_Mode, nclass));
  }
  if (s.mod_fall_velocity == 1) {
    wrt_label("// Fall_Velocity(sed_nfract): user given fall velocity in meter/s for each size class; -999=AUTO");
    wrt_list("(1P,20E17.8)", entries(s.Fall_Velocity, nclass));
  }
  wrt_label("// quasi_uns_time_interval(s) dt_sed(s) [interval=0 means Fully Unsteady]");
  wrt("(1P,2E17.8)", pd.quasi_uns_time_interval, pd.dt_sed);
  const double bank_dt_multiple = bank.bank_dt_multiple;
  if (pd.MOD_EROSION == 2) {
    wrt_label("// SPEC_GRAV, bank_dt_multiple, Rp_Grain");
    wrt("(1P,3E17.8)", s.SPEC_GRAV, bank_dt_multiple, rp_grain());
  } else if (three_d()) {
    wrt_label("// Density_Water Density_Sed bank_dt_multiple Angle_of_Repose3D");
    wrt("(1P,5E17.8)", s.Density_Water, s.Density_Sed, bank_dt_multiple, angle_of_repose_3d);
  }
  wrt_label("// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, "
            "n_sediment_addition,size_sediment_addition");
  wrt("(7I10)", bank.n_bank_segment, bank.n_toe_node, bank.n_bank_deposition, bank.n_bank_type1, bank.n_moving_mesh,
      spo.n_sediment_addition, spo.size_sediment_addition);
  wrt_label("// n_tvf size_tvf n_func size_func");
  wrt("(4I10)", bnd.n_tvf, bnd.size_tvf, bnd.n_func, bnd.size_func);
  if (spo.n_sediment_addition > 0) {
    check_records(spo.drop_file.size(), spo.n_sediment_addition, "n_sediment_addition");
    wrt_label("// File Names of sediment rates in each Sediment Addition mesh zones");
    for (int t = 1; t <= spo.n_sediment_addition; ++t) wrt("(A)", full_length(spo.drop_file[t], file_name_length));
  }
  if (bank.n_bank_type1 > 0) {
    check_records(bank.bank_type1_info.size(), bank.n_bank_type1, "N_BANK_TYPE1");
    wrt_label("// File Names of sediment rates from each bank");
    for (int i = 1; i <= bank.n_bank_type1; ++i)
      wrt("(A)", full_length(bank.bank_type1_info[static_cast<std::size_t>(i)].file_name, file_name_length));
  }
  wrt_label("// qs_nbd qs_nbdf prt_npoint ");
  wrt("(4I10)", bnd.qs_nbd, bnd.qs_nbdf, pd.NPOINT);
}

void wrt_classes(int nclass) {
  const SedimentData& s = sed;
  check_records(s.DIAM_low.size(), nclass, "sed_nfract");
  wrt_label("// time_start_sed (s)");
  wrt("(1P,E17.8)", s.time_start_sed);
  wrt_label("// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction");
  for (int n = 1; n <= nclass; ++n)
    wrt("(1P,3E17.8)", s.DIAM_low[n] * zan::metres_per_millimetre, s.DIAM_upp[n] * zan::metres_per_millimetre,
        s.DEN_Bulk[n]);
  wrt_label("// Water temperature (C) for viscosity and fall velocity calculation");
  wrt("(1P,E17.8)", s.sed_water_temp);
  if (pd.MOD_EROSION == 3) return;
  wrt_label("// FOUR special Capacity-Eq related Parameters");
  wrt("(1P,4E17.8)", s.cap_params[1], s.cap_params[2], s.cap_params[3], s.cap_params[4]);
  wrt_label("// alphad alphas");
  wrt("(1P,2E17.8)", s.alphad, s.alphas);
  wrt_label("// mod_adap_lng lb_const");
  wrt("(I4,1P,E17.8)", s.mod_adap_lng, s.lb_const);
}

void wrt_zone(int z, int nclass) {
  const BedZone& zone = soil.bed_zone_list[z];
  numbered_label("// Properties for Bed Gradation Zone =", "I4", z);
  wrt_label("// Number of Subsurface Bed Layers including active layer");
  wrt("(I4)", zone.nlay);
  if (zone.nlay >= 2) {
    check_records(zone.Composition.size(), zone.nlay, "a bed zone's nlay");
    check_records(zone.Thickness.size(), zone.nlay, "a bed zone's nlay");
    wrt_label("// Layer 2_to_nlay properties #1/2: Thickness(meter) Cohesive_TypeID Filename");
    for (int k = 2; k <= zone.nlay; ++k)
      wrt("(1P,E17.8,2X,I4,2X,A)", zone.Thickness[k], zone.Cohesive_TypeID[k],
          full_length(zone.Filename[k], file_name_length));
    wrt_label("// Lay 2_to_nlay Properties #2/2: Composition");
    for (int k = 2; k <= zone.nlay; ++k) wrt_list("(1P,20E17.8)", entries(zone.Composition[k], nclass));
  } else if (zone.nlay == -1) {
    check_records(zone.Composition.size(), 1, "a bed zone's composition");
    wrt_label("// Layer Composition");
    wrt_list("(1P,20E17.8)", entries(zone.Composition[1], nclass));
  }
}

void wrt_bed(int nclass) {
  const SedimentData& s = sed;
  wrt_label("// Number of Bed Gradation Zones for spatial distribution: bed_ntype");
  wrt("(I4)", bed_ntype());
  for (int z = 1; z <= bed_ntype(); ++z) wrt_zone(z, nclass);
  if (pd.MOD_EROSION == 2) {
    wrt_label("// Special Bed Property Setup: Varying_Thickness_from_2DM(Number_of_ID_Zone/ID_Layer); ZEROing(0/1/2); "
              "ZERO_NLayer");
    wrt("(3I6)", soil.nsed_thickness_number, soil.ZEROing, soil.ZERO_NLayer);
    if (soil.nsed_thickness_number > 0) {
      check_records(soil.thickness_2dm_list.size(), soil.nsed_thickness_number, "nsed_thickness_number");
      wrt_label("// nsed_thickness_number; and then fname zone_id layer_id option for each one:)");
      for (int f = 1; f <= soil.nsed_thickness_number; ++f) {
        const Thickness2dm& t = soil.thickness_2dm_list[f];
        wrt("(3X,A,3I4,1P,E17.8)", full_length(t.fname, short_name_length), t.zone_id, t.layer_id, t.option,
            t.z_unit_scale);
      }
    }
    if (soil.ZEROing > 0) {
      wrt_label("// Special Surface Layer Gradation Zeroing using an RST File:");
      wrt("(3X,A)", full_length(soil.rst_zero_file, file_name_length));
    }
    if (soil.mod_bedrock > 0) {
      check_records(soil.rock_prop.size(), soil.n_rock, "n_rock");
      wrt_label("// Number of Erodilbe Rocks");
      wrt("(I4)", soil.n_rock);
      for (int r = 1; r <= soil.n_rock; ++r) {
        const RockProp& p = soil.rock_prop[r];
        if (soil.mod_bedrock == 1) wrt("(1P,6E17.8)", p.d_cover, p.Kh, p.Tau_cri, p.Ka, p.Young, p.Tensile);
        if (soil.mod_bedrock == 2)
          wrt("(1P,4E17.8,2X,A)", p.d_cover, p.Kh, p.Alpha, p.Beta, full_length(p.Kh_file, short_name_length));
      }
    }
  }
  if (three_d() && soil.soil_ntype > 1) {
    wrt_label("// CELL_SOIL() array: bed sediment cell type");
    wrt_list("(10I8)", entries(msh.CELL_SOIL, msh.NCELLT));
  }
  wrt_label("//Active Layer Thickness Method & Parameter: mod_alayer nalt: thickness=nalt or nalt*D90");
  wrt("(I6,1P,E17.8)", s.mod_alayer, s.nalt);
  if (s.mod_consolidation > 0) {
    if (three_d()) fatal_stop("Stopped in out_nsed_solve consolidation", 1);
    wrt_label("// Consolidation parameters: C_den_f C_den_e time_e");
    wrt("(1P,4E17.8)", s.C_den_f, s.C_den_e, s.time_e);
  }
  if (s.mod_cohesive > 0) {
    if (three_d()) fatal_stop("Stopped in out_nsed_solve conhesive", 2);
    check_records(s.cohesive_type.size(), s.mod_cohesive, "mod_cohesive");
    for (int t = 1; t <= s.mod_cohesive; ++t) {
      const CohesiveType& c = s.cohesive_type[t];
      numbered_label("// Dry bulk density in kg/m3 for the cohesive type =", "I2", t);
      wrt("(1P,E17.8)", c.DENSITY_COHESIVE);
      numbered_label("// Cohesive Sediment Fall Velocity Data for Type =", "I2", t,
                     "; Func_ID_FV + 4 pairs of FV_conc FV_Vel");
      wrt("(I4)", c.Func_ID_FV);
      wrt("(1P,8E17.8)", c.FV_conc[0], c.FV_conc[1], c.FV_conc[2], c.FV_conc[3], c.FV_Vel[0], c.FV_Vel[1], c.FV_Vel[2],
          c.FV_Vel[3]);
      numbered_label("// Cohesive Sediment Erosion-Depositon Data for Type =", "I2", t, "; Func_ID_Ero + 7 parameters");
      wrt("(I4)", c.Func_ID_Ero);
      wrt("(1P,7E17.8)", c.TAU_es, c.TAU_em, c.S_s, c.S_m, c.TAU_df, c.TAU_dp, c.CONC_eq);
    }
  }
}

void wrt_inlets(int nclass) {
  check_records(bnd.qs_bd.size(), bnd.qs_nbd, "qs_nbd");
  wrt_label("// Sediment Rate Info at all Inlet Boundary");
  for (int n = 1; n <= bnd.qs_nbd; ++n) {
    const SedInlet& q = bnd.qs_bd[n];
    numbered_label("// Boundary= ", "I2", n,
                   "  BC_TYPE(0=constant 1=capacity 2=time_series 3=rating_curve), UNIT(1=SI 2=EN)");
    wrt("(2I4)", q.BC_TYPE, q.UNIT);
    switch (q.BC_TYPE) {
      case 0: wrt_list("(1P,20E15.6)", entries(q.rates, nclass)); break;
      case 1: break;
      case 2:
      case 3:
      case -2:
      case -3: wrt("(A)", full_length(q.fname, file_name_length)); break;
      default: fatal_stop("Stopped in out_nsed_solver ID", 1);
    }
  }
  if (bnd.qs_nbdf < 1) fatal_stop("Stopped in out_nsed_solve QS_nbd QS_nbdf mismatch", bnd.qs_nbdf);
  check_records(bnd.qs_bdf.size(), bnd.qs_nbdf, "qs_nbdf");
  wrt_label("// Info at each BD Face with Qs specified: ID_BDF ID_qs_nbd");
  std::vector<int> faces, inlets;
  for (int f = 1; f <= bnd.qs_nbdf; ++f) {
    faces.push_back(bnd.qs_bdf[f].ID_BDF);
    inlets.push_back(bnd.qs_bdf[f].ID_qs_nbd);
  }
  wrt_list("(10I8)", faces);
  wrt_list("(10I8)", inlets);
}

// The bed zone of every active cell, 1..NCELLT: on a RASTER mesh, whose zones are kept by
// raster cell, those of the active cells' raster cells.
std::vector<int> active_cell_zones() {
  const std::span<const int> zones = entries(msh.CELL_SOIL, pd.IGFORM == 0 ? 0 : msh.NCELLT);
  if (pd.IGFORM != 0) return {zones.begin(), zones.end()};
  const std::size_t ncell = static_cast<std::size_t>(std::max(msh.NCELLT, 0));
  const std::span<const int> raster = entries(msh.raster_index, msh.NCELLT);
  std::vector<int> values(ncell);
  for (std::size_t c = 0; c < ncell; ++c) {
    const int r = raster[c];
    if (r < 1 || static_cast<std::size_t>(r) >= msh.CELL_SOIL.size())
      fatal_stop("Stopped in out_nsed_solver: a cell has no raster cell", static_cast<long>(c) + 1);
    values[c] = msh.CELL_SOIL[static_cast<std::size_t>(r)];
  }
  return values;
}

void wrt_outputs_and_cells() {
  wrt_label("// Unit used for all output data 1=SI 2=English");
  wrt("(I2)", pd.UNIT);
  if (pd.NPOINT > 0) {
    // point i at entry i-1
    if (pd.mon_cell.size() < static_cast<std::size_t>(pd.NPOINT))
      fatal_stop("Stopped in out_nsed_solver: NPOINT exceeds the monitor points", pd.NPOINT);
    wrt_label("// Cs_tot P_bed() OUTPUT at Points: Icell(..)");
    wrt_list("(9I10)", std::span<const int>(pd.mon_cell).first(static_cast<std::size_t>(pd.NPOINT)));
  }
  // the solver reads the zone of every cell whenever the bed has two zones, the 2-D
  // channel zone among them
  if (bed_ntype() > 1 && pd.MOD_EROSION != 3) {
    wrt_label("// CELL_SOIL() array: bed soil type ID in all cells");
    wrt_list("(10I8)", active_cell_zones());
  }
}

void wrt_addition_zones() {
  if (spo.n_sediment_addition <= 0) return;
  check_records(spo.drop_zone_ncell.size(), spo.n_sediment_addition, "n_sediment_addition");
  wrt_label("// Sediment Dropping Modeling: Number of mesh cells & filename of data in each zone");
  for (int t = 1; t <= spo.n_sediment_addition; ++t)
    wrt("(I6,2X,A)", spo.drop_zone_ncell[t], full_length(spo.drop_file[t], file_name_length));
  wrt_label("// Sediment Dropping Modeling: list of cell IDs");
  const std::span<const int> cells = entries(spo.drop_cells, spo.size_sediment_addition);
  std::size_t first = 0;
  for (int t = 1; t <= spo.n_sediment_addition; ++t) {
    const std::size_t n = static_cast<std::size_t>(std::max(spo.drop_zone_ncell[t], 0));
    if (first + n > cells.size())
      fatal_stop("Stopped in out_nsed_solver: the sediment addition zones list more cells than size_sediment_addition",
                 t);
    wrt_list("(10I10)", cells.subspan(first, n));
    first += n;
  }
}

void wrt_sediment_block() {
  const int nclass = pd.sed_nfract;
  wrt_switches_and_counts(nclass);
  wrt_classes(nclass);
  if (pd.MOD_EROSION == 2 || (three_d() && sed.mod_bed_dynamics > 0)) wrt_bed(nclass);
  if (bnd.qs_nbd > 0) wrt_inlets(nclass);
  wrt_outputs_and_cells();
  wrt_bank_records();
  wrt_addition_zones();
  wrt_bank_type1_records();
}

}  // namespace

void out_nsed_solver() {
  write_case_text(unit_aux, wrt_sediment_block);
  zan::unit_close(unit_aux);
}

}  // namespace pre
