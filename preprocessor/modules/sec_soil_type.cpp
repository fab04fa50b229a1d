// sec_soil_type: the soil and bed section. A run without rain (no infiltration model) and
// without sediment has no soil or bed zones and is asked nothing; any other run stops with
// "Not ready in sec_soil_type".
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

void sec_soil_type(WordBuf&) {
  pd.MOD_INFIL = 0;
  if (pd.MOD_RAIN <= 0 && pd.MOD_EROSION < 1) return;
  not_ready("sec_soil_type");
}

}  // namespace pre
