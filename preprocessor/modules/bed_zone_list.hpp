// Zone records of the soil and bed section: one record per soil, bed or infiltration zone,
// numbered from 1 (entry 0 unused). The infiltration zones of the special options fill the
// Green-Ampt parameters; the soil and bed section adds the capacity data of watershed
// erosion and the bed layers of its zones.
#pragma once
#include <string>
#include <vector>

namespace pre {

inline constexpr int max_bed_layers = 10;  // layers of one bed zone, the active layer included

// H_COND and S_HEAD are kept as answered: m/s and m for the infiltration zones of a river
// run, cm/h and cm for the soil zones of a watershed run.
struct BedZone {
  double H_COND = 0.0;     // hydraulic conductivity
  double S_HEAD = 0.0;     // suction head
  double M_DEFICIT = 0.0;  // moisture content deficit [-]
  double T_END = 0.0;      // time after which the zone stops infiltrating [h]
  int cap_formula = 0;     // sediment capacity formula of the zone (watershed erosion)
  double KUSLE = 0.0;      // soil erodibility of the Kilinc-Richardson capacity formula
  int nlay = 0;            // bed layers, the active layer included; -1 for a fixed bed
  // fraction of size class i in layer k at Composition[k][i] (both from 1)
  std::vector<std::vector<double>> Composition;
};

struct SoilBedData {
  int soil_ntype = 0;  // soil types (bed gradation zones); zone soil_ntype+1 is the 2-D channel zone when MOD_CHAN is 3
  std::vector<BedZone> bed_zone_list = std::vector<BedZone>(1);  // zone z at entry z
  std::string zone_file;         // file of the zone of every cell
  std::string zone_file_format;  // its format: "ZANMAT", "2DM" or "POINT"
};

inline SoilBedData soil;

// A zone record as the soil and bed section creates it.
inline BedZone new_bed_zone() {
  BedZone z;
  z.S_HEAD = 2.0;
  z.M_DEFICIT = 0.33;
  z.T_END = 1e10;
  z.cap_formula = 1;
  return z;
}

// The zone list of n zones and the 2-D channel zone after them, every record new.
inline void create_bed_zone_list(int n) {
  soil.soil_ntype = n;
  soil.bed_zone_list.assign(static_cast<std::size_t>(n) + 2, new_bed_zone());
  soil.bed_zone_list[0] = BedZone{};
}

}  // namespace pre
