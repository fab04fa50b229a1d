// Data of the water-quality module, which an outside program runs on the flow results: the
// coupling periods, the meteorological file or the simple equilibrium-temperature model,
// the state variables with their initial values, the mercury-model extras and the values
// of the advected variables at every inflow boundary. The water-quality section fills it,
// the boundary section adds the inflow values, the case-file writer puts the coupling
// period into <case>.DAT and the rest into <case>_WQ_input.dat. Tables keep item i (a
// state variable, a file row, a water-quality boundary) at entry i (entry 0 unused).
#pragma once
#include <string>
#include <vector>

namespace pre {

inline constexpr int max_wq_boundaries = 500;  // inflow boundaries with water-quality values
inline constexpr int max_wq_ic_rows = 5000;    // rows of the initial-condition file
inline constexpr std::size_t sv_name_length = 20;  // characters of a state-variable name

// Type of a water-quality inflow value.
inline constexpr int wq_symmetric = -999;  // no inflow value (SYMM)
inline constexpr int wq_constant = 0;      // a constant; above 0 a water-quality series

// The value of one advected variable at one inflow boundary.
struct WqBoundaryValue {
  int type = wq_symmetric;  // wq_symmetric, wq_constant, or the water-quality series (WQ_TVF) above 0
  double value = 0.0;       // the constant
};

struct WaterQualityData {
  double DT_WQ = 0.0;       // time step of the water-quality simulation [s]
  double TIME_PERIOD = 0.0;  // flow-result period coupled to the water-quality program [h]
  int N_PERIOD = 0;         // periods; N_PERIOD * TIME_PERIOD is the water-quality simulation time

  std::string met_file = "NO_USE";  // meteorological data file; a name beginning with NO_USE: none
  int met_option = 1;               // layout of that file: 1 vapour pressure and atm, 2 dew point and mb

  // simple equilibrium temperature (without a meteorological file)
  double K_EQ = 0.0;    // equilibrium constant [1/day]
  double T0 = 0.0;      // mean equilibrium temperature [deg C]
  double TA = 0.0;      // its amplitude [deg C]
  double PERIOD = 0.0;  // period of its variation, as answered

  int N_STATE_V = 0;      // state variables
  int N_ADV_STATE_V = 0;  // advected state variables
  std::vector<std::string> sv_name = std::vector<std::string>(1);  // up to 20 characters
  std::vector<double> sv_schmidt = std::vector<double>(1);         // Schmidt number; -999 not advected
  std::vector<double> sv_init = std::vector<double>(1);            // constant initial value; -999 from the file
  std::vector<int> sv_column = std::vector<int>(1);                // its column in the initial-condition file, 0 none
  // initial-condition file: row r at entry r, its sv_ic_ncol values X Y (mesh units) SVV1
  // SVV2 ... at entries 1..sv_ic_ncol
  int sv_ic_nrow = 0, sv_ic_ncol = 0;
  std::vector<std::vector<double>> sv_ic_data = std::vector<std::vector<double>>(1);

  // mercury model (RiVU)
  double Hg0 = 0.002;  // gaseous Hg0 in air [ng/L]
  double MeHg = 0.0;   // gaseous MeHg in air [ng/L]
  double SO4 = 0.0;    // sulfate in the bed pore water [mg-O2/L]
  double DOC = 0.0;    // dissolved organic carbon in the bed pore water [mg-C/L]

  // inflow values: water-quality boundary k (1..N_BD_having_FixedValues of the boundary
  // data), advected variable i at wq_bd_value[k][i]
  std::vector<std::vector<WqBoundaryValue>> wq_bd_value = std::vector<std::vector<WqBoundaryValue>>(1);
};

inline WaterQualityData wq;

}  // namespace pre
