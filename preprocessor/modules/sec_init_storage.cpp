// sec_init_storage: the initial water storage in ponds and lakes of a rainfall run. Runs
// without rain start with no storage and are asked nothing; a rainfall run stops with
// "Not ready in sec_init_storage".
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/modules/module_sections.hpp"

namespace pre {

void sec_init_storage(WordBuf&) {
  pd.MOD_STORAGE = 0;
  if (pd.MOD_RAIN <= 0) return;
  not_ready("sec_init_storage");
}

}  // namespace pre
