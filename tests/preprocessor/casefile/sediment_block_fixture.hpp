// Module data of mobile-bed cases on the two-cell mesh of the case-file tests, as the
// sediment, bed-zone and special-option sections leave it: the least the sediment block
// needs, and a case with every optional record of the block. Shared by the writer's tests
// and the round trip through the solver's reader.
#pragma once
#include <string>
#include <vector>

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/sediment_data.hpp"

namespace casefiletest {

// A zone of `nlay` layers whose layer k holds `composition[k]` (both from 1).
inline pre::BedZone bed_zone(int nlay, const std::vector<std::vector<double>>& composition = {}) {
  pre::BedZone z = pre::new_bed_zone();
  z.nlay = nlay;
  z.Composition = composition;
  return z;
}

// One class of 0.5 to 1 mm, Engelund-Hansen, one zone of one layer, a grain-stress
// percentage of 50 and nothing optional.
inline void minimal_sediment_case() {
  pre::pd.MOD_EROSION = 2;
  pre::pd.sed_nfract = 1;
  pre::SedimentData& s = pre::sed;
  s.DIAM_low[1] = 0.5;
  s.DIAM_upp[1] = 1.0;
  s.mod_sed_cap[1] = 1;
  s.sed_water_temp = 25.0;
  s.alphad = 0.25;
  s.alphas = 1.0;
  s.mod_alayer = 1;
  s.nalt = 0.1;
  pre::rough.P_GRAIN = -50.0;
  pre::soil.soil_ntype = 1;
  pre::soil.bed_zone_list = {pre::BedZone{}, bed_zone(1)};
  pre::msh.CELL_SOIL = {0, 1, 1};
}

// Every optional record but the inlets and the banks: two classes (the first cohesive) with
// their own modes and fall velocities, two cohesive types with consolidation, the
// stream-power rock model, zones of -1, 1 and 3 layers (layer files with a folder and a
// blank), a thickness file, ZEROing from a restart file and 10 monitor points.
inline void every_sediment_record() {
  minimal_sediment_case();
  pre::pd.sed_nfract = 2;
  pre::SedimentData& s = pre::sed;
  s.DIAM_low[1] = 0.001;
  s.DIAM_upp[1] = 0.004;
  s.DIAM_low[2] = 0.5;
  s.DIAM_upp[2] = 1.0;
  s.DEN_Bulk[2] = 1600.0;
  s.mod_sed_cap[2] = 1;
  s.mod_transport_mode = -1;
  s.Transport_Mode[1] = 2;
  s.Transport_Mode[2] = 1;
  s.mod_fall_velocity = 1;
  s.Fall_Velocity[1] = 1e-3;
  s.Fall_Velocity[2] = -999.0;
  pre::pd.quasi_uns_time_interval = 3600.0;
  pre::pd.dt_sed = 10.0;
  s.time_start_sed = 7200.0;
  s.sed_water_temp = 20.0;
  s.cap_params = {0.0, 1.0, 2.0, 3.0, 4.0};
  s.mod_adap_lng = 0;
  s.lb_const = 0.0;
  s.mod_cohesive = 2;
  s.cohesive_type.resize(3);
  s.cohesive_type[1] = {0, 0, 500.0, {1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4}, 0.1, 0.2, 1e-5, 2e-5, 0.05, 0.06, 2.65};
  s.cohesive_type[2] = {-1, 3, 600.0, {5, 6, 7, 8}, {0.5, 0.6, 0.7, 0.8}, 1, 2, 3, 4, 5, 6, 5.3};
  s.mod_consolidation = 1;
  s.C_den_f = 1600.0;
  s.C_den_e = 1200.0;
  s.time_e = 3600.0;
  s.mod_alayer = 2;
  s.nalt = 3.0;

  pre::SoilBedData& b = pre::soil;
  b.soil_ntype = 3;
  b.bed_zone_list = {pre::BedZone{}, bed_zone(-1, {{}, {0.0, 0.3, 0.7}}), bed_zone(1),
                     bed_zone(3, {{}, {}, {0.0, 0.2, 0.8}, {0.0, 0.6, 0.4}})};
  pre::BedZone& z3 = b.bed_zone_list[3];
  z3.Thickness = {0.0, 0.0, 0.5, 1.0};
  z3.Cohesive_TypeID = {0, 0, 1, 2};
  z3.Filename = {"", "", "data/bed 1.dat", ""};
  b.nsed_thickness_number = 1;
  pre::Thickness2dm t;
  t.fname = "thick/layer 2.2dm";
  t.zone_id = 3;
  t.layer_id = 2;
  t.option = 1;
  t.z_unit_scale = 100.0;
  b.thickness_2dm_list = {pre::Thickness2dm{}, t};
  b.ZEROing = 2;
  b.ZERO_NLayer = 3;
  b.rst_zero_file = "old run/case_RST1.dat";
  b.mod_bedrock = 2;
  b.n_rock = 1;
  pre::RockProp r;
  r.d_cover = 0.1;
  r.Kh = 2e-5;  // Eh of the stream-power model
  r.Alpha = 1.5;
  r.Beta = 1.0;
  r.Kh_file = "rock/kh 1.2dm";
  b.rock_prop = {pre::RockProp{}, r};
  pre::msh.CELL_SOIL = {0, 3, 1};

  pre::pd.UNIT = 2;
  pre::pd.NPOINT = 10;
  pre::pd.mon_x.assign(10, 5.0);
  pre::pd.mon_y.assign(10, 2.0);
  pre::pd.mon_cell = {2, 1, 1, 1, 1, 1, 1, 1, 1, 2};
}

// Two sediment addition zones, of two cells and of none, with their rate files.
inline void two_addition_zones() {
  pre::SpecialOptions& o = pre::spo;
  o.n_sediment_addition = 2;
  o.drop_file = {"", "add/zone 1.dat", "zone2.dat"};
  o.drop_zone_ncell = {0, 2, 0};
  o.drop_cells = {0, 2, 1};
  o.size_sediment_addition = 2;
}

}  // namespace casefiletest
