// Zone records of the soil and bed section: one record per soil, bed or infiltration zone,
// numbered from 1 (entry 0 unused). The infiltration zones of the special options fill the
// Green-Ampt parameters; the soil and bed section adds the capacity data of watershed
// erosion and the bed layers of its zones.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace pre {

inline constexpr int max_bed_layers = 10;  // layers of one bed zone, the active layer included
inline constexpr int max_rock_types = 50;  // erodible rock types
inline constexpr int max_thickness_files = 10;  // thickness 2DM files of the special bed set-up

// Thickness of the one layer under the active layer of a bed whose layers are not asked (the
// soil zones and the 2-D channel bed of a watershed run) [m]: deep enough not to run out.
inline constexpr double deep_bed_layer = 100.0;

// File name of a layer whose composition was given directly.
inline constexpr const char* no_file_used = "No_file_used";

// H_COND and S_HEAD are kept as answered: m/s and m for the infiltration zones of a river
// run, cm/h and cm for the soil zones of a watershed run.
struct BedZone {
  double H_COND = 0.0;     // hydraulic conductivity
  double S_HEAD = 0.0;     // suction head
  double M_DEFICIT = 0.0;  // moisture content deficit [-]
  double T_END = 0.0;      // time after which the zone stops infiltrating [h]
  int capacity_id = 0;     // sediment capacity formula of the zone (watershed erosion)
  double KUSLE = 0.0;      // soil erodibility of the Kilinc-Richardson capacity formula
  int nlay = 0;            // bed layers, the active layer included; -1 for a fixed bed
  // fraction of size class i in layer k at Composition[k][i] (both from 1)
  std::vector<std::vector<double>> Composition;
  // per layer k at entry k (entry 0 unused): thickness [m], or -n when the layer's properties
  // come from the gradation file Filename[k] of n lines; cohesive type (0 none); file name
  std::array<double, max_bed_layers + 1> Thickness{};
  std::array<int, max_bed_layers + 1> Cohesive_TypeID{};
  std::array<std::string, max_bed_layers + 1> Filename{};
};

// Properties of one erodible rock type. Model 1 (Kovadin) uses d_cover, Kh, Tau_cri, Ka,
// Young and Tensile; model 2 (stream power) d_cover, Eh (held in Kh), Alpha, Beta and Kh_file.
struct RockProp {
  double Kh = 0.0;  // hydraulic erodibility (model 1) or Eh (model 2)
  double Ka = 0.0;  // abrasive erodibility
  double Tau_cri = 0.0;  // critical shear stress
  double Alpha = 0.0, Beta = 0.0;  // erosion and critical stream-power exponents
  double Tensile = 0.0, Young = 0.0;  // tensile strength and Young's modulus [MPa]
  double d_cover = 0.0;  // sediment depth above which the rock does not erode [m]
  std::string Kh_file;  // 80 characters: a value of Kh or the 2DM file of Kh
};

// A thickness 2DM file: its Z sets the thickness or the bottom elevation of one layer of one zone.
struct Thickness2dm {
  int zone_id = 0;
  int layer_id = 0;
  int option = 0;            // 1 THICK: Z is the layer thickness; 2 ELEV: Z is its bottom elevation
  double z_unit_scale = 0.0;  // Z / z_unit_scale is in metres
  std::string fname;          // at most 80 characters
};

struct SoilBedData {
  int soil_ntype = 0;  // soil types (bed gradation zones); zone soil_ntype+1 is the 2-D channel zone when MOD_CHAN is 3
  std::vector<BedZone> bed_zone_list = std::vector<BedZone>(1);  // zone z at entry z
  std::string zone_file;         // file of the zone of every cell
  std::string zone_file_format;  // its format: "ZANMAT", "2DM" or "POINT"

  // erodible rock: model 0 none, 1 Kovadin, 2 stream power (one model for every rock type);
  // rock type t at rock_prop[t]
  int mod_bedrock = 0;
  int n_rock = 0;
  std::array<RockProp, max_rock_types + 1> rock_prop;

  // special bed set-up: thickness 2DM files at thickness_2dm_list[1..nsed_thickness_number]
  // (the list holds max_thickness_files + 1 entries once the first file is given)
  int nsed_thickness_number = 0;
  std::vector<Thickness2dm> thickness_2dm_list;
  // gradation (1) or gradation and bed elevation (2) of the first ZERO_NLayer layers, the
  // active layer counted, from the restart file rst_zero_file; 0 none
  int ZEROing = 0;
  int ZERO_NLayer = 0;
  std::string rst_zero_file;
};

inline SoilBedData soil;

// A zone record as the soil and bed section creates it.
inline BedZone new_bed_zone() {
  BedZone z;
  z.S_HEAD = 2.0;
  z.M_DEFICIT = 0.33;
  z.T_END = 1e10;
  z.capacity_id = 1;
  z.Filename.fill(no_file_used);
  return z;
}

// The zone list of n zones and the 2-D channel zone after them, every record new.
inline void create_bed_zone_list(int n) {
  soil.soil_ntype = n;
  soil.bed_zone_list.assign(static_cast<std::size_t>(n) + 2, new_bed_zone());
  soil.bed_zone_list[0] = BedZone{};
}

}  // namespace pre
