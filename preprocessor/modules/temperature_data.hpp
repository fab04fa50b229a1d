// Data of the water-temperature module as the temperature section leaves it: the start day,
// the site, the shade along the river, the shaded-water and in-water solar fractions, the
// wind function, the six meteorological series, the bed conduction lengths and the
// initial-temperature points. The case-file writer appends it to <case>.DAT as the
// temperature block. Point tables keep point k at entry k (entry 0 unused).
#pragma once
#include <array>
#include <vector>

namespace pre {

inline constexpr int max_tem_points = 10000;  // points of the shade file and of the initial-temperature file
inline constexpr int n_met_series = 6;        // columns CC TAIR TDEW PAIR WIND SOLAR of the meteorological file

// A point of the shade file: lengths in metres (the file's feet converted), the azimuth in
// degrees clockwise from north to the river axis.
struct ShadePoint {
  double X = 0.0, Y = 0.0;  // position [m]
  double AZI = 0.0;         // azimuth of the river axis [deg]
  double H = 0.0;           // shade height from its top to the water surface [m]
  double D = 0.0;           // distance from the shade centre to the river bank [m]
  double W = 0.0;           // river width at the cross section [m], above 0
};

// A point of the initial-temperature file.
struct InitTemPoint {
  double X = 0.0, Y = 0.0;  // position [m]
  double TEM = 0.0;         // water temperature [deg C]
};

struct TemParam {
  double start_day = 0.0;  // day of the year of the first day (1 = January 1); below 0.5: no radiation
  double LATITUDE = 0.0;   // site latitude [deg]
  double LONGITUDE = 0.0;  // site longitude [deg]
  double FOG_LIFT = 0.0;   // hour of the morning fog lift
  int n_shade = 0;         // shade points, 0 to 10000
  double FR_SOLAR = 0.0;   // fraction of the solar flux absorbed in shaded water
  double FR_AIR_T = 0.0;   // air-temperature reduction over shaded water (0 none, 1 down to the dew point)
  double FR_TOP = 0.0;     // fraction of the solar flux absorbed in the top 0.6 m of water
  double FR_BED = 0.0;     // fraction of the solar flux reflected back from the bed
  double EXTINC = 0.0;     // light extinction coefficient [1/m]
  double AA = 0.0, BB = 0.0;  // wind function AA + BB * cloud cover
  // time-value functions of the meteorological columns CC, TAIR, TDEW, PAIR, WIND, SOLAR
  // (column k+1 of the file at entry k-1); 0 when no file was given
  std::array<int, n_met_series> met_tvf{};
  double BED_THK_TOP = 0.0, BED_THK_BOT = 0.0;  // top and bottom layer of the bed heat storage [cm]
  int n_init_tem = 0;                           // initial-temperature points, 0 to 10000
  std::vector<ShadePoint> shade_pt = std::vector<ShadePoint>(1);
  std::vector<InitTemPoint> init_tem_pt = std::vector<InitTemPoint>(1);
};

inline TemParam tem_param;

}  // namespace pre
