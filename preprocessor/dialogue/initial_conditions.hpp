// Initial flow state of a run: the method the solver uses to set it up (dry bed, automatic,
// restart file, constant values per mesh zone, water level or depth from a file) and the
// values of each zone. Zone records keep the zone number as index (entry 0 unused);
// values are SI (m, m/s). Files named here are read after the dialogue: the zone 2DM file by
// rd_zone_ic, the restart and water-level files by the solver.
#pragma once
#include <string>
#include <vector>

namespace pre {

inline constexpr int max_ic_zones = 100;     // zones of the table (zone ids of the FULL-mode cards go to 100)
inline constexpr int max_size_classes = 50;  // concentration entries of a zone

// Values of one initial-condition zone.
struct IcZone {
  double U = 0.0, V = 0.0;  // velocity components [m/s]
  double HH = 0.0;  // water-surface elevation [m], or minus the water depth (the prompts say which sign is which)
  double TK = 1e-10, ED = 1e-10;  // turbulent kinetic energy [m2/s2] and its dissipation rate [m2/s3]
  double T = 20.0;                // water temperature [deg C]
  // sediment concentration of each size class (entries 1..50) as text: a number, or in
  // entry 1 the name of a file with a vertical concentration profile
  std::vector<std::string> conc = std::vector<std::string>(max_size_classes + 1);
};

struct InitCondData {
  int init_method = 0;  // 0 ZONAL (also WSE), 1 DRY, 2 AUTO, 3 RST, 4 VARY_WE, -4 VARY_WD
  int init_nzone = 1;   // zones; 0 means no zone values
  std::vector<IcZone> ic_zone = std::vector<IcZone>(2);  // zone iz at entry iz
  std::string rst_file;                                  // restart file of method RST
  std::string ic_zone_file;                              // 2DM file whose material ids give each cell its zone
  std::string wse_file;                                  // water-level or depth file of VARY_WE and VARY_WD
  int init_wse_unit = 0;                                 // unit of wse_file: 0 metres, 1 feet
};

inline InitCondData icd;

}  // namespace pre
