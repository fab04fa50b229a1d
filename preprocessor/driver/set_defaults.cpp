// set_defaults: the module data of every subsystem back to its start-up values.
#include "preprocessor/driver/set_defaults.hpp"

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/temperature_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "preprocessor/modules/wave_data.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "preprocessor/structures/structure_data.hpp"

namespace pre {

// Assigning a fresh object returns each field to its initial value, so a new field in these types
// needs no line here. A new data object does need one, or a second run in the same process would
// start with the values of the first.
void set_defaults() {
  set_pre_data_defaults();
  // Placed after set_pre_data_defaults, which works on the same pd, so that the table's size and
  // zeros are what remains.
  pd.AROUGH.assign(MaxBdf, 0.0);  // one entry per row of the boundary-face table
  set_mesh_defaults();
  gg = GridGenData{};
  // Two separate objects of one type; each needs its own reset.
  tvf = TvfSet{};
  WQ_TVF = TvfSet{};
  gfunc = GeneralFunctions{};
  icd = InitCondData{};
  rough = RoughnessData{};
  spo = SpecialOptions{};
  soil = SoilBedData{};
  bnd = BoundaryData{};
  struc = StructureData{};
  rain = RainData{};
  chan = ChannelData{};
  sed = SedimentData{};
  bank = BankData{};
  wave_param = WaveParam{};
  tem_param = TemParam{};
  wq = WaterQualityData{};
}

}  // namespace pre
