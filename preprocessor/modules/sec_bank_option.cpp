// sec_bank_option: the bank-erosion model of a mobile-bed run. Other runs, and runs whose
// option switch hides the question, have no bank erosion and are asked nothing; a run that
// would be asked the bank questions stops with "Not ready in sec_bank_option".
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

void sec_bank_option(WordBuf&) {
  pd.MOD_BANK_ERO = 0;
  if (pd.MOD_EROSION != 2 || (pd.hide_flag != 0 && pd.hide_flag != 3)) return;
  not_ready("sec_bank_option");
}

}  // namespace pre
