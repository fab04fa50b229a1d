// Zone records of the soil and bed section: one record per soil, bed or infiltration zone,
// numbered from 1 (entry 0 unused). The infiltration zones of the special options fill the
// Green-Ampt parameters; the soil and bed section adds the bed layers of its zones.
#pragma once
#include <vector>

namespace pre {

struct BedZone {
  double H_COND = 0.0;     // hydraulic conductivity [m/s]
  double S_HEAD = 0.0;     // suction head [m]
  double M_DEFICIT = 0.0;  // moisture content deficit [-]
  double T_END = 0.0;      // time after which the zone stops infiltrating [h]
};

struct SoilBedData {
  std::vector<BedZone> bed_zone_list = std::vector<BedZone>(1);  // zone z at entry z
};

inline SoilBedData soil;

}  // namespace pre
