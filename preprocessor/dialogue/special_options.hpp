// Special modelling options of a run, as the second half of the roughness section leaves
// them: momentum-less water sources and sinks over groups of cells, infiltration zones
// outside watershed runs, reservoir drawdown through an exit, overbank cells and sediment
// dropping zones of mobile-bed runs, and the coastal terms of the momentum equations with
// the wind-shear parameters. Tables keep the system's 1-based numbering (entry 0 unused).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/core/wordrd.hpp"

namespace pre {

inline constexpr int max_mass_sources = 10;
inline constexpr int cells_per_mass_source = 1000;  // room per source in Lmass

// One momentum-less source or sink.
struct MassSource {
  int NCELL = 0;      // cells it acts on
  double QCMS = 0.0;  // rate [m3/s]: positive adds water, negative removes it
};

// Reservoir drawdown through one exit.
struct Drawdown {
  int CELL_ID_WSE = 0;   // cell whose water surface stands for the reservoir level
  int ID_INLET = 0;      // boundary id of the INLET-Q that feeds the reservoir
  int ID_EXIT = 0;       // boundary id of the EXIT-Q through which it is drawn down
  int UNIT_S = 1;        // unit of the storage-capacity file: 1 SI, 2 EN
  int Np_S = 0;          // data lines of the storage-capacity file
  int UNIT_D = 1;        // unit of the discharge-capacity file: 1 SI, 2 EN
  int Np_D = 0;          // data lines of the discharge-capacity file
  double WSE_MIN = 0.0;  // lowest level at CELL_ID_WSE at which drawdown goes on [m]
  std::string FN_S;      // storage-capacity file: volume and water elevation per line
  std::string FN_D;      // discharge-capacity file: discharge and water elevation per line
};

struct SpecialOptions {
  int NMASS = 0;                                                      // sources and sinks, 0 to 10
  std::vector<MassSource> mass_sources = std::vector<MassSource>(1);  // source k at entry k
  std::vector<int> Lmass = std::vector<int>(1);                    // cells of all sources, source 1 first (entries 1..)
  int n_Drawdown = 0;                                              // drawdown exits (only 1 is supported)
  std::vector<Drawdown> drawdown_list = std::vector<Drawdown>(1);  // exit k at entry k
  int N_OVERBANK = 0;           // overbank cells (while asked: the material id that marks them)
  std::vector<int> overbank;    // overbank cells, ascending, entries 1..N_OVERBANK
  std::string overbank_file;    // 2DM file of the overbank cells
  int n_sediment_addition = 0;  // sediment dropping zones
  std::vector<std::string> drop_file = std::vector<std::string>(1);  // rate file of zone t at entry t
  std::vector<int> drop_zone_id = std::vector<int>(1);               // 2DM material id of zone t
  std::vector<int> drop_zone_ncell = std::vector<int>(1);            // cells of zone t
  std::vector<int> drop_cells = std::vector<int>(1);                 // cells of all zones, zone 1 first (entries 1..)
  int size_sediment_addition = 0;                                    // entries of drop_cells in use
  std::string zone_file;  // 2DM file of the infiltration zones or of the dropping zones
  // coastal terms of the momentum equations: 1 on, 0 off
  int WIND_SHEAR = 0, CORIOLIS = 0, A_PRESSURE = 0, RADIATION = 0;
  double CD = 0.0;        // wind drag coefficient
  double WSpeed = 0.0;    // constant wind speed 10 m above the water [m/s]
  double Angle = 0.0;     // wind direction, counter-clockwise from the x axis [degrees]
  int NP = 0;             // rows of the wind data file, 0 for a constant wind
  std::string File_Name;  // wind data file: time [s], speed [m/s], angle [degrees] per row
};

inline SpecialOptions spo;

// The special options (asked after the roughness): the options question, then the options
// chosen, and the coastal terms of a coastal run.
void ask_special_options(WordBuf& wb);

// A count or id question of the special options that an empty line answers with "none".
struct OptionalInteger {
  std::string_view empty_label;       // echo label of the empty answer
  std::string_view empty_echo = " ";  // its echoed answer line
  std::string_view one_word;          // message that refuses more than one word, or a word that is no integer
  std::string_view key = "00";        // its card
};

// Asks `prompt` until one integer or an empty line is given. The empty line is echoed here and gives nothing; the integer is echoed by the
// caller, whose label depends on it.
std::optional<int> ask_optional_integer(WordBuf& wb, const std::vector<std::string>& prompt,
                                        const OptionalInteger& question);

// Overbank cells and sediment dropping zones of a mobile-bed run.
void ask_overbank_cells(WordBuf& wb);
void ask_sediment_dropping_zones(WordBuf& wb);

// The coastal terms and the wind-shear parameters.
void ask_coastal_terms(WordBuf& wb);

}  // namespace pre
